#pragma once

#include <QString>

namespace services {

// The question asked before a modified job is closed. True when the close is
// cancelled and the job stays open. Only "Save" that stored the job and
// "Don't Save" let the close go on: a cancel, any other answer and any
// failure keep the job open and modified.
bool AskSaveBeforeClose(const QString& windowTitle);

}  // namespace services
