#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/files/CheckedSaveFile.h"
#include "platform/files/FileNameLimit.h"

using platform::FileNameBytes;
using platform::FitFileName;

namespace {

// A name of exactly `bytes` bytes: the stem repeated, then the extension.
QString nameOf(int bytes, const QString& unit, const QString& extension = QStringLiteral(".tfdd")) {
  QString name;
  while (FileNameBytes(name + unit + extension) <= bytes) name += unit;
  while (FileNameBytes(name + extension) < bytes) name += QLatin1Char('x');
  return name + extension;
}

}  // namespace

TEST(FitFileName, ShortNamesStayAndLongOnesFitWithTheirExtension) {
  struct Case {
    const char* what;
    QString name;
    int reserved;
  };
  const Case cases[] = {
      {"plain", nameOf(250, QStringLiteral("Book ")), 25},
      // Two-byte and four-byte characters (a surrogate pair) are never split.
      {"accents", nameOf(250, QStringLiteral("é")), 12},
      {"pairs", nameOf(254, QString::fromUtf8("\xF0\x9F\x93\x96")), 25},
      {"no extension", nameOf(255, QStringLiteral("a"), QString()), 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_GT(FileNameBytes(c.name) + c.reserved, platform::kFileNameMaxBytes);
    const QString fitted = FitFileName(c.name, c.reserved);
    EXPECT_LE(FileNameBytes(fitted) + c.reserved, platform::kFileNameMaxBytes);
    EXPECT_GT(FileNameBytes(fitted) + c.reserved, platform::kFileNameMaxBytes - 4);
    const qsizetype dot = c.name.lastIndexOf(QLatin1Char('.'));
    EXPECT_TRUE(fitted.endsWith(dot < 0 ? QString() : c.name.mid(dot))) << fitted.toStdString();
    EXPECT_TRUE(c.name.startsWith(fitted.left(fitted.indexOf(QLatin1Char('~')))));
    EXPECT_FALSE(fitted.contains(QChar::ReplacementCharacter));
    EXPECT_EQ(FitFileName(c.name, c.reserved), fitted);  // always the same
  }
  EXPECT_EQ(FitFileName(QStringLiteral("Book.tfdd"), 25), QStringLiteral("Book.tfdd"));
  const QString exact = nameOf(230, QStringLiteral("b"));
  EXPECT_EQ(FitFileName(exact, 25), exact);
  // Names that differ only past the cut stay apart.
  const QString a = nameOf(250, QStringLiteral("x"), QStringLiteral("a.tfdd"));
  const QString b = nameOf(250, QStringLiteral("x"), QStringLiteral("b.tfdd"));
  EXPECT_NE(FitFileName(a, 25), FitFileName(b, 25));
}

// A file of a long legal name is written through a temporary name that
// stays within the limit; a file it replaces keeps its permissions, a new
// one gets those the umask leaves.
TEST(CheckedSaveFile, WritesLongNamesAndKeepsTheReplacedFilesPermissions) {
  QTemporaryDir folder;
  const QString target = folder.filePath(nameOf(255, QStringLiteral("Output "), QStringLiteral(".pdf")));
  const mode_t mask = ::umask(022);
  {
    platform::CheckedSaveFile file(target);
    ASSERT_TRUE(file.open()) << file.errorString().toStdString();
    ASSERT_TRUE(file.write(QByteArrayLiteral("first")));
    ASSERT_TRUE(file.commit()) << file.errorString().toStdString();
  }
  EXPECT_EQ(QFileInfo(target).permissions() & 0x7777, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                                          QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther);
  ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser));
  {
    platform::CheckedSaveFile file(target);
    ASSERT_TRUE(file.open());
    ASSERT_TRUE(file.write(QByteArrayLiteral("second")));
    // Until the commit the old file stays as it was.
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArrayLiteral("first"));
    ASSERT_TRUE(file.commit());
  }
  ::umask(mask);
  QFile now(target);
  ASSERT_TRUE(now.open(QIODevice::ReadOnly));
  EXPECT_EQ(now.readAll(), QByteArrayLiteral("second"));
  EXPECT_EQ(QFileInfo(target).permissions() & 0x7777,
            QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);

  // A cancelled file leaves the target and no temporary file.
  {
    platform::CheckedSaveFile file(target);
    ASSERT_TRUE(file.open());
    ASSERT_TRUE(file.write(QByteArrayLiteral("third")));
  }
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(target).fileName()});
}
