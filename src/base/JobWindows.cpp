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
  PreviewEditorHooks previewEditors;
};
Registry& registry() { return AppContext::current().part<Registry>(); }

// The window registered in `slot`, or the stand-in kept in `fallback`.
template <class Hooks>
Hooks& hooks(Hooks* JobWindows::*slot, Hooks Registry::*fallback) {
  Registry& r = registry();
  // Looked up at call time, so a window registered or cleared later takes effect on the next call.
  Hooks* w = r.windows.*slot;
  return w ? *w : r.*fallback;
}
}  // namespace

JobWindows& JobWindows::installed() { return registry().windows; }

MainWindowHooks& JobWindows::MainWindow() { return hooks(&JobWindows::mainWindow, &Registry::mainWindow); }

LinkStatusHooks& JobWindows::LinkStatusWindow() { return hooks(&JobWindows::linkStatus, &Registry::linkStatus); }

LinkWindowHooks& JobWindows::LinkWindow() { return hooks(&JobWindows::linkWindow, &Registry::linkWindow); }

WizardHooks& JobWindows::AutoPageinationWindow() { return hooks(&JobWindows::wizard, &Registry::wizard); }

NoteWindowHooks& JobWindows::NoteWindow() { return hooks(&JobWindows::noteWindow, &Registry::noteWindow); }

PreviewEditorHooks& JobWindows::PreviewEditors() {
  return hooks(&JobWindows::previewEditors, &Registry::previewEditors);
}

ScopedJobWindows::ScopedJobWindows(const JobWindows& w) : previous_(JobWindows::installed()) {
  JobWindows::installed() = w;
}

ScopedJobWindows::~ScopedJobWindows() { JobWindows::installed() = previous_; }

}  // namespace base
