#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QRegularExpression>

#include "controls/canvas/ResourcePictures.h"

namespace {

// Every picture the program asks for by a name written in its source: a
// quoted file name ending in .png or .bmp, or a name handed to
// ResourcePictures::picture, which adds ".png". Each name maps to the first
// source file that names it.
QMap<QString, QString> picturesNamedInTheSource() {
  QMap<QString, QString> names;
  const QRegularExpression fileName(QStringLiteral(R"re("([^"\n%]+\.(?:png|bmp))")re"));
  const QRegularExpression byName(QStringLiteral(R"re(ResourcePictures::picture\(\s*QStringLiteral\("([^"\n]+)"\))re"));
  const QString root = QStringLiteral(QB_SOURCE_DIR "/src");
  QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) continue;
    const QString text = QString::fromUtf8(f.readAll());
    const QString where = QDir(root).relativeFilePath(path);
    for (const QRegularExpressionMatch& m : fileName.globalMatch(text)) names.insert(m.captured(1), where);
    for (const QRegularExpressionMatch& m : byName.globalMatch(text))
      names.insert(m.captured(1) + QStringLiteral(".png"), where);
  }
  return names;
}

// A picture named but not installed shows as nothing at all, with only a
// line in the log: the program looks unfinished exactly where it warns.
TEST(ShippedPictures, EveryPictureTheProgramNamesIsInstalledAndReadable) {
  const QMap<QString, QString> names = picturesNamedInTheSource();
  // The scan itself must see the pictures it is known to use.
  ASSERT_TRUE(names.contains(QStringLiteral("warning_icons_red.png")));
  ASSERT_TRUE(names.contains(QStringLiteral("Filemodified_big_Red.png")));
  const QDir installed(controls::ResourcePictures::folder());
  for (auto it = names.cbegin(); it != names.cend(); ++it) {
    SCOPED_TRACE(it.value().toStdString());
    const QString file = installed.filePath(it.key());
    EXPECT_TRUE(QFileInfo(file).isFile()) << it.key().toStdString() << " is not installed";
    if (QFileInfo(file).isFile()) {
      EXPECT_FALSE(QImage(file).isNull()) << it.key().toStdString() << " is not a readable picture";
    }
  }
}

}  // namespace
