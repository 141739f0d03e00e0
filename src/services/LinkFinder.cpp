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
  state->LinkFileCache.removeIf([](const auto& entry) { return entry.value().isEmpty(); });
}

std::optional<QString> FindLinkedPDFFile(const QString& name, bool skipExampleFolder) {
  if (!IsBareFileName(name)) return std::nullopt;
  base::JobState* state = base::JobState::currentOrNull();
  if (state) {
    const auto known = state->LinkFileCache.constFind(name);
    if (known != state->LinkFileCache.constEnd()) {
      const QString cached = *known;
      if (cached.isEmpty()) return std::nullopt;
      if (QFileInfo(cached).isFile()) return cached;
      state->LinkFileCache.erase(known);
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
  if (state) state->LinkFileCache.insert(name, found);
  if (found.isEmpty()) return std::nullopt;
  return found;
}

}  // namespace services
