#pragma once

namespace model {

// What an apply of the book settings did to the open job, as the window that
// shows the job is told.
struct BookSettingsApplied {
  // The layout changed and its cells were made anew: its guides are worth
  // seeing.
  bool layoutChanged = false;
  // The job stays open on the settings applied (no new job is being made):
  // the side on show is to be imposed again from them.
  bool showJob = false;
};

// Told when the book settings have been applied to the job, before the book
// settings window closes. The apply itself knows no window: the main window
// subscribes and asks for the side it shows again. One is subscribed at a
// time, in the application context; none: nobody is told.
class BookSettingsObserver {
 public:
  virtual ~BookSettingsObserver() = default;
  virtual void bookSettingsApplied(const BookSettingsApplied& applied) { (void)applied; }

  // The one subscribed, else one that does nothing; never null.
  static BookSettingsObserver& current();
  // Subscribes `observer` (null for none); returns the one subscribed before.
  static BookSettingsObserver* install(BookSettingsObserver* observer);
  // Puts `previous` back when `observer` is still the one subscribed; nothing
  // outside every context (the context has gone first).
  static void uninstall(BookSettingsObserver* observer, BookSettingsObserver* previous);
};

}  // namespace model
