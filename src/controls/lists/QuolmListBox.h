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
  // The indexes of the selected rows, in list order.
  QList<int> selectedRows() const;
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
