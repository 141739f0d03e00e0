#pragma once

#include <QMessageBox>

#include "base/MessageService.h"

namespace ui {

// The window a modal box or dialog is shown over: the active window, unless
// it is off the screen or the progress window, either of which may be
// deleted while the dialog is up. Null for none: the dialog stands alone.
QWidget* DialogParent();

// The program's messages and questions as Qt message boxes: the caution icon
// on every one but a report of nothing wrong, the message as the main text and the explanation as the
// smaller text below it, OK as the default button and Cancel (where there is
// one) answering Escape. Installs itself for its lifetime.
class QtMessageService : public base::MessageService {
 public:
  QtMessageService();
  ~QtMessageService() override;

  void showMessage(const QString& message, const QString& explanation) override;
  // The information icon: a report that found nothing wrong.
  void showInformation(const QString& message) override;
  bool askConfirmation(const QString& message, const QString& explanation) override;
  // The second caption goes unshown: the box offers the action and Cancel,
  // and Cancel answers 0.
  int askWithButtons(const QString& message, const QString& explanation, const QString& actionCaption,
                     const QString& secondCaption) override;

 private:
  // A box with the caution icon and the texts exactly as given.
  static void prepare(QMessageBox& box, const QString& message, const QString& explanation);
};

}  // namespace ui
