#pragma once

#include <QString>

namespace controls {

// What a text-field binding needs of its field.
class TextView {
 public:
  virtual ~TextView() = default;
  virtual QString text() const = 0;
  // Qt reports a text set by code as a change only when it differs; the cores
  // rely on nothing either way.
  virtual void setText(const QString& text) = 0;
};

}  // namespace controls
