#pragma once

#include <QCryptographicHash>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QString>
#include <QUrl>
#include <memory>

#include "update/VersionInfo.h"

class QTemporaryFile;

namespace update {

// The address of the version text when the local settings name none; its
// scheme, host and port are also the only place the update file may come
// from.
QString DefaultVersionCheckUrl();
// The local settings key that may replace it.
inline constexpr const char* kVersionCheckUrlKey = "VersionCheckURL";

// The text of a failed request as the update window shows it.
QString ErrorText(int code);

// A name for the update file in its folder: the last part of the address's
// path, stripped of anything that could leave the folder; never empty, "."
// or "..".
QString SafeFileName(const QUrl& url);
// A path in folder named name that no file has yet: "name", "name 2", ...
QString UnusedPath(const QString& folder, const QString& name);

// The version check's HTTPS client. It asks only the host (and port) of the
// version text's address, follows a redirect only on that host, accepts only
// status 200, reads at most a set number of bytes, and saves an update file
// only once it is whole and, when a SHA-256 is known, matches it. A failure
// of one request never carries over to the next.
class VersionClient : public QObject {
  Q_OBJECT
 public:
  explicit VersionClient(const VersionInfo& info, const QUrl& versionTextUrl, QObject* parent = nullptr);
  ~VersionClient() override;

  // Certificates to trust in place of the system's (the tests' own server).
  void setCaCertificates(const QList<QSslCertificate>& certificates) { ca_ = certificates; }
  void setMaxVersionTextBytes(qint64 bytes) { maxText_ = bytes; }
  void setMaxUpdateBytes(qint64 bytes) { maxFile_ = bytes; }

  // The empty text when url may be asked, otherwise why not.
  QString refusal(const QUrl& url) const;

  // Fetches the version text; versionTextArrived or failed follows.
  void fetchVersionText();
  // Fetches the update file into folder; fileSaved, failed or cancelled follows.
  void fetchUpdateFile(const QUrl& url, const QString& folder, const QString& sha256Hex);
  // Breaks off the running request at once; cancelled follows.
  void cancel();
  bool busy() const { return reply_ != nullptr; }

  // The state of the last request, for the window's polling.
  bool DownloadCompleted() const { return completed_; }
  bool Errorfound() const { return errorFound_; }
  const QString& Errortext() const { return errorText_; }

 signals:
  void progress(qint64 received, qint64 total);
  void versionTextArrived(const QString& text);
  void fileSaved(const QString& path);
  void failed(const QString& errorText);
  void cancelled();

 private:
  enum class Kind { Text, File };
  void start(const QUrl& url, Kind kind);
  void onReadyRead();
  void onFinished();
  void fail(const QString& text);
  void finish();
  void dropReply();

  VersionInfo info_;
  QUrl origin_;
  QList<QSslCertificate> ca_;
  qint64 maxText_ = 64 * 1024;
  qint64 maxFile_ = qint64(2) * 1024 * 1024 * 1024;
  QNetworkAccessManager manager_;
  QPointer<QNetworkReply> reply_;
  Kind kind_ = Kind::Text;
  QByteArray text_;
  std::unique_ptr<QTemporaryFile> part_;
  QString folder_;
  QString fileName_;
  QByteArray expectedSha_;
  QCryptographicHash hash_{QCryptographicHash::Sha256};
  qint64 received_ = 0;
  bool completed_ = false;
  bool errorFound_ = false;
  QString errorText_;
};

}  // namespace update
