/*
 * Runs the update check and download behind the window, turning the client's signals into view
 * changes and window signals. A check goes from Checkforupdate to textArrived or failed;
 * textArrived keeps the address and SHA-256 that DownloadNow later hands to the client. The
 * downloading_ flag is set by DownloadNow and cleared when the download is saved, fails or is
 * cancelled, and it lets failed tell a broken download from a broken check. The check date and the
 * skipped version live in the local settings.
 */
#include "update/VersionUpdate.h"

#include "services/LinkDates.h"
#include "settings/SettingsRows.h"
#include "settings/Store.h"

namespace update {

namespace {
constexpr double kWeek = 604800.0;

// Null when there is no settings store, so each caller tests the result before using it.
settings::Dictionary* localSettings() {
  settings::Store* store = settings::Store::currentOrNull();
  return store ? store->LocalSettings.get() : nullptr;
}
}  // namespace

QUrl VersionCheckUrl() {
  const QString stored = settings::GetLocalSetting(QLatin1String(kVersionCheckUrlKey)).toText().trimmed();
  // The stored text was trimmed, so a setting of blanks alone counts as none.
  return QUrl(stored.isEmpty() ? DefaultVersionCheckUrl() : stored);
}

bool WeeklyCheckDue(const QDateTime& now) {
  settings::Dictionary* local = localSettings();
  if (!local || !local->value(QStringLiteral("CheckUpdateweeklyCheck")).toBool()) return false;
  const double stored = local->value(QStringLiteral("UpdatecheckedDate")).toDouble();
  const double today = services::TotalSecondsFromDateTime(now);
  if (stored == 0) {
    local->set(QStringLiteral("UpdatecheckedDate"), settings::Value(today));
    return false;
  }
  // Exactly seven days is not yet due, and a stored date that lies in the future gives a negative
  // difference, which is not due either.
  return today - stored > kWeek;
}

void StoreCheckDate(const QDateTime& now) {
  if (settings::Dictionary* local = localSettings())
    local->set(QStringLiteral("UpdatecheckedDate"), settings::Value(services::TotalSecondsFromDateTime(now)));
}

VersionUpdate::VersionUpdate(const VersionInfo& info, const QUrl& versionTextUrl, QObject* parent)
    : QObject(parent), info_(info), client_(info, versionTextUrl) {
  connect(&client_, &VersionClient::versionTextArrived, this, &VersionUpdate::textArrived);
  connect(&client_, &VersionClient::failed, this, &VersionUpdate::failed);
  connect(&client_, &VersionClient::fileSaved, this, &VersionUpdate::saved);
  connect(&client_, &VersionClient::cancelled, this, &VersionUpdate::cancelled);
  connect(&client_, &VersionClient::progress, this, &VersionUpdate::progress);
}

void VersionUpdate::setView(const UpdateView& v) {
  view_ = v;
  emit viewChanged();
}

void VersionUpdate::Checkforupdate() {
  // A new request would break off the download and leave its progress
  // window up with nothing to end it.
  if (downloading_) return;
  DownloadAborted = false;
  client_.fetchVersionText();
}

void VersionUpdate::textArrived(const QString& text) {
  // AutoUpdate is read when the answer arrives, not when the check starts, so it must still hold
  // its value by then.
  const QString skip = settings::GetLocalSetting(QStringLiteral("SkipThisVersion")).toText();
  const CheckResult r = EvaluateVersionText(text, info_, skip, AutoUpdate);
  // Kept before the early return below, so these values describe the last text received even when
  // the window stays closed.
  DownloadedVersion = r.text.version;
  DownloadedURL = r.text.url;
  sha256_ = r.text.sha256;
  // Only a version read from the server counts as a check done.
  if (ParseVersion(r.text.version, r.text.beta)) StoreCheckDate(QDateTime::currentDateTime());
  if (r.outcome == CheckOutcome::Close) {
    emit closeWindow();
    return;
  }
  setView({r.mainLabel, r.subLabel, r.downloadEnabled, r.skipEnabled, r.cancelEnabled});
  emit showWindow();
}

void VersionUpdate::failed(const QString& errorText) {
  // Remembered before the flag is cleared, since both the signal and the choice between silence
  // and a message depend on it. The flag is already down when downloadEnded goes out, so mayClose
  // answers true to its receivers.
  const bool wasDownloading = downloading_;
  downloading_ = false;
  if (wasDownloading) emit downloadEnded();
  UpdateView v = view_;
  v.mainLabel = QStringLiteral("Communication Error!");
  v.subLabel = errorText;
  v.downloadEnabled = false;
  v.cancelEnabled = true;
  setView(v);
  // The weekly check stays silent and ends; a download the user asked for
  // tells them why it failed, whichever check offered it.
  if (AutoUpdate && !wasDownloading) {
    emit closeWindow();
    return;
  }
  emit showWindow();
}

void VersionUpdate::DownloadNow(const QString& folder) {
  if (downloading_) return;
  UpdateView v = view_;
  v.downloadEnabled = false;
  // Saved before the label is overwritten; cancelled puts it back.
  Originallabeltext = v.subLabel;
  v.subLabel = QStringLiteral("Downloading Update...");
  setView(v);
  DownloadAborted = false;
  // Set before the client is asked, so that a failure reported during the call itself would still
  // count as a failed download.
  downloading_ = true;
  emit downloadStarted();
  client_.fetchUpdateFile(QUrl(DownloadedURL), folder, sha256_);
}

void VersionUpdate::progress(qint64 received, qint64 total) {
  // Drops reports that come outside a download or after the user has cancelled it.
  if (!downloading_ || DownloadAborted) return;
  const DownloadProgress p = MakeProgress(received, total);
  emit downloadProgress(p.percent, p.label);
}

void VersionUpdate::saved(const QString& path) {
  downloading_ = false;
  emit downloadEnded();
  UpdateView v = view_;
  v.subLabel = QStringLiteral("Download Completed...");
  // DownloadNow switched the button off; with the file saved, the update can be downloaded again.
  v.downloadEnabled = true;
  setView(v);
  emit downloadSaved(path);
  emit showWindow();
}

void VersionUpdate::CancelDownload() {
  if (!downloading_) return;
  // Raised before the client is told, so progress sent while it breaks off is ignored. The
  // downloading_ flag stays up until cancelled runs.
  DownloadAborted = true;
  client_.cancel();
}

void VersionUpdate::cancelled() {
  // The partial file is gone; the window comes back as it was.
  downloading_ = false;
  emit downloadEnded();
  UpdateView v = view_;
  v.subLabel = Originallabeltext;
  v.downloadEnabled = true;
  setView(v);
  emit showWindow();
}

void VersionUpdate::SkipThisVersion() {
  // Changes the settings in memory only; windowClosed is what has them saved.
  if (settings::Dictionary* local = localSettings())
    local->set(QStringLiteral("SkipThisVersion"), settings::Value(DownloadedVersion));
  emit closeWindow();
}

void VersionUpdate::windowClosed() {
  // The silent mode lasts for one window: the next check counts as requested unless AutoUpdate is
  // set again.
  AutoUpdate = false;
  settings::SaveLocalSettings();
}

}  // namespace update
