#pragma once

#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>

#include "controls/bound/LengthFieldBindings.h"
#include "controls/containers/OKCancelControl.h"
#include "services/PaperTable.h"

namespace ui {

// The modal dialog in which one paper of the paper table is added or edited.
// The checks, the duplicate test and the writing are services::PaperTable's;
// the window fills the entry from its fields and focuses what was refused.
// It closes accepted when it stored the row, rejected on Cancel.
class PaperEditWindow : public QDialog {
  Q_OBJECT
 public:
  explicit PaperEditWindow(QWidget* parent = nullptr);

  // The row being edited, or the ID the caller expects a new row to get.
  qint32 PaperID = 0;
  // True: OK rewrites the row PaperID; False: OK adds a new row.
  bool EditPaper = false;

  // Fills the fields from the row with the ID (0: PaperID); False when the
  // row cannot be read, the fields then keep what they held.
  bool LoadPaper(qint32 id);
  bool IllegalValueFound();
  // The ID of the row the last successful OK stored.
  qint32 savedID() const { return savedId_; }

  QLineEdit* NameField() const { return name_; }
  QLineEdit* ShortNameField() const { return shortname_; }
  QLineEdit* MediaWidthField() const { return width_; }
  QLineEdit* MediaHeightField() const { return height_; }
  controls::SizeFieldClass* widthBinding() const { return widthBinding_; }
  controls::SizeFieldClass* heightBinding() const { return heightBinding_; }
  controls::OKCancelControlSmallMediumOk* OKCancelControlSmallLargeOk1() const { return okCancel_; }

  void OKAction();
  void CancelAction();

 protected:
  void reject() override;

 private:
  services::PaperEntry entry() const;
  void focusField(services::PaperField field);

  QGroupBox* group_;
  QLineEdit* name_;
  QLineEdit* shortname_;
  QLineEdit* width_;
  QLineEdit* height_;
  controls::SizeFieldClass* widthBinding_;
  controls::SizeFieldClass* heightBinding_;
  controls::OKCancelControlSmallMediumOk* okCancel_;
  qint32 savedId_ = 0;
};

}  // namespace ui
