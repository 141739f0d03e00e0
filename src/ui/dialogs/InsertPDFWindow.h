#pragma once

#include "ui/dialogs/PageRangeDialog.h"

namespace ui {

// "Insert Pages": the range of a file whose pages go in at the selected link.
class InsertPDFWindow : public PageRangeDialog {
  Q_OBJECT
 public:
  explicit InsertPDFWindow(QWidget* parent = nullptr);
  // Names the link the pages go in after.
  void setInsertPlace(int selectedRow);
};

}  // namespace ui
