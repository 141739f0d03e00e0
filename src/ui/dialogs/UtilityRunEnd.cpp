/*
 * Turns the result of a finished run into messages and opens the files of a run that completed.
 */
#include "ui/dialogs/UtilityRunEnd.h"

#include <QFileInfo>

#include "base/MessageService.h"
#include "output/OutputLauncher.h"

namespace ui {

bool ReportUtilityRunEnd(const utilities::RunResult& result, const QString& skippedMessage) {
  if (result.failed()) {
    // A failure ends the report: skipped items and notes go unmentioned, and one without details
    // shows nothing.
    if (result.failure) base::ShowMessageWithExplanation(result.failure->message, result.failure->explanation);
    return false;
  }
  if (!result.skipped.isEmpty())
    base::ShowMessageWithExplanation(skippedMessage, result.skipped.join(QLatin1Char('\n')));
  if (!result.notes.isEmpty())
    base::ShowMessageWithExplanation(QStringLiteral("Please check the PDF file that was written"),
                                     result.notes.join(QLatin1Char('\n')));
  return result.done();
}

void EndPdfFileRun(const utilities::RunResult& result, const PdfRunEndTexts& texts) {
  // Told before the skipped pages and notes. For "/jobs/a.pdf" the explanation names "a.pdf"; a
  // cancelled run without files gets no such message.
  if (result.cancelled() && !result.outputFiles.isEmpty())
    base::ShowMessageWithExplanation(texts.cancelled, texts.kept.arg(QFileInfo(result.outputFiles.first()).fileName()));
  if (ReportUtilityRunEnd(result, texts.skipped))
    for (const QString& file : result.outputFiles) output::LaunchFile(file);
}

}  // namespace ui
