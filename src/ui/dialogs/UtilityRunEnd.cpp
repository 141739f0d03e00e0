#include "ui/dialogs/UtilityRunEnd.h"

#include "base/MessageService.h"

namespace ui {

bool ReportUtilityRunEnd(const utilities::RunResult& result, const QString& skippedMessage) {
  if (result.failed()) {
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

}  // namespace ui
