#include "controls/canvas/ResourcePictures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

namespace controls {

namespace {
QMutex& cacheMutex() {
  static QMutex m;
  return m;
}
QHash<QString, QImage>& cache() {
  static QHash<QString, QImage> c;
  return c;
}
bool isShadowPiece(const QString& name) {
  return name.contains(QLatin1String("Shadow"), Qt::CaseSensitive) || name.startsWith(QLatin1String("cornerShadow"));
}
}  // namespace

QString ResourcePictures::folder() {
  const QString env = qEnvironmentVariable("QB_RESOURCE_DIR");
  if (!env.isEmpty()) return env;
  return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../share/quirebind"));
}

QImage ResourcePictures::greyToMasked(const QImage& grey) {
  QImage out = grey.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      const int g = qGray(line[x]);
      line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), 255 - g);
    }
  }
  return out;
}

QImage ResourcePictures::picture(const QString& name) {
  QMutexLocker lock(&cacheMutex());
  auto it = cache().constFind(name);
  if (it != cache().constEnd()) return *it;
  QImage image(QDir(folder()).absoluteFilePath(name + QStringLiteral(".png")));
  if (image.isNull()) return QImage();
  image = isShadowPiece(name) ? greyToMasked(image) : image.convertToFormat(QImage::Format_ARGB32);
  cache().insert(name, image);
  return image;
}

void ResourcePictures::clear() {
  QMutexLocker lock(&cacheMutex());
  cache().clear();
}

}  // namespace controls
