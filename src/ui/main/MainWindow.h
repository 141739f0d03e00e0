#pragma once

#include <QAction>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QScrollArea>
#include <functional>
#include <memory>

#include "base/windows/MainWindowHooks.h"
#include "output/PreviewSource.h"

namespace ui {

// The layout window: the menu bar of every command, the preview of the
// job's sheet and its information. It registers as the main window of the
// window registry for its lifetime; what its commands run lies below the
// widget line.
class MainWindow : public QMainWindow, public base::MainWindowHooks {
  Q_OBJECT
 public:
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

  // The item of the menu bar with that name (case-insensitive); null for
  // none. Separators and submenu titles are items too.
  QAction* menuItem(const QString& name) const;
  // Recomputes every item's state; run before a menu opens and after every
  // change of the job.
  void EnableMenuItems();
  // Replaces where the preview picture comes from (not owned; null for the
  // engine's own).
  void setPreviewSource(output::PreviewSource* source) { previewSource_ = source; }
  QLabel* PreviewCanvas() const { return preview_; }
  // How many times the preview was drawn, for the re-entry test.
  int previewDrawCount() const { return previewDraws_; }
  // Called inside DisplayJob, before the preview is drawn; tests use it to
  // ask for a display while one runs.
  std::function<void()> onDisplaying;

  // The window's hooks.
  bool ClosingDocument() override;
  void CloseDocument() override;
  void DisplayJob(bool impose) override;
  void DoZoomPreview(double factor) override;
  void SetControlBehaviours() override;
  bool SettingControlBehaviours() const override { return settingControls_; }
  void setTitle(const QString& title) override;
  void clearJobDisplay() override;
  QImage DocumentPreviewPicture() const override { return picture_; }
  void refreshPreview() override;
  void DisplayBlank() override;
  void EditMasterItemSettings() override;
  void OpenPreferencesSettings() override;

  // The file commands.
  void FileOpenAction();
  void FileShowExampleAction();
  void FileSaveAction();
  void FileSaveAsAction();
  void FileCloseAction();
  void FileMakeOutputAction();
  void FileSaveForEmailAction();
  void FileSavewithoutPreviewAction();
  void FileNewAction(bool fromPDF);
  void openRecent(const QString& file);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void buildMenus();
  void bind(const QString& name, std::function<void()> handler);
  void fillRecentMenu();
  void fillWindowsMenu();
  void showPicture();
  // Runs a command, reporting what it throws, then refreshes the menus.
  void run(const QString& where, const std::function<void()>& command);

  QHash<QString, QAction*> items_;
  QMenu* recentMenu_ = nullptr;
  QMenu* windowsMenu_ = nullptr;
  QScrollArea* scroll_;
  QLabel* preview_;
  QLabel* info_;
  QImage picture_;
  double zoom_ = 1.0;
  bool previewUpdating_ = false;
  bool displayPending_ = false;
  bool pendingImpose_ = false;
  bool settingControls_ = false;
  int previewDraws_ = 0;
  output::PreviewSource* previewSource_ = nullptr;
  output::EnginePreviewSource engineSource_;
  base::MainWindowHooks* previousHooks_;
};

}  // namespace ui
