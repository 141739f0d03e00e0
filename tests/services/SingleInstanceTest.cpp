#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <functional>
#include <future>

#include "services/SingleInstance.h"

using services::Handover;

namespace {

// Runs a second start's blocking hand-over on a thread of its own while this
// thread's event loop serves the running program's end.
bool handOverWhileServing(const std::function<bool()>& send) {
  std::future<bool> sent = std::async(std::launch::async, send);
  while (sent.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  const bool ok = sent.get();
  QCoreApplication::processEvents();
  return ok;
}

QByteArray header(quint32 length) {
  QByteArray bytes = QByteArrayLiteral("QBFILES1");
  char raw[4];
  qToBigEndian(length, raw);
  bytes.append(raw, 4);
  return bytes;
}

// A socket file left behind, as by a program killed while it listened.
void leaveSocketFile(const QString& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray name = QFile::encodeName(path);
  ASSERT_LT(size_t(name.size()), sizeof(address.sun_path));
  memcpy(address.sun_path, name.constData(), size_t(name.size()));
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  ::close(fd);
  ASSERT_TRUE(QFileInfo::exists(path));
}

}  // namespace

TEST(Handover, TheMessageCarriesAbsoluteFilesAndAnythingElseIsRefused) {
  QTemporaryDir dir;
  const QString job = dir.filePath(QStringLiteral("Book 1.tfdd"));
  QFile(job).open(QIODevice::WriteOnly);
  const QString missing = dir.filePath(QStringLiteral("gone.tfdd"));
  const QString folder = dir.filePath(QStringLiteral("folder.tfdd"));
  QDir().mkpath(folder);

  // Folders and devices are no jobs, and a missing file is none either:
  // each stays, for its opening to say so.
  const QByteArray message = services::EncodeHandover({job, folder, QStringLiteral("/dev/null"), missing});
  const Handover whole = services::DecodeHandover(message);
  ASSERT_EQ(whole.state, Handover::State::Complete) << whole.reason.toStdString();
  EXPECT_EQ(whole.files, (QStringList{job, folder, QStringLiteral("/dev/null"), missing}));
  // A message arrives in pieces: each beginning waits for the rest.
  for (int n = 0; n < message.size(); ++n)
    ASSERT_EQ(services::DecodeHandover(message.left(n)).state, Handover::State::Incomplete) << n;
  EXPECT_EQ(services::DecodeHandover(services::EncodeHandover({})).state, Handover::State::Complete);

  struct Case {
    const char* what;
    QByteArray bytes;
  } refused[] = {
      {"another tag", QByteArrayLiteral("GET / HTTP/1.0\r\n\r\n")},
      {"longer than the bound", header(services::kMaxHandoverBytes + 1)},
      {"more than its length", message + "x"},
      {"a name without its end", header(4) + "/a/b"},
      {"a relative name", header(7) + "a.tfdd" + '\0'},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(services::DecodeHandover(c.bytes).state, Handover::State::Refused);
  }
}

TEST(InstanceServer, ASecondStartsFilesReachTheRunningProgramOverTheUsersOwnSocket) {
  QTemporaryDir home;
  const QString name = services::HandoverChannelName(home.filePath(QStringLiteral("Quirebind.lock")));
  ASSERT_TRUE(name.startsWith(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + '/'));
  EXPECT_NE(name, services::HandoverChannelName(home.filePath(QStringLiteral("other/Quirebind.lock"))));
  services::InstanceServer server(name);
  ASSERT_TRUE(server.listen());
  const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                          QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
  EXPECT_EQ(QFileInfo(name).permissions() & others, QFileDevice::Permissions());
  EXPECT_EQ(QFileInfo(QFileInfo(name).absolutePath()).permissions() & others, QFileDevice::Permissions());

  int announced = 0;
  QObject::connect(&server, &services::InstanceServer::handedOver, [&] { ++announced; });
  // A name relative to the second start's own folder, as a file manager or
  // a shell passes it.
  const QString relative = QStringLiteral("Book1.tfdd");
  const QString absolute = QDir::current().absoluteFilePath(relative);
  ASSERT_TRUE(handOverWhileServing([&] {
    return services::HandFilesToRunningProgram(name, {relative, QStringLiteral("/tmp/a b/É.tfdd")});
  }));
  EXPECT_EQ(announced, 1);
  EXPECT_EQ(server.takeHandedOver(), (QStringList{absolute, QStringLiteral("/tmp/a b/É.tfdd")}));
  EXPECT_FALSE(server.pending());

  // With no files, the start only asks for the window.
  ASSERT_TRUE(handOverWhileServing([&] { return services::HandFilesToRunningProgram(name, {}); }));
  EXPECT_EQ(announced, 2);
  EXPECT_TRUE(server.takeHandedOver().isEmpty());

  // A peer that sends something else, or more than the bound, is cut off
  // and leaves nothing to open.
  for (const QByteArray& bytes : {QByteArrayLiteral("hello\n"), header(services::kMaxHandoverBytes + 1)}) {
    QLocalSocket peer;
    peer.connectToServer(name);
    ASSERT_TRUE(peer.waitForConnected(5000));
    peer.write(bytes);
    peer.flush();
    QElapsedTimer waited;
    waited.start();
    while (peer.state() != QLocalSocket::UnconnectedState && waited.elapsed() < 10000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      if (peer.state() != QLocalSocket::UnconnectedState) peer.waitForDisconnected(10);
    }
    EXPECT_EQ(peer.state(), QLocalSocket::UnconnectedState);
    EXPECT_TRUE(peer.readAll().isEmpty());
  }
  // A start that gets the answer but gives up before its go-ahead (it has
  // told the user that nothing was opened) leaves nothing to open either.
  {
    QLocalSocket peer;
    peer.connectToServer(name);
    ASSERT_TRUE(peer.waitForConnected(5000));
    peer.write(services::EncodeHandover({QStringLiteral("/tmp/Book1.tfdd")}));
    peer.flush();
    QElapsedTimer waited;
    waited.start();
    while (peer.bytesAvailable() < 2 && waited.elapsed() < 10000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      peer.waitForReadyRead(10);
    }
    EXPECT_EQ(peer.readAll(), QByteArrayLiteral("OK"));
    peer.abort();
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  EXPECT_EQ(announced, 2);
  EXPECT_FALSE(server.pending());
}

TEST(InstanceServer, ARunningProgramThatCannotBeReachedIsNotTakenForOneThatOpenedTheFiles) {
  QTemporaryDir home;
  const QString name = services::HandoverChannelName(home.filePath(QStringLiteral("Quirebind.lock")));
  // Nothing listens.
  EXPECT_FALSE(services::HandFilesToRunningProgram(name, {QStringLiteral("/tmp/Book1.tfdd")}, 200, 200));
  // Something listens but never answers (a program that hangs).
  QLocalServer silent;
  ASSERT_TRUE(silent.listen(name));
  EXPECT_FALSE(handOverWhileServing(
      [&] { return services::HandFilesToRunningProgram(name, {QStringLiteral("/tmp/Book1.tfdd")}, 200, 300); }));
}

TEST(InstanceServer, ACrashedProgramsLockAndSocketDoNotStopTheNextStart) {
  QTemporaryDir dir;
  const QString folder = dir.filePath(QStringLiteral("Morvanta"));
  QString lockPath;
  {
    services::SingleInstanceLock probe(folder);
    lockPath = probe.path();
  }
  // The crashed program's process number now belongs to another program
  // (here, this test).
  QFile left(lockPath);
  ASSERT_TRUE(left.open(QIODevice::WriteOnly));
  left.write(QByteArray::number(QCoreApplication::applicationPid()) + "\nquirebind\n" +
             QSysInfo::machineHostName().toUtf8() + "\n");
  left.close();
  services::SingleInstanceLock lock(folder);
  ASSERT_TRUE(lock.tryLock());
  EXPECT_FALSE(lock.heldByAnother());

  leaveSocketFile(lock.channelName());
  services::InstanceServer server(lock.channelName());
  ASSERT_TRUE(server.listen());
  ASSERT_TRUE(handOverWhileServing(
      [&] { return services::HandFilesToRunningProgram(lock.channelName(), {QStringLiteral("/tmp/Book1.tfdd")}); }));
  EXPECT_EQ(server.takeHandedOver(), QStringList{QStringLiteral("/tmp/Book1.tfdd")});

  // A second start beside it finds the lock held and the way to the holder.
  services::SingleInstanceLock second(folder);
  EXPECT_FALSE(second.tryLock());
  EXPECT_TRUE(second.heldByAnother());
  EXPECT_EQ(second.channelName(), lock.channelName());
}
