/*
 * Asks the user to confirm a factory reset, with two check boxes for its scope, and takes the
 * visible main windows off the screen meanwhile. The constructor builds the controls and freezes
 * the size; showEvent then centres the dialog and records in hidden_ the windows it hides. Both
 * buttons end in the handlers at the bottom: OK accepts and leaves the windows hidden, Cancel
 * shows them again and rejects. The caller reads the ticks through choice() once the dialog has
 * been accepted.
 */
#include "ui/dialogs/QuirebindResetMASWindow.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QVBoxLayout>

#include "base/JobWindows.h"
#include "controls/canvas/ResourcePictures.h"
#include "ui/SlotGuard.h"
#include "ui/WindowAppearance.h"

namespace ui {

QuirebindResetMASWindow::QuirebindResetMASWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint) {
  setWindowTitle(QStringLiteral("Reset Quirebind"));
  setModal(true);

  canvas_ = new QLabel(this);
  canvas_->setObjectName(QStringLiteral("Canvas2"));
  canvas_->setFixedSize(78, 78);
  canvas_->setAlignment(Qt::AlignCenter);
  // A null image leaves the label blank; its fixed size still holds the place in the layout.
  const QImage icon = controls::ResourcePictures::picture(QStringLiteral("QuirebindIconwithNote70"));
  if (!icon.isNull()) canvas_->setPixmap(QPixmap::fromImage(icon));

  label_ = new QLabel(QStringLiteral("This Action will Reset Quirebind\ninto Factory Default Settings."), this);
  label_->setObjectName(QStringLiteral("Label1"));
  QFont bold = label_->font();
  bold.setPixelSize(13);
  bold.setBold(true);
  label_->setFont(bold);
  label_->setWordWrap(true);

  group_ = new QGroupBox(this);
  group_->setObjectName(QStringLiteral("GroupBox1"));
  localCheck_ = new QCheckBox(QStringLiteral("Application Preferences"), group_);
  localCheck_->setObjectName(QStringLiteral("CheckBox1"));
  localCheck_->setToolTip(
      QStringLiteral("Application Related Settings\nAll Settings will reset to Application Default"));
  localCheck_->setChecked(true);
  userCheck_ = new QCheckBox(QStringLiteral("User Preferences"), group_);
  userCheck_->setObjectName(QStringLiteral("CheckBox2"));
  userCheck_->setToolTip(
      QStringLiteral("User Settings including User Created Machines, Paper Sizes And Automated Workflows\n"
                     "All Settings will reset to Default Machines, Paper Sizes and Workflows"));
  auto* checks = new QVBoxLayout(group_);
  checks->setContentsMargins(82, 14, 12, 14);
  checks->addWidget(localCheck_);
  checks->addWidget(userCheck_);

  okCancel_ = new controls::OKCancelControlSmallMediumOk(this);
  okCancel_->setObjectName(QStringLiteral("OKCancelControlSmallMediumOk1"));

  auto* top = new QHBoxLayout;
  top->addWidget(canvas_, 0, Qt::AlignTop);
  top->addSpacing(12);
  top->addWidget(label_, 1, Qt::AlignVCenter);
  auto* foot = new QHBoxLayout;
  foot->addStretch(1);
  foot->addWidget(okCancel_);
  auto* all = new QVBoxLayout(this);
  all->setContentsMargins(20, 19, 20, 20);
  all->addLayout(top);
  all->addWidget(group_);
  all->addStretch(1);
  all->addLayout(foot);

  ApplyWindowAppearance(this);
  okCancel_->SetCaptions(QStringLiteral("Reset && Quit"), QStringLiteral("Cancel"), 0);
  // The order matters: setFixedSize(size()) freezes whatever size ResizeToFit arrived at, so the
  // appearance and the captions, which affect the room needed, have to be in place before.
  ResizeToFit(this, 403, 262);
  setFixedSize(size());

  connect(okCancel_, &controls::OKCancelControl::OKAction, this,
          &QuirebindResetMASWindow::OKCancelControlSmallMediumOk1_OKAction);
  connect(okCancel_, &controls::OKCancelControl::CancelAction, this,
          &QuirebindResetMASWindow::OKCancelControlSmallMediumOk1_CancelAction);
}

void QuirebindResetMASWindow::showEvent(QShowEvent* event) {
  CentreOnMainScreen(this);
  QDialog::showEvent(event);
  guarded("Preferences Engine-011", [this] {
    // The dialog stands alone: the main window goes while it is up.
    hidden_.clear();
    for (QWidget* w : QApplication::topLevelWidgets()) {
      // Windows that were already invisible are skipped, so Cancel does not bring up one that was
      // not on the screen before. The cast leaves other kinds of top-level widget alone.
      if (w != this && w->isVisible() && qobject_cast<QMainWindow*>(w)) {
        hidden_ << w;
        w->hide();
      }
    }
    base::JobWindows::MainWindow().closeTemplateWindow();
  });
}

// The order is application first, user second: with the ticks the dialog opens with, the result is
// {true, false}.
base::ResetChoice QuirebindResetMASWindow::choice() const {
  return {localCheck_->isChecked(), userCheck_->isChecked()};
}

void QuirebindResetMASWindow::OKCancelControlSmallMediumOk1_OKAction() {
  // The main window stays hidden: the program quits.
  guarded("Preferences Engine-011", [this] { accept(); });
}

void QuirebindResetMASWindow::OKCancelControlSmallMediumOk1_CancelAction() {
  guarded("Preferences Engine-011", [this] {
    // A QPointer turns null when its widget is destroyed, so a window that went away while hidden
    // is passed over.
    for (const QPointer<QWidget>& w : hidden_)
      if (w) w->show();
    hidden_.clear();
    // The class overrides reject() with an empty body, so the base version has to be named; a
    // plain reject() would leave the dialog open.
    QDialog::reject();
  });
}

}  // namespace ui
