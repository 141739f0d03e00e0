#include "ui/App.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QTimer>

#include "base/ErrorReporting.h"
#include "base/JobState.h"
#include "base/Log.h"
#include "base/MessageService.h"
#include "services/FileUtilities.h"
#include "services/JobDocument.h"
#include "services/SingleInstance.h"
#include "settings/Startup.h"
#include "settings/Store.h"
#include "ui/SlotGuard.h"
#include "ui/dialogs/TemplateWindow.h"
#include "ui/dialogs/VersionUpdateWindow.h"
#include "ui/main/MainWindow.h"

namespace ui {

App::App(QObject* parent) : QObject(parent), quitApplication([] { QCoreApplication::quit(); }) {
  setObjectName(QStringLiteral("App"));
}

App::~App() {
  if (mainWindow_) mainWindow_->removeEventFilter(this);
}

void App::attachMainWindow(QMainWindow* window) {
  mainWindow_ = window;
  watched_ = window;
  window->installEventFilter(this);
  const auto bindItem = [&](const char* name, void (App::*handler)(), const char* location) {
    QAction* action = window->findChild<QAction*>(QString::fromLatin1(name));
    if (!action) return;
    connect(action, &QAction::triggered, this,
            [this, handler, location] { guarded(location, [&] { (this->*handler)(); }); });
  };
  bindItem("HelpUserGuide", &App::HelpUserGuideAction, "PrefApp Engine-003");
  bindItem("HelpResetQuirebind", &App::HelpResetQuirebindAction, "PrefApp Engine-004");
  bindItem("HelpCheckforUpdate", &App::HelpCheckforUpdateAction, "PrefApp Engine-007");
}

bool App::eventFilter(QObject* watched, QEvent* event) {
  if (watched == watched_ && event->type() == QEvent::Close) {
    // The window's own close handler decides (it asks about saving); only
    // after it, with the window gone from the screen, does the quit go on.
    QTimer::singleShot(0, this, [this] {
      guarded("PrefApp Engine-001", [&] {
        if (mainWindow_ && !mainWindow_->isVisible()) quitAfterMainWindow();
      });
    });
  }
  return QObject::eventFilter(watched, event);
}

void App::quitAfterMainWindow() {
  bool refused = false;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w == mainWindow_ || !w->isVisible()) continue;
    if (!w->close()) refused = true;
  }
  if (TemplateWindow* t = TemplateWindow::existing()) t->close();
  if (!refused) quitApplication();
}

bool App::OpenFile(const QString& file) {
  base::JobState& state = base::JobState::current();
  state.OpeningDocument = true;
  state.OpeningDocumentFile = QFileInfo(file).absoluteFilePath();
  const bool opened = services::OpenJobDocument(state.OpeningDocumentFile);
  state.OpeningDocument = false;
  state.OpeningDocumentFile.clear();
  return opened;
}

void App::watchHandover(services::InstanceServer* server) {
  handover_ = server;
  if (!server) return;
  connect(server, &services::InstanceServer::handedOver, this, &App::openHandedOver, Qt::QueuedConnection);
  if (server->pending()) QTimer::singleShot(0, this, &App::openHandedOver);
}

void App::openHandedOver() {
  if (!handover_ || openingHandedOver_) return;
  if (!mainWindow_ || !mainWindow_->isVisible()) {
    // The program is on its way out.
    for (const QString& f : handover_->takeHandedOver())
      base::Log::write(QStringLiteral("Handed over while quitting, not opened: ") + f);
    return;
  }
  // A dialog is up (a question, the book settings, a run's progress): it
  // keeps File > Open away, and so it keeps these files waiting.
  if (QApplication::activeModalWidget()) {
    if (!handoverRetryDue_) {
      handoverRetryDue_ = true;
      QTimer::singleShot(300, this, [this] {
        handoverRetryDue_ = false;
        openHandedOver();
      });
    }
    return;
  }
  openingHandedOver_ = true;
  guarded("PrefApp Engine-006", [&] {
    raiseWindows();
    // Files handed over during an opening's question open after it.
    QStringList files;
    while (handover_ && !(files = handover_->takeHandedOver()).isEmpty())
      for (const QString& file : files) OpenFile(file);
    if (auto* main = qobject_cast<MainWindow*>(mainWindow_.data())) main->EnableMenuItems();
  });
  openingHandedOver_ = false;
}

void App::raiseWindows() {
  QMainWindow* window = mainWindow_;
  window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
  window->raise();
  window->activateWindow();
  // With no job, the start window is the one the printer works in.
  if (TemplateWindow* t = TemplateWindow::existing(); t && t->isVisible()) {
    t->raise();
    t->activateWindow();
  }
}

namespace {

// Splits the arguments after the program's name into files and options.
void splitArguments(const QStringList& arguments, QStringList* files, QStringList* options) {
  bool optionsEnded = false;
  for (const QString& a : arguments.mid(1)) {
    if (a.isEmpty()) continue;
    if (!optionsEnded && a == QStringLiteral("--")) {
      optionsEnded = true;
      continue;
    }
    // A name beginning with "-" that names a file is that file, however
    // much it looks like an option.
    const bool option = !optionsEnded && a.startsWith(QLatin1Char('-')) && !QFileInfo::exists(a);
    if (option && options) options->append(a);
    if (!option && files) files->append(a);
  }
}

}  // namespace

QStringList App::LaunchDocuments(const QStringList& arguments) {
  QStringList files;
  splitArguments(arguments, &files, nullptr);
  return files;
}

QStringList App::LaunchOptions(const QStringList& arguments) {
  QStringList options = arguments.mid(0, 1);
  splitArguments(arguments, nullptr, &options);
  return options;
}

void App::NewBookPrompt() {
  try {
    settings::Store& store = settings::Store::current();
    if (!store.LocalSettings || base::JobState::current().JobOpen) return;
    if (!settings::GetLocalSetting(QStringLiteral("CreateNewBookonOpenCheck")).toBool()) return;
    const int offered = settings::GetLocalSetting(QStringLiteral("NooftimesNewDocWizard")).toInt();
    store.LocalSettings->set(QStringLiteral("NooftimesNewDocWizard"), settings::Value(offered + 1));
    const int answer = base::AskWithButtons(
        QStringLiteral("Please Select the PDF file You want to Make the Book"),
        QStringLiteral("You may Add/Change these PDF files later using the 'PDF Links Setup..' Menu"),
        QStringLiteral("Select PDF"), QStringLiteral("Select PDF Later"));
    if (answer == 1) services::NewJob(false, true);
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PrefApp Engine-005"));
  }
}

void App::HelpUserGuideAction() { services::OpenUserGuide(QStringLiteral("UserGuide")); }

void App::HelpResetQuirebindAction() { settings::RequestReset(); }

void App::HelpCheckforUpdateAction() {
  // Asked for, so answered: also when a silent weekly check is under way.
  VersionUpdateWindow* window = VersionUpdateWindow::instance();
  window->logic().AutoUpdate = false;
  window->Checkforupdate();
}

}  // namespace ui
