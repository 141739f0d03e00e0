#include "engine/ImpositionLimits.h"

#include <cmath>

#include "engine/LinkListClass.h"
#include "engine/PlacePDFData.h"
#include "engine/SheetGeometry.h"
#include "platform/pdf/PdfFormat.h"

namespace engine {

namespace {

constexpr double kPage = pdf::kMaxPageSide;

enum class Unit { Points, Percent, Count };

struct Bound {
  const char* key;
  const char* label;
  double low;
  double high;
  Unit unit = Unit::Points;
};

// Book settings, as the imposition reads them.
const Bound kBookBounds[] = {
    {"SignatureWidthField", "sheet width", 0, kPage},
    {"SignatureHeightField", "sheet height", 0, kPage},
    {"MediaWidthField", "paper width", 0, kPage},
    {"MediaHeightField", "paper height", 0, kPage},
    {"PageCropWidthField", "page width", 0, kPage},
    {"PageCropHeightField", "page height", 0, kPage},
    {"PageBleedField", "bleed", -kPage, kPage},
    // Per cent: a page scaled beyond a hundred times is no longer a page.
    {"PageScaleHorizontalField", "horizontal page scale", 0, 10000, Unit::Percent},
    {"PageScaleVerticalField", "vertical page scale", 0, 10000, Unit::Percent},
    {"LeadingEdgeField", "leading edge", -kPage, kPage},
    {"GripperField", "gripper margin", -kPage, kPage},
    {"PlatePerfectingCenterField", "perfecting centre", -kPage, kPage},
    {"PlateOffsetXField", "horizontal plate offset", -kPage, kPage},
    {"PlateOffsetYField", "vertical plate offset", -kPage, kPage},
    {"CreepSingleValueEditfield", "creep", -kPage, kPage},
    {"HorizontalRepeatField", "number of pages across", 1, kMaxCellsPerSide, Unit::Count},
    {"VerticalRepeatField", "number of pages down", 1, kMaxCellsPerSide, Unit::Count},
};

// Mark preferences.
const Bound kMarkBounds[] = {
    {"CropMarkOffsetField", "crop mark offset", -kPage, kPage},
    {"CropMarklengthField", "crop mark length", 0, kPage},
    {"CropMarklineWidthField", "crop mark line width", 0, kPage},
    {"FoldingMarkOffsetField", "fold mark offset", -kPage, kPage},
    {"FoldingMarklengthField", "fold mark length", 0, kPage},
    {"FoldingMarklineWidthField", "fold mark line width", 0, kPage},
    {"ColorbarOffsetField", "colour bar offset", -kPage, kPage},
    {"CollattingMarkWidthField", "collating mark width", 0, kPage},
    {"SlugTextSizeField", "slug text size", 0, kPage},
};

// A page cell's values, per edge 0 to 3.
const Bound kCellBound = {"PageBleedAdjustmentField", "bleed adjustment", -kPage, kPage};

// A link's page and its shift.
const Bound kLinkBounds[] = {
    {"PageWidth", "page width", 0, kPage},
    {"PageHeight", "page height", 0, kPage},
    {"PageShiftX", "horizontal page shift", -kPage, kPage},
    {"PageShiftY", "vertical page shift", -kPage, kPage},
};

const Bound kGapBound = {"FoldingValue", "folding gap", -kPage, kPage};

bool within(const Bound& b, double v) { return std::isfinite(v) && v >= b.low && v <= b.high; }

// What a number that is none at all is called.
QString notANumber(double v) { return std::isnan(v) ? QStringLiteral("not a number") : QStringLiteral("infinite"); }

QString amount(const Bound& b, double v) {
  if (!std::isfinite(v)) return notANumber(v);
  const QString number = QString::number(v, 'g', 12);
  switch (b.unit) {
    case Unit::Points:
      return number + QStringLiteral(" pt");
    case Unit::Percent:
      return number + QStringLiteral("%");
    case Unit::Count:
      return number;
  }
  return number;
}

// "The crop mark offset ("CropMarkOffsetField") is 16777215 pt; it must lie
// between -14400 and 14400 pt." with `where` before it when the value
// belongs to a cell or a link.
LimitProblem problem(const QString& where, const Bound& b, const QString& key, double v, const QString& explanation) {
  QString what =
      QStringLiteral("the %1 (\"%2\") is %3; it must lie between %4 and %5.")
          .arg(QLatin1String(b.label), key, amount(b, v), QString::number(b.low, 'g', 12), amount(b, b.high));
  if (where.isEmpty())
    what[0] = what[0].toUpper();
  else
    what = where + QStringLiteral(": ") + what;
  return {what, explanation};
}

// A stored NaN or infinity is damage wherever it stands: read as 0, as the
// whole numbers and choices read it, it would move or change the sheet
// without a word. The first such value of the dictionary, by key.
std::optional<LimitProblem> firstNonFinite(const settings::DictionaryRef& d, const QString& where,
                                           const QString& explanation) {
  if (!d) return std::nullopt;
  for (int i = 0; i < d->count(); ++i) {
    const settings::Value& v = d->valueAt(i);
    if (v.kind() != settings::Value::Kind::Double || std::isfinite(v.toDouble())) continue;
    QString what = QStringLiteral("the setting \"%1\" is %2.").arg(d->keyAt(i), notANumber(v.toDouble()));
    if (where.isEmpty())
      what[0] = what[0].toUpper();
    else
      what = where + QStringLiteral(": ") + what;
    return LimitProblem{what, explanation};
  }
  return std::nullopt;
}

template <class Read>
std::optional<LimitProblem> checkTable(const Bound* first, const Bound* last, Read read, const QString& explanation) {
  for (const Bound* b = first; b != last; ++b) {
    const QString key = QString::fromLatin1(b->key);
    const double v = read(key);
    if (!within(*b, v)) return problem(QString(), *b, key, v, explanation);
  }
  return std::nullopt;
}

}  // namespace

std::optional<LimitProblem> CheckSettingLimits(const SettingReader& readBook, const SettingReader& readPreference,
                                               const settings::DictionaryRef& bookSettings,
                                               const settings::DictionaryRef& preferenceSettings) {
  const QString book = QStringLiteral("Correct it in the book settings.");
  const QString preferences = QStringLiteral("Correct it in the preferences.");
  if (auto p = checkTable(std::begin(kBookBounds), std::end(kBookBounds), readBook, book)) return p;
  if (auto p = checkTable(std::begin(kMarkBounds), std::end(kMarkBounds), readPreference, preferences)) return p;
  if (auto p = firstNonFinite(bookSettings, QString(), book)) return p;
  return firstNonFinite(preferenceSettings, QString(), preferences);
}

std::optional<LimitProblem> CheckLoadedLimits(const std::vector<PlacePDFData>& cells,
                                              const std::vector<LinkEntry>& links,
                                              const std::vector<double>& horizontalGaps,
                                              const std::vector<double>& verticalGaps, bool back) {
  const QString side = back ? QStringLiteral("back") : QStringLiteral("front");
  for (size_t i = 0; i < cells.size(); ++i) {
    const PlacePDFData& cell = cells[i];
    if (!cell.DicData) continue;
    if (auto p = firstNonFinite(cell.DicData, QStringLiteral("Page cell %1 of the %2").arg(i + 1).arg(side),
                                QStringLiteral("Correct it in the page cell's settings.")))
      return p;
    for (int edge = 0; edge < 4; ++edge) {
      const QString key = QString::fromLatin1(kCellBound.key) + QString::number(edge);
      const double v = cell.DicData->value(key).toDouble();
      if (!within(kCellBound, v))
        return problem(QStringLiteral("Page cell %1 of the %2").arg(i + 1).arg(side), kCellBound, key, v,
                       QStringLiteral("Correct it in the page cell's settings."));
    }
  }
  for (size_t i = 0; i < links.size(); ++i) {
    const LinkEntry& l = links[i];
    const double values[] = {l.LinkedItemWidth, l.LinkedItemHeight, l.PageShiftX, l.PageShiftY};
    for (size_t k = 0; k < std::size(kLinkBounds); ++k)
      if (!within(kLinkBounds[k], values[k]))
        return problem(QStringLiteral("The link of book page %1").arg(i + 1), kLinkBounds[k],
                       QString::fromLatin1(kLinkBounds[k].key), values[k], QStringLiteral("Link the page again."));
  }
  for (const std::vector<double>* gaps : {&horizontalGaps, &verticalGaps})
    for (size_t i = 0; i < gaps->size(); ++i)
      if (!within(kGapBound, (*gaps)[i]))
        return problem(
            QStringLiteral("%1 gap %2")
                .arg(gaps == &horizontalGaps ? QStringLiteral("Horizontal") : QStringLiteral("Vertical"))
                .arg(i + 1),
            kGapBound, QString::fromLatin1(kGapBound.key), (*gaps)[i], QStringLiteral("Correct the folding gaps."));
  return std::nullopt;
}

std::optional<LimitProblem> CheckSheetLimits(const SheetLayout& s) {
  const bool fits =
      std::isfinite(s.PlateWidth) && std::isfinite(s.PlateHeight) && s.PlateWidth <= kPage && s.PlateHeight <= kPage;
  if (fits) return std::nullopt;
  return LimitProblem{QStringLiteral("The sheet would be %1 x %2 pt, larger than a PDF page can be (%3 pt a side).")
                          .arg(QString::number(s.PlateWidth, 'g', 12), QString::number(s.PlateHeight, 'g', 12),
                               QString::number(kPage, 'g', 12)),
                      QStringLiteral("Check the sheet and paper sizes, the margins and the mark offsets.")};
}

}  // namespace engine
