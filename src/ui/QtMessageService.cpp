#include "ui/QtMessageService.h"

#include <QApplication>
#include <QPushButton>

namespace ui {

QtMessageService::QtMessageService() { install(this); }

QtMessageService::~QtMessageService() {
  if (&base::MessageService::current() == this) install(nullptr);
}

void QtMessageService::prepare(QMessageBox& box, const QString& message, const QString& explanation) {
  box.setIcon(QMessageBox::Warning);
  box.setWindowModality(Qt::ApplicationModal);
  // Plain text: a message that quotes a file name must not be read as markup.
  box.setTextFormat(Qt::PlainText);
  box.setText(message);
  if (!explanation.isEmpty()) box.setInformativeText(explanation);
}

void QtMessageService::showMessage(const QString& message, const QString& explanation) {
  QMessageBox box(QApplication::activeWindow());
  prepare(box, message, explanation);
  QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  box.setDefaultButton(ok);
  box.setEscapeButton(ok);
  box.exec();
}

bool QtMessageService::askConfirmation(const QString& message, const QString& explanation) {
  QMessageBox box(QApplication::activeWindow());
  prepare(box, message, explanation);
  QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  QPushButton* cancel = box.addButton(QMessageBox::Cancel);
  box.setDefaultButton(ok);
  box.setEscapeButton(cancel);
  box.exec();
  return box.clickedButton() == ok;
}

int QtMessageService::askWithButtons(const QString& message, const QString& explanation, const QString& actionCaption,
                                     const QString& secondCaption) {
  QMessageBox box(QApplication::activeWindow());
  prepare(box, message, explanation);
  QPushButton* action = box.addButton(actionCaption, QMessageBox::AcceptRole);
  // The alternate answer ("Don't Save") is a button of its own: without it
  // the question could only be answered by its action or by cancelling.
  QPushButton* second = secondCaption.isEmpty() ? nullptr : box.addButton(secondCaption, QMessageBox::DestructiveRole);
  QPushButton* cancel = box.addButton(QMessageBox::Cancel);
  box.setDefaultButton(action);
  box.setEscapeButton(cancel);
  box.exec();
  if (box.clickedButton() == action) return 1;
  if (second && box.clickedButton() == second) return 2;
  return 0;
}

}  // namespace ui
