#include "services/StickyNote.h"

#include <algorithm>

#include "base/JobState.h"
#include "settings/Store.h"

namespace services {

namespace {
const QString kText = QStringLiteral("StickynotesTexts");
const QString kLeft = QStringLiteral("NoteWindow_Left");
const QString kTop = QStringLiteral("NoteWindow_top");

settings::Dictionary* preferences() {
  settings::Store* store = settings::Store::currentOrNull();
  return store ? store->GlobalPreferences.get() : nullptr;
}
}  // namespace

StickyNote ReadStickyNote() {
  StickyNote note;
  note.text = settings::GetGlobalPreference(kText).toText();
  note.left = settings::GetGlobalPreference(kLeft).toInt();
  note.top = settings::GetGlobalPreference(kTop).toInt();
  return note;
}

void StoreStickyNoteText(const QString& text) {
  settings::Dictionary* prefs = preferences();
  if (!prefs) return;
  // A note never typed into stays absent from a job that holds none.
  if (text.isEmpty() && !prefs->hasKey(kText)) return;
  prefs->set(kText, settings::Value(text));
}

void StoreStickyNotePosition(int left, int top) {
  settings::Dictionary* prefs = preferences();
  if (!prefs) return;
  prefs->set(kLeft, settings::Value(left));
  prefs->set(kTop, settings::Value(top));
}

QPoint StickyNotePlace(const StickyNote& note, const QSize& size, const QRect& mainScreen,
                       const QList<QRect>& screens) {
  if (note.left != 0) {
    // The title band must be on a screen, enough of it to take hold of.
    const QRect band(note.left, note.top, size.width(), 20);
    for (const QRect& screen : screens) {
      const QRect seen = screen.intersected(band);
      if (seen.width() >= std::min(40, size.width()) && seen.height() > 0) return {note.left, note.top};
    }
  }
  return {mainScreen.right() + 1 - 30 - size.width(), mainScreen.top() + 50};
}

}  // namespace services
