/*
 * Finds how many sheets deep a page lies in its folded section, with 0 for the outermost, and
 * supplies the text for a binding side that is not set.
 */
#include "engine/Creep.h"

#include <algorithm>

#include "base/Exceptions.h"

namespace engine {

qint32 CreepSpreadNumber(const SpreadLayout& layout, qint32 linkNumber, qint32 pageNumber) {
  try {
    const qint64 offset = std::max<qint64>(0, qint64(layout.RealCreepPagenumberField) - 1);
    qint64 sections = 1;
    qint64 pages = 0;
    qint64 position = 0;
    if (layout.BindingMethod == 0) {
      const qint64 book = offset + layout.TotalLinksinaJob;
      // Rounded up to whole sheets of four pages: a book of 10 counts as 12.
      pages = book <= 0 ? 0 : ((book + 3) / 4) * 4;
      position = qint64(linkNumber) + offset;
    } else {
      sections = qint64(layout.SectionCountPopupmenu) + 1;
      // Keeps the divisions below from dividing by zero.
      if (sections < 1) sections = 1;
      pages = layout.TotalLinksinaSignatureSet;
      position = pageNumber;
    }
    const qint64 half = qint64(std::trunc(double(pages) / 2.0 / double(sections)));
    const qint64 perSection = qint64(std::trunc(double(pages) / double(sections)));

    if (layout.BindingMethod == 1 && sections > 1) {
      // Caught at the end of this same function, so the caller gets 0 and the error is reported.
      if (perSection <= 0 || pageNumber < 1 || pageNumber > sections * perSection)
        throw base::OutOfBoundsException("page beyond the sections of the signature");
      const qint64 section = (qint64(pageNumber) - 1) / perSection;
      position = pageNumber - perSection * section;
    }

    qint64 depth = 0;
    if (position >= 1 && position <= half) {
      depth = position;
    } else if (position >= perSection - half + 1 && position <= perSection) {
      depth = perSection - position + 1;
    } else if (position >= 1 && position <= perSection) {
      // The middle page of an odd section: on the innermost sheet, with the
      // pages either side of it.
      depth = half + 1;
    } else {
      return 0;
    }
    // Depth counts pages from the nearer end of the section, two to a sheet side by side: of 12
    // pages, 1, 2, 11 and 12 give 0, while 6 and 7, both at depth 6, give 2.
    return qint32((depth - 1) / 2);
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-016"));
    return 0;
  }
}

QString BindingSideNotSetText() { return QStringLiteral("Binding Side Not Set"); }

}  // namespace engine
