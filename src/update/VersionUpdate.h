#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <memory>

#include "update/VersionClient.h"
#include "update/VersionText.h"

namespace update {

// What the update window shows.
struct UpdateView {
  QString mainLabel;
  QString subLabel;
  bool downloadEnabled = false;
  bool skipEnabled = false;
  bool cancelEnabled = true;
};

// The address of the version text: the local setting "VersionCheckURL" when
// it holds one, else the maker's server.
QUrl VersionCheckUrl();

// The weekly automatic check at start-up. It runs only with
// "CheckUpdateweeklyCheck" on, and only when the last successful check
// ("UpdatecheckedDate", seconds) lies more than seven days back; with no date
// stored yet, today's is stored and nothing is checked.
bool WeeklyCheckDue(const QDateTime& now);
// A check that read the server's version stores the day it did, so that the
// next weekly check waits another seven days; a failed one stores nothing.
void StoreCheckDate(const QDateTime& now);

// The version check and the update download behind the update window: it
// asks the server, decides what the window offers, downloads the update into
// a folder and reports how far it got. The window shows what it says and
// passes on the user's buttons; nothing here touches a widget.
class VersionUpdate : public QObject {
  Q_OBJECT
 public:
  explicit VersionUpdate(const VersionInfo& info, const QUrl& versionTextUrl, QObject* parent = nullptr);

  // The weekly check: silent unless a newer version that was not skipped is
  // offered; a failure closes the window unseen.
  bool AutoUpdate = false;
  bool DownloadAborted = false;
  QString DownloadedURL;
  QString DownloadedVersion;
  QString Originallabeltext;

  const UpdateView& view() const { return view_; }
  bool UpdateDownloading() const { return downloading_; }
  VersionClient& client() { return client_; }

  // Asks the server for the version text; nothing while a download runs.
  void Checkforupdate();
  // Downloads the offered update into folder.
  void DownloadNow(const QString& folder);
  // The progress window's Cancel: the download stops at once.
  void CancelDownload();
  // "Skip this Version": the offered version is not offered again by the
  // weekly check.
  void SkipThisVersion();
  // The window may close unless a download runs.
  bool mayClose() const { return !downloading_; }
  // The window closed: the local settings (skip, weekly check) are stored.
  void windowClosed();

 signals:
  void viewChanged();
  void showWindow();
  void closeWindow();
  // The progress window comes up, and goes again.
  void downloadStarted();
  void downloadEnded();
  // percent is -1 while the total size is not known.
  void downloadProgress(int percent, const QString& label);
  // The whole, checked update file, to be shown in the file manager.
  void downloadSaved(const QString& path);

 private:
  void textArrived(const QString& text);
  void failed(const QString& errorText);
  void saved(const QString& path);
  void cancelled();
  void progress(qint64 received, qint64 total);
  void setView(const UpdateView& v);

  VersionInfo info_;
  VersionClient client_;
  UpdateView view_;
  QString sha256_;
  bool downloading_ = false;
};

}  // namespace update
