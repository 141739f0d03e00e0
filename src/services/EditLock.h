#pragma once

namespace services {

// The job lock: while the open job's preferences hold "EditLockCheck" True
// (the lock icon of the main window), the commands that change its layout
// refuse to run. Every such command asks first and stops on True. With
// showMessage the user is told why ("This Job is locked"). No job open is
// never locked.
bool CheckForfilelock(bool showMessage);

}  // namespace services
