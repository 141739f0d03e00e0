#pragma once

// The bounds of the numbers that drive a side's geometry. Book settings,
// mark preferences, page cells, links and folding gaps come from a job or a
// settings store that may be damaged or made by someone else; a value
// outside what a sheet can be is refused, with a message that names the
// setting, before it reaches a sheet, a preview picture or the PDF.
//
// Lengths are points. A PDF page is at most 14,400 pt on a side, so no size
// is larger and no offset reaches further.

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "engine/LimitProblem.h"
#include "settings/SettingsDictionary.h"

namespace engine {

struct LinkEntry;
struct PlacePDFData;
struct SheetLayout;

// A side with more page cells is a damaged job, not a sheet (the signature
// model refuses to write one).
constexpr int kMaxCellsPerSide = 10000;

// The book settings and mark preferences the side reads, each by its key
// through `book` and `preference`. The first value out of bounds, or else the
// first stored number of the whole book settings or preferences that is none
// at all (NaN or infinite), a text under a key of the book settings that
// holds a number, or a number of the book settings beyond what any setting
// holds; nothing when all are sound.
using SettingReader = std::function<double(const QString& key)>;
std::optional<LimitProblem> CheckSettingLimits(const SettingReader& book, const SettingReader& preference,
                                               const settings::DictionaryRef& bookSettings,
                                               const settings::DictionaryRef& preferences);

// What the side loaded from the job: the page cells' values (any NaN or
// infinity among them, a text under a key that holds a number, and their
// scales within the book's own bounds), the links' page sizes and shifts
// (as CheckLinkLimits finds them, given in `links`), and the folding gaps.
// `back` names the side in the message.
std::optional<LimitProblem> CheckLoadedLimits(const std::vector<PlacePDFData>& cells,
                                              const std::optional<LimitProblem>& links,
                                              const std::vector<double>& horizontalGaps,
                                              const std::vector<double>& verticalGaps, bool back);
// The first link whose page size or shift is out of bounds. Every side of
// a run reads the same links, so a run checks them once.
std::optional<LimitProblem> CheckLinkLimits(const std::vector<LinkEntry>& links);

// The sheet the settings add up to: each value may be sound and the sum of
// sizes, margins and offsets still larger than a PDF page can be.
std::optional<LimitProblem> CheckSheetLimits(const SheetLayout& sheet);

}  // namespace engine
