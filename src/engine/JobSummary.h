#pragma once

#include <QStringList>
#include <optional>

#include "settings/Units.h"

namespace engine {

// What the summary beside the preview says about the side just drawn. Lengths
// are points.
struct JobSummaryFacts {
  double TotalCropWidth = 0;
  double TotalCropHeight = 0;
  double PageBleed = 0;
  double PlateWidth = 0;
  double PlateHeight = 0;
  bool TrimToMargin = false;
  int BindingMethod = 0;
  bool WorkAndTumble = false;
  bool CreepEnabled = false;
  int BindingAxis = 0;
  int PageOrder = 0;
  // The unit the lengths are written in; none: the store's current unit.
  std::optional<settings::Units> units;
};

// The summary's rows, caption and value, in their order; lengths in the
// user's unit.
void SummariseJob(const JobSummaryFacts& facts, QStringList& captions, QStringList& values);

// Every caption the summary can show, and every value that is a word rather
// than a length: what its list must have room for.
QStringList JobSummaryCaptions();
QStringList JobSummaryWords();

}  // namespace engine
