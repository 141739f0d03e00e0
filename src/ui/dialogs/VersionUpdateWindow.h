#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "update/VersionUpdate.h"

namespace ui {

class DownprogWindow;

// The update check's window: the result of a check (a newer version, none,
// an error), with Download, "Skip this Version" and "Remind me Later", and
// the weekly-check box. It stays hidden while a check runs and while an
// update downloads (the progress window stands in for it then). The update
// is saved in the desktop folder and shown in the file manager, never opened.
class VersionUpdateWindow : public QDialog {
  Q_OBJECT
 public:
  explicit VersionUpdateWindow(const QUrl& versionTextUrl, QWidget* parent = nullptr);
  ~VersionUpdateWindow() override;

  // The one update window, made hidden on first use; it deletes itself when
  // it closes.
  static VersionUpdateWindow* instance();
  static VersionUpdateWindow* openInstance();
  // The weekly automatic check, when it is due.
  static void Updatecheck();

  update::VersionUpdate& logic() { return logic_; }
  // Where the update is saved: the desktop, else the download folder, else
  // the home folder.
  QString downloadFolder() const;
  void setDownloadFolder(const QString& folder) { folder_ = folder; }
  // Shows the saved update in the file manager; tests replace it.
  std::function<void(const QString&)> revealFile;

  QPushButton* DownloadButton() const { return download_; }
  QPushButton* SkipPushButton() const { return skip_; }
  QPushButton* CancelButton() const { return cancel_; }
  QLabel* MainLabel() const { return mainLabel_; }
  QLabel* SubLabel() const { return subLabel_; }
  QLabel* Canvas1() const { return canvas_; }
  QGroupBox* GroupBox1() const { return group_; }
  QCheckBox* CheckUpdateweeklyCheck() const { return weekly_; }
  DownprogWindow* progressWindow() const;

  void Checkforupdate();
  void DownloadNow();

 public slots:
  // Escape is "Remind me Later".
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void refresh();
  void showResult();
  void closeProgress();

  update::VersionUpdate logic_;
  QString folder_;
  QLabel* canvas_;
  QGroupBox* group_;
  QLabel* mainLabel_;
  QLabel* subLabel_;
  QPushButton* skip_;
  QPushButton* cancel_;
  QPushButton* download_;
  QCheckBox* weekly_;
  DownprogWindow* progress_ = nullptr;
};

}  // namespace ui
