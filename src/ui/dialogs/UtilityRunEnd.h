#pragma once

#include <QString>

#include "utilities/UtilityRun.h"

namespace ui {

// Tells the user how a PDF utility's run ended: why it failed, which items
// it skipped (under `skippedMessage`), and what to check in the files it
// wrote. Answers whether the written files are to be opened: only after a
// run that was not cancelled and did not fail.
bool ReportUtilityRunEnd(const utilities::RunResult& result, const QString& skippedMessage);

}  // namespace ui
