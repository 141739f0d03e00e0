#pragma once

namespace base {

// The sticky-notes window. It edits the job's note, which lives in the
// preferences ("StickynotesTexts", with the window's place in
// "NoteWindow_Left" and "NoteWindow_top") and so is saved with the job.
class NoteWindowHooks {
 public:
  virtual ~NoteWindowHooks() = default;
  // Opens the window, not modal.
  virtual void Show() {}
  // Closes the window, first writing its text and place into the
  // preferences. Closing the job calls this while the job's own preferences
  // are still loaded, so the note never lands in the defaults that replace
  // them.
  virtual void Close() {}
};

}  // namespace base
