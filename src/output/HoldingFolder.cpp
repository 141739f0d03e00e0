/*
 * Makes a randomly named directory in the output folder, locks it, and later deletes it with its
 * files. The constructor leaves either a path, set only once the lock is held, or an error text.
 * The destructor and removeLeftover share one deletion routine, and both run it under the folder's
 * lock. A process-wide count of refusals is checked before anything is made.
 */
#include "output/HoldingFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "base/Log.h"

namespace output {

namespace {

const QString kPrefix = QStringLiteral(".Quirebind form-");
constexpr int kRandomLetters = 6;

// A count rather than a flag, so refusals may overlap: with two alive, the end of one leaves the
// other in force.
std::atomic<int>& refusals() {
  static std::atomic<int> count{0};
  return count;
}

QString randomLetters() {
  static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  QString made;
  // sizeof counts the closing null too: 63 - 1 gives indexes 0 to 61.
  for (int i = 0; i < kRandomLetters; ++i)
    made += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))]);
  return made;
}

// The plain files in the folder, and then the folder itself: a run puts
// nothing else there, so a folder that holds anything else stays.
bool removeWithItsFiles(const QString& path) {
  const QDir folder(path);
  for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
    const QString file = folder.filePath(name);
    struct stat entry {};
    // lstat does not follow a symbolic link, so a link is left alone, and rmdir below then fails
    // on the folder that still holds it.
    if (::lstat(QFile::encodeName(file).constData(), &entry) == 0 && S_ISREG(entry.st_mode))
      ::unlink(QFile::encodeName(file).constData());
  }
  return ::rmdir(QFile::encodeName(path).constData()) == 0;
}

}  // namespace

HoldingFolder::HoldingFolder(const QString& outputFolder) {
  if (refusals() > 0) {
    error_ = QString::fromLocal8Bit(std::strerror(EACCES));
    return;
  }
  const QDir output(outputFolder);
  int error = 0;
  // A name already taken or a lock not won uses up an attempt; other errors end the loop at once.
  for (int attempt = 0; attempt < 16; ++attempt) {
    const QString path = output.filePath(kPrefix + randomLetters());
    const QByteArray name = QFile::encodeName(path);
    errno = 0;
    if (::mkdir(name.constData(), 0700) != 0) {
      error = errno;
      if (error == EEXIST) continue;
      break;
    }
    // A folder that another run took for a leftover in the instant before it
    // was locked is gone: another is made.
    const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
      // Kept before rmdir, which may change errno.
      error = errno;
      ::rmdir(name.constData());
      break;
    }
    platform::EntryLock lock = platform::EntryLock::made(fd, path);
    if (!lock.held()) continue;
    path_ = path;
    lock_ = std::move(lock);
    return;
  }
  // The error is still 0 when every attempt made its folder but none got the lock; EEXIST then
  // keeps the text from reading as success.
  error_ = QString::fromLocal8Bit(std::strerror(error != 0 ? error : EEXIST));
}

HoldingFolder::~HoldingFolder() {
  if (path_.isEmpty()) return;
  // Removed while still locked: no other run takes it for a leftover half-way.
  if (!removeWithItsFiles(path_)) base::Log::write(QStringLiteral("Could not remove the holding folder ") + path_);
  lock_.release();
}

bool HoldingFolder::isHoldingFolderName(const QString& name) {
  // Repeats kPrefix and kRandomLetters by hand: a change to either must be made here too.
  static const QRegularExpression pattern(QStringLiteral("^\\.Quirebind form-[A-Za-z0-9]{6}$"));
  return pattern.match(name).hasMatch();
}

bool HoldingFolder::removeLeftover(const QString& path) {
  const platform::EntryLock unused = platform::EntryLock::leftover(path, platform::EntryLock::Kind::Folder);
  if (!unused.held()) return false;
  const bool removed = removeWithItsFiles(path);
  base::Log::write((removed ? QStringLiteral("Removed the holding folder of a run that was ended: ")
                            : QStringLiteral("Could not remove the holding folder of a run that was ended: ")) +
                   path);
  return removed;
}

HoldingFolder::ScopedRefusal::ScopedRefusal() { ++refusals(); }
HoldingFolder::ScopedRefusal::~ScopedRefusal() { --refusals(); }

}  // namespace output
