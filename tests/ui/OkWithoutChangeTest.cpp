// The windows that edit the open job, driven through the layout window's
// menu and ended each way a printer ends them, on the example as the program
// ships it and on a job the program saved: the job is marked changed when a
// value changed, and only then, and the work copy (what a kill leaves for
// the next start to offer back) holds the job's settings as its document
// does, in the kinds it holds them, but for the values the printer changed.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/FileDialogs.h"
#include "base/JobState.h"
#include "base/JobWindows.h"
#include "base/Progress.h"
#include "base/StartupWindows.h"
#include "controls/containers/OKCancelControl.h"
#include "services/SettingsJobStoreOps.h"
#include "services/WorkCopyRecovery.h"
#include "services/WorkCopyUpkeep.h"
#include "settings/DatabaseAccess.h"
#include "settings/DicData.h"
#include "settings/Startup.h"
#include "settings/Store.h"
#include "settings/UserDatabaseSetup.h"
#include "support/ShippedExample.h"
#include "support/SqliteProbe.h"
#include "support/TempSupportFolders.h"
#include "ui/dialogs/AutoPageinationWindow.h"
#include "ui/dialogs/NoteWindow.h"
#include "ui/dialogs/SignatureSttingsWindow.h"
#include "ui/dialogs/TemplateWindow.h"
#include "ui/main/MainWindow.h"

namespace {

enum class JobKind { ShippedExample, SavedByTheProgram };

const char* nameOf(JobKind kind) {
  return kind == JobKind::ShippedExample ? "the shipped example" : "a job the program saved";
}

// The first row's settings of a job file.
settings::DictionaryRef storedSettings(const QString& file, const char* table) {
  testsupport::SqliteProbe probe(file);
  const QString text = probe.values(QString::fromLatin1(table), QStringLiteral("DicData")).value(0).toString();
  return settings::DecodeStoredDicData(text);
}

// What a kill leaves: the work copy's settings beside its document's, and
// whether the next start asks to keep them.
struct AfterAKill {
  QString workCopy;
  QString document;
  settings::DictionaryRef book, documentBook;
  settings::DictionaryRef preferences, documentPreferences;
  bool recoveryAsked = false;

  // The keys whose values (kinds included) differ between the work copy and
  // the document, in either settings row, lower case.
  QStringList differingKeys() const {
    QStringList keys;
    auto compare = [&keys](const settings::DictionaryRef& work, const settings::DictionaryRef& doc) {
      if (!work || !doc) return keys.append(QStringLiteral("(unreadable settings)"));
      for (int i = 0; i < work->count(); ++i)
        if (!doc->hasKey(work->keyAt(i)) || doc->value(work->keyAt(i)) != work->valueAt(i))
          keys << work->keyAt(i).toLower();
      for (int i = 0; i < doc->count(); ++i)
        if (!work->hasKey(doc->keyAt(i))) keys << doc->keyAt(i).toLower();
    };
    compare(book, documentBook);
    compare(preferences, documentPreferences);
    keys.sort();
    return keys;
  }
  settings::Value held(const QString& key) const {
    if (book && book->hasKey(key)) return book->value(key);
    if (preferences && preferences->hasKey(key)) return preferences->value(key);
    return settings::Value();
  }
};

// The program as it runs, with its layout window, on the stores a first
// start leaves, and a job open.
struct OpenJobWindows {
  testsupport::TempSupportFolders support;
  base::FakeStartupWindows startup;
  base::ScopedJobState job;
  base::ScopedProgressService progress;
  base::FakeFileDialogs dialogs;
  services::SettingsJobStoreOps ops;
  ui::QtNoteWindowHooks notes;
  ui::QtWizardHooks wizard;
  std::unique_ptr<ui::MainWindow> window;

  void start() {
    ASSERT_NO_FATAL_FAILURE(testsupport::InstallShippedExample(support));
    // The presses, papers and pagination layouts of the user database.
    QFile layouts(qEnvironmentVariable("QB_RESOURCE_DIR") + QStringLiteral("/paginationresources.text"));
    ASSERT_TRUE(layouts.open(QIODevice::ReadOnly));
    ASSERT_TRUE(settings::CreateUserTables(settings::UserTableList(), layouts.readAll()));
    settings::CloseAllDatabases();
    window = std::make_unique<ui::MainWindow>();
    window->resize(975, 694);
    window->show();
  }
  ~OpenJobWindows() {
    // Ended without the save question.
    job->JobModified = false;
    window.reset();
    ui::TemplateWindow::closeOpen();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    settings::CloseAllDatabases();
  }

  void choose(const char* item) {
    QAction* action = window->menuItem(QString::fromLatin1(item));
    ASSERT_NE(action, nullptr) << item;
    ASSERT_TRUE(action->isEnabled()) << item;
    action->trigger();
  }

  void open(JobKind kind) {
    choose("FileShowExample");
    ASSERT_TRUE(job->JobOpen);
    if (kind == JobKind::SavedByTheProgram) {
      const QString jobs = support.root.filePath(QStringLiteral("Jobs"));
      ASSERT_TRUE(QDir().mkpath(jobs));
      const QString file = QDir(jobs).filePath(QStringLiteral("Book.tfdd"));
      dialogs.answer(file);
      choose("FileSave");
      ASSERT_TRUE(QFile::exists(file));
      choose("FileClose");
      ASSERT_FALSE(job->JobOpen);
      dialogs.answer(file);
      choose("FileOpen");
      ASSERT_TRUE(job->JobOpen);
      ASSERT_EQ(job->DocumentFile, QFileInfo(file).absoluteFilePath());
    }
    ASSERT_FALSE(job->JobModified);
    support.messages.clear();
  }

  // The work copy upkeep's look, as its timer takes it every two seconds.
  bool upkeepLooks() { return services::WorkCopyUpkeep::current().writeChangedSettings(); }

  // Chooses the menu item and, once its modal window is up, runs inside,
  // which ends the window. A window that does not end is closed after a
  // while, and the test fails.
  void throughModal(const char* item, const std::function<void(OpenJobWindows&)>& inside) {
    bool ran = false;
    QTimer poll;
    poll.setInterval(10);
    int looks = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!ran && modal) {
        ran = true;
        inside(*this);
        return;
      }
      if (++looks > 3000 && modal) {
        ADD_FAILURE() << "the window did not end";
        modal->close();
      }
    });
    poll.start();
    choose(item);
    poll.stop();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(ran) << item << " showed no window";
  }

  // Whether the next start would ask to keep the work copy. Asked of copies
  // of it and of its marker in a folder of their own, so that this start
  // leaves the program's Temp folder as it is.
  bool nextStartAsks(int attempt) {
    settings::CloseAllDatabases();
    const QString workCopy = settings::Store::current().databases.JobFile;
    const QDir temp(support.root.filePath(QStringLiteral("Killed %1").arg(attempt)));
    EXPECT_TRUE(QDir().mkpath(temp.path()));
    for (const char* beside : {"", "-journal", ".open"}) {
      const QString from = workCopy + QLatin1String(beside);
      if (QFile::exists(from)) {
        EXPECT_TRUE(QFile::copy(from, temp.filePath(QFileInfo(from).fileName())));
      }
    }
    support.messages.clear();
    support.messages.confirmAnswer = false;
    services::RecoverCrashedWorkCopies(temp.path(), support.root.filePath(QStringLiteral("Docs")));
    bool asked = false;
    for (const auto& shown : support.messages.shown)
      asked = asked || shown.message.contains(QStringLiteral("was not closed properly"));
    support.messages.clear();
    return asked;
  }

  // The program killed the moment the window ended, before the upkeep looks
  // again.
  bool killedAtOnceIsAsked() { return nextStartAsks(1); }

  // The program killed after the upkeep's next look.
  AfterAKill killed() {
    AfterAKill k;
    upkeepLooks();
    settings::CloseAllDatabases();
    k.workCopy = settings::Store::current().databases.JobFile;
    k.document = job->DocumentFile;
    k.book = storedSettings(k.workCopy, "DocumentSettings");
    k.preferences = storedSettings(k.workCopy, "Preferences");
    k.documentBook = storedSettings(k.document, "DocumentSettings");
    k.documentPreferences = storedSettings(k.document, "Preferences");
    k.recoveryAsked = nextStartAsks(2);
    return k;
  }
};

ui::SignatureSttingsWindow& bookSettings() {
  ui::SignatureSttingsWindow* w = ui::SignatureSttingsWindow::current();
  EXPECT_NE(w, nullptr);
  return *w;
}

// The modal window's own OK and Cancel.
controls::OKCancelControl& buttonsOf(QWidget* window) {
  auto* buttons = window->findChild<controls::OKCancelControl*>();
  EXPECT_NE(buttons, nullptr);
  return *buttons;
}
QWidget& modal() { return *QApplication::activeModalWidget(); }

// Types into a field as the printer does: all of it replaced, then Tab.
void typeInto(QLineEdit* field, const char* text) {
  ASSERT_NE(field, nullptr);
  field->setFocus();
  field->selectAll();
  QTest::keyClicks(field, QString::fromLatin1(text));
  QTest::keyClick(field, Qt::Key_Tab);
}

void typeBleed(OpenJobWindows&) { typeInto(bookSettings().field("PageBleedField"), "4"); }

void pickRulerOrigin(OpenJobWindows&) {
  auto* ruler = modal().findChild<QComboBox*>(QStringLiteral("RulerCoordinatePopupMenu"));
  ASSERT_NE(ruler, nullptr);
  ruler->setCurrentIndex(1);
}

void typePageWidth(OpenJobWindows&) {
  ui::AutoPageinationWindow* w = ui::AutoPageinationWindow::current();
  ASSERT_NE(w, nullptr);
  typeInto(w->findChild<QLineEdit*>(QStringLiteral("PageCropWidthField")), "150");
}

// The upkeep has written the edit into the work copy before the cancel (at
// this look, or at one its timer took already), where it writes one: the
// job counts as changed (marked, or untitled).
void editReachesTheWorkCopy(OpenJobWindows& j) {
  j.upkeepLooks();
  if (!j.job->IsJobModified()) return;
  const QString workCopy = settings::Store::current().databases.JobFile;
  const settings::DictionaryRef book = storedSettings(workCopy, "DocumentSettings");
  const settings::DictionaryRef preferences = storedSettings(workCopy, "Preferences");
  const settings::Store& store = settings::Store::current();
  ASSERT_TRUE(book && preferences);
  EXPECT_TRUE(*book == *store.SignatureSettings && *preferences == *store.GlobalPreferences);
}

void ok(OpenJobWindows&) { buttonsOf(&modal()).OKButton()->click(); }
void cancel(OpenJobWindows&) { buttonsOf(&modal()).CancelButton()->click(); }

ui::NoteWindow& note() {
  ui::NoteWindow* n = ui::NoteWindow::openInstance();
  EXPECT_NE(n, nullptr);
  return *n;
}

// One value a pass leaves in the work copy; no value: any.
struct Held {
  const char* key;
  std::optional<settings::Value> value;
};

// One way through one window: the menu item that opens it, what the printer
// does there (its steps end the window), and the settings the job then holds
// otherwise than its document: none for a pass that leaves the job as it
// was. A modal window's steps run once it is up; a floating one's right
// after its menu item. Another window joins with rows of its own in
// windowPasses().
struct WindowPass {
  const char* window;
  const char* pass;
  bool modal;
  std::vector<std::function<void(OpenJobWindows&)>> steps;
  std::vector<Held> changed;
  // The pass changes the job's tables beside its settings (the links, the
  // page cells): the job is marked and offered back though no setting
  // differs.
  bool changesRows = false;
  // Further checks on what a kill leaves (the work copy is still there).
  std::function<void(const AfterAKill&)> alsoCheck = nullptr;
};

constexpr double kMillimetre = 72.0 / 25.4;

// Every window that edits the job's settings, four ways each where it has
// OK and Cancel.
const std::vector<WindowPass>& windowPasses() {
  static const std::vector<WindowPass> passes = {
      {"SetupSignatureSetup", "OK untouched", true, {ok}, {}},
      {"SetupSignatureSetup",
       "bleed 3 to 4 mm, OK",
       true,
       {typeBleed, ok},
       {{"PageBleedField", settings::Value(4 * kMillimetre)}}},
      {"SetupSignatureSetup", "Cancel", true, {cancel}, {}},
      {"SetupSignatureSetup", "bleed 3 to 4 mm, Cancel", true, {typeBleed, editReachesTheWorkCopy, cancel}, {}},

      {"SetupJobPreferences", "OK untouched", true, {ok}, {}},
      {"SetupJobPreferences",
       "ruler origin, OK",
       true,
       {pickRulerOrigin, ok},
       {{"RulerCoordinatePopupMenu", settings::Value(1)}}},
      {"SetupJobPreferences", "Cancel", true, {cancel}, {}},
      {"SetupJobPreferences", "ruler origin, Cancel", true, {pickRulerOrigin, editReachesTheWorkCopy, cancel}, {}},

      {"CommandsAutoPageination", "Apply untouched", true, {ok}, {}},
      {"CommandsAutoPageination",
       "page width 150 mm, Apply",
       true,
       {typePageWidth, ok},
       {{"PageCropWidthField", settings::Value(150 * kMillimetre)}}},
      {"CommandsAutoPageination", "Cancel", true, {cancel}, {}},
      {"CommandsAutoPageination",
       "page width 150 mm, Cancel",
       true,
       {typePageWidth, editReachesTheWorkCopy, cancel},
       {}},

      {"SetupNotes",
       "opened and closed untyped",
       false,
       {[](OpenJobWindows&) { QTest::keyClick(note().TextArea1(), Qt::Key_Escape); }},
       {}},
      {"SetupNotes",
       "typed and closed",
       false,
       {[](OpenJobWindows&) {
         QTest::keyClicks(note().TextArea1(), QStringLiteral("Proof by Friday"));
         QTest::keyClick(note().TextArea1(), Qt::Key_Escape);
       }},
       {{"StickynotesTexts", settings::Value(QStringLiteral("Proof by Friday"))}}},
  };
  return passes;
}

// Lengths to a thousandth of a point: typed in millimetres, they
// are converted at the job's own rate.
bool sameHeld(const settings::Value& held, const settings::Value& expected) {
  if (held.isNumber() && expected.isNumber())
    return held.kind() == expected.kind() && std::fabs(held.toDouble() - expected.toDouble()) < 1e-3;
  return held == expected;
}

TEST(OkWithoutChange, TheJobIsMarkedAndAKillLeavesSomethingToRecoverOnlyWhenThePrinterChangedIt) {
  // A fresh program for each pass.
  for (const JobKind kind : {JobKind::ShippedExample, JobKind::SavedByTheProgram}) {
    for (const WindowPass& p : windowPasses()) {
      SCOPED_TRACE(std::string(p.window) + ", " + p.pass + ", on " + nameOf(kind));
      OpenJobWindows run;
      ASSERT_NO_FATAL_FAILURE(run.start());
      ASSERT_NO_FATAL_FAILURE(run.open(kind));
      if (p.modal) {
        run.throughModal(p.window, [&p](OpenJobWindows& j) {
          for (const auto& step : p.steps) step(j);
        });
      } else {
        run.choose(p.window);
        for (const auto& step : p.steps) step(run);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      }
      EXPECT_TRUE(run.support.messages.shown.isEmpty()) << run.support.messages.messages().join(" | ").toStdString();
      const bool changes = !p.changed.empty() || p.changesRows;
      EXPECT_EQ(run.job->JobModified, changes);
      // What was cancelled or never changed is not in the work copy even
      // before the upkeep's next look; a change may reach it only then.
      if (!changes) {
        EXPECT_FALSE(run.killedAtOnceIsAsked());
      }

      const AfterAKill k = run.killed();
      EXPECT_EQ(k.recoveryAsked, changes);
      QStringList expected;
      for (const Held& h : p.changed) expected << QString::fromLatin1(h.key).toLower();
      expected.sort();
      EXPECT_EQ(k.differingKeys().join(' ').toStdString(), expected.join(' ').toStdString());
      for (const Held& h : p.changed) {
        const settings::Value held = k.held(QString::fromLatin1(h.key));
        if (h.value) {
          EXPECT_TRUE(sameHeld(held, *h.value))
              << h.key << " holds " << held.toText().toStdString() << " of kind " << int(held.kind());
        }
      }
      if (p.alsoCheck) p.alsoCheck(k);
    }
  }
}

}  // namespace
