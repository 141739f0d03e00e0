#pragma once

#include <optional>

#include "ui/dialogs/PageShiftDialog.h"

namespace ui {

// The page shift of the page links window's selected rows: two lengths of
// either sign, handed back in points on OK only.
class PagePositioningWindow : public PageShiftDialog {
  Q_OBJECT
 public:
  explicit PagePositioningWindow(QPointF preset, QWidget* parent = nullptr);

  // The amounts of an OK; nothing after Cancel.
  const std::optional<QPointF>& result() const { return result_; }

  // Shows the dialog on the preset shift; the amounts when OK was pressed.
  static std::optional<QPointF> ask(QPointF preset, QWidget* parent = nullptr);

 protected:
  void OKAction() override;

 private:
  std::optional<QPointF> result_;
};

}  // namespace ui
