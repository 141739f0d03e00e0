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

UnitSelectionWindow::UnitSelectionWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setWindowTitle(QString());
  setModal(true);
  QFont text = font();
  text.setPixelSize(13);
  QFont small = font();
  small.setPixelSize(11);

  groupBox_ = new QGroupBox(this);
  groupBox_->setObjectName(QStringLiteral("GroupBox1"));
  auto* label = new QLabel(QStringLiteral("Measurement Unit:"), groupBox_);
  label->setObjectName(QStringLiteral("StaticText1"));
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label->setFont(text);
  unitPopup_ = new QComboBox(groupBox_);
  unitPopup_->setObjectName(QStringLiteral("MeasurementUnitPopup"));
  unitPopup_->setFont(text);
  unitPopup_->addItems(base::UnitSelectionUnits());
  label->setBuddy(unitPopup_);
  updateCheck_ = new QCheckBox(QStringLiteral("Auto Update Check"), groupBox_);
  updateCheck_->setObjectName(QStringLiteral("CheckUpdateweeklyCheck"));
  updateCheck_->setFont(text);
  auto* hint = new QLabel(QStringLiteral("Recommended for easy Updates"), groupBox_);
  hint->setObjectName(QStringLiteral("Label1"));
  hint->setFont(small);

  auto* grid = new QGridLayout(groupBox_);
  grid->setColumnMinimumWidth(0, 144);
  grid->addWidget(label, 0, 0);
  grid->addWidget(unitPopup_, 0, 1);
  grid->addWidget(updateCheck_, 1, 1);
  // The hint stands under the box's caption, past its tick.
  auto* hintRow = new QHBoxLayout;
  hintRow->addSpacing(style()->pixelMetric(QStyle::PM_IndicatorWidth) +
                      style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing));
  hintRow->addWidget(hint);
  hintRow->addStretch();
  grid->addLayout(hintRow, 2, 1);
  grid->setColumnStretch(2, 1);

  okButton_ = new QPushButton(QStringLiteral("OK"), this);
  okButton_->setObjectName(QStringLiteral("PushButton1"));
  okButton_->setDefault(true);
  okButton_->setAutoDefault(true);
  okButton_->setMinimumWidth(83);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(20, 14, 20, 14);
  layout->addWidget(groupBox_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(okButton_);
  layout->addLayout(buttons);
  setFixedSize(QSize(449, 180).expandedTo(sizeHint()));

  new controls::PreferencesPopupClass(unitPopup_);
  new controls::LocalSettingsCheckBoxClass(updateCheck_);
  controls::Binding::openAll(this);
  // The weekly check is offered ticked whatever was stored before; being a
  // change after opening, the tick is stored too.
  updateCheck_->setChecked(true);
  connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);
}

void UnitSelectionWindow::showEvent(QShowEvent* event) {
  CentreOnMainScreen(this);
  QDialog::showEvent(event);
}

void UnitSelectionWindow::closeEvent(QCloseEvent* event) {
  if (result() == QDialog::Accepted)
    QDialog::closeEvent(event);
  else
    event->ignore();
}

base::UnitChoice UnitSelectionWindow::choice() const { return {unitPopup_->currentText(), updateCheck_->isChecked()}; }

QtStartupWindows::QtStartupWindows() : previous_(&base::StartupWindows::current()) {
  base::StartupWindows::install(this);
}

QtStartupWindows::~QtStartupWindows() {
  delete progress_.data();
  base::StartupWindows::install(previous_);
}

void QtStartupWindows::showPlainProgress() {
  if (!progress_) progress_ = new ProgressBarWindowPlain;
  progress_->show();
  QCoreApplication::processEvents();
}

void QtStartupWindows::closePlainProgress() {
  if (progress_) {
    progress_->close();
    delete progress_.data();
  }
}

base::UnitChoice QtStartupWindows::chooseUnit(const base::UnitChoice&) {
  // The window shows what the preferences and local settings hold.
  UnitSelectionWindow window;
  window.exec();
  return window.choice();
}

std::optional<base::ResetChoice> QtStartupWindows::askReset() {
  QuirebindResetMASWindow window;
  if (window.exec() != QDialog::Accepted) return std::nullopt;
  return window.choice();
}

void QtStartupWindows::showSplash() {
  StartupScreenWindow splash;
  splash.exec();
}

}  // namespace ui
