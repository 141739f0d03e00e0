#include "ui/dialogs/StartupDialogs.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QVBoxLayout>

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
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect r = frameGeometry();
    r.moveCenter(screen->availableGeometry().center());
    move(r.topLeft());
  }
  QDialog::showEvent(event);
}

UnitSelectionWindow::UnitSelectionWindow(const base::UnitChoice& offered, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Welcome to Quirebind"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Choose the unit of measure for lengths:"), this));
  unitPopup_ = new QComboBox(this);
  unitPopup_->setObjectName(QStringLiteral("MeasurementUnitPopup"));
  unitPopup_->addItems(base::UnitSelectionUnits());
  const int offeredIndex = base::UnitSelectionUnits().indexOf(offered.unit);
  unitPopup_->setCurrentIndex(offeredIndex >= 0 ? offeredIndex : 0);
  layout->addWidget(unitPopup_);
  updateCheck_ = new QCheckBox(QStringLiteral("Check for updates weekly"), this);
  updateCheck_->setObjectName(QStringLiteral("CheckUpdateweeklyCheck"));
  updateCheck_->setChecked(offered.checkUpdateWeekly);
  layout->addWidget(updateCheck_);
  okButton_ = new QPushButton(QStringLiteral("OK"), this);
  okButton_->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(okButton_);
  layout->addLayout(buttons);
  connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);
}

base::UnitChoice UnitSelectionWindow::choice() const { return {unitPopup_->currentText(), updateCheck_->isChecked()}; }

QuirebindResetMASWindow::QuirebindResetMASWindow(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Reset Quirebind Settings"));
  auto* layout = new QVBoxLayout(this);
  auto* intro = new QLabel(
      QStringLiteral("Choose the settings to reset to their factory values. Quirebind quits, and the next start "
                     "creates them anew. Your own templates, profiles and colour bars are kept."),
      this);
  intro->setWordWrap(true);
  intro->setMinimumWidth(380);
  layout->addWidget(intro);
  localCheck_ = new QCheckBox(QStringLiteral("Application settings"), this);
  userCheck_ = new QCheckBox(QStringLiteral("User settings (presses, papers and pagination layouts)"), this);
  localCheck_->setChecked(true);
  layout->addWidget(localCheck_);
  layout->addWidget(userCheck_);
  cancelButton_ = new QPushButton(QStringLiteral("Cancel"), this);
  okButton_ = new QPushButton(QStringLiteral("Reset && Quit"), this);
  okButton_->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cancelButton_);
  buttons->addWidget(okButton_);
  layout->addLayout(buttons);
  connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
}

base::ResetChoice QuirebindResetMASWindow::choice() const {
  return {localCheck_->isChecked(), userCheck_->isChecked()};
}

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

base::UnitChoice QtStartupWindows::chooseUnit(const base::UnitChoice& offered) {
  UnitSelectionWindow window(offered);
  window.exec();
  // The window has a single button: closing it by other means keeps what it shows.
  return window.choice();
}

std::optional<base::ResetChoice> QtStartupWindows::askReset() {
  QuirebindResetMASWindow window;
  if (window.exec() != QDialog::Accepted) return std::nullopt;
  return window.choice();
}

}  // namespace ui
