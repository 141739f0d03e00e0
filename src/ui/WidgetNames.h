#pragma once

#include <QLatin1String>

namespace ui {

// A widget named by its settings key: a bound control finds its key in the
// widget's objectName.
template <typename W>
W* named(const char* name, W* widget) {
  widget->setObjectName(QLatin1String(name));
  return widget;
}

}  // namespace ui
