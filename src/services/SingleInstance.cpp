/*
 * Lets one running program own a lock file and take over the files that later starts were given.
 * The lock's path also yields the socket name, so both sides find each other without further
 * settings. The holder listens there; a second start sends its list, waits for the answer and then
 * sends the go-ahead. Only that last step moves the files into received_, from where
 * takeHandedOver collects them after the handedOver signal.
 */
#include "services/SingleInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include "base/Log.h"
#include "settings/AppGlobals.h"
#include "settings/Store.h"

namespace services {

namespace {

const QByteArray kTag = QByteArrayLiteral("QBFILES1");
// The 8 bytes of kTag and a 4-byte length; both must change together with the tag.
constexpr int kHeaderBytes = 8 + 4;
// The running program's answer, and the second start's word that it has
// seen it: only then are the files taken, so that a start which gave up
// waiting (and said so) has its files not opened after all.
const QByteArray kAnswer = QByteArrayLiteral("OK");
const QByteArray kGoAhead = QByteArrayLiteral("GO");
// A sender gets this long to say what it has to say; then it is dropped.
constexpr int kSenderWaitMs = 10000;

}  // namespace

SingleInstanceLock::SingleInstanceLock()
    : SingleInstanceLock(
          settings::Store::current().folders.GetFolder(QStringLiteral("ApplicationSupportMasterFolderMainMaster"))) {}

SingleInstanceLock::SingleInstanceLock(const QString& folder)
    : path_(QDir(folder).filePath(settings::SingleInstanceName() + QStringLiteral(".lock"))) {
  // QLockFile does not create missing folders, so on a first start the lock could not be made
  // without this.
  QDir().mkpath(folder);
  lock_ = std::make_unique<QLockFile>(path_);
  // A holder is stale only when its process is gone, never by age: a
  // program that has run for days still holds its lock.
  lock_->setStaleLockTime(0);
}

SingleInstanceLock::~SingleInstanceLock() = default;

// False has two meanings, told apart by heldByAnother_: set, another process owns the lock and can
// take the files; clear, the lock file itself could not be made. The attempt does not wait. A lock
// already held is answered first, because QLockFile must not be locked twice by the same object.
bool SingleInstanceLock::tryLock() {
  heldByAnother_ = false;
  if (lock_->isLocked()) return true;
  if (lock_->tryLock(0)) return true;
  if (lock_->error() == QLockFile::LockFailedError) {
    heldByAnother_ = true;
    qint64 pid = 0;
    QString host, app;
    lock_->getLockInfo(&pid, &host, &app);
    base::Log::write(QStringLiteral("Another Quirebind %1 is running (process %2); this one hands its files to it.")
                         .arg(settings::VersionText())
                         .arg(pid));
  } else {
    base::Log::write(
        QStringLiteral("The single-instance lock %1 cannot be made (error %2).").arg(path_).arg(int(lock_->error())));
  }
  return false;
}

bool SingleInstanceLock::locked() const { return lock_->isLocked(); }

QString SingleInstanceLock::channelName() const { return HandoverChannelName(path_); }

QString HandoverChannelName(const QString& lockPath) {
  // The runtime folder is the user's own (mode 0700), so nobody else can
  // even reach the socket while it is being set up.
  const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  // An empty name means there is no channel; listen and HandFilesToRunningProgram both turn it
  // into a plain false.
  if (runtime.isEmpty()) return QString();
  // Short enough for a socket's name whatever the home's path.
  const QByteArray key =
      QCryptographicHash::hash(QFileInfo(lockPath).absoluteFilePath().toUtf8(), QCryptographicHash::Sha256)
          .toHex()
          .left(16);
  return QDir(runtime).filePath(
      QStringLiteral("%1-%2.socket").arg(settings::SingleInstanceName(), QString::fromLatin1(key)));
}

// Each name ends in a zero byte, which no file name can contain. One file "/a/b" gives 5 bytes of
// names, so the message is the tag, the length 00 00 00 05 and those 5 bytes, 17 in all. An empty
// list is valid and has length 0.
QByteArray EncodeHandover(const QStringList& absoluteFiles) {
  QByteArray names;
  for (const QString& f : absoluteFiles) {
    names += QFile::encodeName(f);
    names += '\0';
  }
  QByteArray message = kTag;
  char length[4];
  qToBigEndian<quint32>(quint32(names.size()), length);
  message.append(length, 4);
  message += names;
  return message;
}

// Called again with all bytes so far whenever more arrive, so a message that is merely short is
// not refused. A refusal may come after some names were already added, so files counts only when
// the state is Complete.
Handover DecodeHandover(const QByteArray& bytes) {
  Handover h;
  const auto refuse = [&](const QString& why) {
    h.state = Handover::State::Refused;
    h.reason = why;
    return h;
  };
  // Compares only as much of the tag as has arrived: "QBF" may still become a list, while a wrong
  // first byte is refused at once.
  if (!kTag.startsWith(bytes.left(kTag.size()))) return refuse(QStringLiteral("not a list of files"));
  if (bytes.size() < kHeaderBytes) return h;
  const quint32 length = qFromBigEndian<quint32>(bytes.constData() + kTag.size());
  // Tested as soon as the header is there, so an oversized list is refused before its names are
  // waited for.
  if (length > quint32(kMaxHandoverBytes)) return refuse(QStringLiteral("a list of %1 bytes").arg(length));
  if (bytes.size() < kHeaderBytes + qsizetype(length)) return h;
  if (bytes.size() > kHeaderBytes + qsizetype(length)) return refuse(QStringLiteral("more than its length"));
  const QByteArray names = bytes.mid(kHeaderBytes);
  if (!names.isEmpty() && !names.endsWith('\0')) return refuse(QStringLiteral("an unended name"));
  // The closing zero byte makes split return an empty last part: "/a", "/b" and "" for two files.
  // Empty parts are skipped.
  for (const QByteArray& raw : names.split('\0')) {
    if (raw.isEmpty()) continue;
    const QString name = QFile::decodeName(raw);
    // A relative name would be resolved against this program's working directory, not the
    // sender's.
    if (!QDir::isAbsolutePath(name)) return refuse(QStringLiteral("a relative name"));
    // A folder or a device is kept too: its opening tells the user it is no
    // job, where dropping it here would say nothing at all.
    h.files.append(QDir::cleanPath(name));
  }
  h.state = Handover::State::Complete;
  return h;
}

InstanceServer::InstanceServer(QString name, QObject* parent) : QObject(parent), name_(std::move(name)) {
  connect(&server_, &QLocalServer::newConnection, this, &InstanceServer::accept);
}

InstanceServer::~InstanceServer() { server_.close(); }

bool InstanceServer::listen() {
  if (name_.isEmpty()) {
    base::Log::write(QStringLiteral("No runtime folder: a second start cannot hand its files over."));
    return false;
  }
  // A socket file left by a crashed program would make listen fail. Call this only while holding
  // the lock, or the socket of a running program would be removed.
  QLocalServer::removeServer(name_);
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_.listen(name_)) {
    base::Log::write(
        QStringLiteral("A second start cannot hand its files over: %1 (%2).").arg(server_.errorString(), name_));
    return false;
  }
  return true;
}

QStringList InstanceServer::takeHandedOver() {
  QStringList files;
  files.swap(received_);
  return files;
}

void InstanceServer::accept() {
  // One signal can stand for several waiting connections, so all of them are fetched.
  while (QLocalSocket* socket = server_.nextPendingConnection()) {
    struct Reading {
      QByteArray bytes;
      // Read and answered, waiting for the go-ahead.
      QStringList files;
      bool answered = false;
      bool done = false;
    };
    // Shared by the handlers of this connection, since it has to outlive this loop.
    auto reading = std::make_shared<Reading>();
    const auto drop = [socket, reading] {
      // Set before abort, which can emit disconnected at once; that handler would otherwise log a
      // sender that gave up.
      reading->done = true;
      socket->abort();
      socket->deleteLater();
    };
    connect(socket, &QLocalSocket::disconnected, socket, [socket, reading] {
      if (reading->answered && !reading->done)
        base::Log::write(QStringLiteral("A second start gave up before its files were taken."));
      reading->done = true;
      socket->deleteLater();
    });
    // The time runs from the connection and covers both steps. With the socket as context, the
    // timer ends with it.
    QTimer::singleShot(kSenderWaitMs, socket, drop);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, reading, drop] {
      if (reading->done) return;
      reading->bytes += socket->readAll();
      if (reading->answered) {
        if (reading->bytes.size() < kGoAhead.size()) return;
        if (reading->bytes != kGoAhead) {
          base::Log::write(QStringLiteral("A handover was refused: no go-ahead"));
          drop();
          return;
        }
        reading->done = true;
        // The files are added before the signal, so a slot that calls takeHandedOver finds them.
        received_ += reading->files;
        socket->disconnectFromServer();
        emit handedOver();
        return;
      }
      const Handover h = DecodeHandover(reading->bytes);
      if (h.state == Handover::State::Incomplete) return;
      if (h.state == Handover::State::Refused) {
        base::Log::write(QStringLiteral("A handover was refused: ") + h.reason);
        drop();
        return;
      }
      reading->answered = true;
      reading->files = h.files;
      // From here on the buffer holds only the go-ahead. A sender that sends it before the answer
      // risks a refusal, as bytes beyond the stated length are not accepted.
      reading->bytes.clear();
      socket->write(kAnswer);
      socket->flush();
    });
  }
}

// True means the answer came and the go-ahead was written, not that the files were opened. On
// false before that last step the holder has taken nothing.
bool HandFilesToRunningProgram(const QString& name, const QStringList& files, int connectWaitMs, int answerWaitMs) {
  if (name.isEmpty()) return false;
  QStringList absolute;
  for (const QString& f : files) absolute.append(QFileInfo(f).absoluteFilePath());
  const QByteArray message = EncodeHandover(absolute);
  if (message.size() > kHeaderBytes + kMaxHandoverBytes) {
    base::Log::write(QStringLiteral("Too many files to hand over (%1 bytes).").arg(message.size()));
    return false;
  }
  QLocalSocket socket;
  // The holder listens right after it takes the lock; the wait covers that
  // moment.
  const QDeadlineTimer connectBy(connectWaitMs);
  for (;;) {
    socket.connectToServer(name);
    // At least 1 ms, so that a wait of 0 still makes one real attempt.
    if (socket.waitForConnected(int(qMax<qint64>(1, connectBy.remainingTime())))) break;
    socket.abort();
    if (connectBy.hasExpired()) {
      base::Log::write(QStringLiteral("The running Quirebind cannot be reached: ") + socket.errorString());
      return false;
    }
    // A missing socket fails immediately; without the pause the loop would spin until the
    // deadline.
    QThread::msleep(100);
  }
  const QDeadlineTimer answerBy(answerWaitMs);
  // Sending, the answer and the go-ahead share this one deadline; each wait gets only what is left
  // of it.
  const auto left = [&] { return int(answerBy.remainingTime()); };
  socket.write(message);
  while (socket.bytesToWrite() > 0) {
    if (!socket.waitForBytesWritten(left())) {
      base::Log::write(QStringLiteral("The running Quirebind takes no files: ") + socket.errorString());
      return false;
    }
  }
  QByteArray answer;
  while (answer.size() < kAnswer.size()) {
    // Bytes already buffered are read first, because waitForReadyRead waits for new ones.
    if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(left())) {
      base::Log::write(QStringLiteral("The running Quirebind does not answer."));
      return false;
    }
    answer += socket.read(kAnswer.size() - answer.size());
  }
  if (answer != kAnswer) return false;
  socket.write(kGoAhead);
  while (socket.bytesToWrite() > 0) {
    if (!socket.waitForBytesWritten(left())) return false;
  }
  return true;
}

}  // namespace services
