#include "services/FileUtilities.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QUrl>

#include "services/ErrorReporting.h"
#include "services/FileTypes.h"
#include "services/JobState.h"
#include "services/MessageService.h"
#include "settings/Store.h"
#include "settings/Units.h"

namespace services {

QString MakeRandomFileName(const QString& prefix, const QString& suffix) {
  try {
    // bounded() excludes its upper end: 1000000 .. 9999999, always seven digits.
    const quint32 number = QRandomGenerator::global()->bounded(1000000u, 10000000u);
    return prefix + QString::number(number) + suffix;
  } catch (...) {
    HandleExceptionAt(QStringLiteral("Global Engine-008"));
    return QString();
  }
}

std::optional<QString> GetDocumentFile() {
  JobState* state = JobState::currentOrNull();
  if (!state || state->DocumentFile.isEmpty()) return std::nullopt;
  return state->DocumentFile;
}

QString CleanFileName(const QString& name) {
  static const QChar removed[] = {QLatin1Char('/'), QChar(92), QLatin1Char('*'), QLatin1Char('~'),
                                  QLatin1Char('^'), QChar(39), QChar(96)};
  QString result = name;
  for (QChar c : removed) result.remove(c);
  return result;
}

QString SafeOutputFileName(const QString& name) {
  const QString cleaned = CleanFileName(name);
  QString result;
  result.reserve(cleaned.size());
  for (QChar c : cleaned) {
    if (c.category() == QChar::Other_Control || c == QLatin1Char(':')) continue;
    result.append(c);
  }
  while (result.startsWith(QLatin1Char('.'))) result.remove(0, 1);
  return result;
}

bool HasJobExtension(const QString& name) {
  return FileTypeTrelliformDocument().matches(name) || FileTypeTrelliformFilesv3().matches(name);
}

bool IsJobDocument(const QString& path) { return HasJobExtension(QFileInfo(path).fileName()); }

bool IsPDFFile(const QString& path) { return FileTypeAdobePDFDocument().matches(QFileInfo(path).fileName()); }

void RevealInFinder(const QString& path) {
  if (path.isEmpty()) return;
  const QFileInfo info(path);
  if (!info.exists()) return;
  QDesktopServices::openUrl(QUrl::fromLocalFile(info.absolutePath()));
}

void OpenUserGuide(const QString& topic) {
  if (topic.compare(QStringLiteral("UserGuide"), Qt::CaseInsensitive) != 0) return;
  const QString help = settings::Store::current().folders.HelpFolder;
  const QString guide = help.isEmpty() ? QString() : QDir(help).filePath(QStringLiteral("Quirebind User Guide.pdf"));
  if (guide.isEmpty() || !QFileInfo(guide).isFile()) {
    ShowMessageWithExplanation(QStringLiteral("Quirebind help not found"),
                               QStringLiteral("Please reinstall application"));
    return;
  }
  QDesktopServices::openUrl(QUrl::fromLocalFile(guide));
}

QString FormatMeasurementText(double points) { return settings::FormatMeasurement(points); }

}  // namespace services
