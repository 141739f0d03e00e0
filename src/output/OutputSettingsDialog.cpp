/*
 * Holds the installed window's pointer in the current application context, null at first; whoever
 * installs a window must uninstall it before destroying it.
 */
#include "output/OutputSettingsDialog.h"

#include "base/AppContext.h"

namespace output {

namespace {
struct InstalledDialog : base::ContextPart {
  OutputSettingsDialog* dialog = nullptr;
};
InstalledDialog& installedDialog() { return base::AppContext::current().part<InstalledDialog>(); }
}  // namespace

OutputSettingsDialog* OutputSettingsDialog::installed() { return installedDialog().dialog; }

void OutputSettingsDialog::install(OutputSettingsDialog* dialog) { installedDialog().dialog = dialog; }

}  // namespace output
