#pragma once

#include <QByteArray>
#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

namespace services {

// The single-instance check: a lock named after the product and its major
// and minor version ("Quirebind 4.2.lock"), held while the program runs.
// It lies beside the support folders it guards, in the maker's data folder,
// so that two programs of one version never share the settings stores while
// each home (and each test's fresh home) has a lock of its own. A lock left
// by a program that died is taken over: only a living holder refuses.
class SingleInstanceLock {
 public:
  // The lock of the current settings store's data folder.
  SingleInstanceLock();
  // The lock in `folder` (made when missing).
  explicit SingleInstanceLock(const QString& folder);
  ~SingleInstanceLock();
  SingleInstanceLock(const SingleInstanceLock&) = delete;
  SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

  // True when this program now holds the lock; False when another running
  // program holds it, or the folder cannot be written (then nothing could be
  // kept from being shared either, and starting would only fail later).
  bool tryLock();
  bool locked() const;
  // The last tryLock found a living program holding the lock: the one to
  // hand the files to.
  bool heldByAnother() const { return heldByAnother_; }
  QString path() const { return path_; }
  // Where the holder of this lock takes the files of a second start.
  QString channelName() const;

 private:
  QString path_;
  std::unique_ptr<QLockFile> lock_;
  bool heldByAnother_ = false;
};

// The local socket of the lock at `lockPath`: in the user's runtime folder
// (private to the user), named after the version and the lock's own path so
// that each home's program has its own. Empty when there is no runtime folder.
QString HandoverChannelName(const QString& lockPath);

// What a second start sends: a tag, the length, then the absolute file
// names, each ended by a zero byte. A message is bounded, so that a peer
// cannot make the program hold an endless one.
constexpr int kMaxHandoverBytes = 1 << 20;
QByteArray EncodeHandover(const QStringList& absoluteFiles);

struct Handover {
  enum class State { Incomplete, Refused, Complete };
  State state = State::Incomplete;
  // Complete: the names to open, in their order. Only absolute names are
  // taken. A name that is not there, or names a folder, a device or other
  // thing that is not a plain file, is kept: its opening says what it is,
  // and reads nothing from it.
  QStringList files;
  // Refused: why, for the log.
  QString reason;
};
Handover DecodeHandover(const QByteArray& bytes);

// The lock holder's end of the channel. It reads each second start's files,
// answers at once that they arrived, takes them on the start's go-ahead (a
// start that gave up waiting sends none), and keeps them until the program
// takes them (it may be still starting, or showing a dialog).
class InstanceServer : public QObject {
  Q_OBJECT
 public:
  explicit InstanceServer(QString name, QObject* parent = nullptr);
  ~InstanceServer() override;

  // Starts listening, reachable by this user only. A socket left by a
  // program that died is removed first: only the lock's holder listens, so
  // any socket there now is a dead one's.
  bool listen();
  bool listening() const { return server_.isListening(); }
  QString name() const { return name_; }

  // The files handed over since the last call, oldest first.
  QStringList takeHandedOver();
  bool pending() const { return !received_.isEmpty(); }

 signals:
  // A second start has handed files over (or none: it only asks for the
  // window).
  void handedOver();

 private:
  void accept();

  QString name_;
  QLocalServer server_;
  QStringList received_;
};

// The second start's end: hands the files (made absolute against this
// process's folder) to the program listening on `name`, and true once it
// has answered that it has them and been told to go ahead. False when nothing listens there within
// `connectWaitMs` or no answer comes within `answerWaitMs`.
bool HandFilesToRunningProgram(const QString& name, const QStringList& files, int connectWaitMs = 2000,
                               int answerWaitMs = 10000);

}  // namespace services
