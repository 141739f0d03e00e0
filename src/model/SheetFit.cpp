#include "model/SheetFit.h"

#include <algorithm>
#include <cmath>

#include "base/ErrorReporting.h"
#include "model/FoldingGapModule.h"
#include "settings/DatabaseAccess.h"
#include "settings/RecordSet.h"
#include "settings/Store.h"

namespace model {

namespace {

// The inner gaps of a table for a grid of `count` cells: the lines between
// the cells, without the sheet edges.
double innerGaps(const std::vector<double>& gaps, int count) {
  if (count < 1 || gaps.size() < size_t(count) + 1) return 0;
  double sum = 0;
  for (int i = 1; i < count; ++i) sum += gaps[size_t(i)];
  return sum;
}

// The FoldingValue of every row in ID order, as the imposition reads them;
// empty when the table cannot be read.
std::vector<double> gapTable(bool horizontal, bool back) {
  // The table name is one of the four fixed names, never outside input.
  settings::RecordSetRef rows =
      settings::SelectJobDatabase(QStringLiteral("SELECT FoldingValue FROM ") + FoldingTableName(horizontal, back) +
                                  QStringLiteral(" ORDER BY ID"));
  std::vector<double> values;
  for (; rows && !rows->atEnd(); rows->moveNext())
    values.push_back(rows->field(QStringLiteral("FoldingValue")).doubleValue());
  return values;
}

double signatureDouble(const char* key) { return settings::GetSignatureSetting(QString::fromLatin1(key)).toDouble(); }
int signatureInt(const char* key) { return settings::GetSignatureSetting(QString::fromLatin1(key)).toInt(); }

}  // namespace

SignatureBlock BlockOf(double pageWidth, double pageHeight, int columns, int rows,
                       const std::vector<double>& verticalGaps, const std::vector<double>& horizontalGaps,
                       double bleed) {
  // A bleed below zero clips inside the page; the pages still take their place.
  const double around = 2 * std::max(bleed, 0.0);
  SignatureBlock b;
  b.width = std::max(columns, 0) * pageWidth + innerGaps(verticalGaps, columns) + around;
  b.height = std::max(rows, 0) * pageHeight + innerGaps(horizontalGaps, rows) + around;
  return b;
}

SheetFit FitOnPaper(const SignatureBlock& block, double paperWidth, double paperHeight) {
  SheetFit fit;
  fit.block = block;
  fit.paperWidth = paperWidth;
  fit.paperHeight = paperHeight;
  // Sizes that are not numbers say nothing about the paper; the imposition
  // refuses them with its own message.
  if (!std::isfinite(block.width) || !std::isfinite(block.height) || !std::isfinite(paperWidth) ||
      !std::isfinite(paperHeight))
    return fit;
  fit.tooWide = block.width > paperWidth + kSheetFitTolerance;
  fit.tooHigh = block.height > paperHeight + kSheetFitTolerance;
  return fit;
}

SignatureBlock TrimmedSheetOf(const SignatureBlock& pagesAndGaps, double margin) {
  return {pagesAndGaps.width + 2 * margin, pagesAndGaps.height + 2 * margin};
}

std::optional<SheetFit> JobSheetFit() {
  try {
    const int axis = signatureInt("BindingAxisPopupMenu");
    const double pageW = signatureDouble(axis == 0 ? "PageCropWidthField" : "PageCropHeightField");
    const double pageH = signatureDouble(axis == 0 ? "PageCropHeightField" : "PageCropWidthField");
    const SheetCounts counts = SheetCellCounts();
    const double bleed = signatureDouble("PageBleedField");
    // Digital output trimmed on its margin makes its page of the pages and
    // their gaps with the margin around them, whatever the paper: that page
    // must go on the paper too. A margin wider than the bleed made it larger
    // than the block alone (letter pages on SRA3: 453.8 mm on 450).
    const bool trimmed = signatureInt("OutputMethodPopup") == 0 &&
                         settings::GetSignatureSetting(QStringLiteral("TrimOutputPDFCheck")).toBool();
    const double margin = signatureDouble("GripperField");
    SignatureBlock block;
    for (const bool back : {false, true}) {
      if (back && signatureInt("SignaturePerFormPopup") != 1) break;
      const std::vector<double> vertical = gapTable(false, back), horizontal = gapTable(true, back);
      SignatureBlock side = BlockOf(pageW, pageH, counts.columns, counts.rows, vertical, horizontal, bleed);
      if (trimmed) {
        const SignatureBlock sheet =
            TrimmedSheetOf(BlockOf(pageW, pageH, counts.columns, counts.rows, vertical, horizontal, 0), margin);
        side.width = std::max(side.width, sheet.width);
        side.height = std::max(side.height, sheet.height);
      }
      // The wider side of a form decides.
      block.width = back ? std::max(block.width, side.width) : side.width;
      block.height = back ? std::max(block.height, side.height) : side.height;
    }
    settings::CloseAllDatabases();
    return FitOnPaper(block, signatureDouble("MediaWidthField"), signatureDouble("MediaHeightField"));
  } catch (...) {
    settings::CloseAllDatabases();
    base::HandleExceptionAt(QStringLiteral("Signature Engine-003"));
    return std::nullopt;
  }
}

QString SheetTooLargeMessage() { return QStringLiteral("The Signature is larger than to fit on the Paper"); }

QString SheetTooLargeExplanation() {
  return QStringLiteral("Please select a paper size to fit the Signature or check the minimum Folding Gap values");
}

}  // namespace model
