#pragma once

#include <QString>
#include <optional>

namespace model {

// The folding-gap tables of the open job: one row per strip of the sheet,
// the sheet edges first and last, the gaps between neighbouring rows
// (horizontal tables) or columns (vertical tables) of page cells between
// them. Every routine that writes rows writes all of them in one
// transaction: front and back, horizontal and vertical stay in step.

constexpr int SheetEdge = -1;
constexpr int FoldingGap = 0;
constexpr int BindingGap = 1;

// "FoldingSettingsHorizontal", "BackFoldingSettingsVertical" and so on.
QString FoldingTableName(bool horizontal, bool back);

// The cells of one signature side, page repeats included, from
// SignatureSettings (an absent key counts 0).
struct SheetCounts {
  int columns = 0;
  int rows = 0;
};
SheetCounts SheetCellCounts();

// The kind of the strip at position (from 1) of a table whose last position
// is lastPosition: edges at both ends; binding gaps at the even positions of
// a table across the binding axis in automatic imposition (style 0).
int FoldingTypeFor(int position, int lastPosition, bool acrossBindingAxis, int imposingStyle);

// Gives every row of the four tables its kind from the layout. False (nothing
// changed) when a table cannot be read or written.
bool AssignFoldingTypes();
// AssignFoldingTypes for a job of an earlier version; on success the job's
// VersionInfoField becomes 4.
bool UpgradeFoldingTypes();
// Sums the binding-gap widths of the two front tables into the model state.
// False, after telling the user, when a sum cannot be read.
bool SumFoldingValues();
// Every width 0 and every binding gap a folding gap (manual imposition).
bool RewriteFoldingTables();
// Every folding gap of the horizontal tables gets horizontalGap and of the
// vertical tables verticalGap (points); edges and binding gaps keep theirs.
// Refused (nothing written) for a width that is negative or not finite.
bool SetAllFoldingGaps(double horizontalGap, double verticalGap);

enum class DistributionResult {
  Distributed,
  RefusedForPageClones,  // the user was told
  OddCellCount,          // automatic imposition needs pairs of cells
  NoCells,               // a side without columns or rows has no shares
  Failed,                // nothing was written
};
// Spreads the paper that pages and binding gaps leave free evenly over the
// folding gaps of all four tables, never below the job's minimum gaps; the
// signature list is then to be rebuilt.
DistributionResult DistributeFoldingGaps();

// Measures the job's imposed block as it stands (JobSheetFit) and warns when
// it does not fit the paper; the main window's problem list keeps the
// outcome. False only after a failure.
bool CheckSignatureSize();
// The same after the sizes were changed outside the book settings: a
// warning of its own, once.
bool CheckChangedSignatureSize();
// The paper-fit warning, once per apply of the book settings; with digital
// output the job is switched to trimming on the margin, once.
void CheckSignatureFitsPaper();

// The one-gap editor. direction 0 is a horizontal gap, anything else a
// vertical one; backShown says the preview shows a back side.
// The stored width of the row, or none after telling the user.
std::optional<double> LoadFoldingValue(int direction, int itemID, bool backShown);
// Writes the width into the gap's row and, on a two-sided form, into the row
// the paper turning puts behind it; with changeAll into every inner row of
// the direction's front and back tables. Refuses a negative or non-finite
// width and a row (or mirrored row) that does not exist: then nothing is
// written. True when written.
bool SaveFoldingValue(int direction, int itemID, double value, bool changeAll, bool backShown);
// A typed gap width in points (the current unit unless the text names one);
// none for text that does not start with a number or that is negative.
std::optional<double> ParseGapValue(const QString& text);

}  // namespace model
