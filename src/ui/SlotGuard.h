#pragma once

#include <QString>

#include "base/ErrorReporting.h"

namespace ui {

// Runs a slot's body; an exception is reported under the location code
// instead of leaving the slot, which would end the program.
template <typename F>
void guarded(const char* location, F&& body) {
  try {
    body();
  } catch (...) {
    base::HandleExceptionAt(QString::fromLatin1(location));
  }
}

}  // namespace ui
