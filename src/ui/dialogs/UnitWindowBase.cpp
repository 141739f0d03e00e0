/*
 * Builds the controls common to the unit windows and keeps OK as their only exit. A derived
 * constructor lays out the group box itself, adds its own bindings and then calls finish(), which
 * sizes the window and opens the bindings. Until OK has set the result to Accepted, close requests
 * are ignored.
 */
#include "ui/dialogs/UnitWindowBase.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "base/StartupWindows.h"
#include "controls/bound/Binding.h"
#include "controls/bound/PopupBindings.h"
#include "ui/WindowAppearance.h"

namespace ui {

UnitWindowBase::UnitWindowBase(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setWindowTitle(QString());
  setModal(true);
  groupBox_ = new QGroupBox(this);
  groupBox_->setObjectName(QStringLiteral("GroupBox1"));
  unitLabel_ = new QLabel(QStringLiteral("Measurement Unit:"), groupBox_);
  unitLabel_->setObjectName(QStringLiteral("StaticText1"));
  unitLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  unitLabel_->setFont(textFont());
  unitLabel_->setMinimumWidth(144);
  unitPopup_ = new QComboBox(groupBox_);
  unitPopup_->setObjectName(QStringLiteral("MeasurementUnitPopup"));
  unitPopup_->setFont(textFont());
  unitPopup_->addItems(base::UnitSelectionUnits());
  unitPopup_->setMinimumWidth(160);
  unitLabel_->setBuddy(unitPopup_);
  // Made after the units are added, so the pop-up has its entries when finish() opens the binding.
  new controls::PreferencesPopupClass(unitPopup_);
  okButton_ = new QPushButton(QStringLiteral("OK"), this);
  okButton_->setObjectName(QStringLiteral("PushButton1"));
  okButton_->setDefault(true);
  okButton_->setAutoDefault(true);
  connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);
}

QFont UnitWindowBase::textFont() const {
  QFont text = font();
  text.setPixelSize(13);
  return text;
}

void UnitWindowBase::finish(int width, int height, int okWidth) {
  okButton_->setMinimumWidth(okWidth);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(20, 14, 20, 14);
  layout->addWidget(groupBox_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(okButton_);
  layout->addLayout(buttons);
  // The given size is a minimum, taken once the layouts are filled: 449 by 180 with a hint of 470
  // by 160 gives 470 by 180.
  setFixedSize(QSize(width, height).expandedTo(sizeHint()));
  // A binding made after this call is not opened by it.
  controls::Binding::openAll(this);
}

void UnitWindowBase::showEvent(QShowEvent* event) {
  CentreOnMainScreen(this);
  QDialog::showEvent(event);
}

void UnitWindowBase::closeEvent(QCloseEvent* event) {
  // accept() sets this result; an attempt to close the window before that leaves it standing.
  if (result() == QDialog::Accepted)
    QDialog::closeEvent(event);
  else
    event->ignore();
}

}  // namespace ui
