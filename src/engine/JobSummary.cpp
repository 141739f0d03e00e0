/*
 * Turns one set of facts into caption and value rows, and lists the texts those rows can show.
 * Both uses run the same row generator with different callbacks, so a row added there reaches the
 * summary and the lists alike. The lists come from running it over sample facts.
 */
#include "engine/JobSummary.h"

#include "settings/Units.h"

namespace engine {

namespace {

// The rows in their order, each handed to `row` as its caption, its value
// and whether that value is a word (or else a length).
template <typename Row>
void eachRow(const JobSummaryFacts& f, Row&& row) {
  const auto length = [&](const char* caption, double points) {
    row(caption, f.units ? settings::FormatMeasurement(points, *f.units) : settings::FormatMeasurement(points), false);
  };
  const auto word = [&](const char* caption, bool first, const char* yes, const char* no) {
    row(caption, QString::fromUtf8(first ? yes : no), true);
  };
  length("Open Width-Crop", f.TotalCropWidth);
  length("Open Height-Crop", f.TotalCropHeight);
  // The bleed counts on both edges: a crop width of 600 with a bleed of 9 gives 618.
  length("Open Width-Bleed", f.TotalCropWidth + 2 * f.PageBleed);
  length("Open Height-Bleed", f.TotalCropHeight + 2 * f.PageBleed);
  word("Trim PDF on", f.TrimToMargin, "Margin", "Paper Size");
  length("Printing Width", f.PlateWidth);
  length("Printing Height", f.PlateHeight);
  word("Binding Method", f.BindingMethod == 0, "Saddle Stitch", "Perfect Binding");
  word("Paper Turning", !f.WorkAndTumble, "Work & Turn", "Work & Tumble");
  word("Creep", f.CreepEnabled, "Enabled", "Disabled");
  word("Page Orientation", f.BindingAxis == 0, "Vertical", "Horizontal");
  // The one optional row: the summary has 12 rows when PageOrder is 1, otherwise 11.
  if (f.PageOrder == 1) word("Reading Order", true, "Right to Left", "");
}

// Facts that between them make every row and every word: each setting one
// way, then the other.
QList<JobSummaryFacts> everyChoice() {
  // A setting that chooses a word or a row must be flipped here too, or collect misses one of its
  // texts.
  QList<JobSummaryFacts> all;
  for (int bit = 0; bit < 2; ++bit) {
    JobSummaryFacts f;
    f.TrimToMargin = f.WorkAndTumble = f.CreepEnabled = bit == 1;
    f.BindingMethod = f.BindingAxis = f.PageOrder = bit;
    all << f;
  }
  return all;
}

QStringList collect(bool captions) {
  QStringList all;
  for (const JobSummaryFacts& f : everyChoice())
    eachRow(f, [&](const char* caption, const QString& value, bool isWord) {
      const QString text = captions ? QString::fromUtf8(caption) : value;
      // Both passes yield mostly the same captions, so repeats are dropped; lengths are skipped
      // when collecting words.
      if ((captions || isWord) && !all.contains(text)) all << text;
    });
  return all;
}

}  // namespace

void SummariseJob(const JobSummaryFacts& facts, QStringList& captions, QStringList& values) {
  // Cleared and filled in step, so an index names the same row in both lists.
  captions.clear();
  values.clear();
  eachRow(facts, [&](const char* caption, const QString& value, bool) {
    captions << QString::fromUtf8(caption);
    values << value;
  });
}

QStringList JobSummaryCaptions() { return collect(true); }

QStringList JobSummaryWords() { return collect(false); }

}  // namespace engine
