#include "ui/dialogs/UnitSelectionWindowMAS.h"

#include <QHBoxLayout>

#include "settings/Store.h"

namespace ui {

UnitSelectionWindowMAS::UnitSelectionWindowMAS(QWidget* parent) : UnitWindowBase(parent) {
  auto* row = new QHBoxLayout(groupBox_);
  row->addWidget(unitLabel_);
  row->addWidget(unitPopup_);
  row->addStretch(1);
  finish(414, 147, 120);
}

base::UnitChoice UnitSelectionWindowMAS::choice() const {
  // The weekly check stays as the local settings have it.
  return {unitPopup_->currentText(), settings::GetLocalSetting(QStringLiteral("CheckUpdateweeklyCheck")).toBool()};
}

}  // namespace ui
