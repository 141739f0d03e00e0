#pragma once

#include <QLineEdit>
#include <QWidget>
#include <memory>

#include "controls/canvas/CanvasButtonClass.h"
#include "controls/canvas/ImageDisplayCanvasClass.h"
#include "controls/canvas/PreviewFrameClass.h"
#include "controls/containers/PagePickerCore.h"

namespace controls {

// A preview of one page of a PDF file with arrows and a page field to step
// through a range of its pages. LoadImages may be called from a worker: the
// page is rendered there and shown on the picker's own thread.
class PDFPageSelectionContainer : public QWidget {
  Q_OBJECT
 public:
  // Without a renderer the picker renders with QtPdf.
  explicit PDFPageSelectionContainer(QWidget* parent = nullptr, std::shared_ptr<PageRenderer> renderer = nullptr);

  PreviewFrameClass* Canvas1() const { return frame_; }
  QLineEdit* CentreTextField() const { return field_; }
  CanvasButtonClass* RightButton() const { return right_; }
  CanvasButtonClass* LeftButton() const { return left_; }
  ImageDisplayCanvasClass* PreviewImfoCanvas() const { return preview_; }

  // Opens the children and blanks the preview; the window calls it once.
  void Event_Open();
  void LoadImages(int page);
  void SetControlBehaviours();
  // Lets go of the file: a blank preview, an empty field, both arrows off.
  void Clear();

  void setPDFFile(const QString& file) { core_.PDFFile = file; }
  QString PDFFile() const { return core_.PDFFile; }
  int MinimumPage() const { return core_.MinimumPage; }
  int MaximumPage() const { return core_.MaximumPage; }
  void setMinimumPage(int page) { core_.MinimumPage = page; }
  void setMaximumPage(int page) { core_.MaximumPage = page; }
  int CurrentPage() const { return core_.CurrentPage(); }

 signals:
  // Carries a loaded page to the picker's thread.
  void pageLoaded(bool shown, const QImage& picture);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showLoaded(bool shown, const QImage& picture);
  void typedPage();
  void fitFieldText();
  void setUpArrow(CanvasButtonClass* button, const QString& iconName);

  std::shared_ptr<PageRenderer> renderer_;
  PagePickerCore core_;
  PreviewFrameClass* frame_;
  QLineEdit* field_;
  CanvasButtonClass* right_;
  CanvasButtonClass* left_;
  ImageDisplayCanvasClass* preview_;
  QSize renderTarget_;
};

}  // namespace controls
