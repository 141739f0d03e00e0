#pragma once

#include <QStringList>

namespace services {

// For tests that must end the program while its job holds changes it has
// not saved: once the jobs named on the command line are open,
// "--change-book-setting=Key=Value" and "--change-preference=Key=Value"
// change the open job's book settings and preferences in memory, where their
// windows put them (the value keeps the kind the key holds), and the job
// counts as modified. Returns how many changes were made.
int ApplyCommandLineChanges(const QStringList& arguments);

}  // namespace services
