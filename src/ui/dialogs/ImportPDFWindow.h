#pragma once

#include "ui/dialogs/PageRangeDialog.h"

namespace ui {

// "Add Pages": the range of a file whose pages go at the end of the list.
class ImportPDFWindow : public PageRangeDialog {
  Q_OBJECT
 public:
  explicit ImportPDFWindow(QWidget* parent = nullptr);
};

}  // namespace ui
