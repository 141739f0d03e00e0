#pragma once

// What the one-file utility windows (split and tile, PDF to image) learn of
// a PDF file when it is chosen, so that a file they cannot use is refused
// then, with its reason, rather than at the run.

#include <QList>
#include <QString>
#include <optional>

#include "utilities/CombineRun.h"
#include "utilities/UtilityRun.h"

namespace base {
class WorkControl;
}
namespace settings {
class Units;
}

namespace utilities {

struct UtilitySource {
  // Why the file cannot be used at all: it cannot be opened (damaged
  // beyond repair, password protected, not a PDF), has no pages, or no page
  // of it has a size a PDF page can have. The window keeps no part of it.
  std::optional<UserMessage> refusal;
  // Every page with the size of its media box, in page order.
  QVector<CombinePageRow> pages;
  // What the user should know of a file that is taken: it was repaired
  // while it was read, or some of its pages have no size a PDF page can
  // have (the split and rotate runs skip those).
  QList<UserMessage> notes;
  // The reading was cancelled: the source holds nothing, and the window
  // keeps the file it had.
  bool cancelled = false;
};

// Reads the file's pages and their boxes, as the runs will; the reasons are
// worded as the runs word them for the same faults, "Page 2 of name.pdf:
// Value error: ..." for a page. The sizes are written in `units`, taken on
// the caller's thread, since a long book is read on a worker. Under a
// `control` the reading reports its pages and stops at a cancel, with
// `cancelled` set.
UtilitySource ReadUtilitySource(const QString& file, const settings::Units& units,
                                base::WorkControl* control = nullptr);

}  // namespace utilities
