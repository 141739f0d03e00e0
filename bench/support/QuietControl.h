#pragma once

#include <QString>

#include "base/RunWorker.h"

namespace bench {

// A run control that keeps nothing, so that only the run is timed.
class QuietControl : public base::RunControl {
 public:
  bool cancelled() const override { return false; }
  void progress(int, int, const QString&) override {}
};

}  // namespace bench
