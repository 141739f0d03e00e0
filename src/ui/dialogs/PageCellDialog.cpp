#include "ui/dialogs/PageCellDialog.h"

#include "base/JobState.h"
#include "base/MessageService.h"
#include "ui/SlotGuard.h"

namespace ui {

PageCellDialog::PageCellDialog(QWidget* parent) : QDialog(parent) {}

controls::OKCancelControlSmall* PageCellDialog::setOkCancel(controls::OKCancelControlSmall* pair) {
  okCancel_ = pair;
  okCancel_->setObjectName(QStringLiteral("OKCancelControlSmall1"));
  okCancel_->setFixedSize(188, 22);
  connect(okCancel_, &controls::OKCancelControl::OKAction, this,
          [this] { guarded("Signature P Engine-006", [this] { OKAction(); }); });
  connect(okCancel_, &controls::OKCancelControl::CancelAction, this,
          [this] { guarded("Signature P Engine-006", [this] { CancelAction(); }); });
  return okCancel_;
}

void PageCellDialog::OKAction() {
  okCancel_->setFocus();
  if (takeOver()) accept();
}

bool PageCellDialog::commitBindings(std::initializer_list<controls::BindingKind> kinds, const QString& what) {
  if (controls::Binding::updateAll(this, kinds, QStringLiteral("Signature P Engine-004"))) return true;
  base::ShowMessageWithExplanation(QStringLiteral("The %1 could not be taken over").arg(what),
                                   QStringLiteral("Nothing was saved. Press OK again, or Cancel."));
  return false;
}

void PageCellDialog::CancelAction() {
  if (base::JobState* state = base::JobState::currentOrNull()) state->MasterItemSettingsCancelled = true;
  QDialog::reject();
}

void PageCellDialog::reject() { CancelAction(); }

}  // namespace ui
