/*
 * Checks how resource files are found, read and cached, and how a default font is picked from the
 * installed ones. The cache keeps only successful reads and belongs to one folder, so the tests
 * delete, add and move files between calls to tell a cached answer from a fresh one. The folder
 * itself comes from an environment variable or, failing that, from a path relative to the
 * executable.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QTemporaryDir>

#include "settings/DefaultFont.h"
#include "settings/ProjectFiles.h"
#include "settings/Store.h"

using namespace settings;

namespace {

// The assertion leaves only this helper, not the calling test. The file is closed on return, so
// its bytes can be read at once.
void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

}  // namespace

TEST(ProjectFiles, ReadOnceKeptAndMissingFilesRetried) {
  QTemporaryDir dir;
  ProjectFiles files;
  files.setResourceFolder(dir.path());
  writeFile(dir.filePath("TileMarkPDF.pdf"), "%PDF-tile");

  EXPECT_EQ(files.TileMarkPDF(), QByteArray("%PDF-tile"));
  QFile::remove(dir.filePath("TileMarkPDF.pdf"));
  EXPECT_EQ(files.TileMarkPDF(), QByteArray("%PDF-tile"));  // kept from the first read

  // Missing on the first call, present on the next: it is read then.
  EXPECT_EQ(files.paginationresources(), QByteArray());
  // The content comes back just as it lies in the file; this getter decodes nothing.
  writeFile(dir.filePath("paginationresources.text"), "MQkyCTM=");
  EXPECT_EQ(files.paginationresources(), QByteArray("MQkyCTM="));

  writeFile(dir.filePath("AdobeRGB1998.icc"), "profile");
  // Profile takes the bare name and adds the .icc ending itself.
  EXPECT_EQ(files.Profile("AdobeRGB1998"), QByteArray("profile"));
  writeFile(dir.filePath("Quirebind User Guide.pdf"), "guide");
  EXPECT_EQ(files.reader()("Quirebind User Guide.pdf"), QByteArray("guide"));

  // Nothing outside the folder is read.
  writeFile(dir.filePath("outside.txt"), "secret");
  QDir(dir.path()).mkdir("inner");
  // With inner as the folder, ../outside.txt names a file that does exist, so an empty answer
  // means it was refused, not that it was missing.
  files.setResourceFolder(dir.filePath("inner"));
  for (const char* name : {"../outside.txt", "..", "/etc/passwd", "sub\\..\\x", ""}) {
    EXPECT_EQ(files.file(QLatin1String(name)), QByteArray()) << name;
  }
  // A new folder forgets what was read from the old one.
  EXPECT_EQ(files.TileMarkPDF(), QByteArray());
}

TEST(ProjectFiles, FolderFromTheEnvironmentOrBesideTheExecutable) {
  // The variable belongs to the whole process and other tests read it, so its value is kept here
  // and put back below.
  const QByteArray saved = qgetenv("QB_RESOURCE_DIR");
  qputenv("QB_RESOURCE_DIR", "/some/resources");
  EXPECT_EQ(ProjectFiles::defaultResourceFolder(), QStringLiteral("/some/resources"));
  qunsetenv("QB_RESOURCE_DIR");
  const QString beside = QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/quirebind");
  EXPECT_EQ(ProjectFiles::defaultResourceFolder(), beside);
  ProjectFiles files;
  EXPECT_EQ(files.resourceFolder(), beside);
  qputenv("QB_RESOURCE_DIR", saved);

  // The build puts the shipped lists into that folder.
  ScopedStore store;
  EXPECT_FALSE(store->projectFiles.FontResources().isEmpty());
}

TEST(DefaultFont, FallsBackToAFreeInstalledFont) {
  struct Case {
    QStringList installed;
    const char* system;
    const char* chosen;
  };
  // The rows fix the order of preference: Verdana, Arial, DejaVu Sans, Liberation Sans, then the
  // system font. Names match in any letter case, and the answer has the preferred spelling, so an
  // installed "arial" gives "Arial".
  const Case cases[] = {
      {{"Arial", "Verdana", "DejaVu Sans"}, "X", "Verdana"},
      {{"arial", "DejaVu Sans"}, "X", "Arial"},
      {{"Liberation Sans", "DejaVu Sans"}, "X", "DejaVu Sans"},
      {{"Liberation Sans"}, "X", "Liberation Sans"},
      {{"Noto Sans"}, "Noto Sans", "Noto Sans"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseDefaultFontName(c.installed, QLatin1String(c.system)), QLatin1String(c.chosen));
  }
  const QString found = FindDefaultFontName();
  EXPECT_FALSE(found.isEmpty());
  EXPECT_TRUE(QFontDatabase::families().contains(found)) << found.toStdString();
}
