#pragma once

namespace output {

class OutputState;

// The output settings window as the output command sees it: shown modally,
// it leaves the user's choices in the output state (OutputCancelled after a
// cancel). The application installs the Qt window; tests install fakes. With
// none installed, Make Output takes the settings as the window opens with
// them, checked as its OK checks them.
class OutputSettingsDialog {
 public:
  virtual ~OutputSettingsDialog() = default;
  virtual void ShowModal(OutputState& state) = 0;

  // The installed dialog, or null.
  static OutputSettingsDialog* installed();
  // Installs a dialog (not owned); null uninstalls.
  static void install(OutputSettingsDialog* dialog);
};

}  // namespace output
