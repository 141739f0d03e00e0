#include "ui/main/MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenuBar>
#include <QStatusBar>
#include <QVBoxLayout>

#include "base/ErrorReporting.h"
#include "base/FileDialogs.h"
#include "base/FileTypes.h"
#include "base/JobState.h"
#include "base/JobWindows.h"
#include "controls/WindowsOpenedMenuItem.h"
#include "output/MakeOutput.h"
#include "output/OutputState.h"
#include "services/JobDocument.h"
#include "services/JobTitle.h"
#include "services/MainMenus.h"
#include "services/SaveQuestion.h"
#include "settings/Store.h"
#include "ui/dialogs/AboutWindow.h"
#include "ui/dialogs/ItemEditWindow.h"
#include "ui/dialogs/PaperWindow.h"
#include "ui/dialogs/PreferencesWindow.h"
#include "ui/dialogs/RotatePDFWindow.h"

namespace ui {

namespace {

QString exampleJobFile() {
  return QDir(settings::Store::current().folders.ExampleTemplatesFolder).filePath(QStringLiteral("Book Example.tfdd"));
}

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("MainWindow"));
  preview_ = new QLabel;
  preview_->setObjectName(QStringLiteral("PreviewCanvas"));
  preview_->setAlignment(Qt::AlignCenter);
  preview_->setBackgroundRole(QPalette::Dark);
  scroll_ = new QScrollArea;
  scroll_->setBackgroundRole(QPalette::Dark);
  scroll_->setWidget(preview_);
  scroll_->setWidgetResizable(true);
  scroll_->setAlignment(Qt::AlignCenter);
  setCentralWidget(scroll_);
  info_ = new QLabel;
  statusBar()->addWidget(info_, 1);
  buildMenus();
  resize(1000, 720);
  previousHooks_ = base::JobWindows::installed().mainWindow;
  base::JobWindows::installed().mainWindow = this;
  DisplayBlank();
  services::UpdateJobTitle();
  EnableMenuItems();
}

MainWindow::~MainWindow() {
  base::JobWindows& windows = base::JobWindows::installed();
  if (windows.mainWindow == this) windows.mainWindow = previousHooks_;
}

void MainWindow::bind(const QString& name, std::function<void()> handler) {
  QAction* action = menuItem(name);
  if (!action) return;
  connect(action, &QAction::triggered, this, [this, name, handler] { run(name, handler); });
}

void MainWindow::run(const QString& where, const std::function<void()>& command) {
  try {
    command();
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("MW ") + where);
  }
  try {
    EnableMenuItems();
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("MW Engine-008"));
  }
}

void MainWindow::buildMenus() {
  QHash<QString, QMenu*> menus;
  for (const services::MenuEntry& e : services::MainMenuTable()) {
    using Kind = services::MenuEntry::Kind;
    QMenu* parent = menus.value(e.parent);
    QAction* action = nullptr;
    if (e.kind == Kind::Menu) {
      QMenu* m = menuBar()->addMenu(e.caption);
      menus.insert(e.name, m);
      action = m->menuAction();
    } else if (e.kind == Kind::Submenu) {
      QMenu* m = parent->addMenu(e.caption);
      menus.insert(e.name, m);
      action = m->menuAction();
    } else if (e.kind == Kind::Separator) {
      action = parent->addSeparator();
    } else {
      action = parent->addAction(e.caption);
      if (!e.shortcut.isEmpty()) action->setShortcut(QKeySequence(e.shortcut, QKeySequence::PortableText));
      if (e.role == services::MenuEntry::Role::Quit) action->setMenuRole(QAction::QuitRole);
      if (e.role == services::MenuEntry::Role::About) action->setMenuRole(QAction::AboutRole);
      if (e.role == services::MenuEntry::Role::Preferences) action->setMenuRole(QAction::PreferencesRole);
    }
    action->setObjectName(e.name);
    action->setVisible(e.visible);
    items_.insert(e.name.toCaseFolded(), action);
  }
  recentMenu_ = menus.value(QStringLiteral("FileOpenRecent"));
  windowsMenu_ = menus.value(QStringLiteral("WindowsMenu"));
  // Qt has no enabling step before a shortcut is matched: the states are
  // also recomputed after every command and every job change.
  for (QMenu* m : menus)
    connect(m, &QMenu::aboutToShow, this, [this] { run(QStringLiteral("Engine-008"), [this] { EnableMenuItems(); }); });
  connect(recentMenu_, &QMenu::aboutToShow, this, [this] { fillRecentMenu(); });
  connect(windowsMenu_, &QMenu::aboutToShow, this, [this] { fillWindowsMenu(); });

  bind(QStringLiteral("Fileopen"), [this] { FileOpenAction(); });
  bind(QStringLiteral("FileShowExample"), [this] { FileShowExampleAction(); });
  bind(QStringLiteral("FileSave"), [this] { FileSaveAction(); });
  bind(QStringLiteral("FileSaveAs"), [this] { FileSaveAsAction(); });
  bind(QStringLiteral("FileSaveForEmail"), [this] { FileSaveForEmailAction(); });
  bind(QStringLiteral("FileSavewithoutPreview"), [this] { FileSavewithoutPreviewAction(); });
  bind(QStringLiteral("FileMakeOutput"), [this] { FileMakeOutputAction(); });
  bind(QStringLiteral("FileClose"), [this] { FileCloseAction(); });
  bind(QStringLiteral("FileNew"), [this] { FileNewAction(false); });
  bind(QStringLiteral("FileCreateBookfromPDF"), [this] { FileNewAction(true); });
  bind(QStringLiteral("UtilitiesRotatePDFFile"), [] {
    RotatePDFWindow& window = RotatePDFWindow::instance();
    window.show();
    window.raise();
    window.activateWindow();
  });
  bind(QStringLiteral("SetupMediaSetup"), [this] {
    PaperWindow window(this);
    window.exec();
  });
  bind(QStringLiteral("FileAboutTrelliform"), [] { AboutWindow::instance()->exec(); });
  bind(QStringLiteral("ViewZoomIn"), [this] { DoZoomPreview(zoom_ * 1.25); });
  bind(QStringLiteral("ViewZoomOut"), [this] { DoZoomPreview(zoom_ / 1.25); });
  bind(QStringLiteral("ViewScaledtofit"), [this] { DoZoomPreview(1); });
  bind(QStringLiteral("SetupJobPreferences"), [this] { OpenPreferencesSettings(); });
  bind(QStringLiteral("SetupPageProperties"), [this] { EditMasterItemSettings(); });
  bind(QStringLiteral("SetupLinksSetup"), [] { base::JobWindows::LinkWindow().show(); });
  connect(menuItem(QStringLiteral("FileQuit")), &QAction::triggered, this, [this] { close(); });
}

void MainWindow::EditMasterItemSettings() { EditSelectedPageCell(this); }

void MainWindow::OpenPreferencesSettings() {
  // The window saves, puts back on Cancel and displays the job itself.
  PreferencesWindow window(this);
  window.exec();
}

QAction* MainWindow::menuItem(const QString& name) const { return items_.value(name.toCaseFolded()); }

void MainWindow::EnableMenuItems() {
  services::MenuStateInput in;
  const base::JobState& job = base::JobState::current();
  in.jobOpen = job.JobOpen;
  in.selectedItemIndex = job.SelectedItemIndex;
  if (settings::DictionaryRef sig = settings::Store::current().SignatureSettings)
    in.signaturePerFormPopup = sig->value(QStringLiteral("SignaturePerFormPopup")).toInt();
  in.controlHeld = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
  in.saveWithoutPreviewVisible = menuItem(QStringLiteral("FileSavewithoutPreview"))->isVisible();
  for (const auto& [name, state] : services::ComputeMenuStates(in)) {
    QAction* action = menuItem(name);
    if (!action) continue;
    action->setEnabled(state.enabled);
    action->setVisible(state.visible);
    if (!action->isSeparator() && action->text() != state.caption) action->setText(state.caption);
  }
}

void MainWindow::fillRecentMenu() {
  try {
    recentMenu_->clear();
    for (const QString& file : services::RecentJobFiles()) {
      QAction* a = recentMenu_->addAction(QFileInfo(file).fileName());
      a->setData(file);
      a->setToolTip(file);
      connect(a, &QAction::triggered, this, [this, file] { openRecent(file); });
    }
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("MW Engine-008"));
  }
}

void MainWindow::fillWindowsMenu() {
  windowsMenu_->clear();
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!w->isVisible() || w->isWindowType() == false) continue;
    auto* item = new controls::WindowsOpenedMenuItem(windowsMenu_);
    item->setText(w == this ? QStringLiteral("Layout Window") : w->windowTitle());
    item->OpenedWindowHandle = controls::WindowsOpenedMenuItem::handleOf(w);
    windowsMenu_->addAction(item);
  }
}

void MainWindow::openRecent(const QString& file) {
  run(QStringLiteral("Engine-005"), [&] {
    if (services::OpenJobDocument(file)) {
      raise();
      activateWindow();
    }
  });
}

void MainWindow::FileOpenAction() {
  const std::optional<QString> file = base::FileDialogs::current().openFile(
      QStringLiteral("Open Book Layout File"), settings::Store::current().folders.ExampleTemplatesFolder,
      base::FileTypeTrelliformDocumentAll());
  if (!file) return;
  services::OpenJobDocument(*file);
}

void MainWindow::FileShowExampleAction() {
  if (ClosingDocument()) return;
  CloseDocument();
  services::OpenExampleJob(exampleJobFile());
}

void MainWindow::FileSaveAction() { services::SaveJobCommand(); }

void MainWindow::FileSaveAsAction() { services::SaveJobAsCommand(); }

void MainWindow::FileSaveForEmailAction() { services::SaveForEmailCommand(); }

void MainWindow::FileSavewithoutPreviewAction() { services::SaveWithoutPreviewCommand(); }

void MainWindow::FileNewAction(bool fromPDF) { services::NewJob(true, fromPDF); }

void MainWindow::FileCloseAction() {
  if (base::JobState::current().JobOpen && !ClosingDocument()) CloseDocument();
}

void MainWindow::FileMakeOutputAction() { output::MakeOutput(output::OutputState::current()); }

bool MainWindow::ClosingDocument() { return services::AskSaveBeforeClose(windowTitle()); }

void MainWindow::CloseDocument() {
  try {
    services::CloseJob();
    DisplayBlank();
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("MW Engine-001"));
  }
}

void MainWindow::closeEvent(QCloseEvent* event) {
  bool cancelled = true;
  try {
    cancelled = ClosingDocument();
    if (!cancelled && base::JobState::current().JobOpen) CloseDocument();
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("MW Engine-001"));
  }
  if (cancelled) {
    event->ignore();
  } else {
    event->accept();
  }
}

void MainWindow::DisplayJob(bool impose) {
  // A display asked for while one runs is not lost: it runs once more when
  // this one ends, so the preview never stays behind the job.
  if (previewUpdating_) {
    displayPending_ = true;
    pendingImpose_ = pendingImpose_ || impose;
    return;
  }
  previewUpdating_ = true;
  try {
    do {
      displayPending_ = false;
      const bool imposeNow = impose || pendingImpose_;
      pendingImpose_ = false;
      if (onDisplaying) onDisplaying();
      const base::JobState& job = base::JobState::current();
      if (!job.JobOpen) {
        DisplayBlank();
      } else if (imposeNow) {
        output::PreviewSource& source = previewSource_ ? *previewSource_ : engineSource_;
        picture_ = source.sidePicture(1, 0, 1, scroll_->viewport()->size());
        ++previewDraws_;
        showPicture();
      }
      impose = false;
    } while (displayPending_);
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("MW Engine-004"));
  }
  previewUpdating_ = false;
  EnableMenuItems();
}

void MainWindow::showPicture() {
  if (picture_.isNull()) {
    preview_->setPixmap(QPixmap());
    info_->clear();
    return;
  }
  // Zoom 1 fits the sheet into the view; larger factors enlarge it.
  const QSize view = scroll_->viewport()->size() - QSize(16, 16);
  QSize size = picture_.size().scaled(view.expandedTo(QSize(16, 16)), Qt::KeepAspectRatio) * zoom_;
  preview_->setPixmap(QPixmap::fromImage(picture_.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
  info_->setText(QStringLiteral("Sheet %1 x %2 pt").arg(picture_.width()).arg(picture_.height()));
}

void MainWindow::DoZoomPreview(double factor) {
  zoom_ = std::clamp(factor, 0.25, 8.0);
  scroll_->setWidgetResizable(zoom_ <= 1.0);
  if (zoom_ > 1.0) preview_->adjustSize();
  showPicture();
  if (zoom_ > 1.0) preview_->adjustSize();
}

void MainWindow::SetControlBehaviours() {
  if (settingControls_) return;
  settingControls_ = true;
  try {
    EnableMenuItems();
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("MW Engine-008"));
  }
  settingControls_ = false;
}

void MainWindow::setTitle(const QString& title) { setWindowTitle(title); }

void MainWindow::clearJobDisplay() { DisplayBlank(); }

// The preview run calls this when it has drawn the side; the display that
// asked for the side shows the picture once the source returns it. Imposing
// again from here would run the display for ever.
void MainWindow::refreshPreview() {}

void MainWindow::DisplayBlank() {
  try {
    picture_ = QImage();
    showPicture();
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("MW Engine-003"));
  }
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  if (zoom_ <= 1.0) showPicture();
}

}  // namespace ui
