#pragma once

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <optional>

#include "controls/containers/OKCancelControl.h"
#include "controls/containers/PDFPageSelectionContainer.h"

namespace ui {

// The pages and the page box to take from one PDF file: a preview of its
// pages, the first and last page, and the box. The caller has counted the
// file's pages; OK checks the range against that count.
class PageRangeDialog : public QDialog {
  Q_OBJECT
 public:
  struct Choice {
    qint32 InsertStart = 1;
    qint32 InsertEnd = 1;
    qint32 BBoxValue = 3;
  };

  controls::PDFPageSelectionContainer* PDFPageSelectionContainer1() const { return picker_; }
  QLabel* StaticText1() const { return fromLabel_; }
  QLineEdit* FromTextField() const { return from_; }
  QLineEdit* ToTextField() const { return to_; }
  QComboBox* BOundingBoxPopupMenu() const { return boxes_; }
  QLabel* LinkStaticText() const { return linkText_; }
  controls::OKCancelControlSmall* OKCancelControlSmall1() const { return okCancel_; }

  qint32 MaximumPage = 0;
  qint32 MinimumPage = 1;
  QString PDFFile;

  // Presets the whole file (1 to the page count), shows its first page and
  // test-imports it.
  void prepare(const QString& file, qint32 pageCount);
  void UpdateValues();
  void CheckBoxes(const QString& file);
  // Checks the range; a good one is the choice and closes the dialog, a bad
  // one is said and leaves it open at the field to mend.
  void OKPressed();

  // The choice of the last good OK; nothing after Cancel.
  const std::optional<Choice>& choice() const { return choice_; }

 protected:
  PageRangeDialog(const QString& title, const QString& fromCaption, const QString& note, QWidget* parent);
  void reject() override {}

 private:
  controls::PDFPageSelectionContainer* picker_;
  QLabel* fromLabel_;
  QLineEdit* from_;
  QLineEdit* to_;
  QComboBox* boxes_;
  QLabel* linkText_;
  controls::OKCancelControlSmall* okCancel_;
  std::optional<Choice> choice_;
};

}  // namespace ui
