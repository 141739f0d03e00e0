#pragma once

#include "controls/bound/PopupBindingCore.h"

namespace controls {

// The press list of the user database: the user's own presses by ID and
// every press by name, each read closing the databases after it.
MachineListSource UserDatabaseMachines();

}  // namespace controls
