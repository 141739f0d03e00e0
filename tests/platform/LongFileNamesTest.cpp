#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <stdexcept>

#include "platform/files/CheckedSaveFile.h"
#include "platform/files/EntryLock.h"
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

  // A read-only file of another group stays read-only and in its group: any
  // group for the superuser, else another of this user's when there is one.
  gid_t group = ::getegid();
  if (::geteuid() == 0) {
    group = 4242;
  } else {
    gid_t groups[64];
    const int count = ::getgroups(64, groups);
    for (int i = 0; i < count; ++i)
      if (groups[i] != ::getegid()) group = groups[i];
  }
  const QByteArray path = QFile::encodeName(target);
  ASSERT_EQ(::chown(path.constData(), uid_t(-1), group), 0);
  ASSERT_EQ(::chmod(path.constData(), 0440), 0);
  {
    platform::CheckedSaveFile file(target);
    ASSERT_TRUE(file.open());
    ASSERT_TRUE(file.write(QByteArrayLiteral("fourth")));
    ASSERT_TRUE(file.commit()) << file.errorString().toStdString();
  }
  struct stat st {};
  ASSERT_EQ(::stat(path.constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0440u);
  EXPECT_EQ(st.st_gid, group);
  ASSERT_EQ(::chmod(path.constData(), 0600), 0);

  // A cancelled file leaves the target and no temporary file.
  {
    platform::CheckedSaveFile file(target);
    ASSERT_TRUE(file.open());
    ASSERT_TRUE(file.write(QByteArrayLiteral("third")));
  }
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(target).fileName()});
}

// Files left to a batch stay out of sight, their targets as they were, until
// the batch puts them into place; the ones dropped from it never appear, and
// a file that cannot be put into place is told and leaves no temporary file.
TEST(CheckedSaveFile, ABatchPutsItsFilesIntoPlaceTogetherOrDropsThem) {
  QTemporaryDir folder;
  const auto contents = [](const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
  };
  const auto save = [](const QString& target, const QByteArray& bytes, platform::SaveBatch& batch) {
    platform::CheckedSaveFile file(target);
    return file.open() && file.write(bytes) && file.commitInto(batch);
  };
  const QString front = folder.filePath(QStringLiteral("Job form 1 (Front).pdf"));
  const QString back = folder.filePath(QStringLiteral("Job form 1 (Back).pdf"));
  const QString dropped = folder.filePath(QStringLiteral("Job form 2 (Front).pdf"));
  {
    QFile earlier(back);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier run");
  }
  const QString blocked = folder.filePath(QStringLiteral("Job form 3 (Front).pdf"));
  {
    platform::SaveBatch batch;
    ASSERT_TRUE(save(front, "front", batch));
    ASSERT_TRUE(save(back, "back", batch));
    EXPECT_EQ(batch.size(), 2);
    EXPECT_FALSE(QFileInfo::exists(front));
    EXPECT_EQ(contents(back), QByteArray("earlier run"));
    ASSERT_TRUE(save(dropped, "dropped", batch));
    batch.cancelFrom(2);
    EXPECT_EQ(batch.size(), 2);
    EXPECT_TRUE(batch.commit().empty());
    EXPECT_EQ(batch.size(), 0);
    EXPECT_EQ(contents(front), QByteArray("front"));
    EXPECT_EQ(contents(back), QByteArray("back"));
    EXPECT_FALSE(QFileInfo::exists(dropped));

    // A folder in the target's place refuses the rename.
    ASSERT_TRUE(save(blocked, "blocked", batch));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QFileInfo(blocked).fileName()));
    const std::vector<platform::SaveBatch::Failure> failed = batch.commit();
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].target, blocked);
    EXPECT_FALSE(failed[0].error.isEmpty());
    // What a batch still holds when it goes is dropped with it.
    ASSERT_TRUE(save(folder.filePath(QStringLiteral("Job form 4 (Front).pdf")), "left", batch));
  }
  QStringList files = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
  files.sort();
  EXPECT_EQ(files, (QStringList{QFileInfo(back).fileName(), QFileInfo(front).fileName()}));
}

// A disk that fills only as the data reaches it fails the sync, not a
// write: the file, on its own or in a batch of output files, stays out of
// place with its temporary file gone, and the failure is told as a full disk.
TEST(CheckedSaveFile, AFailedSyncKeepsTheFileOutOfPlaceAndSaysTheDiskIsFull) {
  QTemporaryDir folder;
  const auto contents = [](const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
  };
  const QString earlier = folder.filePath(QStringLiteral("Job form 1 (Front).pdf"));
  const QString fresh = folder.filePath(QStringLiteral("Job form 1 (Back).pdf"));
  {
    QFile f(earlier);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("earlier run");
  }
  std::mutex seen;
  QStringList synced;
  const platform::CheckedSaveFile::ScopedSyncHook full([&](const QString& target) {
    const std::lock_guard<std::mutex> hold(seen);
    synced << target;
    return ENOSPC;
  });
  const QString noRoom = QString::fromLocal8Bit(std::strerror(ENOSPC));
  {
    platform::CheckedSaveFile file(earlier);
    ASSERT_TRUE(file.open());
    ASSERT_TRUE(file.write(QByteArrayLiteral("this run")));
    EXPECT_FALSE(file.commit());
    EXPECT_TRUE(file.failed());
    EXPECT_TRUE(file.diskFull());
    EXPECT_EQ(file.errorString(), noRoom);
  }
  EXPECT_EQ(synced, QStringList{earlier});
  {
    platform::SaveBatch batch;
    for (const QString& target : {earlier, fresh}) {
      platform::CheckedSaveFile file(target);
      ASSERT_TRUE(file.open() && file.write(QByteArrayLiteral("this run")) && file.commitInto(batch));
    }
    const std::vector<platform::SaveBatch::Failure> failed = batch.commit();
    ASSERT_EQ(failed.size(), 2u);
    for (const platform::SaveBatch::Failure& f : failed) {
      EXPECT_TRUE(f.diskFull) << f.target.toStdString();
      EXPECT_EQ(f.error, noRoom);
    }
  }
  synced.sort();
  EXPECT_EQ(synced, (QStringList{fresh, earlier, earlier}));
  EXPECT_EQ(contents(earlier), QByteArray("earlier run"));
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(earlier).fileName()});
}

// A sync that throws, on a batch's threads as on the caller's, fails its
// file like a sync the system refuses: the batch tells both files, the one
// already there keeps its contents, and no temporary file stays behind.
TEST(CheckedSaveFile, ASyncThatThrowsFailsItsFileInABatch) {
  QTemporaryDir folder;
  const QString earlier = folder.filePath(QStringLiteral("Job form 1 (Front).pdf"));
  const QString fresh = folder.filePath(QStringLiteral("Job form 1 (Back).pdf"));
  {
    QFile f(earlier);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("earlier run");
  }
  const platform::CheckedSaveFile::ScopedSyncHook throwing(
      [](const QString&) -> int { throw std::runtime_error("sync hook"); });
  platform::SaveBatch batch;
  for (const QString& target : {earlier, fresh}) {
    platform::CheckedSaveFile file(target);
    ASSERT_TRUE(file.open() && file.write(QByteArrayLiteral("this run")) && file.commitInto(batch));
  }
  const std::vector<platform::SaveBatch::Failure> failed = batch.commit();
  ASSERT_EQ(failed.size(), 2u);
  for (const platform::SaveBatch::Failure& f : failed) {
    EXPECT_FALSE(f.diskFull) << f.target.toStdString();
    EXPECT_EQ(f.error, QString::fromLocal8Bit(std::strerror(EIO)));
  }
  QFile kept(earlier);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), QByteArray("earlier run"));
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(earlier).fileName()});
}

// A file being written, and one complete and waiting in a batch, are held
// by a live run: neither is taken for a leftover. Once put into place or
// dropped, nothing of it is left to take.
TEST(CheckedSaveFile, ItsTemporaryFileIsNeverALeftoverWhileItIsWritten) {
  QTemporaryDir folder;
  const auto temporaries = [&folder] {
    QStringList found;
    for (const QString& name : QDir(folder.path()).entryList(QDir::Files | QDir::Hidden))
      if (!name.endsWith(QStringLiteral(".pdf"))) found << folder.filePath(name);
    return found;
  };
  const auto takenForALeftover = [](const QString& path) {
    return platform::EntryLock::leftover(path, platform::EntryLock::Kind::File).held();
  };
  platform::SaveBatch batch;
  {
    platform::CheckedSaveFile file(folder.filePath(QStringLiteral("Job form 1 (Front).pdf")));
    ASSERT_TRUE(file.open());
    ASSERT_TRUE(file.write(QByteArrayLiteral("front")));
    ASSERT_EQ(temporaries().size(), 1);
    EXPECT_FALSE(takenForALeftover(temporaries()[0]));
    ASSERT_TRUE(file.commitInto(batch));
  }
  ASSERT_EQ(temporaries().size(), 1);
  EXPECT_FALSE(takenForALeftover(temporaries()[0]));
  EXPECT_TRUE(batch.commit().empty());
  EXPECT_TRUE(temporaries().isEmpty());

  // The same name, left by a run that was ended, is one.
  const QString left = folder.filePath(QStringLiteral("Job form 1 (Front).pdf.Ab12Cd"));
  {
    QFile f(left);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  EXPECT_TRUE(takenForALeftover(left));
  // A folder of that name is no file, and a link is never followed.
  ASSERT_TRUE(QFile::link(left, folder.filePath(QStringLiteral("link.pdf.Ab12Cd"))));
  EXPECT_FALSE(takenForALeftover(folder.filePath(QStringLiteral("link.pdf.Ab12Cd"))));
  EXPECT_FALSE(platform::EntryLock::leftover(left, platform::EntryLock::Kind::Folder).held());
}
