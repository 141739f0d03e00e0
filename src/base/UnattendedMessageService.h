#pragma once

#include "base/MessageService.h"

namespace base {

// A message service with nobody there to answer: each message is written
// down where the service keeps them, and every question is written down the
// same way and declined.
class UnattendedMessageService : public MessageService {
 public:
  bool askConfirmation(const QString& message, const QString& explanation) override;
  int askWithButtons(const QString& message, const QString& explanation, const QString& actionCaption,
                     const QString& secondCaption) override;
};

}  // namespace base
