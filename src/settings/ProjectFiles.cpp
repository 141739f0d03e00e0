#include "settings/ProjectFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

#include "base/Log.h"

namespace settings {

QString ProjectFiles::defaultResourceFolder() {
  const QString fromEnvironment = qEnvironmentVariable("QB_RESOURCE_DIR");
  if (!fromEnvironment.isEmpty()) return fromEnvironment;
  return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/quirebind"));
}

QString ProjectFiles::resourceFolder() const {
  QMutexLocker lock(&mutex_);
  return folder_.isEmpty() ? defaultResourceFolder() : folder_;
}

void ProjectFiles::setResourceFolder(const QString& folder) {
  QMutexLocker lock(&mutex_);
  folder_ = folder;
  kept_.clear();
  reported_.clear();
}

QByteArray ProjectFiles::file(const QString& fileName) {
  if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\')) ||
      fileName == QLatin1String(".") || fileName == QLatin1String("..")) {
    base::Log::write(QStringLiteral("Resource name refused: ") + fileName);
    return QByteArray();
  }
  const QString folder = resourceFolder();
  {
    QMutexLocker lock(&mutex_);
    auto it = kept_.constFind(fileName);
    if (it != kept_.constEnd()) return *it;
  }
  QFile f(folder + QLatin1Char('/') + fileName);
  if (!f.open(QIODevice::ReadOnly)) {
    bool first = false;
    {
      QMutexLocker lock(&mutex_);
      if (!reported_.contains(fileName)) {
        reported_.insert(fileName);
        first = true;
      }
    }
    if (first) {
      base::Log::write(QStringLiteral("Resource file not available: %1 (%2)").arg(f.fileName(), f.errorString()));
    }
    return QByteArray();
  }
  const qint64 expected = f.size();
  const QByteArray bytes = f.readAll();
  if (f.error() != QFileDevice::NoError || bytes.size() != expected) {
    base::Log::write(QStringLiteral("Resource file not read whole: %1 (%2)").arg(f.fileName(), f.errorString()));
    return QByteArray();
  }
  QMutexLocker lock(&mutex_);
  // Kept only when the folder has not changed meanwhile.
  if ((folder_.isEmpty() ? defaultResourceFolder() : folder_) == folder) kept_.insert(fileName, bytes);
  return bytes;
}

qint64 ProjectFiles::fileSize(const QString& fileName) const {
  if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\')) ||
      fileName == QLatin1String(".") || fileName == QLatin1String(".."))
    return -1;
  const QFileInfo info(resourceFolder() + QLatin1Char('/') + fileName);
  return info.isFile() ? info.size() : -1;
}

BundleSizer ProjectFiles::sizer() {
  return [this](const QString& bundleFileName) { return fileSize(bundleFileName); };
}

BundleReader ProjectFiles::reader() {
  return [this](const QString& bundleFileName) { return file(bundleFileName); };
}

}  // namespace settings
