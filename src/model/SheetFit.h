#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace model {

// Whether the imposed block of a signature side lies on its paper. The block
// is what must be printed: the pages with their bleed and the gaps between
// them. Marks and the slug area outside it may run off the paper, except
// where the output page is made of them (trimmed on its margin).

// A block this much larger than the paper still counts as fitting: typed
// sizes converted between units differ from the nominal ones by fractions.
constexpr double kSheetFitTolerance = 0.5;  // points

struct SignatureBlock {
  double width = 0;
  double height = 0;
};

struct SheetFit {
  SignatureBlock block;
  double paperWidth = 0;
  double paperHeight = 0;
  bool tooWide = false;
  bool tooHigh = false;
  bool fits() const { return !tooWide && !tooHigh; }
};

// The block of a grid of pages (their footprint on the sheet), the gaps of
// the tables as stored (the sheet edges first and last are not part of the
// block; a table without an entry for every line counts no gaps) and the
// bleed around the whole.
SignatureBlock BlockOf(double pageWidth, double pageHeight, int columns, int rows,
                       const std::vector<double>& verticalGaps, const std::vector<double>& horizontalGaps,
                       double bleed);

// The output page of digital output trimmed on its margin: the pages and the
// gaps between them (a block without its bleed) with `margin` all round.
SignatureBlock TrimmedSheetOf(const SignatureBlock& pagesAndGaps, double margin);

// The block against the paper as it lies, width with width and height with
// height.
SheetFit FitOnPaper(const SignatureBlock& block, double paperWidth, double paperHeight);

// The open job's sheet as its sides are imposed now: the book settings, the
// page repeats and the wider of the front and back gaps; for digital output
// trimmed on its margin, the larger of the block and the output page. None
// after a failure, which is reported.
std::optional<SheetFit> JobSheetFit();

// What the warning, the main window's problem list and the output question
// say of a block that does not fit.
QString SheetTooLargeMessage();
QString SheetTooLargeExplanation();

}  // namespace model
