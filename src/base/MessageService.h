#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace base {

// Where the program's user messages go. The application installs the Qt
// message-box implementation; tests install FakeMessageService; with nothing
// installed (a headless run) messages are logged and questions are declined.
class MessageService {
 public:
  virtual ~MessageService() = default;
  virtual void showMessage(const QString& message, const QString& explanation) = 0;
  // A report that found nothing wrong: the same box, but with the
  // information icon rather than the caution icon where the service has one.
  virtual void showInformation(const QString& message) { showMessage(message, QString()); }
  // True for OK.
  virtual bool askConfirmation(const QString& message, const QString& explanation) = 0;
  // 1 action button, 2 alternate button, 0 cancel.
  virtual int askWithButtons(const QString& message, const QString& explanation, const QString& actionCaption,
                             const QString& secondCaption) = 0;

  // The installed service; never null.
  static MessageService& current();
  // Installs a service (not owned); null restores the headless default.
  static void install(MessageService* service);
};

void ShowMessage(const QString& message);
void ShowMessageWithExplanation(const QString& message, const QString& explanation);
void ShowInformation(const QString& message);
bool AskConfirmation(const QString& message, const QString& explanation);
int AskWithButtons(const QString& message, const QString& explanation, const QString& actionCaption,
                   const QString& secondCaption);

// Records every message and answers questions from a script, for tests.
// Installs itself on construction and restores the previous service when
// destroyed.
class FakeMessageService : public MessageService {
 public:
  struct Shown {
    QString message;
    QString explanation;
    bool information = false;  // shown as a report of nothing wrong
  };
  FakeMessageService();
  ~FakeMessageService() override;

  void showMessage(const QString& message, const QString& explanation) override;
  void showInformation(const QString& message) override;
  bool askConfirmation(const QString& message, const QString& explanation) override;
  int askWithButtons(const QString& message, const QString& explanation, const QString& actionCaption,
                     const QString& secondCaption) override;

  QList<Shown> shown;         // every message and question, in order
  bool confirmAnswer = true;  // what askConfirmation answers
  int buttonsAnswer = 0;      // what askWithButtons answers
  QStringList messages() const;
  void clear() { shown.clear(); }

 private:
  MessageService* previous_;
};

}  // namespace base
