/*
 * Puts the Qt windows behind the start-up window interface: a busy bar, the unit question, the
 * reset question and the splash. A QtStartupWindows object installs itself when constructed and
 * puts the previous implementation back when destroyed, so it must outlive the calls meant for it.
 * The progress window stays open between two calls, while the others live on the stack for one
 * exec() and are read before they go.
 */
#include "ui/dialogs/StartupDialogs.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include "controls/bound/CheckBoxBindings.h"
#include "controls/bound/PopupBindings.h"
#include "ui/WindowAppearance.h"
#include "ui/dialogs/QuirebindResetMASWindow.h"
#include "ui/dialogs/StartupScreenWindow.h"

namespace ui {

ProgressBarWindowPlain::ProgressBarWindowPlain(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  // A plain window with no title and no buttons in its frame, of a fixed size.
  setWindowTitle(QString());
  setModal(false);
  setFixedSize(401, 81);
  bar_ = new QProgressBar(this);
  bar_->setObjectName(QStringLiteral("ProgressBar1"));
  bar_->setGeometry(20, 35, 361, 20);
  bar_->setRange(0, 0);  // a busy bar that moves by itself
  bar_->setTextVisible(false);
  label_ = new QLabel(QStringLiteral("Loading Imposition Settings..."), this);
  label_->setObjectName(QStringLiteral("StaticText1"));
  label_->setGeometry(0, 8, 401, 20);
  label_->setAlignment(Qt::AlignCenter);
  QFont small = QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont);
  small.setPointSize(11);
  label_->setFont(small);
}

void ProgressBarWindowPlain::showEvent(QShowEvent* event) {
  CentreOnMainScreen(this);
  QDialog::showEvent(event);
}

UnitSelectionWindow::UnitSelectionWindow(QWidget* parent) : UnitWindowBase(parent) {
  QFont small = font();
  small.setPixelSize(11);
  updateCheck_ = new QCheckBox(QStringLiteral("Auto Update Check"), groupBox_);
  updateCheck_->setObjectName(QStringLiteral("CheckUpdateweeklyCheck"));
  updateCheck_->setFont(textFont());
  auto* hint = new QLabel(QStringLiteral("Recommended for easy Updates"), groupBox_);
  hint->setObjectName(QStringLiteral("Label1"));
  hint->setFont(small);

  auto* grid = new QGridLayout(groupBox_);
  grid->addWidget(unitLabel_, 0, 0);
  grid->addWidget(unitPopup_, 0, 1);
  grid->addWidget(updateCheck_, 1, 1);
  // The hint stands under the box's caption, past its tick.
  auto* hintRow = new QHBoxLayout;
  hintRow->addSpacing(style()->pixelMetric(QStyle::PM_IndicatorWidth) +
                      style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing));
  hintRow->addWidget(hint);
  hintRow->addStretch();
  grid->addLayout(hintRow, 2, 1);
  // Column 2 holds no widget; it takes the spare width, so the label and the controls stay
  // together at the left.
  grid->setColumnStretch(2, 1);

  // The binding has to exist before finish(), which opens the bindings made up to that point.
  new controls::LocalSettingsCheckBoxClass(updateCheck_);
  finish(449, 180, 83);
  // The weekly check is offered ticked whatever was stored before; being a
  // change after opening, the tick is stored too.
  updateCheck_->setChecked(true);
}

base::UnitChoice UnitSelectionWindow::choice() const { return {unitPopup_->currentText(), updateCheck_->isChecked()}; }

// previous_ is read before install() replaces the current implementation, so the destructor can
// restore it.
QtStartupWindows::QtStartupWindows() : previous_(&base::StartupWindows::current()) {
  base::StartupWindows::install(this);
}

// The progress window has no parent, so it is deleted here if it still stands; deleting a null
// pointer does nothing.
QtStartupWindows::~QtStartupWindows() {
  delete progress_.data();
  base::StartupWindows::install(previous_);
}

void QtStartupWindows::showPlainProgress() {
  if (!progress_) progress_ = new ProgressBarWindowPlain;
  progress_->show();
  // Lets the window appear now, without waiting for the caller to return to the event loop.
  QCoreApplication::processEvents();
}

void QtStartupWindows::closePlainProgress() {
  if (progress_) {
    progress_->close();
    // Deleting the window clears the QPointer: a second close does nothing, and the next show
    // builds a new window.
    delete progress_.data();
  }
}

base::UnitChoice QtStartupWindows::chooseUnit(const base::UnitChoice&) {
  // The window shows what the preferences and local settings hold.
  UnitSelectionWindow window;
  // The result of exec() is not needed, since the window closes only through OK.
  window.exec();
  return window.choice();
}

std::optional<base::ResetChoice> QtStartupWindows::askReset() {
  QuirebindResetMASWindow window;
  // Leaving the window in another way gives no choice at all, which differs from a choice with
  // nothing ticked.
  if (window.exec() != QDialog::Accepted) return std::nullopt;
  return window.choice();
}

void QtStartupWindows::showSplash() {
  // Aboutme stays false here, so exec() returns at the second timer tick, about two seconds on, or
  // earlier on Escape.
  StartupScreenWindow splash;
  splash.exec();
}

}  // namespace ui
