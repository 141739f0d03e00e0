#include "services/JobFileCopy.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/Log.h"
#include "platform/files/EntryLock.h"
#include "platform/files/FileNameLimit.h"
#include "settings/Store.h"

namespace services {

namespace {

struct Connection {
  sqlite3* db = nullptr;
  ~Connection() {
    if (db) sqlite3_close_v2(db);
  }
  bool open(const QString& path, int flags, QString* error) {
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
      if (error)
        *error = QStringLiteral("%1: %2").arg(
            path, db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc)));
      return false;
    }
    sqlite3_extended_result_codes(db, 1);
    return true;
  }
  QString message() const { return QString::fromUtf8(sqlite3_errmsg(db)); }
};

bool exec(sqlite3* db, const char* sql, QString* error) {
  char* msg = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) == SQLITE_OK) return true;
  if (error) *error = QString::fromUtf8(msg ? msg : sqlite3_errmsg(db));
  sqlite3_free(msg);
  return false;
}

bool quickCheck(sqlite3* db, QString* error) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr) != SQLITE_OK) {
    if (error) *error = QString::fromUtf8(sqlite3_errmsg(db));
    return false;
  }
  bool ok = false;
  if (sqlite3_step(stmt) == SQLITE_ROW) {
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    ok = text && std::strcmp(text, "ok") == 0;
    if (!ok && error) *error = QStringLiteral("the copy is damaged: ") + QString::fromUtf8(text ? text : "");
  } else if (error) {
    *error = QString::fromUtf8(sqlite3_errmsg(db));
  }
  sqlite3_finalize(stmt);
  return ok;
}

bool syncPath(const QString& path, bool directory) {
  const int fd = ::open(QFile::encodeName(path).constData(), directory ? O_RDONLY | O_DIRECTORY : O_RDWR);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

const QString kTemporarySuffix = QStringLiteral(".saving");
const QString kNoteSuffix = QStringLiteral(".note");

// The room a temporary name leaves for the target's name: the leading dot,
// the dot and up to eight hex digits of the random number, ".saving", and
// the "-journal" that SQLite puts beside the copy while it writes it.
constexpr int kTemporaryNameExtraBytes = 1 + 1 + 8 + 7 + 8;

// The target's name as temporary names beside it carry it: a long one is
// shortened, always the same way, so that every temporary name stays within
// the file system's limit.
QString targetPartOf(const QString& targetName) { return platform::FitFileName(targetName, kTemporaryNameExtraBytes); }

// "." + the target's name + "." + a random hex number + ".saving"
QString temporaryPathBeside(const QString& target) {
  const QFileInfo info(target);
  return info.absoluteDir().filePath(QStringLiteral(".") + targetPartOf(info.fileName()) + QStringLiteral(".") +
                                     QString::number(QRandomGenerator::global()->generate(), 16) + kTemporarySuffix);
}

// Whether a file name is one temporaryPathBeside makes, for that target's
// name when one is given.
bool isTemporaryName(const QString& name, const QString& targetName = QString()) {
  if (!name.startsWith(QLatin1Char('.')) || !name.endsWith(kTemporarySuffix)) return false;
  const QString middle = name.mid(1, name.size() - 1 - kTemporarySuffix.size());
  const qsizetype dot = middle.lastIndexOf(QLatin1Char('.'));
  if (dot <= 0 || dot == middle.size() - 1) return false;
  if (!targetName.isEmpty() && middle.left(dot) != targetPartOf(targetName)) return false;
  const QStringView hex = QStringView(middle).mid(dot + 1);
  if (hex.size() > 8) return false;
  for (const QChar c : hex)
    if (!c.isDigit() && (c < QLatin1Char('a') || c > QLatin1Char('f'))) return false;
  return true;
}

const char* const kSidecars[] = {"-journal", "-wal", "-shm"};

// The journals go before the copy: a program ended in between leaves the
// copy, which is found again by its name, rather than a journal of nothing.
void removeTemporary(const QString& path) {
  for (const char* sidecar : kSidecars) QFile::remove(path + QLatin1String(sidecar));
  QFile::remove(path);
}

// The temporary copy a journal's name belongs to, or nothing when the name
// is no journal's.
QString copyOfSidecar(const QString& name) {
  for (const char* sidecar : kSidecars)
    if (name.endsWith(QLatin1String(sidecar))) return name.left(name.size() - qsizetype(std::strlen(sidecar)));
  return QString();
}

// Removes a temporary copy and its journals unless a live copy, in this
// program or another, still writes it.
bool removeUnlessInUse(const QString& path) {
  const platform::EntryLock unused = platform::EntryLock::leftover(path, platform::EntryLock::Kind::File);
  if (!unused.held()) {
    base::Log::write(QStringLiteral("Kept the copy being written: ") + path);
    return false;
  }
  removeTemporary(path);
  base::Log::write(QStringLiteral("Removed the unfinished copy ") + path);
  return true;
}

// Makes the temporary copy's file, locked as long as the copy runs, under a
// name of its own beside the target.
platform::EntryLock makeTemporaryBeside(const QString& target, QString* made, int* error) {
  for (int attempt = 0; attempt < 16; ++attempt) {
    const QString path = temporaryPathBeside(target);
    errno = 0;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    *error = errno;
    if (fd < 0) {
      if (*error == EEXIST) continue;
      return platform::EntryLock();
    }
    platform::EntryLock lock = platform::EntryLock::made(fd, path);
    if (!lock.held()) continue;
    *made = path;
    return lock;
  }
  if (*error == 0) *error = EEXIST;
  return platform::EntryLock();
}

QString notesFolder() {
  const settings::Store* store = settings::Store::currentOrNull();
  return store ? store->folders.TempFolder : QString();
}

// Names the temporary file in the notes folder while the copy runs, so that
// a start after a crash finds it wherever the target was.
class CopyNote {
 public:
  explicit CopyNote(const QString& temporary) {
    const QString folder = notesFolder();
    if (folder.isEmpty() || !QFileInfo(folder).isDir() || IsSameFile(QFileInfo(temporary).absolutePath(), folder))
      return;
    path_ = QDir(folder).filePath(QFileInfo(temporary).fileName() + kNoteSuffix);
    QFile note(path_);
    if (!note.open(QIODevice::WriteOnly) || note.write(temporary.toUtf8()) < 0) path_.clear();
  }
  ~CopyNote() {
    if (!path_.isEmpty()) QFile::remove(path_);
  }
  CopyNote(const CopyNote&) = delete;
  CopyNote& operator=(const CopyNote&) = delete;

 private:
  QString path_;
};

bool isNoRoomErrno(int code) { return code == ENOSPC || code == EDQUOT; }
bool isFull(int code) { return (code & 0xff) == SQLITE_FULL; }
// Whether the last failure on the connection was for want of room.
bool noRoom(sqlite3* db) {
  return db && (isFull(sqlite3_extended_errcode(db)) || isNoRoomErrno(sqlite3_system_errno(db)));
}

bool fail(QString* error, const QString& text) {
  if (error) *error = text;
  base::Log::write(QStringLiteral("Job copy failed: ") + text);
  return false;
}

// The copy that replaces `target` takes its permissions, then its owner and
// group, or its group alone where this user may not give the file away.
// Done on the complete copy: a write-protected one could not be written.
void takePermissionsOf(const QString& target, const QString& copy) {
  struct stat existing {};
  const QByteArray from = QFile::encodeName(target);
  if (::stat(from.constData(), &existing) != 0) return;
  const QByteArray to = QFile::encodeName(copy);
  if (::chown(to.constData(), existing.st_uid, existing.st_gid) != 0 &&
      ::chown(to.constData(), uid_t(-1), existing.st_gid) != 0)
    base::Log::write(QStringLiteral("The group of %1 could not be kept: %2")
                         .arg(target, QString::fromLocal8Bit(std::strerror(errno))));
  // After the owner: a change of owner may clear the set-id bits.
  if (::chmod(to.constData(), existing.st_mode & 07777) != 0)
    base::Log::write(QStringLiteral("The permissions of %1 could not be kept: %2")
                         .arg(target, QString::fromLocal8Bit(std::strerror(errno))));
}

// Pages copied at a time when the copy is watched: about a megabyte of a
// job's usual pages, so that a long copy reports often and stops soon.
constexpr int kPagesPerStep = 256;

}  // namespace

void RemoveStaleCopies(const QString& target) {
  const QFileInfo info(target);
  const QDir folder = info.absoluteDir();
  const QStringList names = folder.entryList(QStringList{QStringLiteral(".*") + kTemporarySuffix + QLatin1Char('*')},
                                             QDir::Files | QDir::Hidden | QDir::System);
  for (const QString& name : names) {
    if (isTemporaryName(name, info.fileName())) {
      removeUnlessInUse(folder.filePath(name));
      continue;
    }
    // A journal whose copy is gone: a live copy's journal never outlives
    // its copy, which goes last.
    const QString copy = copyOfSidecar(name);
    if (copy.isEmpty() || !isTemporaryName(copy, info.fileName()) || names.contains(copy)) continue;
    QFile::remove(folder.filePath(name));
    base::Log::write(QStringLiteral("Removed the journal of an unfinished copy ") + folder.filePath(name));
  }
}

void RemoveUnfinishedCopies(const QString& folder) {
  if (folder.isEmpty()) return;
  const QDir notes(folder);
  const QStringList names = notes.entryList(QStringList{QLatin1Char('*') + kTemporarySuffix + kNoteSuffix},
                                            QDir::Files | QDir::Hidden | QDir::System);
  for (const QString& name : names) {
    QFile note(notes.filePath(name));
    QString temporary;
    if (note.open(QIODevice::ReadOnly)) temporary = QString::fromUtf8(note.readAll());
    note.close();
    // Only a file the note's own name speaks of, named as this program names
    // its temporary copies, is removed; a copy still being written keeps its
    // note.
    const QFileInfo info(temporary);
    if (temporary.isEmpty() || !info.isAbsolute() || info.fileName() + kNoteSuffix != name ||
        !isTemporaryName(info.fileName())) {
      QFile::remove(notes.filePath(name));
      continue;
    }
    if (!info.exists()) {
      removeTemporary(temporary);
      QFile::remove(notes.filePath(name));
    } else if (removeUnlessInUse(temporary)) {
      QFile::remove(notes.filePath(name));
    }
  }
}

bool IsSameFile(const QString& a, const QString& b) {
  const QFileInfo ia(a), ib(b);
  if (ia.exists() && ib.exists()) return ia.canonicalFilePath() == ib.canonicalFilePath();
  return QDir::cleanPath(ia.absoluteFilePath()) == QDir::cleanPath(ib.absoluteFilePath());
}

bool CopyJobDatabase(const QString& source, const QString& target, QString* error, bool* diskFull) {
  return CopyJobDatabase(source, target, nullptr, false, error, diskFull);
}

bool CopyJobDatabase(const QString& source, const QString& target,
                     const std::function<bool(sqlite3* db, QString* error)>& prepare, bool vacuum, QString* error,
                     bool* diskFull) {
  JobCopyOptions options;
  options.prepare = prepare;
  options.vacuum = vacuum;
  return CopyJobDatabase(source, target, options, error, diskFull);
}

bool CopyJobDatabase(const QString& source, const QString& target, const JobCopyOptions& options, QString* error,
                     bool* diskFull) {
  const auto& prepare = options.prepare;
  const bool vacuum = options.vacuum;
  bool noRoomSeen = false;
  if (!diskFull) diskFull = &noRoomSeen;
  *diskFull = false;
  if (source.isEmpty() || target.isEmpty()) return fail(error, QStringLiteral("no file to copy"));
  if (!QFileInfo::exists(source)) return fail(error, source + QStringLiteral(" does not exist"));
  const QFileInfo targetInfo(target);
  if (!targetInfo.absoluteDir().exists())
    return fail(error, targetInfo.absolutePath() + QStringLiteral(" does not exist"));

  RemoveStaleCopies(target);
  QString temp;
  int madeError = 0;
  // Held until the copy is in place or gone; SQLite's connections close
  // first.
  const platform::EntryLock inUse = makeTemporaryBeside(target, &temp, &madeError);
  if (!inUse.held()) {
    *diskFull = isNoRoomErrno(madeError);
    return fail(error, target + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(madeError)));
  }
  const CopyNote note(temp);
  QString why;
  {
    Connection from, to;
    if (!from.open(source, SQLITE_OPEN_READONLY, &why)) {
      removeTemporary(temp);
      return fail(error, why);
    }
    if (!to.open(temp, SQLITE_OPEN_READWRITE, &why)) {
      removeTemporary(temp);
      return fail(error, why);
    }
    sqlite3_backup* backup = sqlite3_backup_init(to.db, "main", from.db, "main");
    if (!backup) {
      why = to.message();
      sqlite3_close_v2(to.db);
      to.db = nullptr;
      removeTemporary(temp);
      return fail(error, target + QStringLiteral(": ") + why);
    }
    int step = SQLITE_OK;
    bool stopped = false;
    if (!options.progress) {
      step = sqlite3_backup_step(backup, -1);
    } else {
      sqlite3_stmt* size = nullptr;
      qint64 pageBytes = 4096;
      if (sqlite3_prepare_v2(from.db, "PRAGMA page_size", -1, &size, nullptr) == SQLITE_OK &&
          sqlite3_step(size) == SQLITE_ROW)
        pageBytes = std::max<qint64>(1, sqlite3_column_int64(size, 0));
      sqlite3_finalize(size);
      while (step == SQLITE_OK) {
        step = sqlite3_backup_step(backup, kPagesPerStep);
        if (step != SQLITE_OK && step != SQLITE_DONE) break;
        const qint64 pages = sqlite3_backup_pagecount(backup);
        if (!options.progress((pages - sqlite3_backup_remaining(backup)) * pageBytes, pages * pageBytes)) {
          stopped = true;
          break;
        }
      }
    }
    const int finish = sqlite3_backup_finish(backup);
    bool ok = !stopped && step == SQLITE_DONE && finish == SQLITE_OK;
    if (stopped) {
      why = QStringLiteral("the copy was cancelled");
    } else if (!ok) {
      why = QString::fromUtf8(sqlite3_errstr(step != SQLITE_DONE ? step : finish));
      *diskFull = isFull(step) || isFull(finish) || noRoom(to.db);
    }
    // The copy is a plain rollback-journal file whatever mode the work copy used.
    if (ok) ok = exec(to.db, "PRAGMA journal_mode=DELETE", &why);
    if (ok && prepare) ok = prepare(to.db, &why);
    if (ok && vacuum) ok = exec(to.db, "VACUUM", &why);
    if (ok) ok = quickCheck(to.db, &why);
    if (!ok) {
      *diskFull = *diskFull || noRoom(to.db);
      sqlite3_close_v2(to.db);
      to.db = nullptr;
      removeTemporary(temp);
      return fail(error, target + QStringLiteral(": ") + why);
    }
    if (sqlite3_close_v2(to.db) != SQLITE_OK) {
      to.db = nullptr;
      removeTemporary(temp);
      return fail(error, target + QStringLiteral(": the copy could not be closed"));
    }
    to.db = nullptr;
  }

  if (!syncPath(temp, false)) {
    *diskFull = isNoRoomErrno(errno);
    removeTemporary(temp);
    return fail(error, target + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)));
  }
  takePermissionsOf(target, temp);
  const qint64 size = QFileInfo(temp).size();
  if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0) {
    *diskFull = isNoRoomErrno(errno);
    const QString reason = QString::fromLocal8Bit(std::strerror(errno));
    removeTemporary(temp);
    return fail(error, target + QStringLiteral(": ") + reason);
  }
  // Journal files left beside the old file describe the old content; beside
  // the new one SQLite would replay them into it.
  for (const char* suffix : {"-journal", "-wal", "-shm"}) QFile::remove(target + QLatin1String(suffix));
  syncPath(targetInfo.absolutePath(), true);

  // Read back what is now under the target's name.
  Connection check;
  if (QFileInfo(target).size() != size || !check.open(target, SQLITE_OPEN_READONLY, &why) ||
      !quickCheck(check.db, &why))
    return fail(error, target + QStringLiteral(": the saved file does not read back: ") + why);
  return true;
}

}  // namespace services
