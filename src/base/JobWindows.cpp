#include "base/JobWindows.h"

namespace base {

namespace {
JobWindows windows;
}

JobWindows& JobWindows::installed() { return windows; }

MainWindowHooks& JobWindows::MainWindow() {
  static MainWindowHooks fallback;
  return windows.mainWindow ? *windows.mainWindow : fallback;
}

LinkStatusHooks& JobWindows::LinkStatusWindow() {
  static LinkStatusHooks fallback;
  return windows.linkStatus ? *windows.linkStatus : fallback;
}

LinkWindowHooks& JobWindows::LinkWindow() {
  static LinkWindowHooks fallback;
  return windows.linkWindow ? *windows.linkWindow : fallback;
}

WizardHooks& JobWindows::AutoPageinationWindow() {
  static WizardHooks fallback;
  return windows.wizard ? *windows.wizard : fallback;
}

ScopedJobWindows::ScopedJobWindows(const JobWindows& w) : previous_(windows) { windows = w; }

ScopedJobWindows::~ScopedJobWindows() { windows = previous_; }

}  // namespace base
