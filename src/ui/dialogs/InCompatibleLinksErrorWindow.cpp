/*
 * Puts a fixed question to the user in an application-modal dialog and returns the answer as a
 * bool. ask() builds the window on the stack and runs it with exec(); the constructor lays out the
 * picture, the two texts and the OK/Cancel pair, and ties the pair's signals to done(), whose code
 * ask() then compares with Accepted.
 */
#include "ui/dialogs/InCompatibleLinksErrorWindow.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "controls/canvas/ResourcePictures.h"
#include "ui/WindowAppearance.h"

namespace ui {

namespace {

// Wrapping makes the label's height depend on the width it gets, so the dialog's height can only
// be worked out once the group's width is fixed.
QLabel* textLabel(const QString& text, int pixels, bool bold, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  QFont font = label->font();
  font.setPixelSize(pixels);
  font.setBold(bold);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, Qt::black);
  label->setPalette(palette);
  return label;
}

}  // namespace

InCompatibleLinksErrorWindow::InCompatibleLinksErrorWindow(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Fewer than required Links Found!"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::WindowMinimizeButtonHint);
  setWindowModality(Qt::ApplicationModal);
  setMinimumSize(64, 64);

  canvas_ = new QLabel(this);
  canvas_->setObjectName(QStringLiteral("Canvas1"));
  canvas_->setFixedSize(112, 93);
  canvas_->setFocusPolicy(Qt::NoFocus);
  const QImage book = controls::ResourcePictures::picture(QStringLiteral("Book_binding_Icon"));
  // A missing picture leaves the label empty, yet its fixed 112 by 93 size still holds the place,
  // so the texts do not move left.
  if (!book.isNull()) canvas_->setPixmap(QPixmap::fromImage(book));

  group_ = new QGroupBox(this);
  label2_ = textLabel(QStringLiteral("Available PDF pages are not sufficient to make the layout!"), 13, true, group_);
  label3_ = textLabel(QStringLiteral("You have Imported fewer PDF files than required to make all print forms "
                                     "complete. You need to add PDF pages as multiples of 4.\n\nDo you want to "
                                     "continue with current settings?"),
                      12, false, group_);
  auto* inGroup = new QVBoxLayout(group_);
  inGroup->setContentsMargins(20, 12, 16, 12);
  inGroup->addWidget(label2_);
  inGroup->addWidget(label3_, 1);

  okCancel_ = new controls::OKCancelControlSmall(this);
  okCancel_->setFixedSize(188, 22);
  okCancel_->setFocusPolicy(Qt::NoFocus);

  // Every control keeps its place from the top left when the window grows.
  auto* top = new QHBoxLayout;
  top->setSpacing(6);
  top->addWidget(canvas_, 0, Qt::AlignTop);
  top->addWidget(group_);
  auto* foot = new QHBoxLayout;
  foot->addStretch(1);
  foot->addWidget(okCancel_);
  auto* all = new QVBoxLayout(this);
  all->setContentsMargins(13, 14, 20, 20);
  all->addLayout(top);
  all->addSpacing(12);
  all->addLayout(foot);
  all->addStretch(1);
  // Has to come before sizeHint() is read below, since the hint counts the lines the texts wrap
  // into. A hint of 180 opens the window at 205, a hint of 240 at 240.
  group_->setFixedWidth(444);
  // The texts wrap in the group's width: the window is as tall as they need
  // with this platform's fonts, and never less than its usual height.
  resize(595, std::max(205, sizeHint().height()));

  // done() ends the loop that exec() runs in ask(), and its argument becomes the value exec()
  // returns.
  connect(okCancel_, &controls::OKCancelControl::OKAction, this, [this] { done(QDialog::Accepted); });
  connect(okCancel_, &controls::OKCancelControl::CancelAction, this, [this] { done(QDialog::Rejected); });
  ApplyWindowAppearance(this);
}

bool InCompatibleLinksErrorWindow::ask(QWidget* parent) {
  // The close box answers as Cancel does: the user has not agreed to go on.
  InCompatibleLinksErrorWindow window(parent);
  return window.exec() == QDialog::Accepted;
}

}  // namespace ui
