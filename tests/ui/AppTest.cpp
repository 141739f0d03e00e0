#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QUrl>
#include <chrono>
#include <future>

#include "base/JobState.h"
#include "base/JobWindows.h"
#include "services/SingleInstance.h"
#include "services/WindowsMenu.h"
#include "support/TempSupportFolders.h"
#include "ui/App.h"
#include "ui/dialogs/RotatePDFWindow.h"
#include "ui/dialogs/TemplateWindow.h"
#include "ui/main/MainWindow.h"

namespace {

void settle() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// Stands for the desktop's launcher: keeps what it was asked to open.
class UrlRecorder : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> urls;
 public slots:
  void open(const QUrl& url) { urls.append(url); }
};

struct AppTest : ::testing::Test {
  testsupport::TempSupportFolders support;
  base::ScopedJobState job;
  ui::MainWindow window;
  ui::App app;
  int quits = 0;
  AppTest() {
    app.quitApplication = [this] { ++quits; };
    app.attachMainWindow(&window);
    window.show();
  }
  ~AppTest() override {
    if (ui::TemplateWindow* t = ui::TemplateWindow::existing()) delete t;
  }
};

// Quit used to close the layout window alone: an open utility window kept
// the program running without a window to quit from.
TEST_F(AppTest, QuitClosesTheUtilityWindowsAndEndsTheProgram) {
  QPointer<ui::RotatePDFWindow> rotate = &ui::RotatePDFWindow::instance();
  rotate->show();
  settle();
  window.menuItem("FileQuit")->trigger();
  settle();
  EXPECT_FALSE(window.isVisible());
  EXPECT_TRUE(!rotate || !rotate->isVisible());
  EXPECT_EQ(quits, 1);
}

// F1 is the platform's key for help: the shortcut the menu bar matches it
// against reaches the user guide item, which hands the guide to the desktop.
TEST_F(AppTest, F1OpensTheUserGuide) {
  QFile guide(QDir(support.folders().HelpFolder).filePath(QStringLiteral("Quirebind User Guide.pdf")));
  ASSERT_TRUE(QDir().mkpath(support.folders().HelpFolder));
  ASSERT_TRUE(guide.open(QIODevice::WriteOnly));
  guide.close();
  UrlRecorder launcher;
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &launcher, "open");
  QAction* item = window.menuItem("HelpUserGuide");
  ASSERT_TRUE(item);
  EXPECT_EQ(item->shortcut(), QKeySequence(Qt::Key_F1));
  QShortcutEvent press(QKeySequence(Qt::Key_F1), 0);
  QCoreApplication::sendEvent(item, &press);
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  ASSERT_EQ(launcher.urls.size(), 1);
  EXPECT_EQ(launcher.urls[0].toLocalFile(), QFileInfo(guide).absoluteFilePath());
}

TEST_F(AppTest, ACancelledSaveQuestionQuitsNothing) {
  job->JobOpen = true;
  job->JobModified = true;
  job->CurrentJobName = "Book.tfdd";
  QPointer<ui::RotatePDFWindow> rotate = &ui::RotatePDFWindow::instance();
  rotate->show();
  support.messages.buttonsAnswer = 0;  // Cancel
  window.menuItem("FileQuit")->trigger();
  settle();
  EXPECT_TRUE(window.isVisible());
  ASSERT_TRUE(rotate);
  EXPECT_TRUE(rotate->isVisible());
  EXPECT_TRUE(job->JobOpen);
  EXPECT_EQ(quits, 0);
  rotate->close();
  settle();
}

TEST_F(AppTest, TheStartWindowRunsTheMenuCommandsAndStepsAsideForUtilities) {
  ui::TemplateWindow& start = ui::TemplateWindow::instance();
  EXPECT_EQ(&ui::TemplateWindow::instance(), &start);
  // Without a window to step aside for, nothing is hidden.
  EXPECT_FALSE(ui::TemplateWindow::hideFirstOpen());
  start.show();
  EXPECT_TRUE(ui::TemplateWindow::hideFirstOpen());
  EXPECT_FALSE(start.isVisible());
  ui::TemplateWindow::showFirstOpen();
  EXPECT_TRUE(start.isVisible());

  int created = 0;
  QObject::connect(window.menuItem("FileNew"), &QAction::triggered, [&] { ++created; });
  start.CreateButton()->click();
  EXPECT_EQ(created, 1);
  // A command the menu has off does not run from here either.
  job->JobOpen = true;
  window.EnableMenuItems();
  start.CreateButton()->click();
  EXPECT_EQ(created, 1);
  job->JobOpen = false;

  ui::TemplateWindow::closeOpen();
  settle();
  EXPECT_EQ(ui::TemplateWindow::existing(), nullptr);
}

TEST_F(AppTest, ClosingTheJobShowsTheStartWindowUnlessTheDesktopHandsOneOver) {
  window.CloseDocument();
  ASSERT_NE(ui::TemplateWindow::existing(), nullptr);
  EXPECT_TRUE(ui::TemplateWindow::existing()->isVisible());
  window.closeTemplateWindow();
  settle();
  EXPECT_EQ(ui::TemplateWindow::existing(), nullptr);

  job->OpeningDocument = true;
  window.CloseDocument();
  EXPECT_EQ(ui::TemplateWindow::existing(), nullptr);
}

// The Windows menu names each visible window by its kind, and a kind it does
// not list gets no item.
TEST_F(AppTest, TheWindowsMenuListsTheVisibleWindowsByKind) {
  QMenu* menu = window.menuItem("WindowsMenu")->menu();
  ASSERT_NE(menu, nullptr);
  const auto titles = [&] {
    emit menu->aboutToShow();
    QStringList t;
    for (QAction* a : menu->actions()) t << a->text();
    t.sort();
    return t;
  };
  EXPECT_EQ(titles(), QStringList({"Layout Window"}));
  ui::TemplateWindow::instance().show();
  EXPECT_EQ(titles(), QStringList({"Layout Window", "Template Window"}));
  // A utility window (no kind of the menu's) steps the start window aside
  // while it is open.
  QPointer<ui::RotatePDFWindow> rotate = &ui::RotatePDFWindow::instance();
  rotate->show();
  EXPECT_EQ(titles(), QStringList({"Layout Window"}));
  rotate->close();
  settle();
  EXPECT_EQ(titles(), QStringList({"Layout Window", "Template Window"}));
  EXPECT_EQ(services::WindowsMenuTitle("ui::LinkStatusWindow"), "Link Status Window");
  EXPECT_EQ(services::WindowsMenuTitle("VersionUpdateWindow"), "Software Update Window");
  EXPECT_EQ(services::WindowsMenuTitle("ui::PaperWindow"), "");
}

TEST_F(AppTest, TheNewBookPromptIsOfferedWhenThePreferencesAskForIt) {
  settings::Store& store = support.s();
  ui::App::NewBookPrompt();
  EXPECT_TRUE(support.messages.shown.isEmpty());

  store.LocalSettings->set("CreateNewBookonOpenCheck", settings::Value(true));
  support.messages.buttonsAnswer = 2;  // Select PDF Later
  ui::App::NewBookPrompt();
  ASSERT_EQ(support.messages.shown.size(), 1);
  EXPECT_EQ(support.messages.shown[0].message, "Please Select the PDF file You want to Make the Book");
  EXPECT_EQ(store.LocalSettings->value("NooftimesNewDocWizard").toInt(), 1);
  EXPECT_FALSE(job->JobOpen);

  // Select PDF starts the book from a PDF; here no layout window is
  // registered, which the new job says before it touches anything.
  support.messages.buttonsAnswer = 1;
  ui::App::NewBookPrompt();
  EXPECT_EQ(store.LocalSettings->value("NooftimesNewDocWizard").toInt(), 2);
  EXPECT_TRUE(support.messages.messages().contains("A new book cannot be created here."));

  // A job that came with the launch is not interrupted.
  support.messages.clear();
  job->JobOpen = true;
  ui::App::NewBookPrompt();
  EXPECT_TRUE(support.messages.shown.isEmpty());
}

TEST_F(AppTest, FilesFromTheDesktop) {
  // Relative names, from the folder the program was started in: one that
  // begins with "-" is a file when it names one, and so is everything after
  // "--"; the rest beginning with "-" are options.
  struct InFolder {
    const QString before = QDir::currentPath();
    ~InFolder() { QDir::setCurrent(before); }
  } folder;
  ASSERT_TRUE(QDir::setCurrent(support.root.path()));
  QFile dash(QStringLiteral("-dash.tfdd"));
  ASSERT_TRUE(dash.open(QIODevice::WriteOnly));
  dash.close();
  const QStringList arguments{
      "quirebind", "--quit-after-startup", "a.tfdd", "-dash.tfdd",          "-gone.tfdd", "b b.tfd3", "",
      "--",        "-gone.tfdd",           "--",     "--quit-after-startup"};
  EXPECT_EQ(ui::App::LaunchDocuments(arguments),
            QStringList({"a.tfdd", "-dash.tfdd", "b b.tfd3", "-gone.tfdd", "--", "--quit-after-startup"}));
  EXPECT_EQ(ui::App::LaunchOptions(arguments), QStringList({"quirebind", "--quit-after-startup", "-gone.tfdd"}));
  // A file that is not there opens nothing and leaves no half-set flag.
  EXPECT_FALSE(ui::App::OpenFile(support.root.filePath("missing.tfdd")));
  EXPECT_FALSE(job->JobOpen);
  EXPECT_FALSE(job->OpeningDocument);
  EXPECT_TRUE(job->OpeningDocumentFile.isEmpty());
}

// A folder or a device handed over by a second start is no job: the
// running program says so, by its name, as it does for a file that is not a
// job, where it used to drop it without a word.
TEST_F(AppTest, AFolderOrADeviceHandedOverIsToldNotDropped) {
  const QString name = services::HandoverChannelName(support.root.filePath(QStringLiteral("Handover.lock")));
  services::InstanceServer server(name);
  ASSERT_TRUE(server.listen());
  app.watchHandover(&server);
  const QString folder = support.root.filePath(QStringLiteral("Jobs"));
  const QString folderNamedAsAJob = support.root.filePath(QStringLiteral("Book.tfdd"));
  ASSERT_TRUE(QDir().mkpath(folder));
  ASSERT_TRUE(QDir().mkpath(folderNamedAsAJob));
  std::future<bool> sent = std::async(std::launch::async, [&] {
    return services::HandFilesToRunningProgram(name, {folder, folderNamedAsAJob, QStringLiteral("/dev/null")});
  });
  while (sent.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  ASSERT_TRUE(sent.get());
  for (int i = 0; i < 20 && support.messages.shown.size() < 3; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    settle();
  }
  EXPECT_EQ(support.messages.messages(), (QStringList{"The folder \"Jobs\" is not a Quirebind job.",
                                                      "The folder \"Book.tfdd\" is not a Quirebind job.",
                                                      "The file \"null\" is not a Quirebind job."}));
  for (const auto& shown : support.messages.shown)
    EXPECT_TRUE(shown.explanation.endsWith(
        QStringLiteral("Quirebind opens job files, whose names end in \".tfdd\" or \".tfd3\".")));
  EXPECT_FALSE(job->JobOpen);
  app.watchHandover(nullptr);
}

}  // namespace

#include "AppTest.moc"
