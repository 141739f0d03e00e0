/*
 * Lets the user pick a paper from a pop-up and passes its size to the host through callbacks.
 * Event_Open fills the list, selects the row for the linked size and only then enables
 * Event_Change, which acts on the tag of the chosen row; Event_Close stores the row that is left
 * selected. Selecting a row in code emits the same signal as a user's pick, which is why
 * setListing_ is tested before acting.
 */
#include "controls/PaperSizePopupMenu.h"

#include <QSignalBlocker>

#include "base/ErrorReporting.h"
#include "model/BookSettingsModel.h"
#include "services/PaperSizeList.h"
#include "services/PaperTable.h"
#include "settings/Store.h"

namespace controls {

PaperSizePopupMenu::PaperSizePopupMenu(QWidget* parent) : QComboBox(parent) {
  // Qt does not support exceptions leaving a slot, so failures stop here.
  connect(this, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
    try {
      Event_Change();
    } catch (...) {
      base::HandleExceptionAt(QStringLiteral("Paper Engine-008"));
    }
  });
}

// A row without data, such as a separator, gives 0.
qint32 PaperSizePopupMenu::rowTag(int row) const { return itemData(row).toInt(); }

void PaperSizePopupMenu::LoadPaperList() {
  try {
    // Read before clear(), so a load that throws leaves the old list standing.
    const QVector<services::PaperRow> rows = services::LoadPaperPopupRows(SizeType);
    // The rebuild is no choice of the user's.
    const QSignalBlocker quiet(this);
    clear();
    for (const services::PaperRow& row : rows) {
      if (row.separator)
        insertSeparator(count());
      else
        addItem(row.text, row.tag);
    }
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Paper Engine-007"));
  }
}

bool PaperSizePopupMenu::LoadPaper(qint32 id) {
  try {
    const std::optional<services::PaperEntry> paper = services::LoadPaper(id);
    if (!paper) return false;
    // Written only once the paper is found; an unknown id leaves the previous name and size.
    N = paper->name;
    SN = paper->shortname;
    W = paper->width;
    H = paper->height;
    return true;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Paper Engine-006"));
    return false;
  }
}

void PaperSizePopupMenu::SetListIndex() {
  Matched = false;
  ReverseMatched = false;
  const model::ReentryGuard listing(setListing_);
  try {
    // Without a linked size there is nothing to match: an existing selection stays, and only an
    // empty one moves to the first row.
    if (LinkedWidth == 0 || LinkedHeight == 0) {
      if (count() > 0 && currentIndex() < 0) setCurrentIndex(0);
      return;
    }
    const services::PaperMatch match = services::MatchPaper(LinkedWidth, LinkedHeight);
    Matched = match.matched;
    ReverseMatched = match.reverseMatched;
    // The paper itself by its ID: another paper may share its short name.
    int row = -1;
    for (int i = 0; match.id != services::PaperTitleRow && i < count() && row < 0; ++i)
      if (rowTag(i) == match.id) row = i;
    if (row >= 0)
      setCurrentIndex(row);
    else if (match.id == services::PaperTitleRow && count() > 0)
      setCurrentIndex(0);
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Paper Engine-007"));
  }
}

void PaperSizePopupMenu::CheckSizesAvailable() {
  if (SetLinkedFields) SetLinkedFields();
  SetListIndex();
  if (count() > 0 && currentIndex() == 0) {
    const int custom = findData(services::PaperCustomRow);
    // SetListIndex's guard has ended here, so with the control open this selection runs
    // Event_Change like a pick of the custom row.
    if (custom >= 0) setCurrentIndex(custom);
  }
}

void PaperSizePopupMenu::Event_Open() {
  if (SetSizeType) SetSizeType();
  LoadPaperList();
  if (SetLinkedFields) SetLinkedFields();
  SetListIndex();
  if (!Matched && !ReverseMatched) {
    const int stored = settings::GetSignatureSetting(objectName()).toInt();
    // The stored value is a row index, and the list may have become shorter since it was saved.
    if (stored >= 0 && stored < count()) {
      const model::ReentryGuard listing(setListing_);
      setCurrentIndex(stored);
    }
  }
  openedIndex_ = currentIndex();
  // The tag is kept beside the index because a rebuilt list can hold another paper at the same
  // row.
  openedTag_ = openedIndex_ >= 0 ? rowTag(openedIndex_) : 0;
  controlOpened_ = true;
}

void PaperSizePopupMenu::Event_Change() {
  if (!controlOpened_ || setListing_) return;
  // Without a Change callback, or when it returns false, the pick has no effect on the host.
  if (!Change || !Change()) return;
  const int index = currentIndex();
  if (index <= 0) return;
  const qint32 tag = rowTag(index);
  if (tag == services::PaperTitleRow) return;
  auto take = [this](qint32 id) {
    if (!LoadPaper(id)) return;
    if (SizeAvailable) SizeAvailable(W, H, N, SN);
    if (SetCustomValues) SetCustomValues(false);
  };
  if (tag == services::PaperSetupRow) {
    if (ShowPaperList) ShowPaperList();
    // The rebuilt list would stand on its title row, as if no size were set.
    // The size is still the host's: the pop-up names its paper again, or
    // "Custom Size" when the list holds none of that size any more.
    LoadPaperList();
    CheckSizesAvailable();
  } else if (tag == services::PaperCustomRow) {
    if (SetCustomValues) SetCustomValues(true);
  } else {
    take(tag);
  }
}

void PaperSizePopupMenu::Event_Close() {
  const int index = currentIndex();
  if (index < 0) return;
  if (controlOpened_ && index == openedIndex_ && rowTag(index) == openedTag_) return;
  settings::Store* store = settings::Store::currentOrNull();
  if (!store || !store->SignatureSettings) return;
  store->SignatureSettings->set(objectName(), settings::Value(index));
  // Row 4 with tag 12 is stored as 4 under the object name and 12 under that name plus "Row";
  // Event_Open reads the index.
  store->SignatureSettings->set(objectName() + QStringLiteral("Row"), settings::Value(rowTag(index)));
}

}  // namespace controls
