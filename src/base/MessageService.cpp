/*
 * Passes user messages and questions to the service installed in the current application context.
 * The free functions are the callers' entry points: they catch whatever the service throws, report
 * it with a location code and give questions a declining answer. Without an installed service,
 * messages go to the log. The fake takes the service's place for its lifetime, recording what it
 * is asked and replying from preset values.
 */
#include "base/MessageService.h"

#include "base/AppContext.h"
#include "base/ErrorReporting.h"
#include "base/Log.h"
#include "base/UnattendedMessageService.h"

namespace base {

namespace {

// Only messages are handled here; the answers to questions come from the base class.
class HeadlessMessageService : public UnattendedMessageService {
 public:
  void showMessage(const QString& message, const QString& explanation) override {
    // "Disk full" with the explanation "Free some space" is logged as "Message: Disk full (Free
    // some space)"; an empty explanation adds no brackets.
    Log::write(QStringLiteral("Message: ") + message +
               (explanation.isEmpty() ? QString() : QStringLiteral(" (") + explanation + QStringLiteral(")")));
  }
};

ContextSlot<MessageService, HeadlessMessageService>& slot() {
  return AppContext::current().slot<MessageService, HeadlessMessageService>();
}

}  // namespace

MessageService& MessageService::current() { return slot().get(); }

void MessageService::install(MessageService* service) { slot().install(service); }

void ShowMessage(const QString& message) {
  // The lookup of the service is inside the try too, so a failure to find one is reported in the
  // same way.
  try {
    MessageService::current().showMessage(message, QString());
  } catch (...) {
    HandleExceptionAt(QStringLiteral("Global Engine-010"));
  }
}

void ShowMessageWithExplanation(const QString& message, const QString& explanation) {
  try {
    MessageService::current().showMessage(message, explanation);
  } catch (...) {
    HandleExceptionAt(QStringLiteral("Global Engine-011"));
  }
}

void ShowInformation(const QString& message) {
  try {
    MessageService::current().showInformation(message);
  } catch (...) {
    HandleExceptionAt(QStringLiteral("Global Engine-010"));
  }
}

bool AskConfirmation(const QString& message, const QString& explanation) {
  try {
    return MessageService::current().askConfirmation(message, explanation);
  } catch (...) {
    HandleExceptionAt(QStringLiteral("Global Engine-017"));
    // A question that could not be asked counts as declined, so the caller does not go ahead
    // without consent.
    return false;
  }
}

int AskWithButtons(const QString& message, const QString& explanation, const QString& actionCaption,
                   const QString& secondCaption) {
  try {
    return MessageService::current().askWithButtons(message, explanation, actionCaption, secondCaption);
  } catch (...) {
    HandleExceptionAt(QStringLiteral("Global Engine-018"));
    // 0 is the cancel answer, so a failure picks neither button.
    return 0;
  }
}

FakeMessageService::FakeMessageService() : previous_(slot().install(this)) {}

// Puts back the saved service, so nested fakes must end in reverse order.
FakeMessageService::~FakeMessageService() { install(previous_); }

void FakeMessageService::showMessage(const QString& message, const QString& explanation) {
  shown.append({message, explanation});
}

// The third value marks the entry as information; the other methods leave it false.
void FakeMessageService::showInformation(const QString& message) { shown.append({message, QString(), true}); }

bool FakeMessageService::askConfirmation(const QString& message, const QString& explanation) {
  // Questions join the same list as messages, so messages() returns both in the order they came.
  shown.append({message, explanation});
  return confirmAnswer;
}

int FakeMessageService::askWithButtons(const QString& message, const QString& explanation, const QString&,
                                       const QString&) {
  shown.append({message, explanation});
  // Returned as set, whatever captions were passed.
  return buttonsAnswer;
}

QStringList FakeMessageService::messages() const {
  QStringList list;
  for (const Shown& s : shown) list << s.message;
  return list;
}

}  // namespace base
