#include "ui/dialogs/PageShiftDialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "controls/bound/Binding.h"
#include "ui/SlotGuard.h"
#include "ui/WindowAppearance.h"

namespace ui {

namespace {

QFont sized(QFont font, int pixels) {
  font.setPixelSize(pixels);
  return font;
}

}  // namespace

PageShiftDialog::PageShiftDialog(const QString& caption, int height, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QString());
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowModality(Qt::ApplicationModal);
  setFixedSize(375, height);

  group_ = new QGroupBox(caption, this);
  group_->setFont(sized(group_->font(), 13));
  auto* fields = new QGridLayout(group_);
  fields->setContentsMargins(48, 30, 48, 24);
  fields->setHorizontalSpacing(5);
  fields->setVerticalSpacing(5);
  const auto row = [&](const char* name, const QString& text, int r) {
    auto* label = new QLabel(text, group_);
    label->setObjectName(QStringLiteral("StaticText%1").arg(r + 1));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFont(sized(label->font(), 13));
    auto* edit = new QLineEdit(group_);
    edit->setObjectName(QLatin1String(name));
    edit->setFont(sized(edit->font(), 13));
    edit->setMinimumWidth(111);
    fields->addWidget(label, r, 0);
    fields->addWidget(edit, r, 1);
    return edit;
  };
  xField_ = row("PageShiftAdjustmentFieldX", QStringLiteral("Horizontal:"), 0);
  yField_ = row("PageShiftAdjustmentFieldY", QStringLiteral("Vertical:"), 1);
  fields->setColumnStretch(0, 1);
  x_ = new controls::SizeFieldClass(xField_);
  y_ = new controls::SizeFieldClass(yField_);
  x_->setAutomode(0);
  y_->setAutomode(0);

  okCancel_ = new controls::OKCancelControlSmall(this);
  okCancel_->setFixedSize(188, 22);
  auto* foot = new QHBoxLayout;
  foot->addStretch(1);
  foot->addWidget(okCancel_);
  body_ = new QVBoxLayout(this);
  body_->setContentsMargins(19, 14, 20, 20);
  body_->addWidget(group_, 1);
  body_->addStretch(0);
  body_->addLayout(foot);
  setTabOrder(xField_, yField_);

  connect(okCancel_, &controls::OKCancelControl::OKAction, this,
          [this] { guarded("Link W Engine-007", [this] { OKAction(); }); });
  connect(okCancel_, &controls::OKCancelControl::CancelAction, this, [this] { done(QDialog::Rejected); });

  // The fields read their start from the book settings, where nothing keeps
  // a value under their names: both show 0 until the opener presets them.
  controls::Binding::openAll(this);
  ApplyWindowAppearance(this);
  xField_->setFocus();
}

void PageShiftDialog::addNote(QWidget* note) { body_->insertWidget(1, note); }

QPointF PageShiftDialog::amounts() {
  okCancel_->setFocus();
  return QPointF(x_->GetBaseValue(), y_->GetBaseValue());
}

}  // namespace ui
