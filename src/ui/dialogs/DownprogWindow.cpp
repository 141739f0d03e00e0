/*
 * Shows the state of a download and passes the wish to stop it on as a signal. Cancel and Escape
 * both reach reject, which emits cancelRequested and leaves the window up, while closeEvent
 * refuses to close until closing_ is set.
 */
#include "ui/dialogs/DownprogWindow.h"

#include <QCloseEvent>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/SlotGuard.h"

namespace ui {

DownprogWindow::DownprogWindow(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setWindowTitle(QString());
  label_ = new QLabel(QStringLiteral("Initializing..."), this);
  label_->setObjectName(QStringLiteral("Label1"));
  label_->setAlignment(Qt::AlignCenter);
  QFont f = label_->font();
  f.setPixelSize(11);
  label_->setFont(f);
  bar_ = new QProgressBar(this);
  bar_->setObjectName(QStringLiteral("ProgressBar1"));
  bar_->setRange(0, 100);
  bar_->setValue(0);
  bar_->setTextVisible(false);
  bar_->setFixedHeight(16);
  // Hidden until the download starts, its room kept.
  QSizePolicy keep = bar_->sizePolicy();
  keep.setRetainSizeWhenHidden(true);
  bar_->setSizePolicy(keep);
  bar_->hide();
  cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  cancel_->setObjectName(QStringLiteral("PushButton1"));
  cancel_->setAutoDefault(false);
  cancel_->setMinimumWidth(80);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(20, 11, 20, 11);
  layout->addWidget(label_);
  layout->addWidget(bar_);
  layout->addWidget(cancel_, 0, Qt::AlignHCenter);
  // At least 101 high, more if the font needs it; the size is then fixed.
  resize(375, std::max(101, sizeHint().height()));
  setFixedSize(size());
  connect(cancel_, &QPushButton::clicked, this, [this] { guarded("Update Engine-005", [this] { reject(); }); });
}

// A range of 0 to 0 is Qt's busy bar. Both branches set the range because calls may alternate:
// after -1, a call with 40 first restores 0 to 100 and then shows 40.
void DownprogWindow::setProgress(int percent, const QString& label) {
  bar_->show();
  if (percent < 0) {
    bar_->setRange(0, 0);
  } else {
    bar_->setRange(0, 100);
    bar_->setValue(percent);
  }
  label_->setText(label);
}

// QDialog::reject is not called, so the dialog is neither hidden nor given a result here.
void DownprogWindow::reject() { emit cancelRequested(); }

void DownprogWindow::closeEvent(QCloseEvent* event) {
  // Only the update window closes it; the user has Cancel.
  if (!closing_) {
    event->ignore();
    return;
  }
  event->accept();
}

}  // namespace ui
