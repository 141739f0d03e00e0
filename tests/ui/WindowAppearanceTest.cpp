#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <array>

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

}  // namespace
