#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <array>

#include "controls/containers/OKCancelControl.h"
#include "support/Contrast.h"
#include "ui/WindowAppearance.h"

namespace {

// The program's palette, as it starts: disabled group boxes of its dialogs
// keep a title, captions and field text that read on their backgrounds,
// and still look lighter than enabled ones.
TEST(WindowAppearance, DisabledTextInADialogStaysReadable) {
  const QPalette before = QApplication::palette();
  ui::KeepDisabledTextReadable();
  QDialog dialog;
  auto* group = new QGroupBox(QStringLiteral("Custom Bleed Settings"), &dialog);
  auto* caption = new QLabel(QStringLiteral("Bleed Left:"), group);
  auto* field = new QLineEdit(QStringLiteral("3 mm"), group);
  auto* inside = new QVBoxLayout(group);
  inside->addWidget(caption);
  inside->addWidget(field);
  (new QVBoxLayout(&dialog))->addWidget(group);
  dialog.show();
  const QColor background = dialog.palette().color(QPalette::Window);
  const QColor fieldBackground = field->palette().color(QPalette::Disabled, QPalette::Base);
  const auto contrasts = [&] {
    const QImage shown = dialog.grab().toImage();
    const QRect title(group->x(), group->y(), group->width(), caption->y());
    const QRect text = field->geometry().translated(group->pos()).adjusted(4, 4, -4, -4);
    return std::array<double, 3>{
        testsupport::StrongestContrast(shown, title, background),
        testsupport::StrongestContrast(shown, caption->geometry().translated(group->pos()), background),
        testsupport::StrongestContrast(shown, text, fieldBackground)};
  };
  const std::array<double, 3> enabled = contrasts();
  group->setEnabled(false);
  const std::array<double, 3> disabled = contrasts();
  const char* const parts[] = {"the group's title", "a caption", "a field's text"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_GE(disabled[i], 3.0) << parts[i];
    EXPECT_GT(enabled[i], disabled[i] + 2) << parts[i];
  }
  QApplication::setPalette(before);
}

// The bar's default frame follows the focus, and the style's own sign of
// focus on a button is that frame: with the program's style a focused OK
// still looks other than an OK that is only the default button.
TEST(WindowAppearance, AFocusedDefaultButtonShowsItsFocus) {
  // The application's style goes back to what the test found, so the tests
  // after it in this process draw as they would alone.
  struct KeptStyle {
    QString name = QApplication::style()->name();
    ~KeptStyle() { QApplication::setStyle(name); }
  } kept;
  ui::UseProgramStyle();
  ui::UseProgramStyle();  // again: one style, not one wrapped in another
  EXPECT_EQ(QApplication::style()->objectName(), QStringLiteral("QuirebindStyle"));
  QDialog dialog;
  auto* field = new QLineEdit(QStringLiteral("3 mm"), &dialog);
  auto* bar = new controls::OKCancelControlSmall(&dialog);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(field);
  layout->addWidget(bar);
  dialog.show();
  dialog.activateWindow();
  QPushButton* ok = bar->OKButton();
  const auto look = [&](QWidget* focus) {
    focus->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_TRUE(focus->hasFocus());
    EXPECT_TRUE(ok->isDefault());
    return ok->grab().toImage();
  };
  const QImage unfocused = look(field);
  const QImage focused = look(ok);
  ASSERT_EQ(focused.size(), unfocused.size());
  int changed = 0;
  for (int y = 0; y < focused.height(); ++y)
    for (int x = 0; x < focused.width(); ++x) changed += focused.pixel(x, y) != unfocused.pixel(x, y);
  // A dotted ring round the caption, not a pixel or two of shading.
  EXPECT_GT(changed, 2 * focused.height());
}

}  // namespace
