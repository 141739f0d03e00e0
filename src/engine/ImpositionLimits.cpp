#include "engine/ImpositionLimits.h"

#include <cmath>

#include "engine/LinkListClass.h"
#include "engine/PlacePDFData.h"
#include "engine/SheetGeometry.h"
#include "model/BookSettingsLoader.h"
#include "model/SignatureModel.h"
#include "platform/pdf/PdfFormat.h"
#include "settings/SettingsValue.h"

namespace engine {

namespace {

constexpr double kPage = pdf::kMaxPageSide;

// A count and a choice of a pop-up menu are whole numbers: 1.5 rows, or a
// turn of -50, is no value a window writes.
enum class Unit { Points, Percent, Count, Choice };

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

// A page cell's place in its side's grid, and the grid's size; a cell that
// is none of the grid's holds 0.
const Bound kCellPlaceBounds[] = {
    {"Row", "row", 0, kMaxCellsPerSide, Unit::Count},
    {"Column", "column", 0, kMaxCellsPerSide, Unit::Count},
    {"HCount", "number of pages across", 0, kMaxCellsPerSide, Unit::Count},
    {"VCount", "number of pages down", 0, kMaxCellsPerSide, Unit::Count},
};

// A page cell's choices, as Page Properties offers them: the page's turn
// (0, 180, 90 or 270 degrees), its binding side (none, left, top, right,
// bottom) and its page number in the form (0 for none; a form holds at most
// two sides of cells).
const Bound kCellChoiceBounds[] = {
    {"PageRotationAnglePopup", "page rotation", 0, 3, Unit::Choice},
    {"PageBindingSidePopup", "binding side", 0, 4, Unit::Choice},
    {"SymbolicPageNumberPopuprowtag", "page number", 0, 2 * kMaxCellsPerSide, Unit::Count},
};

// A page cell's own scales have the bounds of the book's.
const char* const kCellKeysBoundAsTheBook[] = {"PageScaleHorizontalField", "PageScaleVerticalField"};

// No number of the book settings or a page cell comes near a thousand
// million: beyond it a value is damage, and near the largest whole number it
// would be read clamped, or overflow the sums made of it.
constexpr double kFarthestSetting = 1e9;

// A link's page and its shift.
const Bound kLinkBounds[] = {
    {"PageWidth", "page width", 0, kPage},
    {"PageHeight", "page height", 0, kPage},
    {"PageShiftX", "horizontal page shift", -kPage, kPage},
    {"PageShiftY", "vertical page shift", -kPage, kPage},
};

const Bound kGapBound = {"FoldingValue", "folding gap", -kPage, kPage};

bool whole(const Bound& b) { return b.unit == Unit::Count || b.unit == Unit::Choice; }

bool within(const Bound& b, double v) {
  return std::isfinite(v) && v >= b.low && v <= b.high && (!whole(b) || std::floor(v) == v);
}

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
    case Unit::Choice:
      return number;
  }
  return number;
}

QString withWhere(const QString& where, QString what) {
  if (where.isEmpty())
    what[0] = what[0].toUpper();
  else
    what = where + QStringLiteral(": ") + what;
  return what;
}

// "The crop mark offset ("CropMarkOffsetField") is 16777215 pt; it must lie
// between -14400 and 14400 pt." with `where` before it when the value
// belongs to a cell or a link.
LimitProblem problem(const QString& where, const Bound& b, const QString& key, double v, const QString& explanation) {
  const QString what = QStringLiteral("the %1 (\"%2\") is %3; it must %4 between %5 and %6.")
                           .arg(QLatin1String(b.label), key, amount(b, v),
                                whole(b) ? QStringLiteral("be a whole number") : QStringLiteral("lie"),
                                QString::number(b.low, 'g', 12), amount(b, b.high));
  return {withWhere(where, what), explanation};
}

// What is said of a stored text, kept short: it comes from the file.
QString quoted(const QString& text) {
  const QString shown = text.size() > 40 ? text.left(40) + QStringLiteral("...") : text;
  return QStringLiteral("\"%1\"").arg(shown);
}

// Which of a dictionary's keys hold a number, compared as the dictionaries
// compare keys.
struct NumberKeys {
  QStringList keys;
  bool contains(const QString& key) const { return keys.contains(key, Qt::CaseInsensitive); }
};

// A stored number that is none at all is damage wherever it stands: NaN or
// infinity (as the reader keeps a number field that is not wholly a number),
// a text under a key that holds a number, and with `far`, a number beyond
// any setting. Read as 0 or as the number its text begins with, as the whole
// numbers and choices read them, it would move or change the sheet without a
// word. The first such value of the dictionary, by key.
std::optional<LimitProblem> firstDamagedNumber(const settings::DictionaryRef& d, const QString& where,
                                               const QString& explanation, const NumberKeys& numbers, bool far) {
  if (!d) return std::nullopt;
  for (int i = 0; i < d->count(); ++i) {
    const settings::Value& v = d->valueAt(i);
    const QString key = d->keyAt(i);
    QString what;
    if (v.isNumber() || (v.kind() == settings::Value::Kind::Text && numbers.contains(key))) {
      const double n = settings::StrictNumber(v);
      if (v.kind() == settings::Value::Kind::Text && std::isnan(n))
        what = QStringLiteral("the setting \"%1\" holds the text %2, not a number.").arg(key, quoted(v.toText()));
      else if (!std::isfinite(n))
        what = QStringLiteral("the setting \"%1\" is %2.").arg(key, notANumber(n));
      else if (far && std::fabs(n) > kFarthestSetting)
        what = QStringLiteral("the setting \"%1\" is %2, beyond what any setting can hold.")
                   .arg(key, QString::number(n, 'g', 12));
    }
    if (!what.isEmpty()) return LimitProblem{withWhere(where, what), explanation};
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
  NumberKeys bookNumbers{model::BookSettingsNumberKeys()};
  for (const Bound& b : kBookBounds) bookNumbers.keys << QString::fromLatin1(b.key);
  if (auto p = firstDamagedNumber(bookSettings, QString(), book, bookNumbers, true)) return p;
  // The preferences keep some numbers as text (an empty mark width means
  // the standard one): only their stored numbers are checked.
  return firstDamagedNumber(preferenceSettings, QString(), preferences, NumberKeys{}, false);
}

std::optional<LimitProblem> CheckLinkLimits(const std::vector<LinkEntry>& links) {
  for (size_t i = 0; i < links.size(); ++i) {
    const LinkEntry& l = links[i];
    const double values[] = {l.LinkedItemWidth, l.LinkedItemHeight, l.PageShiftX, l.PageShiftY};
    for (size_t k = 0; k < std::size(kLinkBounds); ++k)
      if (!within(kLinkBounds[k], values[k]))
        return problem(QStringLiteral("The link of book page %1").arg(i + 1), kLinkBounds[k],
                       QString::fromLatin1(kLinkBounds[k].key), values[k], QStringLiteral("Link the page again."));
  }
  return std::nullopt;
}

std::optional<LimitProblem> CheckLoadedLimits(const std::vector<PlacePDFData>& cells,
                                              const std::optional<LimitProblem>& links,
                                              const std::vector<double>& horizontalGaps,
                                              const std::vector<double>& verticalGaps, bool back) {
  const QString side = back ? QStringLiteral("back") : QStringLiteral("front");
  // The cell's bounded values: the bleed adjustment per edge, its place in
  // the grid, and the scales the book has bounds for.
  std::vector<std::pair<QString, const Bound*>> bounded;
  for (int edge = 0; edge < 4; ++edge)
    bounded.emplace_back(QString::fromLatin1(kCellBound.key) + QString::number(edge), &kCellBound);
  for (const Bound& b : kCellPlaceBounds) bounded.emplace_back(QString::fromLatin1(b.key), &b);
  for (const Bound& b : kCellChoiceBounds) bounded.emplace_back(QString::fromLatin1(b.key), &b);
  for (const char* key : kCellKeysBoundAsTheBook)
    for (const Bound& b : kBookBounds)
      if (qstrcmp(b.key, key) == 0) bounded.emplace_back(QString::fromLatin1(key), &b);
  NumberKeys numbers{model::PageCellNumberKeys()};
  for (const auto& entry : bounded) numbers.keys << entry.first;

  const QString explanation = QStringLiteral("Correct it in the page cell's settings.");
  for (size_t i = 0; i < cells.size(); ++i) {
    const PlacePDFData& cell = cells[i];
    if (!cell.DicData) continue;
    const QString where = QStringLiteral("Page cell %1 of the %2").arg(i + 1).arg(side);
    if (auto p = firstDamagedNumber(cell.DicData, where, explanation, numbers, true)) return p;
    for (const auto& [key, bound] : bounded) {
      const double v = settings::StrictNumber(cell.DicData->value(key));
      if (!within(*bound, v)) return problem(where, *bound, key, v, explanation);
    }
  }
  if (links) return links;
  for (const std::vector<double>* gaps : {&horizontalGaps, &verticalGaps})
    for (size_t i = 0; i < gaps->size(); ++i)
      if (!within(kGapBound, (*gaps)[i]))
        return problem(QStringLiteral("%1 gap %2")
                           .arg(gaps == &horizontalGaps ? QStringLiteral("Horizontal") : QStringLiteral("Vertical"))
                           .arg(i + 1),
                       kGapBound, QString::fromLatin1(kGapBound.key), (*gaps)[i],
                       QStringLiteral("Correct the folding gaps."));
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
