#include "base/JobWindows.h"

#include "base/AppContext.h"

namespace base {

namespace {
// The registry and the do-nothing windows that stand in for those not
// installed.
struct Registry : ContextPart {
  JobWindows windows;
  MainWindowHooks mainWindow;
  LinkStatusHooks linkStatus;
  LinkWindowHooks linkWindow;
  WizardHooks wizard;
  NoteWindowHooks noteWindow;
};
Registry& registry() { return AppContext::current().part<Registry>(); }
}  // namespace

JobWindows& JobWindows::installed() { return registry().windows; }

MainWindowHooks& JobWindows::MainWindow() {
  Registry& r = registry();
  return r.windows.mainWindow ? *r.windows.mainWindow : r.mainWindow;
}

LinkStatusHooks& JobWindows::LinkStatusWindow() {
  Registry& r = registry();
  return r.windows.linkStatus ? *r.windows.linkStatus : r.linkStatus;
}

LinkWindowHooks& JobWindows::LinkWindow() {
  Registry& r = registry();
  return r.windows.linkWindow ? *r.windows.linkWindow : r.linkWindow;
}

WizardHooks& JobWindows::AutoPageinationWindow() {
  Registry& r = registry();
  return r.windows.wizard ? *r.windows.wizard : r.wizard;
}

NoteWindowHooks& JobWindows::NoteWindow() {
  Registry& r = registry();
  return r.windows.noteWindow ? *r.windows.noteWindow : r.noteWindow;
}

ScopedJobWindows::ScopedJobWindows(const JobWindows& w) : previous_(JobWindows::installed()) {
  JobWindows::installed() = w;
}

ScopedJobWindows::~ScopedJobWindows() { JobWindows::installed() = previous_; }

}  // namespace base
