#pragma once

#include <QTreeWidget>

#include "controls/lists/ListBoxColours.h"

namespace controls {

// A list (a QTreeWidget of top-level rows) that paints its own cell
// backgrounds and text colour. The row tag is the data of column 0 under
// Qt::UserRole.
class QuolmListBox : public QTreeWidget {
  Q_OBJECT
 public:
  QuolmListBox(ListBoxStyle style, QWidget* parent);
  ~QuolmListBox() override;

  int hilitecolour = 0;
  bool VericalLine = false;

  ListBoxStyle style() const { return style_; }
  bool focused() const { return focused_; }
  // Raises Change as a selection change would, selection unchanged.
  void ClickOnSelection() { emit Change(); }
  // The indexes of the selected rows, in list order; hidden rows are left
  // out, as selectedItems leaves them. Read from the selection itself: a
  // long list selected whole is as quick to answer as a short one.
  QList<int> selectedRows() const;
  // Adds the rows to the selection in one change, each whole; the current
  // row stays. Rows outside the list are passed over.
  void selectRows(const QList<int>& rows);
  // Deletes the rows' items, leaving the list, its selection and its current
  // row as taking them out one by one leaves them; in a list that selects
  // many rows, in one change: a current row taken goes to the nearest row
  // kept above it, else to the first row kept. Rows outside the list are
  // passed over.
  void deleteRows(const QList<int>& rows);
  // The first selected row; -1 when none is.
  int selectedRow() const;
  // The background a cell of the row gets now.
  QColor cellBackground(int row) const;

 signals:
  void Change();

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  // Rows past the end of the list are painted in the stripes of their index,
  // down to the bottom of the list.
  void paintEvent(QPaintEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  // With the focus and no row selected (an empty list, or after Remove) the
  // list shows the focus ring round its rows: the colour of the selected
  // rows is its only other sign of the focus.
  bool showsFocusRing() const;
  void updateFocusRing();

  ListBoxStyle style_;
  bool focused_ = false;
  bool ringShown_ = false;
};

class QuolmListBoxOSX : public QuolmListBox {
  Q_OBJECT
 public:
  explicit QuolmListBoxOSX(QWidget* parent = nullptr) : QuolmListBox(ListBoxStyle::OSX, parent) {}
};

class QuolmListBoxOSXPlain : public QuolmListBox {
  Q_OBJECT
 public:
  explicit QuolmListBoxOSXPlain(QWidget* parent = nullptr) : QuolmListBox(ListBoxStyle::Plain, parent) {}
};

class QuolmListBoxOSXPlainSignaturelist : public QuolmListBox {
  Q_OBJECT
 public:
  explicit QuolmListBoxOSXPlainSignaturelist(QWidget* parent = nullptr)
      : QuolmListBox(ListBoxStyle::Signaturelist, parent) {}
};

}  // namespace controls
