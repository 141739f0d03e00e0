/*
 * Turns the messages held in the job state into one report. Requested rechecks run before the
 * state is read, so the report includes what they store there.
 */
#include "services/LayoutCheck.h"

#include <QStringList>

#include "base/ErrorReporting.h"
#include "base/JobState.h"
#include "services/JobDocument.h"

namespace services {

LayoutProblems JoinLayoutProblems(const QString& linkCheck, const QString& gapMismatch, const QString& linkCount,
                                  const QString& paperFit) {
  QStringList found;
  // This order is the order of the lines; empty messages are skipped, so a gap and a paper problem
  // give two lines with no blank between.
  for (const QString* message : {&linkCheck, &gapMismatch, &linkCount, &paperFit})
    if (!message->isEmpty()) found << *message;
  if (found.isEmpty()) return LayoutProblems{false, QStringLiteral("No Problems Found")};
  return LayoutProblems{true, found.join(base::LineBreak())};
}

LayoutProblems CheckforLayoutErrors(bool recountLinks, bool recheckLinks) {
  if (recountLinks) CheckLinkCount();
  if (recheckLinks) CheckLinksSilently();
  const base::JobState* job = base::JobState::currentOrNull();
  // Without a job, four empty texts yield the no-problems result.
  if (!job) return JoinLayoutProblems(QString(), QString(), QString(), QString());
  return JoinLayoutProblems(job->LinkCheckMessage, job->GapMismatchMessage, job->LinkCountMessage,
                            job->PaperFitMessage);
}

}  // namespace services
