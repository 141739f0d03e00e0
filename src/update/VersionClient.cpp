#include "update/VersionClient.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTemporaryFile>

#include "update/VersionText.h"

namespace update {

QString DefaultVersionCheckUrl() {
  return QStringLiteral("https://www.morvanta.com/versioncheck/quirebindversioncheck.txt");
}

QString ErrorText(int code) {
  const QString message = code == 401 ? QStringLiteral("401,Can't connect to Internet")
                                      : QString::number(code) + QStringLiteral(", Can't connect to Internet");
  return QStringLiteral("Error ! \n") + message;
}

QString SafeFileName(const QUrl& url) {
  QString name = url.path(QUrl::FullyDecoded);
  const int slash = name.lastIndexOf(QLatin1Char('/'));
  if (slash >= 0) name = name.mid(slash + 1);
  // A decoded path may still hold a backslash or control characters.
  QString clean;
  for (QChar c : name) {
    if (c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20 || c.unicode() == 0x7f) continue;
    clean.append(c);
  }
  clean = clean.trimmed();
  while (clean.startsWith(QLatin1Char('.'))) clean.remove(0, 1);
  if (clean.isEmpty()) clean = QStringLiteral("Quirebind update");
  return clean.left(200);
}

QString UnusedPath(const QString& folder, const QString& name) {
  const QDir dir(folder);
  QString candidate = dir.filePath(name);
  if (!QFileInfo::exists(candidate)) return candidate;
  const QFileInfo info(name);
  const QString base = info.completeBaseName();
  const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
  for (int n = 2;; ++n) {
    candidate = dir.filePath(QStringLiteral("%1 %2%3").arg(base).arg(n).arg(suffix));
    if (!QFileInfo::exists(candidate)) return candidate;
  }
}

VersionClient::VersionClient(const VersionInfo& info, const QUrl& versionTextUrl, QObject* parent)
    : QObject(parent), info_(info), origin_(versionTextUrl) {
  manager_.setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
}

VersionClient::~VersionClient() { dropReply(); }

QString VersionClient::refusal(const QUrl& url) const {
  if (!origin_.isValid() || origin_.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 ||
      origin_.host().isEmpty())
    return QStringLiteral("Error ! \nThe version check address is not an HTTPS address.");
  if (!url.isValid() || url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 ||
      !url.userInfo().isEmpty() || url.host().compare(origin_.host(), Qt::CaseInsensitive) != 0 ||
      url.port(443) != origin_.port(443))
    return QStringLiteral("Error ! \nThe address ") + url.toDisplayString() +
           QStringLiteral(" is not on the update server ") + origin_.host() + QLatin1Char('.');
  return QString();
}

void VersionClient::fetchVersionText() { start(origin_, Kind::Text); }

void VersionClient::fetchUpdateFile(const QUrl& url, const QString& folder, const QString& sha256Hex) {
  folder_ = folder;
  fileName_ = SafeFileName(url);
  expectedSha_ = QByteArray::fromHex(sha256Hex.trimmed().toLatin1());
  if (!sha256Hex.trimmed().isEmpty() && expectedSha_.size() != 32) {
    // A checksum that cannot be read cannot be met either.
    fail(QStringLiteral("Error ! \nThe version text gives a SHA-256 that cannot be read."));
    return;
  }
  start(url, Kind::File);
}

void VersionClient::start(const QUrl& url, Kind kind) {
  dropReply();
  kind_ = kind;
  completed_ = false;
  errorFound_ = false;
  errorText_.clear();
  text_.clear();
  received_ = 0;
  hash_.reset();
  part_.reset();
  const QString refused = refusal(url);
  if (!refused.isEmpty()) {
    fail(refused);
    return;
  }
  if (kind == Kind::File) {
    part_ = std::make_unique<QTemporaryFile>(QDir(folder_).filePath(QStringLiteral(".quirebind-update-XXXXXX")));
    if (!part_->open()) {
      part_.reset();
      fail(QStringLiteral("Error ! \nThe update cannot be saved in ") + QDir::toNativeSeparators(folder_) +
           QLatin1Char('.'));
      return;
    }
  }
  QNetworkRequest request(url);
  request.setHeader(QNetworkRequest::UserAgentHeader, UserAgent(info_));
  request.setMaximumRedirectsAllowed(5);
  QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
  if (!ca_.isEmpty()) tls.setCaCertificates(ca_);
  request.setSslConfiguration(tls);
  reply_ = manager_.get(request);
  QNetworkReply* reply = reply_;
  connect(reply, &QNetworkReply::redirected, this, [this, reply](const QUrl& target) {
    if (reply != reply_) return;
    const QUrl resolved = reply->url().resolved(target);
    const QString why = refusal(resolved);
    if (why.isEmpty()) {
      emit reply->redirectAllowed();
      return;
    }
    fail(why);
  });
  connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
    if (reply == reply_) onReadyRead();
  });
  connect(reply, &QNetworkReply::downloadProgress, this, [this, reply](qint64 received, qint64 total) {
    if (reply == reply_) emit progress(received, total);
  });
  connect(reply, &QNetworkReply::finished, this, [this, reply] {
    if (reply == reply_) onFinished();
  });
}

void VersionClient::onReadyRead() {
  const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (status >= 300 && status < 400) return;  // a redirect's own body
  if (status != 200) {
    fail(ErrorText(status));  // the body of a refused answer is never read
    return;
  }
  const qint64 limit = kind_ == Kind::Text ? maxText_ : maxFile_;
  const qint64 announced = reply_->header(QNetworkRequest::ContentLengthHeader).toLongLong();
  const QByteArray chunk = reply_->readAll();
  received_ += chunk.size();
  if (received_ > limit || announced > limit) {
    fail(QStringLiteral("Error ! \nThe answer of the update server is larger than ") + ConvertBytes(limit) +
         QLatin1Char('.'));
    return;
  }
  if (kind_ == Kind::Text) {
    text_.append(chunk);
  } else {
    hash_.addData(chunk);
    if (part_->write(chunk) != chunk.size())
      fail(QStringLiteral("Error ! \nThe update cannot be written: ") + part_->errorString());
  }
}

void VersionClient::onFinished() {
  QNetworkReply* reply = reply_;
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (reply->error() != QNetworkReply::NoError && status == 0) {
    fail(ErrorText(static_cast<int>(reply->error())));
    return;
  }
  if (status != 200) {
    fail(ErrorText(status));
    return;
  }
  onReadyRead();
  if (!reply_) return;  // the last bytes went over the limit
  if (reply->error() != QNetworkReply::NoError) {
    fail(ErrorText(static_cast<int>(reply->error())));
    return;
  }
  if (kind_ == Kind::Text) {
    const QString text = QString::fromUtf8(text_);
    finish();
    emit versionTextArrived(text);
    return;
  }
  if (!expectedSha_.isEmpty() && hash_.result() != expectedSha_) {
    fail(QStringLiteral("Error ! \nThe downloaded file does not match its SHA-256; it was deleted."));
    return;
  }
  if (!part_->flush()) {
    fail(QStringLiteral("Error ! \nThe update cannot be written: ") + part_->errorString());
    return;
  }
  part_->close();
  // A rename never replaces a file, so a file that appeared meanwhile under
  // the same name stays and the next free name is taken.
  QString path;
  for (int attempt = 0; attempt < 100; ++attempt) {
    path = UnusedPath(folder_, fileName_);
    if (QFile::rename(part_->fileName(), path)) break;
    path.clear();
  }
  if (path.isEmpty()) {
    fail(QStringLiteral("Error ! \nThe update cannot be saved in ") + QDir::toNativeSeparators(folder_) +
         QLatin1Char('.'));
    return;
  }
  part_->setAutoRemove(false);
  part_.reset();
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
  finish();
  emit fileSaved(path);
}

void VersionClient::fail(const QString& text) {
  dropReply();
  part_.reset();  // deletes the partial file
  completed_ = true;
  errorFound_ = true;
  errorText_ = text;
  emit failed(text);
}

void VersionClient::finish() {
  dropReply();
  completed_ = true;
}

void VersionClient::cancel() {
  if (!reply_ && !part_) return;
  dropReply();
  part_.reset();
  completed_ = true;
  emit cancelled();
}

void VersionClient::dropReply() {
  if (!reply_) return;
  QNetworkReply* reply = reply_;
  reply_ = nullptr;
  reply->disconnect(this);
  reply->abort();
  reply->deleteLater();
}

}  // namespace update
