/*
 * Answers HTTPS requests on the loopback address from a table of prepared replies, under a
 * self-signed certificate made at start by the openssl command-line tool. A test starts the
 * server, fills the table by path and builds its addresses from the port the system gave.
 * Connections are served by signals, so an event loop must run in the server's thread while a
 * client waits. The fixture at the end starts one server per test in a fresh temporary folder.
 */
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>
#include <memory>

namespace testsupport {

// An HTTPS server on 127.0.0.1 with a certificate made for the test, which
// answers each path with a set status, headers and body.
class TestHttpsServer {
 public:
  struct Answer {
    int status = 200;
    // Each header line here must end in "\r\n", since Content-Length is appended straight after.
    QByteArray headers;
    QByteArray body;
  };

  bool start(const QString& folder) {
    const QString key = QDir(folder).filePath("key.pem");
    const QString cert = QDir(folder).filePath("cert.pem");
    QProcess openssl;
    // -nodes leaves the key unencrypted, so it loads without a passphrase; the IP entry lets a
    // client match the certificate to the bare address.
    openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1",
                              "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out", cert});
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0) return false;
    QFile certFile(cert), keyFile(key);
    if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly)) return false;
    certificate = QSslCertificate(&certFile, QSsl::Pem);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(certificate);
    tls.setPrivateKey(QSslKey(&keyFile, QSsl::Rsa, QSsl::Pem));
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    server.setSslConfiguration(tls);
    QObject::connect(&server, &QTcpServer::pendingConnectionAvailable, [this] {
      while (QTcpSocket* socket = server.nextPendingConnection()) serve(socket);
    });
    // With no port named the system picks a free one, so base() is meaningful only after this
    // succeeds.
    return server.listen(QHostAddress::LocalHost);
  }

  QString base() const { return QStringLiteral("https://127.0.0.1:%1").arg(server.serverPort()); }

  // Keyed by the request target as sent, query included: "GET /a?b=1 HTTP/1.1" looks up "/a?b=1".
  QMap<QByteArray, Answer> answers;
  QByteArray lastUserAgent;
  QSslCertificate certificate;

 private:
  void serve(QTcpSocket* socket) {
    auto request = std::make_shared<QByteArray>();
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
      request->append(socket->readAll());
      // A request may arrive in pieces; nothing is answered until the blank line that ends its
      // headers.
      if (!request->contains("\r\n\r\n")) return;
      const QList<QByteArray> lines = request->split('\n');
      const QByteArray path = lines.value(0).split(' ').value(1);
      for (const QByteArray& line : lines)
        if (line.toLower().startsWith("user-agent:")) lastUserAgent = line.mid(11).trimmed();
      const Answer answer = answers.value(path, Answer{404, {}, "Not Found"});
      QByteArray out = "HTTP/1.1 " + QByteArray::number(answer.status) + " X\r\n" + answer.headers;
      out += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\nConnection: close\r\n\r\n";
      out += answer.body;
      socket->write(out);
      // Closes only after the pending bytes are written.
      socket->disconnectFromHost();
    });
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
  }

  QSslServer server;
};

// The update tests' ground: the server, and a desktop folder for the
// downloads, in one temporary folder.
class UpdateServerTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(server.start(dir.path()));
    ASSERT_TRUE(QDir(dir.path()).mkpath("Desktop"));
    desktop = QDir(dir.path()).filePath("Desktop");
  }
  QStringList desktopFiles() const { return QDir(desktop).entryList(QDir::Files | QDir::Hidden); }

  QTemporaryDir dir;
  TestHttpsServer server;
  QString desktop;
};

}  // namespace testsupport
