#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

namespace services {

// The job's note and the place of its window, kept in the preferences, which
// hold the open job's own preferences (so the note is saved with the job).
struct StickyNote {
  QString text;  // "StickynotesTexts"
  int left = 0;  // "NoteWindow_Left"; 0 means no stored place
  int top = 0;   // "NoteWindow_top"
};

StickyNote ReadStickyNote();

// Stores the note's text. A changed text marks the open job modified, so
// that closing it asks to save the note; the same text written back (as the
// window does when it opens) changes nothing, nor does an empty text where
// the preferences hold no note.
void StoreStickyNoteText(const QString& text);

// Stores the window's place.
void StoreStickyNotePosition(int left, int top);

// Where the note window of the given size goes: the stored place when it
// has one (left not 0) and the window's top band lies on one of the screens,
// otherwise 30 pixels left of the main screen's right edge, 50 down. A place
// on a screen that is gone (a display unplugged since) would leave the note
// where nobody can reach it.
QPoint StickyNotePlace(const StickyNote& note, const QSize& size, const QRect& mainScreen, const QList<QRect>& screens);

}  // namespace services
