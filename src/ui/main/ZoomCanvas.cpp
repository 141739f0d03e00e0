#include "ui/main/ZoomCanvas.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <optional>

#include "base/Colors.h"
#include "controls/canvas/DropShadow.h"
#include "engine/PictureSheetDevice.h"
#include "engine/SideDrawing.h"

namespace ui {

namespace {

int whole(double v) { return static_cast<int>(std::lround(v)); }

const QColor kBlankGrey(191, 191, 191);
const QColor kSurroundGrey(200, 200, 200);
const QColor kGuideBlue(0, 172, 236);

QColor edgeLine() { return base::CMYColor(0.14, 0.14, 0.13); }

// The selected page: a blue tint over it, and inside its edge a dark blue
// band lined with a white one, so that the box stands out on a white page,
// a black one and any colour between. `pixel` is one pixel of the screen in
// the painter's units; the bands are two pixels each whatever the zoom.
void drawSelectionBox(QPainter& p, const QRectF& box, double pixel) {
  p.save();
  p.setClipRect(box, Qt::IntersectClip);
  p.fillRect(box, QColor(0, 110, 230, 64));
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(0, 70, 190), 2 * pixel, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  p.drawRect(box.adjusted(pixel, pixel, -pixel, -pixel));
  p.setPen(QPen(Qt::white, 2 * pixel, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  p.drawRect(box.adjusted(3 * pixel, 3 * pixel, -3 * pixel, -3 * pixel));
  p.restore();
}

QImage picture(int w, int h, const QColor& fill) {
  QImage im(std::max(w, 1), std::max(h, 1), QImage::Format_ARGB32_Premultiplied);
  im.fill(fill);
  return im;
}

}  // namespace

QCursor MagnifierCursor(bool larger) {
  QPixmap pm(24, 24);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::white, 4));
  p.drawEllipse(QPointF(9.5, 9.5), 6.5, 6.5);
  p.drawLine(QPointF(14.5, 14.5), QPointF(21, 21));
  p.setPen(QPen(Qt::black, 2));
  p.setBrush(QColor(255, 255, 255, 160));
  p.drawEllipse(QPointF(9.5, 9.5), 6.5, 6.5);
  p.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(14.5, 14.5), QPointF(21, 21));
  p.setPen(QPen(Qt::black, 1.6));
  p.drawLine(QPointF(6.5, 9.5), QPointF(12.5, 9.5));
  if (larger) p.drawLine(QPointF(9.5, 6.5), QPointF(9.5, 12.5));
  p.end();
  return QCursor(pm, 9, 9);
}

ZoomCanvas::ZoomCanvas(QWidget* parent) : BackdropCanvas(parent) {
  setObjectName(QStringLiteral("PreviewCanvas"));
  setMouseTracking(true);
  // Tab or a click brings the focus, so that the keys can pick a page.
  setFocusPolicy(Qt::StrongFocus);
}

bool ZoomCanvas::event(QEvent* event) {
  if (event->type() == QEvent::KeyPress && StepSelection) {
    auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (mods == Qt::NoModifier && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
      const bool back = key->key() == Qt::Key_Backtab || key->modifiers().testFlag(Qt::ShiftModifier);
      if (StepSelection(back ? engine::PreviewStep::Previous : engine::PreviewStep::Next)) return true;
    }
  }
  return BackdropCanvas::event(event);
}

void ZoomCanvas::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  std::optional<engine::PreviewStep> step;
  if (mods == Qt::NoModifier || mods == Qt::AltModifier) {
    switch (event->key()) {
      case Qt::Key_Left:
        step = engine::PreviewStep::Left;
        break;
      case Qt::Key_Right:
        step = engine::PreviewStep::Right;
        break;
      case Qt::Key_Up:
        step = engine::PreviewStep::Up;
        break;
      case Qt::Key_Down:
        step = engine::PreviewStep::Down;
        break;
      default:
        break;
    }
  }
  if (step && mods == Qt::AltModifier) {
    if (EditGapBeside && EditGapBeside(*step)) {
      event->accept();
    } else {
      BackdropCanvas::keyPressEvent(event);
    }
    return;
  }
  if (!step || !StepSelection) {
    BackdropCanvas::keyPressEvent(event);  // on to the window
    return;
  }
  // At the last page that way the selection stays; the key is still the
  // canvas's, not the window's.
  StepSelection(*step);
  event->accept();
}

void ZoomCanvas::paintEvent(QPaintEvent* event) {
  BackdropCanvas::paintEvent(event);
  if (hasFocus()) controls::drawFocusRing(this);
}

void ZoomCanvas::focusInEvent(QFocusEvent* event) {
  BackdropCanvas::focusInEvent(event);
  update();
}

void ZoomCanvas::focusOutEvent(QFocusEvent* event) {
  BackdropCanvas::focusOutEvent(event);
  update();
}

void ZoomCanvas::drawSurround(QImage& target, int w, int h) {
  QPainter p(&target);
  // The neighbouring bars cast their shadows on the canvas's top and left.
  controls::DrawDropShadow(p, -8, -8, w + 16, 8, false);
  controls::DrawDropShadow(p, -8, -8, 8, h + 16, true);
  p.setPen(edgeLine());
  p.drawLine(0, target.height() - 1, target.width(), target.height() - 1);
}

void ZoomCanvas::MakePreview(bool zooming) {
  try {
    selectionBorderDrawn_ = false;
    copy_ = QImage();
    if (!sheet_.isNull()) copy_ = sheet_.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (copy_.isNull()) {
      MakeBlank();
      return;
    }
    const int w = width(), h = height();
    g_.layout(w, h, copy_.width(), copy_.height(), zooming);
    if (DoPagePreviewBoarder && PagePreviewSelectedW >= 1 && PagePreviewSelectedH >= 1) {
      // Burnt into the copy in sheet points, so that it is part of the
      // thumbnail; its bands as wide as they show at this zoom.
      selectionBorderDrawn_ = true;
      QPainter p(&copy_);
      p.setRenderHint(QPainter::Antialiasing);
      drawSelectionBox(p,
                       QRectF(PagePreviewSelectedX, PagePreviewSelectedY, PagePreviewSelectedW, PagePreviewSelectedH),
                       g_.PreviewRatio > 0 ? 1 / g_.PreviewRatio : 1);
    }
    displayed_ = copy_;
    QImage composed = picture(w, h, kSurroundGrey);
    redrawSheet();
    {
      QPainter p(&composed);
      const QRect target(whole(g_.PreviewX), whole(g_.PreviewY), whole(g_.Picwidth), whole(g_.PicHeight));
      p.drawImage(target.topLeft(), small_);
      controls::DrawDropShadow(p, target.x(), target.y(), target.width(), target.height(), false);
      if (GuidesShown && !PlateOutputMode && TrimmedOutputMode) {
        p.setPen(kGuideBlue);
        for (const QLineF& line : controls::PaperOutline(g_, MediaWidth, MediaHeight)) p.drawLine(line);
      }
    }
    drawSurround(composed, w, h);
    setBackdrop(composed);
    if (onComposed) onComposed();
  } catch (...) {
    // A failed redraw keeps the picture the canvas had.
  }
}

void ZoomCanvas::redrawSheet() {
  const int w = std::max(1, whole(g_.Picwidth)), h = std::max(1, whole(g_.PicHeight));
  const bool drawn = drawing_ && drawing_->PlateWidth > 0 && drawing_->PlateHeight > 0;
  if (!drawn) {
    small_ = copy_.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return;
  }
  // The side's calls at the canvas's scale, the sheet moved onto the
  // picture placed at the canvas's whole pixel where the sheet's corner is:
  // the pages and the marks come out sharp at every zoom.
  drawing_->redraw(
      small_, QSize(w, h), sheet_,
      g_.sheetToCanvas(drawing_->PlateHeight) * QTransform::fromTranslate(-whole(g_.PreviewX), -whole(g_.PreviewY)));
  if (selectionBorderDrawn_ && !small_.isNull()) {
    // Drawn at the canvas's scale, its edges on whole pixels.
    QPainter p(&small_);
    const double sx = double(w) / copy_.width(), sy = double(h) / copy_.height();
    const QRectF box(QPointF(std::round(PagePreviewSelectedX * sx), std::round(PagePreviewSelectedY * sy)),
                     QPointF(std::round((PagePreviewSelectedX + PagePreviewSelectedW) * sx),
                             std::round((PagePreviewSelectedY + PagePreviewSelectedH) * sy)));
    drawSelectionBox(p, box, 1);
  }
}

void ZoomCanvas::MakeBlank() {
  QImage blank = picture(width(), height(), kBlankGrey);
  if (!emptyReason_.isEmpty() && !blank.isNull()) {
    QPainter p(&blank);
    p.setPen(palette().color(QPalette::WindowText));
    p.setFont(font());
    const int margin = std::min(40, width() / 10);
    p.drawText(blank.rect().adjusted(margin, margin, -margin, -margin), Qt::AlignCenter | Qt::TextWordWrap,
               emptyReason_);
  }
  g_.blank();
  selectionBorderDrawn_ = false;
  copy_ = QImage();
  small_ = QImage();
  displayed_ = blank;
  setBackdrop(blank);
}

void ZoomCanvas::MakePreviewWithZoom(double factor) {
  g_.zoom(factor);
  MakePreview(true);
}

void ZoomCanvas::MakePreviewOnDrag() {
  try {
    selectionBorderDrawn_ = false;
    if (copy_.isNull()) {
      MakePreview(false);
      return;
    }
    if (small_.isNull()) redrawSheet();
    // The buffer follows the canvas: one made before a resize would leave
    // the new part of the canvas unpainted.
    if (dragBuffer_.size() != size()) dragBuffer_ = picture(width(), height(), kSurroundGrey);
    dragBuffer_.fill(kSurroundGrey);
    {
      QPainter p(&dragBuffer_);
      p.drawImage(QPoint(whole(g_.PreviewX), whole(g_.PreviewY)), small_);
      controls::DrawDropShadow(p, whole(g_.PreviewX), whole(g_.PreviewY), whole(g_.Picwidth), whole(g_.PicHeight),
                               false);
    }
    drawSurround(dragBuffer_, width(), height());
    setBackdrop(dragBuffer_);
  } catch (...) {
  }
}

void ZoomCanvas::cursorForKeys(Qt::KeyboardModifiers keys) {
  if (keys.testFlag(Qt::AltModifier)) {
    setCursor(MagnifierCursor(false));
  } else if (keys.testFlag(Qt::ControlModifier)) {
    setCursor(MagnifierCursor(true));
  } else if (!keys.testFlag(Qt::MetaModifier)) {
    unsetCursor();
  }
}

void ZoomCanvas::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  g_.press(at.x(), at.y());
  if (event->button() != Qt::LeftButton) {
    // The contextual click is the window's.
    event->ignore();
    return;
  }
  pressed_ = true;
  if (ZoomEnabled) {
    const Qt::KeyboardModifiers keys = event->modifiers();
    if (keys.testFlag(Qt::AltModifier)) {
      setCursor(MagnifierCursor(false));
      MakePreviewWithZoom(0.8);
    } else if (keys.testFlag(Qt::ControlModifier)) {
      setCursor(MagnifierCursor(true));
      MakePreviewWithZoom(1.2);
    } else {
      setCursor(Qt::OpenHandCursor);
    }
  }
  event->accept();
}

void ZoomCanvas::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (pressed_ && event->buttons().testFlag(Qt::LeftButton)) {
    setCursor(Qt::OpenHandCursor);
    if (g_.drag(at.x(), at.y())) {
      MakePreviewOnDrag();
      emit UpdatePreview();
    }
    return;
  }
  if (ZoomEnabled) cursorForKeys(event->modifiers());
  UpdateRulervalues(at.x(), at.y());
  emit MouseMove(at.x(), at.y());
}

void ZoomCanvas::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  pressed_ = false;
  if (doubleClicked_) {
    doubleClicked_ = false;
    return;
  }
  g_.release();
  const QPoint at = event->position().toPoint();
  emit SingleClick(at.x(), at.y());
  unsetCursor();
}

void ZoomCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  doubleClicked_ = true;
  pressed_ = true;
  // The keys as they are now, not as they were at the click.
  const Qt::KeyboardModifiers keys = QGuiApplication::queryKeyboardModifiers();
  if (keys & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier)) return;
  const QPoint at = event->position().toPoint();
  emit DoubleClick(at.x(), at.y());
}

void ZoomCanvas::leaveEvent(QEvent* event) {
  unsetCursor();
  BackdropCanvas::leaveEvent(event);
}

void ZoomCanvas::resizeEvent(QResizeEvent* event) {
  BackdropCanvas::resizeEvent(event);
  if (copy_.isNull() && sheet_.isNull()) {
    if (!backdrop().isNull()) MakeBlank();
  } else {
    MakePreview(false);
  }
}

void ZoomCanvas::UpdateRulervalues(int x, int y) {
  const controls::RulerReading r = controls::RulerValues(g_, x, y, rulerMode_, Origins, JobOpen);
  rulerMode_ = r.mode;
  emit RulerValuesUpdated(r.x, r.y);
}

}  // namespace ui
