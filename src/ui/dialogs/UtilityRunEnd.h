#pragma once

#include <QString>

#include "utilities/UtilityRun.h"

namespace ui {

// Tells the user how a PDF utility's run ended: why it failed, which items
// it skipped (under `skippedMessage`), and what to check in the files it
// wrote. Answers whether the written files are to be opened: only after a
// run that was not cancelled and did not fail.
bool ReportUtilityRunEnd(const utilities::RunResult& result, const QString& skippedMessage);

// What a run that writes one PDF file says at its end.
struct PdfRunEndTexts {
  QString skipped;    // over the pages that gave nothing
  QString cancelled;  // when a cancelled run kept the pages done before it
  QString kept;       // its explanation; "%1" is the file's name
};

// Ends a run that writes one PDF file: tells what ReportUtilityRunEnd tells
// and opens the file of a run that went to its end. A cancelled run's file,
// holding the pages done before the cancel, is named instead of opened.
void EndPdfFileRun(const utilities::RunResult& result, const PdfRunEndTexts& texts);

}  // namespace ui
