#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QList>

#include "controls/containers/OKCancelControl.h"
#include "services/LinkRecords.h"

namespace ui {

// The modal dialog that turns the open job's spread links into single-page
// links: it asks the reading order and whether the first and last pages are
// single covers. The job's linked rows are read when it opens; OK converts
// and writes them (utilities::ConvertSpreadsToPages), Cancel writes nothing.
// A fresh window starts at "Left to Right " with the cover box off.
class ConvertSpreadstoPagesWindow : public QDialog {
  Q_OBJECT
 public:
  explicit ConvertSpreadstoPagesWindow(QWidget* parent = nullptr);

  // The job's linked rows, as read when the window opened.
  const QList<services::LinkRecord>& LinkListbox() const { return rows_; }
  bool LoadLinkSettings();

  QGroupBox* GroupBox2() const { return group_; }
  QCheckBox* HasCoverPageCheckBox() const { return cover_; }
  QLabel* StaticText32() const { return label_; }
  QComboBox* PageOrderPopupMenu() const { return order_; }
  controls::OKCancelControlSmall* OKCancelControlSmall1() const { return okCancel_; }

  void OKCancelControlSmall1_OKAction();

 private:
  QList<services::LinkRecord> rows_;
  QGroupBox* group_;
  QCheckBox* cover_;
  QLabel* label_;
  QComboBox* order_;
  controls::OKCancelControlSmall* okCancel_;
};

}  // namespace ui
