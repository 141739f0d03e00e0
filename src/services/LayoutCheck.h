#pragma once

#include <QString>

namespace services {

// What the layout-error signal of the main window reports: whether any of
// the link, gap, link-count and paper checks found a problem, and their
// messages one to a line, or "No Problems Found".
struct LayoutProblems {
  bool found = false;
  QString text;
};

// The messages are joined as they stand: one that ends in a line break of
// its own keeps it.
LayoutProblems JoinLayoutProblems(const QString& linkCheck, const QString& gapMismatch, const QString& linkCount,
                                  const QString& paperFit);

// The problems the open job's last checks left in the job state; the link
// count and the links checked again first when asked.
LayoutProblems CheckforLayoutErrors(bool recountLinks, bool recheckLinks);

}  // namespace services
