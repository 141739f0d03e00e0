#pragma once

#include <QAction>
#include <QHash>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <functional>

#include "base/windows/MainWindowHooks.h"
#include "controls/canvas/ZoomCanvasGeometry.h"
#include "output/PreviewSource.h"

class QCheckBox;
class QLabel;
class QToolButton;

namespace controls {
class CanvasButtonClass;
class CanvasIconClass;
class QuolmListBox;
}  // namespace controls

namespace ui {

class ZoomCanvas;

// The layout window: the toolbar and the signature list on the left, the
// preview of the side on show in the middle, the job information, the view
// switches and the status strip below, and the menu bar of every command.
// It registers as the main window of the window registry for its lifetime;
// what its commands run lies below the widget line.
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
  // Replaces where the preview's sides come from (not owned; null for the
  // engine's own).
  void setPreviewSource(output::PreviewSource* source) { previewSource_ = source; }
  ZoomCanvas* PreviewCanvas() const { return preview_; }
  controls::QuolmListBox* Signaturelistbox() const { return signatureList_; }
  controls::QuolmListBox* InfoListbox() const { return infoList_; }
  // A control of the window by its name (toolbar buttons, check boxes,
  // icons, labels); null for none.
  QWidget* control(const QString& name) const;
  // How many sides were imposed for the preview, for the re-entry test.
  int previewDrawCount() const { return previewDraws_; }
  // Called inside DisplayJob, before the side is imposed; tests use it to
  // ask for a display while one runs.
  std::function<void()> onDisplaying;
  // The keys held at a menu update; the platform's when empty (tests set it).
  std::function<Qt::KeyboardModifiers()> keyboardModifiers;
  // The ruler read-outs' texts.
  QString rulerText() const;

  // The window's hooks.
  bool ClosingDocument() override;
  void CloseDocument() override;
  void DisplayJob(bool impose) override;
  void DoZoomPreview(double factor) override;
  void SetGuides(bool show) override;
  void SetDoPagePreviewBoarder(bool on) override;
  void SetControlBehaviours() override;
  bool SettingControlBehaviours() const override { return settingControls_; }
  void setTitle(const QString& title) override;
  void clearJobDisplay() override;
  QImage DocumentPreviewPicture() const override;
  void refreshPreview() override;
  void DisplayBlank() override;
  void PopulateSignaturelist() override;
  void closeTemplateWindow() override;
  void EditMasterItemSettings() override;
  void OpenPreferencesSettings() override;
  bool CheckSpreadtoPageAvailable() override;
  void ShowLinkStatus() override;
  void OpenNotes() override;
  QString LayoutErrorText() const override;
  // The active look and the companion windows brought forward when the
  // window becomes active; false in every case.
  bool ActivateMyWindow();
  void PopulateInfolistbox();
  void OpenSignaturesettings() override;

  // The file commands.
  void FileOpenAction();
  void FileShowExampleAction();
  void FileSaveAction();
  void FileSaveAsAction();
  void FileCloseAction();
  void FileMakeOutputAction();
  void FileSaveForEmailAction();
  void FileSavewithoutPreviewAction();
  void FileSaveSignatureasimageAction();
  void FileNewAction(bool fromPDF);
  void openRecent(const QString& file);
  // The view commands.
  void ViewScaledtofitAction();
  void ViewOriginalSizeAction();
  void ViewShowAllElementsAction();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void buildControls();
  void setCloseBoxEnabled(bool enabled);
  void buildMenus();
  void bind(const QString& name, std::function<void()> handler);
  // The same, for a command that changes the layout: nothing while the job
  // is locked (the lock says why).
  void bindLocked(const QString& name, std::function<void()> handler);
  void fillRecentMenu();
  void fillWindowsMenu();
  // Runs a command, reporting what it throws, then refreshes the menus.
  void run(const QString& where, const std::function<void()>& command);
  void refreshControls();
  void showRulers(double x, double y);
  void imposeSelectedSide();
  void setIcon(QLabel* label, const QString& picture);
  void viewSwitchChanged();

  QHash<QString, QAction*> items_;
  QHash<QString, QWidget*> controls_;
  QMenu* recentMenu_ = nullptr;
  QMenu* windowsMenu_ = nullptr;
  ZoomCanvas* preview_ = nullptr;
  controls::QuolmListBox* signatureList_ = nullptr;
  controls::QuolmListBox* infoList_ = nullptr;
  controls::CanvasButtonClass* createNewButton_ = nullptr;
  QList<controls::CanvasButtonClass*> jobButtons_;
  controls::CanvasButtonClass* masterItemButton_ = nullptr;
  QCheckBox* showPages_ = nullptr;
  QCheckBox* showPreview_ = nullptr;
  QCheckBox* showMarks_ = nullptr;
  QCheckBox* showGuides_ = nullptr;
  controls::CanvasIconClass* lock_ = nullptr;
  controls::CanvasIconClass* notes_ = nullptr;
  QLabel* closeButton_ = nullptr;
  QLabel* errorSignal_ = nullptr;
  QLabel* workAndTurn_ = nullptr;
  QToolButton* coordinateMenu_ = nullptr;
  QLabel* rulerX_ = nullptr;
  QLabel* rulerY_ = nullptr;
  controls::WheelSteps wheel_;
  bool previewUpdating_ = false;
  bool displayPending_ = false;
  bool pendingImpose_ = false;
  bool settingControls_ = false;
  bool populatingSignatureList_ = false;
  int previewDraws_ = 0;
  QStringList infoLabels_, infoValues_;
  output::PreviewSource* previewSource_ = nullptr;
  output::EnginePreviewSource engineSource_;
  base::MainWindowHooks* previousHooks_;
};

}  // namespace ui
