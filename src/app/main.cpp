#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QPixmap>
#include <memory>

#include "base/AppContext.h"
#include "base/JobState.h"
#include "base/MessageService.h"
#include "base/Progress.h"
#include "controls/canvas/ResourcePictures.h"
#include "model/FoldingGapModule.h"
#include "model/SignatureNeighbours.h"
#include "platform/ProgramEntry.h"
#include "platform/pdf/SourceStore.h"
#include "services/CommandLineChanges.h"
#include "services/JobDocument.h"
#include "services/PageRasteriser.h"
#include "services/SettingsJobStoreOps.h"
#include "services/SingleInstance.h"
#include "services/StoreStartupSteps.h"
#include "settings/AppGlobals.h"
#include "settings/DefaultFont.h"
#include "settings/LocalDatabaseSchema.h"
#include "settings/Startup.h"
#include "settings/Store.h"
#include "ui/App.h"
#include "ui/ProgressWindow.h"
#include "ui/QtFileDialogs.h"
#include "ui/QtMessageService.h"
#include "ui/ScriptedCombine.h"
#include "ui/WindowAppearance.h"
#include "ui/WindowKeys.h"
#include "ui/dialogs/AutoPageinationWindow.h"
#include "ui/dialogs/LinkStatusWindow.h"
#include "ui/dialogs/LinkWindow.h"
#include "ui/dialogs/NoteWindow.h"
#include "ui/dialogs/OutputSettingsWindow.h"
#include "ui/dialogs/ResetWindow.h"
#include "ui/dialogs/StartupDialogs.h"
#include "ui/dialogs/VersionUpdateWindow.h"
#include "ui/main/MainWindow.h"
#include "update/VersionInfo.h"

int programMain(int argc, char** argv) {
  QApplication app(argc, argv);
  ui::UseProgramStyle();
  ui::KeepDisabledTextReadable();
  ui::InstallWindowCloseKey();
  ui::InstallTabChainByLayout();
  ui::InstallVisibleFocus();
  ui::InstallReturnPressesFocusedButton();
  ui::InstallAltKeysTypeNothing();
  // A job's books are read as it opens, beside the rest of the opening, so
  // that its first side shows as soon as any later one.
  pdf::SourceStore::shared().setReadsAhead(true);
  QApplication::setApplicationName(QStringLiteral("Quirebind"));
  QApplication::setOrganizationName(QStringLiteral("Quirebind"));
  // The desktop's entry and icon of the installed program.
  QGuiApplication::setDesktopFileName(QStringLiteral("com.morvanta.Quirebind"));
  // Everything the program keeps lives in this context: the store, the job,
  // the model and output state, progress, the installed services and windows,
  // the log. It outlives every window below, which uninstall themselves.
  base::ScopedContext context;
  // For tests and scripts: start up without any window (messages go to the
  // log, questions are declined, the first-run unit stays as offered), then
  // quit.
  const QStringList options = ui::App::LaunchOptions(app.arguments());
  const bool quitAfterStartup = options.contains(QStringLiteral("--quit-after-startup"));
  std::unique_ptr<ui::QtMessageService> messages;
  std::unique_ptr<ui::QtStartupWindows> startupWindows;
  ui::ResetQuestionService resetQuestion;
  std::unique_ptr<model::ScopedSignatureNeighbours> signatureNeighbours;
  if (!quitAfterStartup) {
    messages = std::make_unique<ui::QtMessageService>();
    startupWindows = std::make_unique<ui::QtStartupWindows>();
    model::SignatureNeighbours neighbours;
    neighbours.gaps = &resetQuestion;
    signatureNeighbours = std::make_unique<model::ScopedSignatureNeighbours>(neighbours);
  }

  settings::DebugDictionary() = settings::makeDictionary();
  settings::Store& store = settings::Store::current();
  store.CreateSettingsDictionaries();
  QApplication::setApplicationVersion(settings::VersionText());
  update::InitVersionInfo();
  // Before the factory preferences can be written, which name it.
  settings::DefaultFontName() = settings::FindDefaultFontName();

  // One program of this version at a time shares the support folders; a
  // second start hands its files to the running one and quits before it
  // touches them.
  services::SingleInstanceLock instanceLock;
  if (!instanceLock.tryLock()) {
    base::StartupWindows::current().closePlainProgress();
    if (!instanceLock.heldByAnother()) return 0;
    const QStringList files = ui::App::LaunchDocuments(app.arguments());
    if (services::HandFilesToRunningProgram(instanceLock.channelName(), files)) return 0;
    QString explanation = QStringLiteral("Quit it, or wait until it is free, and start Quirebind again.");
    if (!files.isEmpty()) {
      QStringList names;
      for (const QString& f : files) names.append(QFileInfo(f).fileName());
      explanation = QStringLiteral(
                        "%1 could not be handed over to it. Quit it, or wait until it is free, and open %2 "
                        "again.")
                        .arg(names.join(QStringLiteral(", ")),
                             files.size() == 1 ? QStringLiteral("the file") : QStringLiteral("the files"));
    }
    base::ShowMessageWithExplanation(
        settings::SingleInstanceName() + QStringLiteral(" is already running, but it does not answer."), explanation);
    return 1;
  }
  // A second start hands its files over here, also while this program is
  // still starting; a run that quits after its start takes none.
  services::InstanceServer handover(instanceLock.channelName());
  if (!quitAfterStartup) handover.listen();

  ui::QtProgressView progressWindow(base::ProgressService::current());
  ui::QtFileDialogs fileDialogs;
  ui::QtOutputSettingsDialog outputSettingsDialog;
  output::OutputSettingsDialog::install(&outputSettingsDialog);
  services::SettingsJobStoreOps jobStoreOps;
  jobStoreOps.upgradeFoldingTypes = model::UpgradeFoldingTypes;

  services::StoreStartupSteps steps(store.projectFiles.reader(), store.projectFiles.sizer());
  const bool started = settings::InitialisePreferences(steps);
  if (!started && store.startup.ResetRequestedAtStartup) {
    store.databases.QuitRequested = true;
    settings::RequestReset();
  }
  base::StartupWindows::current().closePlainProgress();
  store.startup.StartupComplete = started;

  int exitCode = 0;
  if (started && !quitAfterStartup) {
    base::StartupWindows::current().showSplash();
    ui::QtLinkWindowHooks linkWindow;
    ui::QtLinkStatusHooks linkStatus;
    ui::App shell;
    const QImage icon = controls::ResourcePictures::pictureFile(QStringLiteral("QuirebindAppIcon256.png"));
    if (!icon.isNull()) QApplication::setWindowIcon(QIcon(QPixmap::fromImage(icon)));
    ui::QtNoteWindowHooks noteWindow;
    ui::QtWizardHooks wizard;
    ui::MainWindow mainWindow;
    ui::ScriptedCombine scriptedCombine(options, mainWindow);
    shell.attachMainWindow(&mainWindow);
    mainWindow.showMaximized();
    mainWindow.SetControlBehaviours();
    ui::VersionUpdateWindow::Updatecheck();
    // Job files named on the command line (the desktop's "open with").
    for (const QString& file : ui::App::LaunchDocuments(app.arguments())) ui::App::OpenFile(file);
    services::ApplyCommandLineChanges(options);
    ui::App::NewBookPrompt();
    mainWindow.EnableMenuItems();
    shell.watchHandover(&handover);
    exitCode = app.exec();
    // Closed jobs need their work copies no more; a job still open keeps its.
    services::RemoveClosedWorkCopies();
    // The preview's picture cache keeps parsed files in a static of its own:
    // they go now, while qpdf's statics still stand.
    services::PagePictureCache::shared().clear();
  }
  // The quit handler closes the stores or carries out a reset.
  settings::CloseSettingsAtQuit(steps);
  const bool resetting = store.startup.ResetOnQuit || store.startup.ResetRequestedAtStartup;
  return started || resetting ? exitCode : 1;
}
