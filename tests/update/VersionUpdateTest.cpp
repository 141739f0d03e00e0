/*
 * Drives the update logic against a test HTTPS server, from fetching the version text to offering,
 * skipping, downloading and cancelling, and then tests the weekly schedule by itself. offer() sets
 * the server's answers, make() builds the logic and records its signals in the shared seen, and
 * waitForWindow() runs the event loop until the logic shows or closes its window. A test must
 * therefore prepare the server before it starts a check, and clear seen when it wants the events
 * of the next step alone. The skipped version and the date of the last check pass from one object
 * to another through the settings store.
 */
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include "services/LinkDates.h"
#include "settings/Store.h"
#include "support/TestHttpsServer.h"
#include "update/VersionUpdate.h"

namespace {

const QByteArray kTextPath = "/versioncheck/quirebindversioncheck.txt";

// Everything the update logic told its window, in order.
struct Seen {
  QStringList events;
  // Kept apart from events, so that the order of events can be compared exactly however many
  // progress reports a download makes.
  QList<int> percents;
  QString saved;
};

class VersionUpdateTest : public testsupport::UpdateServerTest {
 protected:
  // The running version is 2.1.0, so the versions the tests offer are newer. The connected lambdas
  // write into this fixture's seen, so two objects made in one test share one record, and neither
  // may outlive the fixture.
  std::unique_ptr<update::VersionUpdate> make() {
    auto u = std::make_unique<update::VersionUpdate>(update::MakeVersionInfo(2, 1, 0),
                                                     QUrl(server.base() + QString::fromLatin1(kTextPath)));
    // Makes the client accept the test server's own certificate; it has to be set before the first
    // request.
    u->client().setCaCertificates({server.certificate});
    auto* logic = u.get();
    QObject::connect(logic, &update::VersionUpdate::showWindow, [this] { seen.events << "show"; });
    QObject::connect(logic, &update::VersionUpdate::closeWindow, [this] { seen.events << "close"; });
    QObject::connect(logic, &update::VersionUpdate::downloadStarted, [this] { seen.events << "progress up"; });
    QObject::connect(logic, &update::VersionUpdate::downloadEnded, [this] { seen.events << "progress gone"; });
    QObject::connect(logic, &update::VersionUpdate::downloadProgress,
                     [this](int percent, const QString&) { seen.percents << percent; });
    QObject::connect(logic, &update::VersionUpdate::downloadSaved, [this](const QString& p) { seen.saved = p; });
    return u;
  }

  // Runs the event loop until the logic shows or closes its window.
  void waitForWindow(update::VersionUpdate& u) {
    QEventLoop loop;
    // Connected at the start of the wait, so a window signal sent before this call is missed. The
    // queued quit runs on a later turn of the event loop, after the code that sent the signal has
    // finished, so the caller sees the state as the logic left it.
    auto a = QObject::connect(&u, &update::VersionUpdate::showWindow, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    auto b = QObject::connect(&u, &update::VersionUpdate::closeWindow, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    // Ends the wait after 30 seconds if no signal comes. That is no failure by itself; the test
    // then fails on its comparison of the events. The timer is bound to the loop, so it does
    // nothing once the loop is gone.
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(a);
    QObject::disconnect(b);
  }

  // The checksum in the text is taken from the file given here. A test that wants a mismatch
  // replaces the served file after this call, since calling offer() again would overwrite it.
  void offer(const QString& version, const QByteArray& file, bool withSha) {
    QByteArray t =
        "<Version><;>" + version.toLatin1() + "<;;>\n<urlmac><;>" + server.base().toLatin1() + "/files/Setup.dmg<;;>\n";
    if (withSha) t += "<sha256mac><;>" + QCryptographicHash::hash(file, QCryptographicHash::Sha256).toHex() + "<;;>\n";
    server.answers[kTextPath] = {200, {}, t};
    server.answers["/files/Setup.dmg"] = {200, {}, file};
  }

  settings::ScopedStore store;
  Seen seen;
};

TEST_F(VersionUpdateTest, ARequestedCheckOffersTheNewerVersionAndSkipKeepsItFromTheWeeklyCheck) {
  offer("2.2.0", "update", true);
  auto u = make();
  u->Checkforupdate();
  waitForWindow(*u);
  EXPECT_EQ(seen.events, QStringList{"show"});
  EXPECT_TRUE(u->view().downloadEnabled);
  EXPECT_TRUE(u->view().skipEnabled);
  // Set from the version text as soon as the check ends; no file has been downloaded at this
  // point.
  EXPECT_EQ(u->DownloadedVersion, "2.2.0");
  EXPECT_GT(store->LocalSettings->value("UpdatecheckedDate").toDouble(), 0);

  u->SkipThisVersion();
  EXPECT_EQ(store->LocalSettings->value("SkipThisVersion").toText(), "2.2.0");
  seen.events.clear();
  auto weekly = make();
  // Set before the check starts, as it decides whether the outcome is shown or closed without a
  // word.
  weekly->AutoUpdate = true;
  weekly->Checkforupdate();
  waitForWindow(*weekly);
  EXPECT_EQ(seen.events, QStringList{"close"});
}

TEST_F(VersionUpdateTest, AFailedWeeklyCheckClosesUnseenAndStoresNoDate) {
  server.answers.remove(kTextPath);  // 404
  auto u = make();
  u->AutoUpdate = true;
  u->Checkforupdate();
  waitForWindow(*u);
  EXPECT_EQ(seen.events, QStringList{"close"});
  // A failed check must not count as the last successful one, from which WeeklyCheckDue measures
  // the week.
  EXPECT_FALSE(store->LocalSettings->hasKey("UpdatecheckedDate"));

  // Asked for, the same failure is shown.
  seen.events.clear();
  auto asked = make();
  asked->Checkforupdate();
  waitForWindow(*asked);
  EXPECT_EQ(seen.events, QStringList{"show"});
  EXPECT_EQ(asked->view().mainLabel, "Communication Error!");
  EXPECT_TRUE(asked->view().subLabel.contains("404"));
  EXPECT_FALSE(asked->view().downloadEnabled);
}

TEST_F(VersionUpdateTest, TheDownloadIsSavedCheckedAndReportedWithItsProgress) {
  const QByteArray file(300000, 'u');
  offer("3.0.0", file, true);
  auto u = make();
  u->Checkforupdate();
  waitForWindow(*u);
  seen.events.clear();
  u->DownloadNow(desktop);
  // Checked before the event loop runs again, so DownloadNow itself must set this text and block
  // closing before it returns.
  EXPECT_EQ(u->view().subLabel, "Downloading Update...");
  EXPECT_FALSE(u->mayClose());
  u->Checkforupdate();  // asked again meanwhile: the download goes on
  EXPECT_TRUE(u->UpdateDownloading());
  waitForWindow(*u);
  // The progress display goes away before the update window returns, so the two are not up
  // together.
  EXPECT_EQ(seen.events, (QStringList{"progress up", "progress gone", "show"}));
  EXPECT_EQ(seen.percents.last(), 100);
  EXPECT_EQ(seen.saved, QDir(desktop).filePath("Setup.dmg"));
  EXPECT_EQ(u->view().subLabel, "Download Completed...");
  EXPECT_TRUE(u->view().downloadEnabled);
  EXPECT_TRUE(u->mayClose());

  // A file that does not match the version text's SHA-256 is refused.
  offer("3.0.0", file, true);
  // The version text still carries the checksum of the original file, so the served bytes no
  // longer match it.
  server.answers["/files/Setup.dmg"] = {200, {}, "tampered"};
  auto bad = make();
  bad->Checkforupdate();
  waitForWindow(*bad);
  seen.events.clear();
  bad->DownloadNow(desktop);
  waitForWindow(*bad);
  EXPECT_EQ(seen.events, (QStringList{"progress up", "progress gone", "show"}));
  EXPECT_EQ(bad->view().mainLabel, "Communication Error!");
  EXPECT_TRUE(bad->view().subLabel.contains("SHA-256"));
  // The one name is the file saved by the first download; the refused one adds neither a second
  // file nor a temporary.
  EXPECT_EQ(desktopFiles(), QStringList{"Setup.dmg"});
}

TEST_F(VersionUpdateTest, ACancelledDownloadBringsTheWindowBackAtOnce) {
  offer("3.0.0", QByteArray(4000000, 'u'), false);
  auto u = make();
  u->Checkforupdate();
  waitForWindow(*u);
  const QString offerText = u->view().subLabel;
  seen.events.clear();
  // Cancels from inside the logic's own progress signal, so CancelDownload has to cope with being
  // called while the download code is still on the stack. The check on UpdateDownloading keeps a
  // later report from cancelling twice.
  QObject::connect(u.get(), &update::VersionUpdate::downloadProgress, u.get(), [&](int, const QString&) {
    if (u->UpdateDownloading()) u->CancelDownload();
  });
  u->DownloadNow(desktop);
  waitForWindow(*u);
  EXPECT_EQ(seen.events, (QStringList{"progress up", "progress gone", "show"}));
  EXPECT_TRUE(u->DownloadAborted);
  // A cancel is not an error: the window returns with the offer as it was, ready for another try.
  EXPECT_EQ(u->view().subLabel, offerText);
  EXPECT_TRUE(u->view().downloadEnabled);
  EXPECT_TRUE(desktopFiles().isEmpty());
}

TEST(WeeklyCheck, RunsOnlyWhenOnAndAWeekAfterTheLastSuccessfulCheck) {
  settings::ScopedStore store;
  const QDateTime now = QDateTime::currentDateTime();
  store->LocalSettings->set("CheckUpdateweeklyCheck", false);
  EXPECT_FALSE(update::WeeklyCheckDue(now));
  // While the check is switched off, asking whether it is due must not store a starting day
  // either.
  EXPECT_FALSE(store->LocalSettings->hasKey("UpdatecheckedDate"));

  store->LocalSettings->set("CheckUpdateweeklyCheck", true);
  EXPECT_FALSE(update::WeeklyCheckDue(now));  // the first start stores the day only
  EXPECT_EQ(store->LocalSettings->value("UpdatecheckedDate").toDouble(), services::TotalSecondsFromDateTime(now));
  // Exactly seven days after the stored date is not yet due; eight days is.
  EXPECT_FALSE(update::WeeklyCheckDue(now.addDays(7)));
  EXPECT_TRUE(update::WeeklyCheckDue(now.addDays(8)));
  update::StoreCheckDate(now.addDays(8));
  // Day 9 is one day after the newly stored date. Measured from the first date it would be nine
  // days and due, so this shows that StoreCheckDate moved the start.
  EXPECT_FALSE(update::WeeklyCheckDue(now.addDays(9)));
}

}  // namespace
