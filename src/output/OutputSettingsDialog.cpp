#include "output/OutputSettingsDialog.h"

namespace output {

namespace {
OutputSettingsDialog* current = nullptr;
}

OutputSettingsDialog* OutputSettingsDialog::installed() { return current; }

void OutputSettingsDialog::install(OutputSettingsDialog* dialog) { current = dialog; }

}  // namespace output
