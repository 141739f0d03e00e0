#include "controls/lists/QuolmListBox.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>
#include <vector>

#include "controls/canvas/BackdropCanvas.h"

namespace controls {

namespace {
class CellDelegate : public QStyledItemDelegate {
 public:
  explicit CellDelegate(QuolmListBox* list) : QStyledItemDelegate(list), list_(list) {}

  // A cell that holds only a check box shows it in the middle of the cell:
  // the style puts it at the left, so it is given a cell as wide as the box.
  QStyleOptionViewItem cellOption(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem cell(option);
    if (!index.data(Qt::CheckStateRole).isValid() || !index.data(Qt::DisplayRole).toString().isEmpty() ||
        !index.data(Qt::DecorationRole).isNull())
      return cell;
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, &option, option.widget) + 1;
    const int width = style->pixelMetric(QStyle::PM_IndicatorWidth, &option, option.widget) + 2 * margin;
    if (width < option.rect.width())
      cell.rect = QRect(option.rect.center().x() - width / 2, option.rect.y(), width, option.rect.height());
    return cell;
  }

  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
    return QStyledItemDelegate::editorEvent(event, model, cellOption(option, index), index);
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    painter->fillRect(option.rect, list_->cellBackground(index.row()));
    if (list_->VericalLine && index.column() > 0) {
      painter->setPen(ListBoxColours::verticalLine());
      painter->drawLine(option.rect.topLeft(), option.rect.bottomLeft());
    }
    QStyleOptionViewItem plain = cellOption(option, index);
    // The background is ours; the text is drawn by the style in our colour.
    plain.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver);
    plain.palette.setColor(QPalette::Text, ListBoxColours::text(selected));
    plain.palette.setColor(QPalette::WindowText, ListBoxColours::text(selected));
    QStyledItemDelegate::paint(painter, plain, index);
  }

 private:
  QuolmListBox* list_;
};
}  // namespace

QuolmListBox::QuolmListBox(ListBoxStyle style, QWidget* parent) : QTreeWidget(parent), style_(style) {
  setRootIsDecorated(false);
  setItemDelegate(new CellDelegate(this));
  connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
    updateFocusRing();
    emit Change();
  });
  // A list cleared or cut short drops its selection without a word.
  connect(model(), &QAbstractItemModel::modelReset, this, &QuolmListBox::updateFocusRing);
  connect(model(), &QAbstractItemModel::rowsRemoved, this, &QuolmListBox::updateFocusRing);
}

QuolmListBox::~QuolmListBox() {
  // The tree's own destructor empties the model, whose signals must not
  // reach this part of the list, gone by then.
  disconnect(model(), nullptr, this, nullptr);
  disconnect(this, &QTreeWidget::itemSelectionChanged, this, nullptr);
}

bool QuolmListBox::showsFocusRing() const {
  // Asked at every row a long list selects: the selection's ranges, not its
  // items.
  return focused_ && !(selectionModel() && selectionModel()->hasSelection());
}

void QuolmListBox::updateFocusRing() {
  // The ring goes round the whole list: painted only where rows changed, it
  // would be left in pieces.
  if (showsFocusRing() == ringShown_) return;
  ringShown_ = !ringShown_;
  viewport()->update();
}

void QuolmListBox::scrollContentsBy(int dx, int dy) {
  QTreeWidget::scrollContentsBy(dx, dy);
  // Scrolled with the rows, the ring would move off the list's edge.
  if (ringShown_) viewport()->update();
}

QList<int> QuolmListBox::selectedRows() const {
  // Each selected item's place found by its index, not by looking for it
  // among the rows, which took a long list's every row once for each row
  // selected.
  QList<int> rows;
  const int count = topLevelItemCount();
  std::vector<bool> seen(size_t(std::max(0, count)), false);
  for (const QModelIndex& index : selectionModel()->selectedIndexes()) {
    if (index.parent().isValid()) continue;
    const int row = index.row();
    if (row < 0 || row >= count || seen[size_t(row)] || topLevelItem(row)->isHidden()) continue;
    seen[size_t(row)] = true;
    rows << row;
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

void QuolmListBox::selectRows(const QList<int>& rows) {
  // One range for each run of rows in a row: selecting a long list row by
  // row made the selection a range a row, which every later selection, and
  // every paint asking whether a cell is selected, went through.
  QList<int> sorted;
  const int count = topLevelItemCount();
  for (int row : rows)
    if (row >= 0 && row < count) sorted << row;
  std::sort(sorted.begin(), sorted.end());
  QItemSelection selection;
  for (int i = 0; i < sorted.size();) {
    int j = i;
    while (j + 1 < sorted.size() && sorted[j + 1] <= sorted[j] + 1) ++j;
    selection.select(model()->index(sorted[i], 0), model()->index(sorted[j], 0));
    i = j + 1;
  }
  if (!selection.isEmpty())
    selectionModel()->select(selection, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

int QuolmListBox::selectedRow() const {
  const QList<int> rows = selectedRows();
  return rows.isEmpty() ? -1 : rows.first();
}

void QuolmListBox::deleteRows(const QList<int>& rows) {
  // Taken out one by one, each row moved every row after it through the
  // list, its view and its selection: half an hour for half of a long list.
  const int count = topLevelItemCount();
  std::vector<bool> gone(size_t(std::max(0, count)), false);
  bool any = false;
  for (int row : rows)
    if (row >= 0 && row < count) gone[size_t(row)] = any = true;
  if (!any) return;
  // A list of one selected row moves its selection with its current row as
  // the rows go, in the view's own way: its rows are taken as the view
  // takes them. It holds one selected row, seldom many to delete.
  if (selectionMode() == QAbstractItemView::SingleSelection) {
    for (int row = count - 1; row >= 0; --row)
      if (gone[size_t(row)]) delete takeTopLevelItem(row);
    return;
  }
  const QModelIndex current = currentIndex();
  const int currentRow = current.isValid() && !current.parent().isValid() ? current.row() : -1;
  const int column = current.isValid() ? current.column() : 0;
  QList<int> selected;  // by their places once the rows are gone
  int newCurrent = -1;
  int keptBefore = 0;
  for (int row = 0; row < count; ++row) {
    if (row == currentRow) newCurrent = gone[size_t(row)] ? keptBefore - 1 : keptBefore;
    if (gone[size_t(row)]) continue;
    if (topLevelItem(row)->isSelected()) selected << keptBefore;
    ++keptBefore;
  }
  if (currentRow >= 0 && newCurrent < 0 && keptBefore > 0) newCurrent = 0;
  const QList<QTreeWidgetItem*> all = invisibleRootItem()->takeChildren();
  QList<QTreeWidgetItem*> kept;
  kept.reserve(keptBefore);
  for (int row = 0; row < all.size(); ++row) {
    if (row < count && gone[size_t(row)])
      delete all[row];
    else
      kept << all[row];
  }
  addTopLevelItems(kept);
  selectRows(selected);
  if (newCurrent >= 0)
    selectionModel()->setCurrentIndex(model()->index(newCurrent, column), QItemSelectionModel::NoUpdate);
}

QColor QuolmListBox::cellBackground(int row) const {
  const int count = topLevelItemCount();
  const QTreeWidgetItem* item = row >= 0 && row < count ? topLevelItem(row) : nullptr;
  const bool selected = item && item->isSelected();
  const QVariant tag = item ? item->data(0, Qt::UserRole) : QVariant();
  return ListBoxColours::background(style_, hilitecolour, selected, focused_, row, count, tag);
}

void QuolmListBox::paintEvent(QPaintEvent* event) {
  QTreeWidget::paintEvent(event);
  const int count = topLevelItemCount();
  int y = 0;
  int rowHeight = fontMetrics().height() + 4;
  if (count > 0) {
    // While rows lie below the viewport, none past the end shows. The last
    // row's place is asked only when the end is in sight: the view finds it
    // through the height of every row above it, which after a change of a
    // long list means measuring each of them.
    if (verticalScrollBar()->value() < verticalScrollBar()->maximum()) return;
    const QRect last = visualItemRect(topLevelItem(count - 1));
    y = last.bottom() + 1;
    if (last.height() > 0) rowHeight = last.height();
  }
  QPainter p(viewport());
  for (int row = count; y < viewport()->height(); ++row, y += rowHeight) {
    p.fillRect(QRect(0, y, viewport()->width(), rowHeight), cellBackground(row));
    if (!VericalLine) continue;
    p.setPen(ListBoxColours::verticalLine());
    for (int column = 1; column < columnCount(); ++column) {
      const int x = header()->sectionViewportPosition(column);
      p.drawLine(x, y, x, y + rowHeight - 1);
    }
  }
  if (ringShown_) drawFocusRing(p, viewport()->rect(), 1);
}

void QuolmListBox::focusInEvent(QFocusEvent* event) {
  focused_ = true;
  QTreeWidget::focusInEvent(event);
  updateFocusRing();
}

void QuolmListBox::focusOutEvent(QFocusEvent* event) {
  focused_ = false;
  QTreeWidget::focusOutEvent(event);
  updateFocusRing();
}

}  // namespace controls
