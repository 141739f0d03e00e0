#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "base/FileDialogs.h"
#include "base/JobState.h"
#include "base/MessageService.h"
#include "services/WorkCopyRecovery.h"
#include "support/TempSupportFolders.h"

using namespace base;
using namespace services;

namespace {

void makeDb(const QString& path, int rows) {
  sqlite3* db = nullptr;
  sqlite3_open(QFile::encodeName(path).constData(), &db);
  sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS T (v INTEGER)", nullptr, nullptr, nullptr);
  for (int i = 0; i < rows; ++i) sqlite3_exec(db, "INSERT INTO T VALUES (1)", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

int rowsOf(const QString& path) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = nullptr;
  int n = -1;
  if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM T", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
    n = sqlite3_column_int(st, 0);
  sqlite3_finalize(st);
  sqlite3_close(db);
  return n;
}

void setTime(const QString& path, const QDateTime& t) {
  QFile f(path);
  f.open(QIODevice::ReadWrite);
  f.setFileTime(t, QFileDevice::FileModificationTime);
}

struct RecoveryFixture : ::testing::Test {
  QTemporaryDir root;
  QString temp, docs, fallback;
  FakeMessageService messages;
  RecoveryFixture() {
    temp = root.filePath(QStringLiteral("Temp"));
    docs = root.filePath(QStringLiteral("Jobs"));
    fallback = root.filePath(QStringLiteral("Documents"));
    QDir().mkpath(temp);
    QDir().mkpath(docs);
    QDir().mkpath(fallback);
  }
};

}  // namespace

TEST_F(RecoveryFixture, CrashedWorkCopyIsKeptBesideItsDocument) {
  const QString doc = QDir(docs).filePath(QStringLiteral("Book.tfdd"));
  const QString work = QDir(temp).filePath(QStringLiteral("Book.tfdd"));
  makeDb(doc, 1);
  makeDb(work, 5);
  // The document is the newer file: what counts is what the files hold.
  setTime(work, QDateTime::currentDateTime().addSecs(-60));
  MarkWorkCopyOpen(work, doc);

  messages.confirmAnswer = true;
  const QStringList kept = RecoverCrashedWorkCopies(temp, fallback);
  ASSERT_EQ(kept.size(), 1);
  EXPECT_EQ(kept[0], QDir(docs).filePath(QStringLiteral("Book (recovered).tfdd")));
  EXPECT_EQ(rowsOf(kept[0]), 5);
  EXPECT_EQ(rowsOf(doc), 1);  // the document itself is not touched
  EXPECT_FALSE(QFile::exists(work + QStringLiteral(".open")));
  // A second start finds nothing to offer.
  messages.clear();
  EXPECT_TRUE(RecoverCrashedWorkCopies(temp, fallback).isEmpty());
  EXPECT_TRUE(messages.shown.isEmpty());
}

// Crash after crash, each recovered copy gets a name of its own: an earlier
// one may hold changes the later crash does not. Untitled jobs are different
// jobs and each keeps its own.
TEST_F(RecoveryFixture, AnEarlierRecoveredCopyIsNeverReplaced) {
  const QString doc = QDir(docs).filePath(QStringLiteral("Book.tfdd"));
  const QString work = QDir(temp).filePath(QStringLiteral("Book.tfdd"));
  makeDb(doc, 1);
  messages.confirmAnswer = true;
  const QStringList names{QStringLiteral("Book (recovered).tfdd"), QStringLiteral("Book (recovered 2).tfdd"),
                          QStringLiteral("Book (recovered 3).tfdd")};
  for (int crash = 1; crash <= 3; ++crash) {
    SCOPED_TRACE(crash);
    QFile::remove(work);
    makeDb(work, crash + 1);
    MarkWorkCopyOpen(work, doc);
    messages.clear();
    const QStringList kept = RecoverCrashedWorkCopies(temp, fallback);
    ASSERT_EQ(kept, QStringList{QDir(docs).filePath(names[crash - 1])});
    ASSERT_FALSE(messages.shown.isEmpty());
    EXPECT_FALSE(messages.shown[0].explanation.contains(QStringLiteral("replace")));
    for (int earlier = 1; earlier <= crash; ++earlier)
      EXPECT_EQ(rowsOf(QDir(docs).filePath(names[earlier - 1])), earlier + 1);
  }
  QStringList all = QStringList(names) << QStringLiteral("Book.tfdd");
  all.sort();
  EXPECT_EQ(QDir(docs).entryList(QDir::Files | QDir::Hidden, QDir::Name), all);
  EXPECT_EQ(rowsOf(doc), 1);

  for (const char* name : {"Imposition1111111.tfdd", "Imposition2222222.tfdd"}) {
    const QString untitled = QDir(temp).filePath(QLatin1String(name));
    makeDb(untitled, 1);
    MarkWorkCopyOpen(untitled, QString());
  }
  EXPECT_EQ(RecoverCrashedWorkCopies(temp, fallback).size(), 2);
  EXPECT_EQ(QDir(fallback).entryList(QDir::Files).size(), 2);
}

TEST_F(RecoveryFixture, CleanCloseSavedJobAndRefusalOfferNothingOrKeepNothing) {
  // Closed cleanly: no marker, nothing asked.
  const QString closed = QDir(temp).filePath(QStringLiteral("Closed.tfdd"));
  makeDb(closed, 1);
  MarkWorkCopyOpen(closed, QString());
  ClearWorkCopyMark(closed);
  // Saved after the last change: the document holds what the work copy
  // holds, although the work copy is the newer file.
  const QString doc = QDir(docs).filePath(QStringLiteral("Saved.tfdd"));
  const QString work = QDir(temp).filePath(QStringLiteral("Saved.tfdd"));
  makeDb(doc, 2);
  makeDb(work, 2);
  setTime(doc, QDateTime::currentDateTime().addSecs(-60));
  MarkWorkCopyOpen(work, doc);
  EXPECT_TRUE(RecoverCrashedWorkCopies(temp, fallback).isEmpty());
  EXPECT_TRUE(messages.shown.isEmpty());

  // An untitled job that crashed, and the user declines: nothing is written.
  const QString untitled = QDir(temp).filePath(QStringLiteral("Imposition1234567.tfdd"));
  makeDb(untitled, 3);
  MarkWorkCopyOpen(untitled, QString());
  messages.confirmAnswer = false;
  EXPECT_TRUE(RecoverCrashedWorkCopies(temp, fallback).isEmpty());
  EXPECT_EQ(messages.shown.size(), 1);
  EXPECT_TRUE(QDir(fallback).entryList(QDir::Files).isEmpty());

  // Accepted, it goes to the fallback folder under the untitled name.
  MarkWorkCopyOpen(untitled, QString());
  messages.confirmAnswer = true;
  const QStringList kept = RecoverCrashedWorkCopies(temp, fallback);
  ASSERT_EQ(kept.size(), 1);
  EXPECT_EQ(kept[0], QDir(fallback).filePath(QStringLiteral("Untitled Imposition (recovered).tfdd")));
  EXPECT_EQ(rowsOf(kept[0]), 3);
}

// A whole number the work copy holds as an integer where the document holds
// it as a real is the same job: nothing is offered. Another number is offered.
TEST_F(RecoveryFixture, AWholeNumberIsTheSameWhetherIntegerOrReal) {
  const QString doc = QDir(docs).filePath(QStringLiteral("Book.tfdd"));
  const QString work = QDir(temp).filePath(QStringLiteral("Book.tfdd"));
  for (const auto& [stored, offered] : {std::pair{"2", false}, std::pair{"2.5", true}}) {
    SCOPED_TRACE(stored);
    for (const auto& [file, value] :
         {std::pair{doc, QStringLiteral("2.0")}, std::pair{work, QString::fromLatin1(stored)}}) {
      QFile::remove(file);
      sqlite3* db = nullptr;
      sqlite3_open(QFile::encodeName(file).constData(), &db);
      sqlite3_exec(db, QStringLiteral("CREATE TABLE T (v); INSERT INTO T VALUES (%1)").arg(value).toUtf8().constData(),
                   nullptr, nullptr, nullptr);
      sqlite3_close(db);
    }
    MarkWorkCopyOpen(work, doc);
    messages.clear();
    messages.confirmAnswer = false;
    RecoverCrashedWorkCopies(temp, fallback);
    EXPECT_EQ(messages.shown.size(), offered ? 1 : 0);
  }
}

TEST(WorkCopyRecovery, StartUpRecoversBeforeEmptyingTheTempFolder) {
  testsupport::TempSupportFolders support;
  const QString temp = support.folders().TempFolder;
  const QString docs = support.root.filePath(QStringLiteral("Jobs"));
  QDir().mkpath(docs);
  const QString doc = QDir(docs).filePath(QStringLiteral("Book.tfdd"));
  const QString work = QDir(temp).filePath(QStringLiteral("Book.tfdd"));
  makeDb(doc, 1);
  makeDb(work, 4);
  MarkWorkCopyOpen(work, doc);
  support.messages.confirmAnswer = true;
  EmptyTempFolderAfterRecovery();
  EXPECT_EQ(rowsOf(QDir(docs).filePath(QStringLiteral("Book (recovered).tfdd"))), 4);
  EXPECT_TRUE(QDir(temp).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// A crashed job that no place of its own takes (untitled with no Documents
// folder, or saved in a folder that is gone) is saved where the printer
// chooses; the Temp folder is refused, and a place that cannot be written is
// told and asked again. Cancelled, the work copy outlives the Temp folder's
// emptying and is offered again at the next start, until it is saved.
TEST(WorkCopyRecovery, AJobNoPlaceTakesIsSavedWhereThePrinterSaysAndKeptUntilThen) {
  testsupport::TempSupportFolders support;
  FakeFileDialogs dialogs;
  const QString temp = support.folders().TempFolder;
  const QString noDocuments = support.root.filePath(QStringLiteral("Documents"));
  const QString chosenFolder = support.root.filePath(QStringLiteral("Chosen"));
  QDir().mkpath(chosenFolder);
  const QString goneFolder = support.root.filePath(QStringLiteral("Gone"));
  support.messages.confirmAnswer = true;

  const struct Case {
    const char* what;
    QString document;  // empty: untitled
    QString suggested;
  } cases[] = {
      {"untitled", QString(), QStringLiteral("Untitled Imposition (recovered).tfdd")},
      {"its folder gone", QDir(goneFolder).filePath(QStringLiteral("Book.tfdd")),
       QStringLiteral("Book (recovered).tfdd")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString work = QDir(temp).filePath(c.document.isEmpty() ? QStringLiteral("Imposition1234567.tfdd")
                                                                  : QStringLiteral("Book.tfdd"));
    makeDb(work, 6);
    MarkWorkCopyOpen(work, c.document);

    // Cancelled: nothing is written anywhere, the printer is told, and the
    // work copy is kept past the emptying of the Temp folder.
    dialogs.requests.clear();
    support.messages.clear();
    dialogs.cancel();
    EmptyTempFolderAfterRecovery(noDocuments);
    ASSERT_EQ(dialogs.requests.size(), 1);
    EXPECT_EQ(dialogs.requests[0].kind, FakeFileDialogs::Kind::Save);
    EXPECT_EQ(dialogs.requests[0].title, QStringLiteral("Choose where to save the recovered job"));
    EXPECT_EQ(dialogs.requests[0].suggestedName, c.suggested);
    EXPECT_EQ(support.messages.messages().last(), QStringLiteral("The recovered job was not saved."));
    EXPECT_TRUE(QDir(temp).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(QDir(chosenFolder).isEmpty());

    // The next start offers it again; the Temp folder and a folder that
    // is not there are refused, then the copy lands where the printer says
    // and nothing of it stays behind.
    support.messages.clear();
    dialogs.requests.clear();
    dialogs.answer(QDir(temp).filePath(c.suggested));
    dialogs.answer(QDir(support.root.filePath(QStringLiteral("Nowhere"))).filePath(c.suggested));
    const QString chosen = QDir(chosenFolder).filePath(c.suggested);
    dialogs.answer(chosen);
    EmptyTempFolderAfterRecovery(noDocuments);
    EXPECT_EQ(dialogs.requests.size(), 3);
    EXPECT_EQ(support.messages.messages(),
              (QStringList{QStringLiteral("The job \"%1\" was not closed properly.")
                               .arg(c.document.isEmpty() ? base::UntitledJobName() : QStringLiteral("Book.tfdd")),
                           QStringLiteral("Please choose another folder."),
                           QStringLiteral("The recovered job could not be saved."),
                           QStringLiteral("The recovered job was saved.")}));
    EXPECT_EQ(rowsOf(chosen), 6);
    EXPECT_EQ(QDir(temp).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
    EXPECT_TRUE(QDir(QDir(temp).filePath(QStringLiteral("Recovered Work Copies"))).isEmpty());

    // Saved, it is offered no more.
    support.messages.clear();
    EmptyTempFolderAfterRecovery(noDocuments);
    EXPECT_TRUE(support.messages.shown.isEmpty());
    QFile::remove(chosen);
  }

  // Declined at a later start, a kept copy goes.
  const QString work = QDir(temp).filePath(QStringLiteral("Imposition7654321.tfdd"));
  makeDb(work, 2);
  MarkWorkCopyOpen(work, QString());
  dialogs.cancel();
  EmptyTempFolderAfterRecovery(noDocuments);
  support.messages.confirmAnswer = false;
  EmptyTempFolderAfterRecovery(noDocuments);
  EXPECT_TRUE(QDir(QDir(temp).filePath(QStringLiteral("Recovered Work Copies"))).isEmpty());
  support.messages.clear();
  EmptyTempFolderAfterRecovery(noDocuments);
  EXPECT_TRUE(support.messages.shown.isEmpty());
}
