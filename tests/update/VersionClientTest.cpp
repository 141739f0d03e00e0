/*
 * Runs the update client against a test HTTPS server and checks which answers it accepts, which
 * addresses it turns away and what it leaves on disk. A test fills the server's table of answers
 * by path, starts one request and calls Wait, which runs an event loop until a signal ends that
 * request. The request has to be started first, because Wait takes an idle client for one that has
 * already failed. The last test needs no server and checks how a file name is taken from an
 * address.
 */
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include "support/TestHttpsServer.h"
#include "update/VersionClient.h"
#include "update/VersionText.h"

namespace {

// What one request of the client ended with.
struct Ending {
  // Fields whose signal never came keep their defaults, so an empty error is read as success by
  // the tests.
  QString text;
  QString path;
  QString error;
  bool cancelled = false;
};

// Every connection has the local loop as its context and ends with it on return. That lets one
// client be waited on again without an old lambda writing to an Ending that is gone.
Ending Wait(update::VersionClient& client) {
  Ending e;
  QEventLoop loop;
  QObject::connect(&client, &update::VersionClient::versionTextArrived, &loop, [&](const QString& t) {
    e.text = t;
    loop.quit();
  });
  QObject::connect(&client, &update::VersionClient::fileSaved, &loop, [&](const QString& p) {
    e.path = p;
    loop.quit();
  });
  QObject::connect(&client, &update::VersionClient::failed, &loop, [&](const QString& t) {
    e.error = t;
    loop.quit();
  });
  QObject::connect(&client, &update::VersionClient::cancelled, &loop, [&] {
    e.cancelled = true;
    loop.quit();
  });
  // Bounds a hung request to 30 seconds. With the loop as context, the timer of a request that
  // ended earlier does nothing.
  QTimer::singleShot(30000, &loop, [&] {
    e.error = "timeout";
    loop.quit();
  });
  // A refused address fails before any request goes out.
  if (client.busy())
    loop.exec();
  else
    e.error = client.Errortext();
  return e;
}

class VersionClientTest : public testsupport::UpdateServerTest {
 protected:
  std::unique_ptr<update::VersionClient> client(const QString& path = "/versioncheck/quirebindversioncheck.txt") {
    auto c = std::make_unique<update::VersionClient>(info, QUrl(server.base() + path));
    c->setCaCertificates({server.certificate});
    return c;
  }
  // The checksum is taken from the body passed in, not from what the server will send, so a test
  // can make the two disagree.
  QString versionText(const QString& version, const QByteArray& body, bool withSha) {
    QString t = "<Version><;>" + version + "<;;>\n<urlmac><;>" + server.base() + "/files/Setup.dmg<;;>\n";
    if (withSha) t += "<sha256mac><;>" + QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex() + "<;;>\n";
    return t;
  }

  // The installed version that the outcomes are judged against.
  update::VersionInfo info = update::MakeVersionInfo(2, 1, 0);
};

TEST_F(VersionClientTest, VersionTextsOverHttps) {
  struct Case {
    QByteArray text;
    update::CheckOutcome outcome;
  };
  // Against 2.1.0, 1.12.0 is no update although its second part is larger, since the first part
  // decides. A beta number beside an equal version counts as newer, and a version that is no
  // number gives Unknown, not a failed request.
  const Case cases[] = {
      {"<Version><;>2.12.0<;;>", update::CheckOutcome::Newer},
      {"<Version><;>2.1.0<;;>", update::CheckOutcome::UpToDate},
      {"<Version><;>1.12.0<;;>", update::CheckOutcome::UpToDate},
      {"<Version><;>2.1.0<;;><Beta><;>2<;;>", update::CheckOutcome::Newer},
      {"<Version><;>two<;;>", update::CheckOutcome::Unknown},
  };
  auto c = client();
  for (const Case& k : cases) {
    server.answers["/versioncheck/quirebindversioncheck.txt"] = {200, {}, k.text};
    c->fetchVersionText();
    const Ending e = Wait(*c);
    ASSERT_TRUE(e.error.isEmpty()) << e.error.toStdString();
    EXPECT_FALSE(c->Errorfound());
    EXPECT_EQ(update::EvaluateVersionText(e.text, info, QString(), false).outcome, k.outcome) << k.text.data();
  }
  EXPECT_EQ(server.lastUserAgent, "Quirebind Auto updator Mac 2.1.0, download");
}

TEST_F(VersionClientTest, RefusedAnswers) {
  server.answers["/gone"] = {404, {}, "<Version><;>9.0.0<;;>"};
  // Port and path are ones the server answers with 200, so only the host name can make this
  // redirect fail.
  server.answers["/elsewhere"] = {302,
                                  "Location: https://localhost:" + QByteArray::number(QUrl(server.base()).port()) +
                                      "/versioncheck/quirebindversioncheck.txt\r\n",
                                  {}};
  server.answers["/plain"] = {302, "Location: http://127.0.0.1/x\r\n", {}};
  // The status is 200, but 100000 bytes are too many for a version text.
  server.answers["/big"] = {200, {}, QByteArray(100000, 'x')};
  server.answers["/moved"] = {301, "Location: /versioncheck/quirebindversioncheck.txt\r\n", {}};
  server.answers["/versioncheck/quirebindversioncheck.txt"] = {200, {}, "<Version><;>3.0.0<;;>"};

  for (const char* path : {"/gone", "/elsewhere", "/plain", "/big"}) {
    // A new client for each path, so that Errorfound cannot be left over from the path before.
    auto c = client(path);
    c->fetchVersionText();
    const Ending e = Wait(*c);
    EXPECT_TRUE(e.text.isEmpty()) << path;
    EXPECT_FALSE(e.error.isEmpty()) << path;
    EXPECT_TRUE(c->Errorfound()) << path;
  }
  auto gone = client("/gone");
  gone->fetchVersionText();
  EXPECT_EQ(Wait(*gone).error, "Error ! \n404, Can't connect to Internet");

  // A redirect on the same host is followed, and an error does not outlive
  // its request.
  auto c = client("/moved");
  c->fetchVersionText();
  const Ending moved = Wait(*c);
  EXPECT_EQ(moved.text, "<Version><;>3.0.0<;;>") << moved.error.toStdString();
  EXPECT_FALSE(c->Errorfound());

  // Plain HTTP and other hosts are never asked.
  EXPECT_FALSE(client()->refusal(QUrl("http://127.0.0.1/versioncheck/x.txt")).isEmpty());
  // refusal() returns the reason as text, and an empty one lets the address through. No request is
  // sent here.
  EXPECT_FALSE(client()->refusal(QUrl("https://evil.example/Setup.dmg")).isEmpty());
  // The host is the right one; the user name and password in the address get it refused.
  EXPECT_FALSE(client()->refusal(QUrl(server.base().replace("https://", "https://user:pw@") + "/a")).isEmpty());
  EXPECT_TRUE(client()->refusal(QUrl(server.base() + "/files/Setup.dmg")).isEmpty());
  // Built without client(), which would have added the server's certificate to those accepted.
  auto untrusted =
      std::make_unique<update::VersionClient>(info, QUrl(server.base() + "/versioncheck/quirebindversioncheck.txt"));
  untrusted->fetchVersionText();
  EXPECT_FALSE(Wait(*untrusted).error.isEmpty());  // a certificate nobody vouches for
}

TEST_F(VersionClientTest, TheUpdateFileIsCheckedAndNeverOverwrites) {
  // Three times the length refused for a version text, so that limit must not apply to the update
  // file.
  const QByteArray body(300000, 'u');
  server.answers["/files/Setup.dmg"] = {200, {}, body};
  auto c = client();
  // Both rounds save to the same folder: the first takes Setup.dmg, the second finds it there and
  // becomes "Setup 2.dmg". The second also shows that a missing checksum does not stop the
  // download.
  for (bool withSha : {true, false}) {
    const update::VersionText t = update::ParseVersionText(versionText("3.0.0", body, withSha));
    c->fetchUpdateFile(QUrl(t.url), desktop, t.sha256);
    const Ending e = Wait(*c);
    ASSERT_TRUE(e.error.isEmpty()) << e.error.toStdString();
    QFile saved(e.path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), body);
  }
  EXPECT_EQ(desktopFiles(), (QStringList{"Setup 2.dmg", "Setup.dmg"}));

  // A file that does not match its checksum is refused and leaves nothing.
  server.answers["/files/Setup.dmg"] = {200, {}, "tampered"};
  // The checksum belongs to the 300000 bytes, while the server now sends eight.
  const update::VersionText t = update::ParseVersionText(versionText("3.0.0", body, true));
  c->fetchUpdateFile(QUrl(t.url), desktop, t.sha256);
  const Ending bad = Wait(*c);
  EXPECT_TRUE(bad.path.isEmpty());
  EXPECT_TRUE(bad.error.contains("SHA-256")) << bad.error.toStdString();
  EXPECT_EQ(desktopFiles(), (QStringList{"Setup 2.dmg", "Setup.dmg"}));

  // An update address on another host is not fetched.
  c->fetchUpdateFile(QUrl("https://localhost/files/Setup.dmg"), desktop, QString());
  EXPECT_FALSE(Wait(*c).error.isEmpty());
  EXPECT_EQ(desktopFiles().size(), 2);
}

TEST_F(VersionClientTest, ACancelledDownloadLeavesNoFile) {
  server.answers["/files/Setup.dmg"] = {200, {}, QByteArray(4000000, 'u')};
  auto c = client();
  c->fetchUpdateFile(QUrl(server.base() + "/files/Setup.dmg"), desktop, QString());
  // Connecting after the fetch has begun but before Wait is early enough, as progress is reported
  // once the loop runs. The large body keeps the download going when cancel() is called.
  QObject::connect(c.get(), &update::VersionClient::progress, c.get(), [&](qint64, qint64) { c->cancel(); });
  const Ending e = Wait(*c);
  EXPECT_TRUE(e.cancelled);
  EXPECT_TRUE(desktopFiles().isEmpty());
}

TEST(UpdateFileName, StaysOneFileInItsFolder) {
  struct Case {
    const char* url;
    const char* name;
  };
  // Escapes are decoded before the name is cut: "..%2F..%2Fetc%2Fpasswd" becomes
  // "../../etc/passwd", whose last part is "passwd". Backslashes separate too, a leading dot is
  // dropped, and an empty name or ".." gives way to a fixed one.
  const Case cases[] = {{"https://h/files/Setup.dmg", "Setup.dmg"},
                        {"https://h/files/", "Quirebind update"},
                        {"https://h/files/..", "Quirebind update"},
                        {"https://h/files/%2e%2e", "Quirebind update"},
                        {"https://h/a/..%2F..%2Fetc%2Fpasswd", "passwd"},
                        {"https://h/a/..%5C..%5Cboot.ini", "boot.ini"},
                        {"https://h", "Quirebind update"},
                        {"https://h/.hidden", "hidden"}};
  for (const Case& c : cases) EXPECT_EQ(update::SafeFileName(QUrl(c.url)), QString::fromLatin1(c.name)) << c.url;
}

}  // namespace
