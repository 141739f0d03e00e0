#include "ui/dialogs/PaperWindow.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "base/ErrorReporting.h"
#include "base/MessageService.h"
#include "services/FileUtilities.h"
#include "services/PaperTable.h"
#include "ui/SlotGuard.h"
#include "ui/WindowAppearance.h"
#include "ui/dialogs/PaperEditWindow.h"

namespace ui {

namespace {
// Cell 0's tag: the paper's ID, 0 for a divider. The row tag (Qt::UserRole)
// is what the list paints dividers by.
constexpr int IdRole = Qt::UserRole + 1;
constexpr int FavouriteColumn = 4;

}  // namespace

PaperWindow::PaperWindow(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Paper Size Setup"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setModal(true);

  list_ = new controls::QuolmListBoxOSX(this);
  list_->setObjectName(QStringLiteral("PaperListbox"));
  list_->setColumnCount(5);
  list_->setHeaderLabels({QStringLiteral("Size Name"), QStringLiteral("Short Name"), QStringLiteral("Width"),
                          QStringLiteral("Height"), QStringLiteral("Favourite")});
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  list_->setSortingEnabled(false);
  list_->setUniformRowHeights(true);
  list_->setDragEnabled(false);
  list_->VericalLine = true;
  QHeaderView* header = list_->header();
  header->setSectionsClickable(false);
  header->setSectionsMovable(false);
  header->setStretchLastSection(false);
  header->setSectionResizeMode(0, QHeaderView::Stretch);
  const int widths[] = {0, 130, 80, 80, 65};
  for (int c = 1; c < 5; ++c) {
    header->setSectionResizeMode(c, QHeaderView::Fixed);
    header->resizeSection(c, widths[c]);
  }
  header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  QFont small = list_->font();
  small.setPixelSize(11);
  list_->setFont(small);

  new_ = new QPushButton(QStringLiteral("Add.."), this);
  remove_ = new QPushButton(QStringLiteral("Remove"), this);
  edit_ = new QPushButton(QStringLiteral("Edit.."), this);
  for (QPushButton* b : {new_, remove_, edit_}) {
    b->setFont(small);
    b->setAutoDefault(false);
  }
  new_->setObjectName(QStringLiteral("NewButton"));
  remove_->setObjectName(QStringLiteral("RemoveButton"));
  edit_->setObjectName(QStringLiteral("EditButton"));
  remove_->setEnabled(false);
  edit_->setEnabled(false);
  close_ = new QPushButton(QStringLiteral("Close"), this);
  close_->setObjectName(QStringLiteral("CloseButton"));
  close_->setAutoDefault(false);
  label_ = new QLabel(QStringLiteral("Click the checkbox to add the size into favourites"), this);
  QFont labelFont = label_->font();
  labelFont.setPixelSize(12);
  label_->setFont(labelFont);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(0);
  buttons->addWidget(new_);
  buttons->addWidget(remove_);
  buttons->addWidget(edit_);
  buttons->addStretch();
  auto* foot = new QHBoxLayout;
  foot->setContentsMargins(14, 0, 20, 0);
  foot->addWidget(label_);
  foot->addStretch();
  foot->addWidget(close_);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 18);
  outer->setSpacing(0);
  outer->addWidget(list_, 1);
  outer->addLayout(buttons);
  outer->addSpacing(11);
  outer->addLayout(foot);
  setFixedSize(549, 432);

  setTabOrder(list_, new_);
  setTabOrder(new_, remove_);
  setTabOrder(remove_, edit_);
  setTabOrder(edit_, close_);

  showEditWindow = [](PaperEditWindow& w) { return w.exec(); };

  connect(list_, &controls::QuolmListBox::Change, this,
          [this] { guarded("Paper Window-002", [this] { listChanged(); }); });
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] {
    guarded("Paper Window-003", [this] {
      if (list_->selectedRow() >= 0) EditPaper();
    });
  });
  connect(list_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
    if (loading_ || column != FavouriteColumn) return;
    guarded("Paper Window-004",
            [&] { EditFavourite(list_->indexOfTopLevelItem(item), item->checkState(FavouriteColumn) == Qt::Checked); });
  });
  // Space over a row ticks its Favourite box, as a click on the box does:
  // the row's current cell is its first, which holds no box, and the list
  // would otherwise take the key to deselect the row.
  list_->installEventFilter(this);
  connect(new_, &QPushButton::clicked, this, [this] { guarded("Paper Window-005", [this] { NewButton_Action(); }); });
  connect(edit_, &QPushButton::clicked, this, [this] { guarded("Paper Window-006", [this] { EditButton_Action(); }); });
  connect(remove_, &QPushButton::clicked, this,
          [this] { guarded("Paper Window-007", [this] { RemoveButton_Action(); }); });
  connect(close_, &QPushButton::clicked, this, &QDialog::accept);

  ApplyWindowAppearance(this);
  if (!LoadPaperList()) base::ShowMessage(QStringLiteral("There is error in the Paper database(Error LNK -01)"));
}

bool PaperWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && key->key() == Qt::Key_Space) {
      QTreeWidgetItem* item = list_->currentItem();
      // A divider has no box: the key does nothing there, and still leaves
      // the row selected.
      if (!key->isAutoRepeat() && item && (item->flags() & Qt::ItemIsUserCheckable) &&
          tagOf(list_->indexOfTopLevelItem(item)) != 0)
        item->setCheckState(FavouriteColumn,
                            item->checkState(FavouriteColumn) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

qint32 PaperWindow::tagOf(int row) const {
  const QTreeWidgetItem* item = row >= 0 && row < list_->topLevelItemCount() ? list_->topLevelItem(row) : nullptr;
  return item ? item->data(0, IdRole).toInt() : 0;
}

void PaperWindow::selectRow(int row) {
  if (QTreeWidgetItem* item = list_->topLevelItem(row)) {
    list_->setCurrentItem(item);
    item->setSelected(true);
    list_->scrollToItem(item);
  }
}

void PaperWindow::addRow(qint32 id, const QStringList& cells, bool favourite) {
  auto* item = new QTreeWidgetItem(cells);
  item->setData(0, IdRole, id);
  item->setSizeHint(0, QSize(0, 20));
  item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
  item->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
  item->setCheckState(FavouriteColumn, favourite ? Qt::Checked : Qt::Unchecked);
  list_->addTopLevelItem(item);
}

void PaperWindow::addDivider() {
  auto* item = new QTreeWidgetItem(QStringList{QStringLiteral(" ")});
  item->setData(0, Qt::UserRole, QStringLiteral("Divider"));
  item->setData(0, IdRole, 0);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  list_->addTopLevelItem(item);
}

bool PaperWindow::LoadPaperList() {
  loading_ = true;
  list_->clear();
  const services::PaperList papers = services::LoadPaperList();
  for (const services::PaperListRow& row : papers.rows) {
    if (row.isDivider()) {
      addDivider();
    } else {
      addRow(row.id,
             {row.name, row.shortname, services::FormatMeasurementText(row.width),
              services::FormatMeasurementText(row.height)},
             row.favourite);
    }
  }
  loading_ = false;
  if (papers.ok && list_->topLevelItemCount() > 0) selectRow(0);
  listChanged();
  list_->setFocus();
  return papers.ok;
}

void PaperWindow::listChanged() {
  const int row = list_->selectedRow();
  const bool paper = row >= 0 && tagOf(row) != 0;
  edit_->setEnabled(paper);
  remove_->setEnabled(paper);
}

void PaperWindow::SetListIndex() {
  const int count = list_->topLevelItemCount();
  if (count == 0) return;
  selectRow(CurrentPaperListIndex < count ? CurrentPaperListIndex : count - 1);
}

void PaperWindow::EditFavourite(int row, bool favourite) {
  const qint32 id = tagOf(row);
  if (id == 0) return;
  CurrentPaperID = id;
  services::EditFavourite(id, favourite);
}

void PaperWindow::NewButton_Action() {
  // A table whose largest ID cannot be read gives no ID that is safe to use.
  const qint32 max = services::GetMaximumIDfromDatabase();
  if (max < 0) return;
  PaperEditWindow window(this);
  window.PaperID = max + 1;
  window.OKCancelControlSmallLargeOk1()->OKButton()->setText(QStringLiteral("Add Paper"));
  const qint32 selected = tagOf(list_->selectedRow());
  if (selected != 0 && window.LoadPaper(selected)) {
    window.NameField()->setText(window.NameField()->text() + QStringLiteral(" Copy"));
    // The copy's name is only a suggestion: it opens selected, so the name
    // typed replaces it.
    window.NameField()->selectAll();
    window.NameField()->setFocus();
  }
  window.EditPaper = false;
  PaperSaved = showEditWindow(window) == QDialog::Accepted;
  if (PaperSaved) LoadPaperList();
}

void PaperWindow::EditButton_Action() { EditPaper(); }

void PaperWindow::EditPaper() {
  const int row = list_->selectedRow();
  const qint32 id = tagOf(row);
  if (id == 0) return;
  CurrentPaperListIndex = row;
  CurrentPaperID = id;
  const bool isDefault = services::CheckForDefaultItem(CurrentPaperID);
  PaperEditWindow window(this);
  window.EditPaper = !isDefault;
  window.PaperID = CurrentPaperID;
  if (!window.LoadPaper(0)) {
    base::ShowMessage(QStringLiteral("Can't read paper Database..."));
    return;
  }
  QPushButton* ok = window.OKCancelControlSmallLargeOk1()->OKButton();
  if (isDefault) {
    ok->setEnabled(false);
    ok->setText(QStringLiteral("OK"));
  } else {
    ok->setText(QStringLiteral("Edit Paper"));
  }
  PaperSaved = showEditWindow(window) == QDialog::Accepted;
  if (PaperSaved) LoadPaperList();
}

void PaperWindow::RemoveButton_Action() {
  const int row = list_->selectedRow();
  if (row < 0) return;
  CurrentPaperListIndex = row;
  CurrentPaperID = tagOf(row);
  if (services::CheckForDefaultItem(CurrentPaperID)) {
    base::ShowMessage(QStringLiteral("Default Paper Items could not be Deleted"));
    return;
  }
  if (!services::RemoveEntry(CurrentPaperID)) return;
  LoadPaperList();
  SetListIndex();
}

}  // namespace ui
