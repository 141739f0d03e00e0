/*
 * Builds the widgets for the book settings and ties them to their stored values. Each bound
 * factory names its widget first and then makes the binding on it, because the binding finds its
 * settings key in the object name. The remaining helpers make plain captions, supply the rotate
 * icon's pictures and copy a stored paper size into a pop-up.
 */
#include "ui/SignatureControls.h"

#include "controls/PaperSizePopupMenu.h"
#include "controls/bound/CheckBoxBindings.h"
#include "controls/bound/LengthFieldBindings.h"
#include "controls/bound/PopupBindings.h"
#include "controls/bound/TextFieldBindings.h"
#include "controls/canvas/CanvasIconClass.h"
#include "controls/canvas/ResourcePictures.h"
#include "settings/Store.h"
#include "ui/WidgetNames.h"

namespace ui {

// Works on a copy: "A && B" becomes "A & B", and a single ampersand stays.
QString shownText(const QString& text) {
  QString s = text;
  return s.replace(QStringLiteral("&&"), QStringLiteral("&"));
}

// The list is filled before the binding is made, so the binding starts on a pop-up that has its
// items.
QComboBox* signaturePopup(const char* name, const QStringList& items, QWidget* parent) {
  auto* c = named(name, new QComboBox(parent));
  for (const QString& item : items) c->addItem(shownText(item));
  new controls::SignaturePopupClass(c);
  return c;
}

QLineEdit* signatureIntegerField(const char* name, QWidget* parent) {
  auto* f = named(name, new QLineEdit(parent));
  new controls::SignatureIntegerFieldClass(f);
  return f;
}

QLineEdit* signatureSizeField(const char* name, QWidget* parent) {
  auto* f = named(name, new QLineEdit(parent));
  new controls::SignatureSizeFieldClass(f);
  return f;
}

// The caption goes in unconverted, since a check box itself draws a doubled ampersand as one.
QCheckBox* signatureCheck(const char* name, const QString& caption, QWidget* parent) {
  auto* c = named(name, new QCheckBox(caption, parent));
  new controls::SignatureCheckBoxClass(c);
  return c;
}

QLabel* captionLabel(const char* name, const QString& text, QWidget* parent) {
  auto* l = named(name, new QLabel(text, parent));
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return l;
}

// Nothing is set until the icon emits Open, so call this before it opens. With the icon as context
// too, the connection ends with it.
void prepareRotateIcon(controls::CanvasIconClass* rotate) {
  QObject::connect(rotate, &controls::CanvasIconClass::Open, rotate, [rotate] {
    rotate->Controlopened = true;
    rotate->Icon = controls::ResourcePictures::picture(QStringLiteral("rotate_size"));
    rotate->Clickonly = true;
    rotate->IconPressed = controls::ResourcePictures::picture(QStringLiteral("rotate_size_pressed"));
    rotate->IconMask = controls::ResourcePictures::picture(QStringLiteral("rotate_size_Mask"));
  });
}

// Reads ReverseMatched without changing it, so the match must come first. Stored 612 by 792 links
// as 792 by 612 when it is set; text that is no number counts as 0.
void linkPaperSize(controls::PaperSizePopupMenu* popup, const char* widthKey, const char* heightKey) {
  const double w = settings::GetSignatureSetting(QString::fromLatin1(widthKey)).toDouble();
  const double h = settings::GetSignatureSetting(QString::fromLatin1(heightKey)).toDouble();
  popup->LinkedWidth = popup->ReverseMatched ? h : w;
  popup->LinkedHeight = popup->ReverseMatched ? w : h;
}

}  // namespace ui
