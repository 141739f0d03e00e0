#pragma once

#include "controls/canvas/BackdropCanvas.h"
#include "controls/canvas/CanvasButtonGeometry.h"

namespace controls {

// The program's own push button: every look is rendered in advance and a
// state change only swaps the backdrop. Properties are set by the window
// before Event_Open (or before Update, after it).
class CanvasButtonClass : public BackdropCanvas {
  Q_OBJECT
 public:
  explicit CanvasButtonClass(QWidget* parent = nullptr);

  // Opening: the defaults, the window's Open, the rest of the defaults, the
  // first rendering.
  void Event_Open();
  void DrawIcon();
  void Update();
  void Enabled(bool state);
  // A choice from a contextual menu shown over the button: handed to the
  // error report (which shows nothing); answers false.
  bool Event_ContextualMenuAction(const QString& itemText);

  QImage Icon;
  QString Caption;
  bool Bold = false;
  int CaptionXShift = 0;
  bool ContextMenuEnabled = false;
  bool Transperant = false;
  int CaptionAlign = 0;
  int Icon_Align = 0;
  int Textsize = 0;
  bool Big = false;
  int IconShift_X = 0;
  bool Default = false;
  int IconShift_Y = 0;
  bool value = false;
  int TextBaseShift = 0;
  bool LightGround = false;
  bool MenuOnly = false;
  bool Boarder = false;
  QString TextFont;

  // The rendered looks.
  QImage pic, PicDisabled, PicPressed, PicPressedDesabled, pic_palin, PicPressed_palin;

  int captionXUsed() const { return captionX_; }
  // The narrowest width at which a caption drawn from the left ends clear of
  // the menu triangle (or of the right edge), in the caption's own font.
  int CaptionFitWidth() const;
  int MenuHotX() const { return menuHotX_; }
  int textBase() const { return textBase_; }
  CanvasButtonGeometry geometry() const;
  // The look for the current state: enabled or not, latched or not.
  const QImage& stateLook() const;

 signals:
  void Action();
  void Open();
  void DoContextualClick();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  QImage newPicture() const;
  QImage veil() const;
  QFont captionFont() const;
  QImage piece(const QString& name) const;
  void drawBackground(QPainter& g, bool pressed);

  int iconX_ = 5;
  int iconY_ = 4;
  int textBase_ = 16;
  int captionX_ = 0;
  int menuHotX_ = 0;
  bool pressed_ = false;
  bool spaceHeld_ = false;
};

}  // namespace controls
