#pragma once

#include "base/windows/LinkStatusHooks.h"
#include "base/windows/LinkWindowHooks.h"
#include "base/windows/MainWindowHooks.h"
#include "base/windows/NoteWindowHooks.h"
#include "base/windows/PreviewEditorHooks.h"
#include "base/windows/WizardHooks.h"

namespace base {

// The registry of the windows that the layers below the widget line call,
// kept in the application context. Each window's hooks are declared in a
// header of its own under base/windows/, with defaults that do nothing and
// decline every question; a window registers itself here when it exists,
// and a test installs its fakes. A window with nothing registered answers
// with its defaults.
struct JobWindows {
  MainWindowHooks* mainWindow = nullptr;
  LinkStatusHooks* linkStatus = nullptr;
  LinkWindowHooks* linkWindow = nullptr;
  WizardHooks* wizard = nullptr;
  NoteWindowHooks* noteWindow = nullptr;
  PreviewEditorHooks* previewEditors = nullptr;

  // The book settings window or the pagination window was cancelled: the
  // caller that kept the settings before showing it puts them back.
  bool SignatureSettingsCancelled = false;

  static JobWindows& installed();
  static MainWindowHooks& MainWindow();
  static LinkStatusHooks& LinkStatusWindow();
  static LinkWindowHooks& LinkWindow();
  static WizardHooks& AutoPageinationWindow();
  static NoteWindowHooks& NoteWindow();
  static PreviewEditorHooks& PreviewEditors();
};

// Installs windows for its lifetime, for tests.
class ScopedJobWindows {
 public:
  explicit ScopedJobWindows(const JobWindows& windows);
  ~ScopedJobWindows();

 private:
  JobWindows previous_;
};

}  // namespace base
