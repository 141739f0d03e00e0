/*
 * Reads pictures from one folder and keeps them, single and masked, in one map of the application
 * context behind one mutex. picture adds the extension and goes to pictureFile, which reads and
 * converts; maskedPictureFile gets both halves there and joins them with
 * CanvasIconClass::applyMask. Keys hold no folder, so after the folder changes, clear must run
 * before kept names are read afresh.
 */
#include "controls/canvas/ResourcePictures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include "base/AppContext.h"
#include "controls/canvas/CanvasIconClass.h"

namespace controls {

namespace {
// The pictures read so far, kept in the application context.
struct PictureCache : base::ContextPart {
  QMutex mutex;
  QHash<QString, QImage> pictures;
};
PictureCache& pictureCache() { return base::AppContext::current().part<PictureCache>(); }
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
      // Grey becomes opacity in place of any alpha the file had: 64 gives 191. The colour stays.
      line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), 255 - g);
    }
  }
  return out;
}

QImage ResourcePictures::picture(const QString& name) { return pictureFile(name + QStringLiteral(".png")); }

QImage ResourcePictures::pictureFile(const QString& fileName) {
  // Only a plain name of the folder: nothing outside it is read.
  if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\')) ||
      fileName.startsWith(QLatin1String("..")))
    return QImage();
  PictureCache& cache = pictureCache();
  QMutexLocker lock(&cache.mutex);
  auto it = cache.pictures.constFind(fileName);
  // QImage shares its pixels until one side writes, so a caller's change to the result does not
  // reach the kept picture.
  if (it != cache.pictures.constEnd()) return *it;
  QImage image(QDir(folder()).absoluteFilePath(fileName));
  if (image.isNull()) return QImage();
  // Only shadow pieces trade grey for opacity, RightShadowStrip_Big.png for one; other pictures
  // keep their own alpha.
  image = isShadowPiece(QFileInfo(fileName).completeBaseName()) ? greyToMasked(image)
                                                                : image.convertToFormat(QImage::Format_ARGB32);
  cache.pictures.insert(fileName, image);
  return image;
}

QImage ResourcePictures::maskedPictureFile(const QString& fileName, const QString& maskFileName) {
  const QString key = fileName + QLatin1Char('\n') + maskFileName;
  PictureCache& cache = pictureCache();
  {
    // The lock has to end with this block: pictureFile takes the same mutex, which is not
    // recursive, and would wait for ever.
    QMutexLocker lock(&cache.mutex);
    auto it = cache.pictures.constFind(key);
    if (it != cache.pictures.constEnd()) return *it;
  }
  const QImage picture = pictureFile(fileName);
  if (picture.isNull()) return picture;
  const QImage mask = pictureFile(maskFileName);
  if (mask.isNull()) return picture;
  const QImage masked = CanvasIconClass::applyMask(picture, mask);
  QMutexLocker lock(&cache.mutex);
  // Two threads may both get here for one pair; the second insert just replaces an equal picture.
  cache.pictures.insert(key, masked);
  return masked;
}

void ResourcePictures::clear() {
  PictureCache& cache = pictureCache();
  QMutexLocker lock(&cache.mutex);
  cache.pictures.clear();
}

}  // namespace controls
