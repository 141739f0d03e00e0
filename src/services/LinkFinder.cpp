#include "services/LinkFinder.h"

#include <QDir>
#include <QFileInfo>

#include "base/JobState.h"
#include "settings/Store.h"

namespace services {

bool IsBareFileName(const QString& name) {
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
  if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char(':')))
    return false;
  return !name.contains(QLatin1String("..")) && !name.contains(QChar(0));
}

void ForgetMissedLinkLookups() {
  base::JobState* state = base::JobState::currentOrNull();
  if (!state) return;
  QStringList names;
  QStringList paths;
  for (int i = 0; i < state->LinkFileCacheNames.size(); ++i) {
    const QString path = state->LinkFileCachePaths.value(i);
    if (path.isEmpty()) continue;
    names << state->LinkFileCacheNames[i];
    paths << path;
  }
  state->LinkFileCacheNames = names;
  state->LinkFileCachePaths = paths;
}

std::optional<QString> FindLinkedPDFFile(const QString& name, bool skipExampleFolder) {
  if (!IsBareFileName(name)) return std::nullopt;
  base::JobState* state = base::JobState::currentOrNull();
  if (state) {
    const int i = state->LinkFileCacheNames.indexOf(name);
    if (i >= 0) {
      const QString cached = state->LinkFileCachePaths.value(i);
      if (cached.isEmpty()) return std::nullopt;
      if (QFileInfo(cached).isFile()) return cached;
      state->LinkFileCacheNames.removeAt(i);
      if (i < state->LinkFileCachePaths.size()) state->LinkFileCachePaths.removeAt(i);
    }
  }

  QStringList folders;
  // The places beside the job count as soon as the job has a document file:
  // the check while a job is being opened runs before the job counts as open,
  // and a moved job must find its files there.
  if (state && !state->DocumentFile.isEmpty()) {
    const QDir job = QFileInfo(state->DocumentFile).dir();
    folders << job.path() << job.filePath(QStringLiteral("PDF Links")) << job.filePath(QStringLiteral("Links"));
  }
  settings::Store* store = settings::Store::currentOrNull();
  if (!skipExampleFolder && store && !store->folders.ExampleResourcesFolder.isEmpty())
    folders << store->folders.ExampleResourcesFolder;

  QString found;
  for (const QString& folder : folders) {
    const QString candidate = QDir(folder).filePath(name);
    if (QFileInfo(candidate).isFile()) {
      found = QFileInfo(candidate).absoluteFilePath();
      break;
    }
  }
  if (state) {
    state->LinkFileCacheNames << name;
    state->LinkFileCachePaths << found;
  }
  if (found.isEmpty()) return std::nullopt;
  return found;
}

}  // namespace services
