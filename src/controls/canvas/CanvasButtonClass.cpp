/*
 * Draws a push button's looks (normal, disabled, pressed, pressed while disabled) into images
 * ahead of time and shows one of them as the backdrop. Event_Open sets the defaults, lets the
 * window adjust them through Open, then has DrawIcon build the images. Mouse, key, focus and
 * window events mostly just swap the backdrop, and raise Action or DoContextualClick. A change of
 * caption, icon or size therefore shows once DrawIcon or Update has run again. Positions and the
 * outcome of a mouse press come from a CanvasButtonGeometry filled from the current fields.
 */
#include "controls/canvas/CanvasButtonClass.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "base/ErrorReporting.h"
#include "controls/canvas/ResourcePictures.h"

namespace controls {

CanvasButtonClass::CanvasButtonClass(QWidget* parent) : BackdropCanvas(parent) {
  // Tab and a click both bring the focus, as with any push button.
  setFocusPolicy(Qt::StrongFocus);
}

// Built afresh at each call, so a press is judged by the button's present size and settings, even
// if these changed since the last drawing.
CanvasButtonGeometry CanvasButtonClass::geometry() const {
  CanvasButtonGeometry g;
  g.width = width();
  g.height = height();
  g.iconWidth = Icon.isNull() ? 0 : Icon.width();
  g.iconX = iconX_;
  g.iconY = iconY_;
  g.iconShiftX = IconShift_X;
  g.iconShiftY = IconShift_Y;
  g.iconAlign = Icon_Align;
  g.captionAlign = CaptionAlign;
  g.captionXShift = CaptionXShift;
  return g;
}

// The order matters. Caption gets its placeholder before Open is raised, so a handler's own text
// replaces it. Text size and font are filled in afterwards, and only where the handler left them
// unset. The baseline also waits for the handler, to take in its TextBaseShift: a high button with
// a shift of 2 has its baseline at 19 + 2 = 21.
void CanvasButtonClass::Event_Open() {
  const bool high = CanvasButtonGeometry::isHigh(height());
  iconX_ = 5;
  iconY_ = high ? 6 : 4;
  Caption = QStringLiteral("Caption Not Set");
  emit Open();
  if (high) Big = true;
  if (Textsize <= 0) Textsize = high ? 13 : 11;
  textBase_ = (high ? 19 : 16) + TextBaseShift;
  if (TextFont.isEmpty()) TextFont = high ? QStringLiteral("System") : QStringLiteral("SmallSystem");
  pic_palin = newPicture();
  PicPressed_palin = newPicture();
  DrawIcon();
}

// At least one pixel each way, because a QImage of zero width or height is null and can't be
// painted on.
QImage CanvasButtonClass::newPicture() const {
  QImage im(std::max(1, width()), std::max(1, height()), QImage::Format_ARGB32);
  im.fill(Qt::transparent);
  return im;
}

QImage CanvasButtonClass::veil() const {
  QImage v = newPicture();
  // Alpha 135 of 255 lets a little under half of the picture through: a caption grey of 30 on an
  // opaque ground comes out near 104.
  v.fill(QColor(170, 170, 170, 255 - 120));
  return v;
}

QFont CanvasButtonClass::captionFont() const {
  // System and SmallSystem stand for the platform's own fonts; another name is taken as a font
  // family.
  QFont f = QFontDatabase::systemFont(TextFont == QLatin1String("SmallSystem") ? QFontDatabase::SmallestReadableFont
                                                                               : QFontDatabase::GeneralFont);
  if (TextFont != QLatin1String("System") && TextFont != QLatin1String("SmallSystem")) f.setFamily(TextFont);
  f.setPointSize(Textsize > 0 ? Textsize : 11);
  f.setBold(Bold);
  return f;
}

int CanvasButtonClass::CaptionFitWidth() const {
  // Rounded up so that a fractional width doesn't lose its last pixel: 50.2 counts as 51, which
  // with the triangle's 22 makes 73 beyond the caption offset.
  const int text = int(std::ceil(QFontMetricsF(captionFont()).horizontalAdvance(Caption)));
  // The triangle is drawn 18 pixels in from the right edge.
  const int right = ContextMenuEnabled && !MenuOnly ? 18 + 4 : 4;
  return geometry().captionOffset() + text + right;
}

QImage CanvasButtonClass::piece(const QString& name) const { return ResourcePictures::picture(name); }

void CanvasButtonClass::drawBackground(QPainter& g, bool pressed) {
  const int w = width(), h = height();
  if (Transperant) {
    if (pressed) {
      // The grey goes under the picture, so a pressed look remains when the picture can't be
      // found.
      g.fillRect(0, 0, w, h, QColor(160, 160, 160));
      const QImage face = piece(QStringLiteral("canvasbuttonpressed"));
      if (!face.isNull()) g.drawImage(QRect(0, 0, w, h), face);
    } else {
      g.fillRect(0, 0, w, h, LightGround ? QColor(212, 212, 212) : QColor(202, 202, 202));
    }
    return;
  }
  QString left, centre, right;
  if (pressed) {
    left = Big ? QStringLiteral("icongroudpicturePressed_big_left") : QStringLiteral("icongroudpicturePressed_Left");
    centre =
        Big ? QStringLiteral("icongroudpicturePressed_big_centre") : QStringLiteral("icongroudpicturePressed_Centre");
    right = Big ? QStringLiteral("icongroudpicturePressed_big_right") : QStringLiteral("icongroudpicturePressed_Right");
  } else {
    left = Big ? QStringLiteral("icongroudpicture_big_left") : QStringLiteral("icongroudpicture_left");
    centre = Big ? QStringLiteral("icongroudpicture_big_centre") : QStringLiteral("icongroudpicture_Centre");
    right = Big ? QStringLiteral("icongroudpicture_big_right") : QStringLiteral("icongroudpicture_Right");
  }
  const QImage c = piece(centre), l = piece(left), r = piece(right);
  // A missing piece leaves a flat ground rather than nothing.
  if (c.isNull() || l.isNull() || r.isNull())
    g.fillRect(0, 0, w, h, pressed ? QColor(160, 160, 160) : QColor(212, 212, 212));
  // The centre is stretched over the full width first; the ends then cover it at their own size,
  // so they aren't distorted.
  if (!c.isNull()) g.drawImage(QRect(0, 0, w, h), c);
  if (!l.isNull()) g.drawImage(0, 0, l);
  if (!r.isNull()) g.drawImage(w - r.width(), 0, r);
}

void CanvasButtonClass::DrawIcon() {
  const int w = std::max(1, width()), h = std::max(1, height());
  const CanvasButtonGeometry geo = geometry();
  const int iconLeft = geo.iconLeft(), iconTop = geo.iconTop();
  const QFont font = captionFont();
  const QImage triangle = piece(QStringLiteral("menu_Triangle_icon"));
  auto drawTriangle = [&](QPainter& g) {
    if (ContextMenuEnabled && !MenuOnly && !triangle.isNull()) g.drawImage(w - 18, h - 18, triangle);
  };
  // DrawIcon can run before Event_Open, through Update for example, when these two don't exist
  // yet.
  if (pic_palin.isNull()) pic_palin = newPicture();
  if (PicPressed_palin.isNull()) PicPressed_palin = newPicture();

  // Normal look.
  pic = newPicture();
  {
    QPainter g(&pic);
    drawBackground(g, false);
    g.setFont(font);
    if (!Icon.isNull()) g.drawImage(iconLeft, iconTop, Icon);
    drawTriangle(g);
    if (Boarder && Transperant) {
      g.setRenderHint(QPainter::Antialiasing);
      g.setPen(QPen(QColor(175, 175, 175), 1));
      g.setBrush(Qt::NoBrush);
      g.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 2.5, 2.5);
      g.setRenderHint(QPainter::Antialiasing, false);
    }
    // Taken before the caption is drawn, so pic_palin holds the look without text. Source mode
    // replaces the old pixels, alpha included; otherwise a redraw would blend with the previous
    // picture.
    QPainter plain(&pic_palin);
    plain.setCompositionMode(QPainter::CompositionMode_Source);
    plain.drawImage(0, 0, pic);
    plain.end();
    // Worked out once and used for the pressed look too, so the caption doesn't move when the
    // button is pressed.
    captionX_ = geo.captionX(QFontMetricsF(font).horizontalAdvance(Caption));
    g.setPen(QColor(30, 30, 30));
    g.drawText(captionX_, textBase_, Caption);
  }

  // Disabled look.
  PicDisabled = pic.copy();
  {
    QPainter g(&PicDisabled);
    g.drawImage(0, 0, veil());
  }

  // Pressed look.
  PicPressed = newPicture();
  {
    QPainter g(&PicPressed);
    g.setFont(font);
    const QImage under = piece(QStringLiteral("icongroudpicturePressed"));
    if (!under.isNull()) g.drawImage(0, 0, under);
    drawBackground(g, true);
    if (!Icon.isNull()) g.drawImage(iconLeft, iconTop, Icon);
    drawTriangle(g);
    QPainter plain(&PicPressed_palin);
    plain.setCompositionMode(QPainter::CompositionMode_Source);
    plain.drawImage(0, 0, PicPressed);
    plain.end();
    g.setPen(QColor(77, 77, 77));
    g.drawText(captionX_, textBase_, Caption);
  }

  // Copied before the corner mask below, which changes PicPressed alone.
  PicPressedDesabled = PicPressed.copy();
  {
    QPainter g(&PicPressedDesabled);
    g.drawImage(0, 0, veil());
  }

  if (Boarder && Transperant) {
    // Rounded, see-through corners: 225/255 opaque inside.
    QImage masked = PicPressed.convertToFormat(QImage::Format_ARGB32);
    // The mask's red value works in reverse: 30 inside the shape leaves 225/255 of the alpha, and
    // white outside leaves 0. ARGB32 isn't premultiplied, so the loop can scale alpha and leave
    // the colours as they are.
    QImage mask(w, h, QImage::Format_RGB32);
    mask.fill(Qt::white);
    QPainter m(&mask);
    m.setPen(Qt::NoPen);
    m.setBrush(QColor(30, 30, 30));
    m.drawRoundedRect(QRectF(0, 0, w, h), 3, 3);
    m.end();
    for (int y = 0; y < h; ++y) {
      auto* line = reinterpret_cast<QRgb*>(masked.scanLine(y));
      const auto* ml = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
      for (int x = 0; x < w; ++x)
        line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), qAlpha(line[x]) * (255 - qRed(ml[x])) / 255);
    }
    PicPressed = masked;
  }
  // Drawn last and on pic alone. The disabled look was copied from pic earlier, so a disabled
  // default button shows no blue frame.
  if (Default) {
    QPainter g(&pic);
    g.setPen(QPen(QColor(61, 128, 223), 2));
    g.setBrush(Qt::NoBrush);
    g.drawRect(QRectF(1, 1, w - 2, h - 2));
  }
  menuHotX_ = geo.menuHotX();
  // Goes through stateLook so that a redraw keeps a disabled or held-down button looking as it
  // did.
  setBackdrop(stateLook());
}

const QImage& CanvasButtonClass::stateLook() const {
  if (isEnabled()) return value ? PicPressed : pic;
  return value ? PicPressedDesabled : PicDisabled;
}

void CanvasButtonClass::Update() {
  DrawIcon();
  update();
}

void CanvasButtonClass::Enabled(bool state) {
  if (state == isEnabled()) return;
  setEnabled(state);
  setBackdrop(state ? pic : PicDisabled);
}

bool CanvasButtonClass::Event_ContextualMenuAction(const QString& itemText) {
  base::ReportError(itemText);
  return false;
}

void CanvasButtonClass::mousePressEvent(QMouseEvent* event) {
  // Accepted even if the press is then ignored, so it doesn't travel on to the parent widget.
  event->accept();
  // On macOS Qt reports the Control key as MetaModifier, so a Control-click counts as a right
  // click there.
  const bool contextual = event->button() == Qt::RightButton ||
                          (event->button() == Qt::LeftButton && (event->modifiers() & Qt::MetaModifier));
  const int x = int(event->position().x());
  switch (geometry().press(x, isEnabled(), ContextMenuEnabled, MenuOnly, contextual)) {
    case CanvasButtonGeometry::Press::Ignored:
      return;
    case CanvasButtonGeometry::Press::Pressed:
      pressed_ = true;
      setBackdrop(PicPressed);
      return;
    case CanvasButtonGeometry::Press::Menu:
      // Cleared before the handler runs, so the release that follows a menu press raises no
      // Action.
      pressed_ = false;
      setBackdrop(PicPressed);
      emit DoContextualClick();
      // Whatever the handler did (a menu, or nothing), the button does not
      // stay pressed.
      setBackdrop(stateLook());
      return;
  }
}

void CanvasButtonClass::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  // Acts only on a release whose press was taken as Pressed here.
  if (!pressed_) return;
  pressed_ = false;
  // The look is restored before Action is raised, so a handler that opens a dialog doesn't leave
  // the button drawn as pressed, and a look set by the handler isn't overwritten.
  setBackdrop(pic);
  const QPoint p = event->position().toPoint();
  if (geometry().releaseActs(p.x(), p.y(), isEnabled())) emit Action();
}

bool CanvasButtonClass::event(QEvent* event) {
  // The look follows the button's own state, whether its window is active
  // or not: a window left inactive once a dialog over it closed (the
  // desktop need not hand the activation back) showed every enabled button
  // veiled as disabled until a click reached the window.
  if ((event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate) && !pic.isNull())
    setBackdrop(stateLook());
  // Returning true ends the event here; otherwise the parent could open a menu of its own on top
  // of the one the press raised.
  if (event->type() == QEvent::ContextMenu) return true;  // handled as a press
  return BackdropCanvas::event(event);
}

void CanvasButtonClass::keyPressEvent(QKeyEvent* event) {
  if (!isEnabled() || !IsPressKey(*event)) {
    // The base class ignores the key, which lets it go on to the parent, such as a dialog with its
    // own use for it.
    BackdropCanvas::keyPressEvent(event);
    return;
  }
  event->accept();
  const int k = event->key();
  if (MenuOnly) {
    // A button that is all menu opens it, as a press on it would.
    if (!event->isAutoRepeat()) emit DoContextualClick();
    return;
  }
  if (k == Qt::Key_Space) {
    // Space acts on release, shown pressed while held.
    if (!event->isAutoRepeat()) {
      spaceHeld_ = true;
      setBackdrop(PicPressed);
    }
    return;
  }
  // Return and Enter act at once on the way down; a held key doesn't repeat the action.
  if (!event->isAutoRepeat()) emit Action();
}

void CanvasButtonClass::keyReleaseEvent(QKeyEvent* event) {
  // A Space pressed while another control had the focus ends here without an action.
  if (event->key() != Qt::Key_Space || !spaceHeld_) {
    BackdropCanvas::keyReleaseEvent(event);
    return;
  }
  event->accept();
  // A held key may arrive as repeated release and press pairs, which must not count as letting go.
  if (event->isAutoRepeat()) return;
  spaceHeld_ = false;
  setBackdrop(stateLook());
  // The button may have been disabled while Space was held.
  if (isEnabled()) emit Action();
}

void CanvasButtonClass::focusInEvent(QFocusEvent* event) {
  BackdropCanvas::focusInEvent(event);
  update();
}

void CanvasButtonClass::focusOutEvent(QFocusEvent* event) {
  BackdropCanvas::focusOutEvent(event);
  // Space let go elsewhere presses nothing.
  if (spaceHeld_) {
    spaceHeld_ = false;
    setBackdrop(stateLook());
  }
  update();
}

void CanvasButtonClass::paintEvent(QPaintEvent* event) {
  // The ring is painted over the backdrop rather than into the images, so a focus change needs a
  // repaint but no DrawIcon.
  BackdropCanvas::paintEvent(event);
  if (hasFocus()) drawFocusRing(this);
}

}  // namespace controls
