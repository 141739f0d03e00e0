/*
 * Edits the width of one gap in a modal dialog and stores it through a model::FoldingGapEditor.
 * EditFoldingGap sets the direction, row and side, calls LoadFoldingValues, which builds the
 * editor from those three, and then runs the dialog. OK hands the field's width to the editor and
 * closes after a successful save; saved_ then tells EditFoldingGap whether to display the job
 * again.
 */
#include "ui/dialogs/FoldingGapwindow.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "base/JobWindows.h"
#include "controls/bound/LengthFieldBindings.h"
#include "ui/SlotGuard.h"
#include "ui/WidgetNames.h"
#include "ui/WindowAppearance.h"

namespace ui {

FoldingGapwindow::FoldingGapwindow(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FoldingGapwindow"));
  setWindowTitle(QStringLiteral("Folding Properties"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setModal(true);

  group_ = named("GroupBox1", new QGroupBox(this));
  label_ = named("StaticText1", new QLabel(QStringLiteral("Folding or Binding Gap:"), group_));
  label_->setAlignment(Qt::AlignCenter);
  field_ = named("FoldingGapwindowTextfield", new QLineEdit(group_));
  field_->setFixedWidth(108);
  width_ = new controls::SizeFieldClass(field_);
  auto* row = new QHBoxLayout(group_);
  row->setContentsMargins(13, 20, 20, 20);
  row->addWidget(label_, 1);
  row->addWidget(field_);
  changeAll_ = named("ChangeallCheckBox", new QCheckBox(QStringLiteral("Change All")));
  okCancel_ = named("OKCancelControlSmall1", new controls::OKCancelControlSmall);
  okCancel_->setFixedSize(188, 22);
  auto* foot = new QHBoxLayout;
  foot->addWidget(changeAll_);
  foot->addStretch(1);
  foot->addWidget(okCancel_);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(22, 20, 20, 20);
  outer->addWidget(group_, 1);
  outer->addSpacing(12);
  outer->addLayout(foot);

  connect(okCancel_, &controls::OKCancelControl::OKAction, this,
          [this] { guarded("Folding Engine-003", [this] { OKCancelControlSmall1_OKAction(); }); });
  connect(okCancel_, &controls::OKCancelControl::CancelAction, this,
          [this] { guarded("Folding Engine-003", [this] { OKCancelControlSmall1_CancelAction(); }); });

  width_->Event_Open();
  ApplyWindowAppearance(this);
  ResizeToFit(this, 403, 171);
  field_->setFocus();
}

bool FoldingGapwindow::LoadFoldingValues() {
  // emplace drops an earlier editor, so another load starts afresh from the fields as they are
  // now.
  editor_.emplace(FoldingDirection, ItemID, IsBackSide != 0);
  const bool loaded = editor_->LoadFoldingValues();
  if (loaded) width_->SetBaseValue(editor_->value());
  // Without the gap's own width there is nothing sound to write back.
  field_->setEnabled(loaded);
  okCancel_->OKButton()->setEnabled(loaded);
  return loaded;
}

void FoldingGapwindow::OKCancelControlSmall1_OKAction() {
  // The method is public and can be called without the button, so it checks for itself that a
  // width was loaded.
  if (!editor_ || !editor_->loaded()) return;
  editor_->setValue(width_->GetBaseValue());
  // A refused save leaves the dialog open with the typed width still in the field.
  if (!editor_->SaveFoldings(changeAll_->isChecked())) return;
  saved_ = true;
  accept();
}

void FoldingGapwindow::OKCancelControlSmall1_CancelAction() {
  saved_ = false;
  // Named with its class because this window's own reject() is empty and would leave the dialog
  // open.
  QDialog::reject();
}

bool EditFoldingGap(int direction, int gap, int isBackSide, QWidget* parent) {
  FoldingGapwindow window(parent);
  const QString kind = direction == 0 ? QStringLiteral("Horizontal") : QStringLiteral("Vertical");
  window.setWindowTitle(QStringLiteral("Edit ") + kind + QStringLiteral(" Gap (") + QString::number(gap) +
                        QLatin1Char(')'));
  window.StaticText1()->setText(kind + QStringLiteral(" Gap:"));
  // Any direction but 0 becomes 1. The row is one past the gap number: gap 1 is row 2, gap 3 is
  // row 4.
  window.FoldingDirection = direction == 0 ? 0 : 1;
  // Row 1 is the sheet's edge.
  window.ItemID = gap + 1;
  window.IsBackSide = isBackSide;
  // The result is not needed here: after a failed load the dialog still opens, with the field and
  // OK disabled and Cancel to leave by.
  window.LoadFoldingValues();
  window.exec();
  if (!window.FoldingGapSaved()) return false;
  base::JobWindows::MainWindow().DisplayJob(true);
  return true;
}

}  // namespace ui
