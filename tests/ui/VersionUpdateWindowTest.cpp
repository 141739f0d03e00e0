/*
 * Drives the update window against a local HTTPS server, from the version check to the offer, a
 * skip or a cancelled download. The fixture points the stored check address at that server and
 * serves a version text. Each test gets the shared window through window(), starts the check, and
 * then runs the event loop until the window shows itself or is gone. The results are read from the
 * window's controls, the settings store and the download folder.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>

#include "settings/Store.h"
#include "support/TestHttpsServer.h"
#include "ui/dialogs/DownprogWindow.h"
#include "ui/dialogs/VersionUpdateWindow.h"

namespace {

const QByteArray kTextPath = "/versioncheck/quirebindversioncheck.txt";

class VersionUpdateWindowTest : public testsupport::UpdateServerTest {
 protected:
  void SetUp() override {
    UpdateServerTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so without this check the
    // lines below would use a server that may not have started.
    if (HasFatalFailure()) return;
    store->LocalSettings->set(update::kVersionCheckUrlKey, server.base() + QString::fromLatin1(kTextPath));
    const QByteArray text = "<Version><;>9.0.0<;;>\n<urlmac><;>" + server.base().toLatin1() + "/files/Setup.dmg<;;>\n";
    server.answers[kTextPath] = {200, {}, text};
  }
  // The window goes first, while the store and the string its revealFile callback writes to still
  // exist; members are destroyed only after this body.
  ~VersionUpdateWindowTest() override { delete ui::VersionUpdateWindow::openInstance(); }

  ui::VersionUpdateWindow* window() {
    ui::VersionUpdateWindow* w = ui::VersionUpdateWindow::instance();
    w->logic().client().setCaCertificates({server.certificate});
    w->setDownloadFolder(desktop);
    w->revealFile = [this](const QString& path) { revealed = path; };
    return w;
  }

  // Runs the event loop until the update window is shown or gone.
  static void waitUntilShownOrGone() {
    // Polls every 10 ms, so a window that stays hidden ends the wait after about 30 seconds (3001
    // rounds). That timeout reports no failure, so callers check visibility themselves.
    QEventLoop loop;
    QTimer poll;
    int rounds = 0;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
      ui::VersionUpdateWindow* w = ui::VersionUpdateWindow::openInstance();
      if (!w || w->isVisible() || ++rounds > 3000) loop.quit();
    });
    poll.start(10);
    loop.exec();
  }

  settings::ScopedStore store;
  QString revealed;
};

TEST_F(VersionUpdateWindowTest, AnOfferIsShownAndSkipStoresTheVersion) {
  store->LocalSettings->set("CheckUpdateweeklyCheck", true);
  ui::VersionUpdateWindow* w = window();
  EXPECT_FALSE(w->isVisible());
  EXPECT_FALSE(w->DownloadButton()->isEnabled());
  EXPECT_FALSE(w->SkipPushButton()->isEnabled());
  EXPECT_TRUE(w->MainLabel()->text().isEmpty());
  EXPECT_TRUE(w->CheckUpdateweeklyCheck()->isChecked());
  w->Checkforupdate();
  EXPECT_FALSE(w->isVisible());  // hidden while the check runs
  waitUntilShownOrGone();
  ASSERT_TRUE(w->isVisible());
  EXPECT_EQ(w->MainLabel()->text(), "A new version of Quirebind is available!");
  EXPECT_TRUE(w->DownloadButton()->isEnabled());
  EXPECT_TRUE(w->SkipPushButton()->isEnabled());
  w->CheckUpdateweeklyCheck()->click();
  EXPECT_FALSE(store->LocalSettings->value("CheckUpdateweeklyCheck").toBool());
  w->SkipPushButton()->click();
  EXPECT_EQ(store->LocalSettings->value("SkipThisVersion").toText(), "9.0.0");
  EXPECT_FALSE(w->isVisible());
}

TEST_F(VersionUpdateWindowTest, TheDownloadRunsInTheProgressWindowAndHoldsTheCloseBack) {
  server.answers["/files/Setup.dmg"] = {200, {}, QByteArray(4000000, 'u')};
  ui::VersionUpdateWindow* w = window();
  w->Checkforupdate();
  waitUntilShownOrGone();
  ASSERT_TRUE(w->isVisible());
  const QString offer = w->SubLabel()->text();

  // Cancel on the first progress report: the window is back at once, as it was.
  bool refused = false;
  QObject::connect(&w->logic(), &update::VersionUpdate::downloadProgress, w, [&] {
    ui::DownprogWindow* progress = w->progressWindow();
    if (!progress || refused) return;
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(progress->isVisible());
    // A QCloseEvent starts out accepted, so refused turns true only if the window ignores it. It
    // is set before Escape goes out, and later reports then return early.
    QCloseEvent close;
    QApplication::sendEvent(w, &close);
    refused = !close.isAccepted();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(progress, &escape);
  });
  QKeyEvent ret(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(w, &ret);  // Download is the default button
  EXPECT_FALSE(w->isVisible());
  waitUntilShownOrGone();
  EXPECT_TRUE(refused);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->SubLabel()->text(), offer);
  EXPECT_FALSE(w->progressWindow());
  // Hidden files are listed too, so a partial download under a dot name would also fail this.
  EXPECT_TRUE(QDir(desktop).entryList(QDir::Files | QDir::Hidden).isEmpty());
  EXPECT_TRUE(revealed.isEmpty());

  // Escape is "Remind me Later".
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(w, &escape);
  EXPECT_FALSE(w->isVisible());
}

}  // namespace
