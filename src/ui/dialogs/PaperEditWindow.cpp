#include "ui/dialogs/PaperEditWindow.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "base/ErrorReporting.h"
#include "controls/bound/Binding.h"
#include "ui/WindowAppearance.h"

namespace ui {

PaperEditWindow::PaperEditWindow(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QString());
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setModal(true);

  group_ = new QGroupBox(this);
  auto* grid = new QGridLayout(group_);
  grid->setContentsMargins(23, 20, 23, 20);
  grid->setHorizontalSpacing(6);
  auto field = [this](const char* name, int width) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QLatin1String(name));
    edit->setMinimumWidth(width);
    return edit;
  };
  name_ = field("NameField", 240);
  shortname_ = field("ShortNameField", 110);
  width_ = field("MediaWidthField", 110);
  height_ = field("MediaHeightField", 110);
  const std::pair<const char*, QLineEdit*> rows[] = {
      {"Name:", name_}, {"Short Name:", shortname_}, {"Width:", width_}, {"Height:", height_}};
  int r = 0;
  for (const auto& [label, edit] : rows) {
    // A gap between the names and the sizes, as the two belong apart.
    if (r == 2) grid->setRowMinimumHeight(r++, 16);
    auto* text = new QLabel(QLatin1String(label), group_);
    text->setMinimumWidth(88);
    grid->addWidget(text, r, 0);
    grid->addWidget(edit, r, 1, Qt::AlignLeft);
    ++r;
  }
  name_->setMinimumWidth(240);
  widthBinding_ = new controls::SizeFieldClass(width_);
  heightBinding_ = new controls::SizeFieldClass(height_);

  okCancel_ = new controls::OKCancelControlSmallMediumOk(this);
  auto* foot = new QHBoxLayout;
  foot->addStretch();
  foot->addWidget(okCancel_);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(20, 20, 20, 20);
  outer->setSpacing(19);
  outer->addWidget(group_);
  outer->addLayout(foot);

  setTabOrder(name_, shortname_);
  setTabOrder(shortname_, width_);
  setTabOrder(width_, height_);
  resize(422, 251);
  setMinimumSize(sizeHint().expandedTo(QSize(422, 251)));
  setMaximumSize(minimumSize());

  // The size fields start from the book settings' sizes under their names.
  controls::Binding::openAll(this);
  ApplyWindowAppearance(this);

  connect(okCancel_, &controls::OKCancelControl::OKAction, this, &PaperEditWindow::OKAction);
  connect(okCancel_, &controls::OKCancelControl::CancelAction, this, &PaperEditWindow::CancelAction);
}

services::PaperEntry PaperEditWindow::entry() const {
  return services::PaperEntry{name_->text(), shortname_->text(), widthBinding_->GetBaseValue(),
                              heightBinding_->GetBaseValue()};
}

void PaperEditWindow::focusField(services::PaperField field) {
  switch (field) {
    case services::PaperField::Name:
      name_->setFocus();
      break;
    case services::PaperField::Shortname:
      shortname_->setFocus();
      break;
    case services::PaperField::Width:
      width_->setFocus();
      break;
    case services::PaperField::Height:
      height_->setFocus();
      break;
    case services::PaperField::None:
      break;
  }
}

bool PaperEditWindow::LoadPaper(qint32 id) {
  const std::optional<services::PaperEntry> paper = services::LoadPaper(id == 0 ? PaperID : id);
  if (!paper) return false;
  name_->setText(paper->name);
  shortname_->setText(paper->shortname);
  widthBinding_->SetBaseValue(paper->width);
  heightBinding_->SetBaseValue(paper->height);
  return true;
}

bool PaperEditWindow::IllegalValueFound() {
  const services::PaperField field = services::IllegalValueFound(entry());
  focusField(field);
  return field != services::PaperField::None;
}

void PaperEditWindow::OKAction() {
  try {
    if (IllegalValueFound()) return;
    const services::PaperSave save =
        EditPaper ? services::EditPaperList(entry(), PaperID) : services::AddPaperSettings(entry());
    if (!save.saved) {
      focusField(save.focus);
      return;
    }
    savedId_ = save.id;
    accept();
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Paper Window-001"));
  }
}

void PaperEditWindow::CancelAction() { QDialog::reject(); }

// The window has no close box; Escape reaches Cancel through the bar.
void PaperEditWindow::reject() {
  if (okCancel_->CancelButton()->isEnabled()) CancelAction();
}

}  // namespace ui
