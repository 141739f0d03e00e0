#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>

namespace controls {
class CanvasIconClass;
class PaperSizePopupMenu;
}  // namespace controls

namespace ui {

// The controls that the book settings and the pagination window bind to the
// book settings, each named by its key.

// A doubled ampersand in the program's wording is one ampersand on screen.
QString shownText(const QString& text);
QComboBox* signaturePopup(const char* name, const QStringList& items, QWidget* parent);
QLineEdit* signatureIntegerField(const char* name, QWidget* parent);
QLineEdit* signatureSizeField(const char* name, QWidget* parent);
QCheckBox* signatureCheck(const char* name, const QString& caption, QWidget* parent);
// A field's caption, right-aligned.
QLabel* captionLabel(const char* name, const QString& text, QWidget* parent);
// The swap button of a width and height pair, with its icons when it opens.
void prepareRotateIcon(controls::CanvasIconClass* rotate);
// Gives a paper pop-up the size the book settings hold under the two keys,
// turned where its last match was.
void linkPaperSize(controls::PaperSizePopupMenu* popup, const char* widthKey, const char* heightKey);

}  // namespace ui
