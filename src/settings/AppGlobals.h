#pragma once

#include <QString>

#include "settings/SettingsDictionary.h"

namespace settings {

// The texts and numbers the application sets while it starts and that never
// change after: the carriage return the page picker compares keys with, the
// mark the pagination list puts after the job's earlier layout, and the
// version the build was made as.
const QString& CRText();
// " ✔": a blank and U+2714.
const QString& CheckMarkText();

int MajorVersion();
int MinorVersion();
int BugVersion();
// "major.minor.bug".
QString VersionText();
// The single-instance lock's name: "Quirebind major.minor". Two programs of
// one version share a support folder; other versions have folders of their
// own and may run beside them.
QString SingleInstanceName();

// The dictionary viewer's scratch dictionary: created empty at start-up,
// before the settings dictionaries; only that viewer reads or replaces it.
// Kept in the application context, so a test starts with none.
DictionaryRef& DebugDictionary();

}  // namespace settings
