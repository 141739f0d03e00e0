/*
 * Supplies fixed texts, version numbers taken from the QB_VERSION macros at compile time, and the
 * scratch dictionary held by the current application context.
 */
#include "settings/AppGlobals.h"

#include "base/AppContext.h"

namespace settings {

namespace {
struct DebugDictionaryPart : base::ContextPart {
  DictionaryRef dictionary;
};
}  // namespace

// Built on the first call; the reference stays valid afterwards.
const QString& CRText() {
  static const QString text(QChar(13));
  return text;
}

const QString& CheckMarkText() {
  static const QString text = QStringLiteral(" ") + QChar(0x2714);
  return text;
}

int MajorVersion() { return QB_VERSION_MAJOR; }
int MinorVersion() { return QB_VERSION_MINOR; }
int BugVersion() { return QB_VERSION_PATCH; }

QString VersionText() { return QStringLiteral("%1.%2.%3").arg(MajorVersion()).arg(MinorVersion()).arg(BugVersion()); }

// The patch number is left out: 2.1.0 and 2.1.5 share one name.
QString SingleInstanceName() { return QStringLiteral("Quirebind %1.%2").arg(MajorVersion()).arg(MinorVersion()); }

DictionaryRef& DebugDictionary() { return base::AppContext::current().part<DebugDictionaryPart>().dictionary; }

}  // namespace settings
