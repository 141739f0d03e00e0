#pragma once

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>

#include "controls/canvas/ImageDisplayCanvasClass.h"
#include "controls/canvas/PreviewFrameClass.h"
#include "ui/dialogs/UtilityRunWindow.h"
#include "utilities/ImageToPdfRun.h"

namespace ui {

// The utility window that turns JPEG and TIFF images into PDF files, one
// beside each image: one chosen image, or (after SetConvertFolder) every
// image of a chosen folder. The run is utilities::ConvertImagesToPdf on a
// worker with the window's own cancel flag; Cancel stops it, "Done" shows
// only when every image was converted, and the window will not close while
// it runs.
class ImagetoPDFWindow : public UtilityRunWindow {
  Q_OBJECT
 public:
  explicit ImagetoPDFWindow(QWidget* parent = nullptr);

  // The window the Utilities menu shows, made on first use and discarded
  // when closed.
  static ImagetoPDFWindow& instance();

  // Folder mode, for the rest of the window's life.
  void SetConvertFolder();

  QString ImageFile;
  QString ImageFolder;
  bool ConvertFolder = false;
  int ActualCount = 0;
  int CurrentItemNumber = 0;
  bool ErrorOnImage = false;
  QString Imageformat;
  // The PDF written last.
  QString DestinationFile;

  bool SelectImageFile();
  bool SelectPDFFolder();
  // Reads the image's header: ErrorOnImage when it cannot be read, else its
  // kind and the preview.
  void GetImageFileDetails(const QString& file);
  void UpdateImage();
  void ConvertButton_Action();
  void DestinationButton_Action();

  QPushButton* CancelButton() const { return cancel_; }
  QPushButton* BevelButton1() const { return selectImage_; }
  QPushButton* BevelButton2() const { return selectFolder_; }
  controls::PreviewFrameClass* InfoRectangle() const { return frame_; }
  controls::ImageDisplayCanvasClass* Canvas1() const { return canvas_; }
  QPushButton* ConvertButton() const { return convert_; }
  QProgressBar* ProgressBar1() const { return bar_; }
  QLabel* ProgressText() const { return status_; }
  QPushButton* DestinationButton() const { return destination_; }

 protected:
  void showRunning(bool on) override;
  QPushButton* cancelButton() const override { return cancel_; }
  // Return converts, as the window's default button would in a dialog.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void runEnded(const utilities::RunResult& result);
  void UpdateProgress(int value, int maximum, const QString& message);

  // The images of the folder run in the order it takes them.
  QStringList runImages_;
  QPushButton* cancel_;
  QPushButton* selectImage_;
  QPushButton* selectFolder_;
  controls::PreviewFrameClass* frame_;
  controls::ImageDisplayCanvasClass* canvas_;
  QPushButton* convert_;
  QProgressBar* bar_;
  QLabel* status_;
  QPushButton* destination_;
};

}  // namespace ui
