#include "ui/dialogs/PageRangeDialog.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "base/MessageService.h"
#include "services/LinkImport.h"
#include "ui/SlotGuard.h"
#include "ui/WindowAppearance.h"

namespace ui {

namespace {

template <class W>
W* sized(W* widget, int pixels) {
  QFont font = widget->font();
  font.setPixelSize(pixels);
  widget->setFont(font);
  return widget;
}

}  // namespace

PageRangeDialog::PageRangeDialog(const QString& title, const QString& fromCaption, const QString& note, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(title);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowModality(Qt::ApplicationModal);
  setFixedSize(590, 330);

  picker_ = new controls::PDFPageSelectionContainer(this);
  picker_->setObjectName(QStringLiteral("PDFPageSelectionContainer1"));
  picker_->setFixedSize(249, 307);

  auto* group = new QGroupBox(this);
  auto* grid = new QGridLayout(group);
  grid->setContentsMargins(12, 16, 20, 16);
  grid->setHorizontalSpacing(7);
  const auto label = [&](const QString& text) {
    auto* l = sized(new QLabel(text, group), 13);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
  };
  fromLabel_ = label(fromCaption);
  from_ = sized(new QLineEdit(group), 13);
  from_->setObjectName(QStringLiteral("FromTextField"));
  to_ = sized(new QLineEdit(group), 13);
  to_->setObjectName(QStringLiteral("ToTextField"));
  boxes_ = sized(new QComboBox(group), 13);
  boxes_->setObjectName(QStringLiteral("BOundingBoxPopupMenu"));
  for (QWidget* w : {static_cast<QWidget*>(from_), static_cast<QWidget*>(to_), static_cast<QWidget*>(boxes_)})
    w->setFixedWidth(120);
  grid->addWidget(fromLabel_, 0, 0);
  grid->addWidget(from_, 0, 1);
  grid->addWidget(label(QStringLiteral("To:")), 1, 0);
  grid->addWidget(to_, 1, 1);
  grid->addWidget(label(QStringLiteral("Bounding Box:")), 2, 0);
  grid->addWidget(boxes_, 2, 1);
  grid->setColumnStretch(0, 1);
  // The pop-up offers the media box alone, unselected until the file has
  // been read.
  boxes_->addItem(QStringLiteral("Media Box"), 3);
  boxes_->setCurrentIndex(-1);

  linkText_ = sized(new QLabel(note, this), 11);
  linkText_->setObjectName(QStringLiteral("LinkStaticText"));
  linkText_->setWordWrap(true);

  okCancel_ = new controls::OKCancelControlSmall(this);
  okCancel_->setFixedSize(188, 22);

  auto* right = new QVBoxLayout;
  right->setContentsMargins(0, 19, 0, 0);
  right->addWidget(group);
  right->addSpacing(12);
  right->addWidget(linkText_);
  right->addStretch(1);
  auto* foot = new QHBoxLayout;
  foot->addStretch(1);
  foot->addWidget(okCancel_);
  right->addLayout(foot);
  auto* all = new QHBoxLayout(this);
  all->setContentsMargins(11, 13, 19, 20);
  all->setSpacing(22);
  all->addWidget(picker_, 0, Qt::AlignTop);
  all->addLayout(right, 1);
  setTabOrder(from_, to_);
  setTabOrder(to_, boxes_);

  connect(okCancel_, &controls::OKCancelControl::OKAction, this,
          [this] { guarded("PDF A Engine-002", [this] { OKPressed(); }); });
  connect(okCancel_, &controls::OKCancelControl::CancelAction, this, [this] {
    choice_.reset();
    done(QDialog::Rejected);
  });
  picker_->Event_Open();
  ApplyWindowAppearance(this);
}

void PageRangeDialog::prepare(const QString& file, qint32 pageCount) {
  MinimumPage = 1;
  MaximumPage = pageCount;
  from_->setText(QString::number(1));
  to_->setText(QString::number(pageCount));
  PDFFile = file;
  UpdateValues();
  CheckBoxes(file);
}

void PageRangeDialog::UpdateValues() {
  picker_->setPDFFile(PDFFile);
  picker_->setMinimumPage(MinimumPage);
  picker_->setMaximumPage(MaximumPage);
  picker_->LoadImages(1);
}

void PageRangeDialog::CheckBoxes(const QString& file) {
  QString problem;
  if (!services::ImportPageCount(file, &problem)) return;
  boxes_->setCurrentIndex(0);
  if (!file.isEmpty()) {
    setWindowFilePath(file);
    setWindowTitle(QFileInfo(file).fileName());
  }
}

void PageRangeDialog::OKPressed() {
  const services::PageRangeCheck check = services::CheckPageRange(from_->text(), to_->text(), MaximumPage);
  if (!check.ok()) {
    base::ShowMessage(check.message);
    if (check.focus == services::PageRangeCheck::Field::From) from_->setFocus();
    if (check.focus == services::PageRangeCheck::Field::To) to_->setFocus();
    return;
  }
  Choice c;
  c.InsertStart = check.first;
  c.InsertEnd = check.last;
  c.BBoxValue = boxes_->currentIndex() >= 0 ? boxes_->currentData().toInt() : 3;
  choice_ = c;
  done(QDialog::Accepted);
}

}  // namespace ui
