#pragma once

#include <QImage>
#include <functional>
#include <memory>

#include "controls/canvas/BackdropCanvas.h"
#include "controls/canvas/ZoomCanvasGeometry.h"
#include "engine/PreviewPick.h"

namespace engine {
struct SideDrawing;
}

namespace ui {

// The main window's preview of the imposed sheet. The engine draws the side
// into a picture of one pixel per point; the canvas scales and places a copy
// of it, burns the selection box into the copy, and composes the grey
// surround, the shadows and the paper outline into its backdrop. Ctrl-press
// zooms in, Alt-press zooms out, a drag pans; the pointer's place on the
// sheet goes to the window's rulers.
class ZoomCanvas : public controls::BackdropCanvas {
  Q_OBJECT
 public:
  explicit ZoomCanvas(QWidget* parent = nullptr);

  // The side's sheet as the engine drew it; null for none.
  void setSheetPicture(const QImage& sheet) { sheet_ = sheet; }
  const QImage& sheetPicture() const { return sheet_; }
  // The same side as it was drawn, in sheet points: when there is one the
  // canvas draws the side at its own scale through the drawing device, so
  // pages and marks stay sharp at every zoom. The picture still gives the
  // size and the thumbnail.
  void setSideDrawing(std::shared_ptr<const engine::SideDrawing> drawing) { drawing_ = std::move(drawing); }

  // Why there is no sheet to show (a side that could not be imposed),
  // written on the blank canvas; empty for none.
  void setEmptyReason(const QString& reason) { emptyReason_ = reason; }
  const QString& emptyReason() const { return emptyReason_; }

  void MakePreview(bool zooming);
  void MakeBlank();
  void MakePreviewWithZoom(double factor);
  void MakePreviewOnDrag();
  void SetopeningMouseClick() { g_.SetopeningMouseClick(); }
  void UpdateCoordinates(int mode) { rulerMode_ = mode; }
  int rulerMode() const { return rulerMode_; }

  controls::ZoomCanvasGeometry& geometry() { return g_; }
  const controls::ZoomCanvasGeometry& geometry() const { return g_; }
  double Zoomedto() const { return g_.Zoomedto; }
  void setZoomedto(double z) { g_.Zoomedto = z; }

  // The copy last shown, with its selection box: the job's thumbnail.
  const QImage& DisplayedPreviewPicture() const { return displayed_; }
  bool SelectionBorderDrawn() const { return selectionBorderDrawn_; }
  // The drag buffer, made at the canvas's size when a drag first needs it.
  QSize dragBufferSize() const { return dragBuffer_.size(); }

  // Moves the page selection for the plain arrows and for Tab and Shift+Tab
  // while the canvas has the focus; false when no page lies that way, and
  // Tab then takes the focus on out of the canvas. Other keys go on to the
  // window (Command+arrows nudge, Return makes the output).
  std::function<bool(engine::PreviewStep)> StepSelection;
  // Alt with an arrow opens the folding gap editor on the gap on that side
  // of the selected page, the keyboard's way to what a double click on the
  // gap opens; false when no page is selected, and the key goes on.
  std::function<bool(engine::PreviewStep)> EditGapBeside;
  // Called each time a side has been composed onto the canvas, once its
  // DisplayedPreviewPicture is the one shown.
  std::function<void()> onComposed;

  bool ZoomEnabled = false;
  bool DoPagePreviewBoarder = false;
  int PagePreviewSelectedX = 1, PagePreviewSelectedY = 1, PagePreviewSelectedW = 1, PagePreviewSelectedH = 1;
  bool GuidesShown = false;
  bool PlateOutputMode = false;
  bool TrimmedOutputMode = false;
  double MediaWidth = 0, MediaHeight = 0;
  bool JobOpen = false;
  controls::RulerOrigins Origins;

 signals:
  void SingleClick(int x, int y);
  void DoubleClick(int x, int y);
  void MouseMove(int x, int y);
  void RulerValuesUpdated(double x, double y);
  void UpdatePreview();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void drawSurround(QImage& target, int w, int h);
  void UpdateRulervalues(int x, int y);
  void cursorForKeys(Qt::KeyboardModifiers keys);

  controls::ZoomCanvasGeometry g_;
  // The sheet at the scale in use, with its selection box, into small_.
  void redrawSheet();

  QImage sheet_;
  std::shared_ptr<const engine::SideDrawing> drawing_;
  QImage copy_;
  QImage small_;
  QImage dragBuffer_;
  QImage displayed_;
  QString emptyReason_;
  bool selectionBorderDrawn_ = false;
  bool doubleClicked_ = false;
  bool pressed_ = false;
  int rulerMode_ = 0;
};

// The magnifier cursors, drawn here: a lens with a plus or a minus.
QCursor MagnifierCursor(bool larger);

}  // namespace ui
