/*
 * Turns each question into a showMessage call, then returns a fixed answer, false or 0; the button
 * captions are not passed on.
 */
#include "base/UnattendedMessageService.h"

namespace base {

bool UnattendedMessageService::askConfirmation(const QString& message, const QString& explanation) {
  showMessage(message, explanation);
  return false;
}

int UnattendedMessageService::askWithButtons(const QString& message, const QString& explanation, const QString&,
                                             const QString&) {
  showMessage(message, explanation);
  return 0;
}

}  // namespace base
