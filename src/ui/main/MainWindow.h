#pragma once

#include <QAction>
#include <QHash>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <functional>
#include <memory>
#include <optional>

#include "base/windows/MainWindowHooks.h"
#include "base/windows/PreviewEditorHooks.h"
#include "controls/canvas/ZoomCanvasGeometry.h"
#include "model/BookSettingsObserver.h"
#include "output/PreviewSession.h"

class QCheckBox;
class QLabel;
class QToolButton;

namespace controls {
class CanvasButtonClass;
class CanvasIconClass;
class QuolmListBox;
}  // namespace controls

namespace engine {
struct DataObjectListClass;
struct ImpositionRun;
struct PreviewMapping;
struct PreviewPickLists;
enum class PreviewStep;
struct SideDrawing;
}  // namespace engine

namespace ui {

class EditFieldTracker;
class ZoomCanvas;

// The layout window: the toolbar and the signature list on the left, the
// preview of the side on show in the middle, the job information, the view
// switches and the status strip below, and the menu bar of every command.
// It registers as the main window of the window registry for its lifetime;
// what its commands run lies below the widget line.
// Unless a test has put fakes there first, it is also the registry's
// editors of the preview: the page item editor, the one-gap editor and the
// preferences and book settings windows.
class MainWindow : public QMainWindow,
                   public base::MainWindowHooks,
                   public base::PreviewEditorHooks,
                   private output::PreviewSessionObserver,
                   private model::BookSettingsObserver {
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
  void setPreviewSource(output::PreviewSource* source) { session_.setSource(source); }
  // The engine's own source, which imposes on a worker (tests slow its
  // engine).
  output::EnginePreviewSource& enginePreviewSource() { return session_.engineSource(); }
  // The side asked for and the side on show; what the window draws and
  // edits.
  const output::PreviewSession& previewSession() const { return session_; }
  // A side asked for has not been shown yet: the canvas still shows the
  // side before it.
  bool sideInFlight() const { return session_.inFlight(); }
  ZoomCanvas* PreviewCanvas() const { return preview_; }
  controls::QuolmListBox* Signaturelistbox() const { return signatureList_; }
  controls::QuolmListBox* InfoListbox() const { return infoList_; }
  // A control of the window by its name (toolbar buttons, check boxes,
  // icons, labels); null for none.
  QWidget* control(const QString& name) const;
  // How many sides were imposed for the preview, for the re-entry test.
  int previewDrawCount() const { return session_.sidesAsked(); }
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
  void DisplayBlank() override;
  void PopulateSignaturelist() override;
  void closeTemplateWindow() override;
  void closeJobWindows() override;
  void EditMasterItemSettings() override;
  void OpenPreferencesSettings() override;
  bool CheckSpreadtoPageAvailable() override;
  void ShowLinkStatus() override;
  void OpenNotes() override;
  // The layout problems the last checks left; empty for none.
  QString LayoutErrorText() const;
  // The active look and the companion windows brought forward when the
  // window becomes active; false in every case.
  bool ActivateMyWindow();
  void PopulateInfolistbox();
  void OpenSignaturesettings() override;
  void CopySettingsTo(int scope) override;
  bool KeyPressed(const QString& key) override;

  // The preview's clicks, in canvas pixels. A contextual click keeps the
  // selection it finds when it is on no page cell.
  void PreviewCanvasClicked(int X, int Y, bool refreshCanvas, bool contextual = false);
  // A page chosen from the keyboard; false when there was none that way.
  bool PreviewCanvasStepped(engine::PreviewStep step);
  // The folding gap editor on the gap on that side of the selected page;
  // false when no page is selected.
  bool EditGapBesideSelection(engine::PreviewStep side);
  void PreviewCanvas_DoubleClick(int X, int Y);
  // The preview's context menu, filled into `menu`; false (nothing added)
  // without a job or a picture.
  bool PreviewCanvas_ConstructContextualMenu(QMenu& menu, int X, int Y);
  void PreviewCanvas_ContextualMenuAction(QAction* item);
  // The signature list's context menu.
  void Signaturelistbox_ConstructContextualMenu(QMenu& menu);
  void Signaturelistbox_ContextualMenuAction(QAction* item);
  // The paper-turning icon's menu: the style in use, and its swap.
  void WorkAndTurnCanvas_ConstructMenu(QMenu& menu);
  // The layout-error signal's report, after the links are checked again.
  void ErrorSignalCanvas_SingleClick();
  // The separations picture, hidden: the grey space and the colour warning
  // with a job, the window's colour without.
  void DisplaySeparationCanvas();
  // The shade strips beside the preview: drawn while the window is active
  // and the signature list has rows, cleared otherwise.
  void UpdateSmallStripCanvas(bool ClearStrips);
  // What the side on show can pick, and how the canvas shows it.
  engine::PreviewPickLists pickLists() const;
  engine::PreviewMapping previewMapping() const;

  // The preview's editors (base::PreviewEditorHooks).
  void EditPageCell() override;
  bool EditFoldingGap(int direction, int gap) override;
  void OpenPreferencesAtArea(const QString& kind) override;
  void OpenBookSettingsFromPreview(bool focusMediaWidth) override;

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
  // Asks the session for the side selected in the list; drawn by sideShown
  // when it lands.
  void requestSide();
  // The session's news of the side on show.
  void sideShown(const output::ShownSide& side, bool anotherSide) override;
  void sideCleared() override;
  void flightEnded() override;
  // The book settings applied: the outline of the selected page goes, the
  // guides come on for a new layout, and the side on show is asked for again.
  void bookSettingsApplied(const model::BookSettingsApplied& applied) override;
  // Ends the side in flight unseen, and forgets one asked for meanwhile;
  // true when one was in flight.
  bool settleSide() { return session_.settle(); }
  // The side on show is a back (1) or a front or none (0): what edits a cell
  // or gap of "the current side" works on.
  int shownIsBack() const { return session_.shown() ? session_.shown()->isBack : 0; }
  void setIcon(QLabel* label, const QString& picture);
  void viewSwitchChanged();
  // What a click on the status light, the paper-turning icon or the close
  // icon does (a menu opening at `menuAt`); false for any other widget.
  bool pressIcon(QObject* icon, const QPoint& menuAt);
  void selectCell(int index, const engine::PreviewPickLists& lists);
  void clearSelection();
  void applyToOppositeSide(int what);
  void showViewingModeMessage();
  Qt::KeyboardModifiers keysNow() const;

  QHash<QString, QAction*> items_;
  QHash<QString, QWidget*> controls_;
  QMenu* recentMenu_ = nullptr;
  QMenu* windowsMenu_ = nullptr;
  EditFieldTracker* editFields_ = nullptr;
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
  QCheckBox* editModeCheck_ = nullptr;
  QLabel* separations_ = nullptr;
  QLabel* shade_[2] = {nullptr, nullptr};
  QLabel* rulerX_ = nullptr;
  QLabel* rulerY_ = nullptr;
  controls::WheelSteps wheel_;
  bool previewUpdating_ = false;
  bool displayPending_ = false;
  bool pendingImpose_ = false;
  bool settingControls_ = false;
  // The job's controls were last set for an open job.
  bool controlsOpen_ = false;
  bool populatingSignatureList_ = false;
  // 1 in edit mode; the box that turns it off is out of the user's reach.
  int editMode_ = 1;
  // The keys of the key event being handled.
  std::optional<Qt::KeyboardModifiers> eventKeys_;
  // The side on show and the side in flight: one value below the window.
  output::PreviewSession session_;
  base::MainWindowHooks* previousHooks_;
  model::BookSettingsObserver* previousBookSettingsObserver_ = nullptr;
  bool ownEditors_ = false;
};

}  // namespace ui
