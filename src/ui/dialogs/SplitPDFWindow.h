#pragma once

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "controls/bound/LengthFieldBindings.h"
#include "ui/dialogs/OnePdfFileWindow.h"
#include "utilities/TileRun.h"

namespace ui {

// The utility window that cuts every page of one PDF file into vertical
// tiles and writes them beside it. The run is utilities::SplitPDFFile on a
// worker, shown by the program's progress window; meanwhile the page picker
// follows the page being tiled, rendered from the file itself.
class SplitPDFWindow : public OnePdfFileWindow {
  Q_OBJECT
 public:
  explicit SplitPDFWindow(QWidget* parent = nullptr);

  // The window the Utilities menu shows, made on first use and discarded
  // when closed.
  static SplitPDFWindow& instance();

  void SplitMenu_Change();
  bool CheckPagenumberLogics();
  void PushButton1_Action();
  // What the controls ask of the run.
  utilities::TileParameters parameters() const;

  QComboBox* SplitMenu() const { return splitMenu_; }
  QLabel* PageCropWidthField() const { return tileWidth_; }
  QLineEdit* OverlapFieldClass() const { return overlap_; }
  QLineEdit* SlugSpaceField() const { return slugSpace_; }
  QComboBox* MarksPopupMenu() const { return marks_; }
  QLineEdit* MarkOffsetField() const { return markOffset_; }
  QLineEdit* FromTextField() const { return from_; }
  QLineEdit* ToTextField() const { return to_; }
  QPushButton* BevelButton1() const { return select_; }
  QPushButton* PushButton1() const { return split_; }

 protected:
  void showRunning(bool on) override;
  // The run is cancelled through the progress window.
  QPushButton* cancelButton() const override { return nullptr; }
  // The tile width follows the file's first page.
  void fileChanged(const utilities::UtilitySource* source) override;

 private:
  void runEnded(const utilities::RunResult& result);
  void showRunPage(int page);

  QGroupBox* group_;
  QComboBox* splitMenu_;
  QLabel* tileWidth_;
  controls::LbelSizeDisplayClass* tileWidthBinding_;
  QLineEdit* overlap_;
  QLineEdit* slugSpace_;
  QComboBox* marks_;
  QLineEdit* markOffset_;
  QPushButton* select_;
  QPushButton* split_;
  double OpenedFileWidth = 0;
  // The page the run reached last, shown when the refresh timer fires, so
  // that a fast run does not queue one rendering per page.
  int runPage_ = 0;
  QTimer runPageTimer_;
};

}  // namespace ui
