/*
 * Decides from the file system whether a path may be used, and builds output names by string work
 * alone. The tests keep nothing, so an answer holds only for the moment of the call. Building a
 * name does not look whether a file already has it; a run passes the finished name to
 * OutputFolderProblem, as the tile run does with the one from SplitOutputPath.
 */
#include "utilities/UtilityFiles.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace utilities {

namespace {

bool endsWithNoCase(const QString& name, const char* suffix) {
  return name.endsWith(QLatin1String(suffix), Qt::CaseInsensitive);
}

// Without the clamp a path under four characters would come back whole, since left() takes a
// negative count as "everything". "scan.jpeg" gives "scan.", not "scan".
QString withoutLastFour(const QString& path) { return path.left(std::max<qsizetype>(0, path.size() - 4)); }

}  // namespace

bool IsUtilityPdfFile(const QString& path, bool requireWriteable) {
  const QFileInfo info(path);
  if (!info.exists() || info.isHidden() || info.isDir()) return false;
  if (!endsWithNoCase(info.fileName(), ".pdf")) return false;
  return !requireWriteable || IsWriteableFile(path);
}

bool IsaImageFile(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists() || info.isHidden() || info.isDir()) return false;
  const QString name = info.fileName();
  return endsWithNoCase(name, ".tiff") || endsWithNoCase(name, ".jpeg") || endsWithNoCase(name, ".jpg") ||
         endsWithNoCase(name, ".tif");
}

QString SplitOutputPath(const QString& source) { return withoutLastFour(source) + QStringLiteral(" Split.pdf"); }

QString RotatedOutputPath(const QString& source) { return withoutLastFour(source) + QStringLiteral(" Rotated.pdf"); }

QString CombinedOutputProposedName() { return QStringLiteral("Combined Output.pdf"); }

QString ImagePdfOutputPath(const QString& image) {
  const QFileInfo info(image);
  return info.dir().filePath(info.fileName() + QStringLiteral(".pdf"));
}

QString PdfImageOutputPath(const QString& pdf, int page, int pictureFormat) {
  // The number is formatted apart and then joined, so a "%1" in the path itself is not taken for a
  // placeholder.
  return pdf + QStringLiteral("-") + QStringLiteral("%1").arg(page, 3, 10, QLatin1Char('0')) +
         (pictureFormat == 1 ? QStringLiteral(".jpg") : QStringLiteral(".tiff"));
}

bool IsWriteableFolder(const QString& folder) {
  const QFileInfo info(folder);
  const QFileDevice::Permissions writeBits =
      QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
  // isWritable() asks for this account, the mask for anyone: 0755 leaves 0200 and passes the mask,
  // 0555 leaves 0 and fails.
  return !folder.isEmpty() && info.isDir() && info.isWritable() && (info.permissions() & writeBits);
}

bool IsWriteableFile(const QString& path) {
  const QFileInfo info(path);
  const QFileDevice::Permissions writeBits =
      QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
  return !path.isEmpty() && info.isFile() && info.isWritable() && (info.permissions() & writeBits);
}

std::optional<UserMessage> OutputFolderProblem(const QString& outputFile) {
  const QFileInfo target(outputFile);
  // An existing file of that name passes; only a folder in its place is refused.
  if (outputFile.isEmpty() || !IsWriteableFolder(target.absolutePath()) || target.isDir())
    return UserMessage{QStringLiteral("You don't have enough access privilege to the Folder"),
                       QStringLiteral("Please make sure you have enough access to the folder")};
  return std::nullopt;
}

QStringList FolderItemsLastFirst(const QString& folder, bool (*accept)(const QString&)) {
  const QDir dir(folder);
  QStringList items;
  // Hidden files are listed too, so leaving them out is up to `accept`.
  const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
  for (auto it = entries.rbegin(); it != entries.rend(); ++it)
    if (accept(it->filePath())) items << it->filePath();
  return items;
}

}  // namespace utilities
