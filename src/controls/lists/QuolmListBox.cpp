#include "controls/lists/QuolmListBox.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>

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
  QList<int> rows;
  for (QTreeWidgetItem* item : selectedItems()) rows << indexOfTopLevelItem(item);
  std::sort(rows.begin(), rows.end());
  return rows;
}

int QuolmListBox::selectedRow() const {
  const QList<int> rows = selectedRows();
  return rows.isEmpty() ? -1 : rows.first();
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
