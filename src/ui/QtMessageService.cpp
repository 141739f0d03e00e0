#include "ui/QtMessageService.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>

#include "base/Log.h"
#include "ui/ProgressWindow.h"

namespace ui {

QtMessageService::QtMessageService() { install(this); }

QtMessageService::~QtMessageService() {
  if (&base::MessageService::current() == this) install(nullptr);
}

void QtMessageService::prepare(QMessageBox& box, const QString& message, const QString& explanation) {
  // The log keeps what the user was told, as it does without windows.
  base::Log::write(QStringLiteral("Message: ") + message +
                   (explanation.isEmpty() ? QString() : QStringLiteral(" (") + explanation + QStringLiteral(")")));
  box.setIcon(QMessageBox::Warning);
  box.setWindowModality(Qt::ApplicationModal);
  // Plain text: a message that quotes a file name must not be read as markup.
  box.setTextFormat(Qt::PlainText);
  box.setText(message);
  if (!explanation.isEmpty()) box.setInformativeText(explanation);
}

namespace {

// A box is never a stack object: the window it is shown over may be deleted
// while the box's own event loop runs (the progress window goes when its
// run ends), and would delete the box with it. Held by a guarded pointer,
// the box is deleted once, by whichever goes first.
class GuardedBox {
 public:
  GuardedBox() : box_(new QMessageBox(DialogParent())) {}
  ~GuardedBox() { delete box_.data(); }
  GuardedBox(const GuardedBox&) = delete;
  GuardedBox& operator=(const GuardedBox&) = delete;
  QMessageBox& operator*() const { return *box_; }
  QMessageBox* operator->() const { return box_.data(); }
  // Shows it modal; false when it went with its window meanwhile, unanswered.
  bool exec() {
    box_->exec();
    return !box_.isNull();
  }

 private:
  QPointer<QMessageBox> box_;
};

}  // namespace

QWidget* DialogParent() {
  QWidget* w = QApplication::activeWindow();
  // A window off the screen is on its way out, and the progress window goes
  // when its run ends, whatever is shown over it.
  if (!w || !w->isVisible() || qobject_cast<ProgressWindow*>(w)) return nullptr;
  return w;
}

void QtMessageService::showMessage(const QString& message, const QString& explanation) {
  GuardedBox box;
  prepare(*box, message, explanation);
  QPushButton* ok = box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  box->setDefaultButton(ok);
  box->setEscapeButton(ok);
  box.exec();
}

void QtMessageService::showInformation(const QString& message) {
  GuardedBox box;
  prepare(*box, message, QString());
  box->setIcon(QMessageBox::Information);
  QPushButton* ok = box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  box->setDefaultButton(ok);
  box->setEscapeButton(ok);
  box.exec();
}

bool QtMessageService::askConfirmation(const QString& message, const QString& explanation) {
  GuardedBox box;
  prepare(*box, message, explanation);
  QPushButton* ok = box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  QPushButton* cancel = box->addButton(QMessageBox::Cancel);
  box->setDefaultButton(ok);
  box->setEscapeButton(cancel);
  return box.exec() && box->clickedButton() == ok;
}

int QtMessageService::askWithButtons(const QString& message, const QString& explanation, const QString& actionCaption,
                                     const QString& secondCaption) {
  GuardedBox box;
  prepare(*box, message, explanation);
  QPushButton* action = box->addButton(actionCaption, QMessageBox::AcceptRole);
  // The alternate answer ("Don't Save") is a button of its own: without it
  // the question could only be answered by its action or by cancelling.
  QPushButton* second = secondCaption.isEmpty() ? nullptr : box->addButton(secondCaption, QMessageBox::DestructiveRole);
  QPushButton* cancel = box->addButton(QMessageBox::Cancel);
  box->setDefaultButton(action);
  box->setEscapeButton(cancel);
  if (!box.exec()) return 0;
  if (box->clickedButton() == action) return 1;
  if (second && box->clickedButton() == second) return 2;
  return 0;
}

}  // namespace ui
