#pragma once

#include <QString>

#include "base/ErrorReporting.h"

namespace ui {

// Runs a slot's body so that no exception leaves it: one leaving a Qt slot
// ends the program. The failure is reported under the slot's location code.
template <typename F>
void guarded(const char* location, F&& body) {
  try {
    body();
  } catch (...) {
    base::HandleExceptionAt(QLatin1String(location));
  }
}

}  // namespace ui
