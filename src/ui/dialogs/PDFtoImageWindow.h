#pragma once

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "controls/canvas/ImageDisplayCanvasClass.h"
#include "ui/dialogs/OnePdfFileWindow.h"
#include "utilities/PdfToImageRun.h"

namespace ui {

// The utility window that renders the pages of one PDF file, or every page
// of every PDF file of a folder, into JPEG or TIFF files beside them. The
// run is utilities::ConvertPdfToImages on a worker; the window shows its
// progress itself, with the last image written over the page picker.
class PDFtoImageWindow : public OnePdfFileWindow {
  Q_OBJECT
 public:
  explicit PDFtoImageWindow(QWidget* parent = nullptr);

  // The window both Utilities commands show, made on first use and
  // discarded when closed.
  static PDFtoImageWindow& instance();

  QString PDFFolder;
  bool ConvertFolder = false;
  // The page whose rendering the run started last.
  int CurrentPAgenumber = 0;
  // The last image written, which "Show Completed Files.." shows.
  QString DestinationFile;

  // Folder mode: the folder button takes the file button's place and the
  // page range is every page of each file.
  void SetConvertFolder();
  bool SelectPDFFolder();
  void CheckMenus();
  bool CheckPagenumberLogics();
  void PushButton1_Action();
  void DestinationButton_Action();
  // What the controls ask of the run.
  utilities::PdfToImageParameters parameters() const;

  controls::ImageDisplayCanvasClass* Canvas1() const { return canvas_; }
  QGroupBox* GroupBox1() const { return group_; }
  QLineEdit* FromTextField() const { return from_; }
  QLineEdit* ToTextField() const { return to_; }
  QComboBox* ColormodePopupMenu() const { return colorMode_; }
  QComboBox* ResolutionPopupMenu() const { return resolution_; }
  QComboBox* ImageFormatPopupMenu() const { return imageFormat_; }
  QComboBox* BOundingBoxPopupMenu() const { return boundingBox_; }
  QComboBox* CompressionFormatPopupMenu() const { return compression_; }
  QPushButton* BevelButton1() const { return selectFile_; }
  QPushButton* BevelButton2() const { return selectFolder_; }
  QPushButton* PushButton1() const { return convert_; }
  QPushButton* CancelButton() const { return cancel_; }
  QPushButton* DestinationButton() const { return destination_; }
  QProgressBar* ProgressBar1() const { return pageBar_; }
  QProgressBar* ProgressBar2() const { return fileBar_; }
  QLabel* ProgressStaticText() const { return pageText_; }
  QLabel* ProgressStaticText2() const { return fileText_; }

 protected:
  void showRunning(bool on) override;
  QPushButton* cancelButton() const override { return cancel_; }

 private:
  void progressed(int value, int maximum, const QString& message);
  void showWritten(const QImage& preview);
  void runEnded(const utilities::RunResult& result);

  controls::ImageDisplayCanvasClass* canvas_;
  QGroupBox* group_;
  QComboBox* colorMode_;
  QComboBox* resolution_;
  QComboBox* imageFormat_;
  QComboBox* boundingBox_;
  QComboBox* compression_;
  QPushButton* selectFile_;
  QPushButton* selectFolder_;
  QPushButton* convert_;
  QPushButton* cancel_;
  QPushButton* destination_;
  QProgressBar* pageBar_;
  QProgressBar* fileBar_;
  QLabel* pageText_;
  QLabel* fileText_;
  bool Windowopened = false;
  // The file of the page the run reached last, shown in the picker after it.
  QString runFile_;
};

}  // namespace ui
