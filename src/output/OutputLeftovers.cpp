#include "output/OutputLeftovers.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "base/Log.h"
#include "output/HoldingFolder.h"
#include "platform/files/EntryLock.h"

namespace output {

namespace {

// An output file's name as its unfinished file carries it: a name that was
// too long is cut to its first part, "~", eight hex digits and ".pdf".
bool isOutputNameOf(const QString& outputName, const QStringList& baseNames) {
  static const QRegularExpression numbered(QStringLiteral("^[0-9]{3} "));
  static const QRegularExpression cut(QStringLiteral("^(.*)~[0-9a-f]{8}\\.pdf$"));
  QString name = outputName;
  // A batch run may number its files in front of the base.
  if (const QRegularExpressionMatch m = numbered.match(name); m.hasMatch()) name = name.mid(m.capturedLength());
  const QRegularExpressionMatch shortened = cut.match(name);
  const QString kept = shortened.hasMatch() ? shortened.captured(1) : QString();
  for (const QString& base : baseNames) {
    if (base.isEmpty()) continue;
    const QString start = base + QLatin1Char(' ');
    if (name.startsWith(start)) return true;
    if (!kept.isEmpty() && (kept.startsWith(start) || start.startsWith(kept))) return true;
  }
  return false;
}

// "<output name>.pdf.<six letters or digits>": the output name, or nothing.
QString unfinishedOutputName(const QString& name) {
  static const QRegularExpression unfinished(QStringLiteral("^(.+\\.pdf)\\.[A-Za-z0-9]{6}$"));
  const QRegularExpressionMatch m = unfinished.match(name);
  return m.hasMatch() ? m.captured(1) : QString();
}

}  // namespace

void RemoveOutputLeftovers(const QString& folder, const QStringList& baseNames) {
  if (folder.isEmpty()) return;
  const QDir dir(folder);
  const QStringList names = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QString& name : names) {
    const QString path = dir.filePath(name);
    if (HoldingFolder::isHoldingFolderName(name)) {
      HoldingFolder::removeLeftover(path);
      continue;
    }
    const QString output = unfinishedOutputName(name);
    if (output.isEmpty() || !isOutputNameOf(output, baseNames)) continue;
    const platform::EntryLock unused = platform::EntryLock::leftover(path, platform::EntryLock::Kind::File);
    if (!unused.held()) continue;
    if (QFile::remove(path))
      base::Log::write(QStringLiteral("Removed the unfinished output file of a run that was ended: ") + path);
  }
}

}  // namespace output
