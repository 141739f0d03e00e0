#pragma once

#include "base/StartupWindows.h"
#include "ui/dialogs/UnitWindowBase.h"

namespace ui {

// The first-run unit window without the weekly-check option, for a build
// that keeps the update check to itself; this program shows
// UnitSelectionWindow.
class UnitSelectionWindowMAS : public UnitWindowBase {
  Q_OBJECT
 public:
  explicit UnitSelectionWindowMAS(QWidget* parent = nullptr);
  base::UnitChoice choice() const;
};

}  // namespace ui
