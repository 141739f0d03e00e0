/*
 * Checks the file naming rules on plain strings, and checks what is opened on the desktop without
 * starting a program. For the latter, a handler for file URLs makes QDesktopServices pass each URL
 * to a recorder inside the test. The handler is global to the process, so it is removed before the
 * closing checks on what was recorded.
 */
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include "base/JobState.h"
#include "base/MessageService.h"
#include "services/FileUtilities.h"
#include "settings/Store.h"
#include "settings/SupportFolders.h"

using namespace base;
using namespace services;

namespace {
// The handler is called by slot name through Qt's meta-object system, which is why this class
// needs Q_OBJECT and the moc include at the end.
class UrlRecorder : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> urls;
 public slots:
  // The name must match the string "open" given to setUrlHandler; the compiler does not check that
  // they agree.
  void open(const QUrl& url) { urls.append(url); }
};
}  // namespace

TEST(FileUtilities, RandomNameHasSevenDigitsNotStartingWithZero) {
  const QRegularExpression pattern(QStringLiteral("^Imposition[1-9][0-9]{6}\\.tfdd$"));
  // The names are random, so one sample proves little. If the first digit could be zero one time
  // in ten, 200 draws would almost surely show it.
  for (int i = 0; i < 200; ++i) {
    const QString name = settings::MakeRandomFileName(QStringLiteral("Imposition"), QStringLiteral(".tfdd"));
    ASSERT_TRUE(pattern.match(name).hasMatch()) << name.toStdString();
  }
  EXPECT_TRUE(
      pattern.match(settings::MakeRandomFileName(QStringLiteral("Imposition"), QStringLiteral(".tfdd"))).hasMatch());
}

TEST(FileUtilities, CleanFileName) {
  // Unwanted characters are dropped rather than replaced, so the letters around them close up.
  EXPECT_EQ(CleanFileName(QStringLiteral("a/b\\c*d~e^f")), QStringLiteral("abcdef"));
  EXPECT_EQ(CleanFileName(QStringLiteral("it's `x`")), QStringLiteral("its x"));
  EXPECT_EQ(CleanFileName(QStringLiteral("Job 12. (final) é")), QStringLiteral("Job 12. (final) é"));
}

TEST(FileUtilities, JobAndPdfNames) {
  struct Case {
    const char* name;
    bool job, pdf;
  } cases[] = {
      {"/jobs/Book.tfdd", true, false}, {"/jobs/BOOK.TFDD", true, false},  {"/jobs/old.tfd3", true, false},
      {"/jobs/old.tfd", false, false},  {"/jobs/report.PDF", false, true}, {"/jobs/report.pdfx", false, false},
      {"/a.pdf/b", false, false},
  };
  for (const Case& c : cases) {
    const QString path = QString::fromUtf8(c.name);
    EXPECT_EQ(IsJobDocument(path), c.job) << c.name;
    // This function gets the bare file name, the other two the whole path. In the last row .pdf
    // belongs to a folder, so /a.pdf/b must not count as a PDF.
    EXPECT_EQ(HasJobExtension(QFileInfo(path).fileName()), c.job) << c.name;
    EXPECT_EQ(IsPDFFile(path), c.pdf) << c.name;
  }
}

TEST(FileUtilities, GetDocumentFileFollowsJobState) {
  ScopedJobState state;
  EXPECT_FALSE(GetDocumentFile());
  state->DocumentFile = QStringLiteral("/jobs/Book.tfdd");
  EXPECT_EQ(GetDocumentFile().value_or(QString()), QStringLiteral("/jobs/Book.tfdd"));
}

// A path full of shell syntax is handed to the desktop as a folder URL: no
// part of it can run as a command.
TEST(FileUtilities, RevealOpensTheFolderWithoutAShell) {
  UrlRecorder recorder;
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
  QTemporaryDir dir;
  const QString folder = dir.filePath(QStringLiteral("it's $(touch pwned); \"x\""));
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString file = QDir(folder).filePath(QStringLiteral("out.pdf"));
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  RevealInFinder(file);
  // Neither a missing file in an existing folder nor an empty path may open anything, so the
  // single recorded URL comes from the first call.
  RevealInFinder(QDir(folder).filePath(QStringLiteral("missing.pdf")));
  RevealInFinder(QString());
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));

  ASSERT_EQ(recorder.urls.size(), 1);
  EXPECT_EQ(recorder.urls.first().toLocalFile(), folder);
  // The relative path points at the working directory, where touch would have left the file.
  EXPECT_FALSE(QFile::exists(QStringLiteral("pwned")));
}

TEST(FileUtilities, UserGuideOpensOnlyForItsTopic) {
  settings::ScopedStore store;
  FakeMessageService messages;
  UrlRecorder recorder;
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
  QTemporaryDir dir;
  store->folders.HelpFolder = dir.path();
  OpenUserGuide(QStringLiteral("userguide"));
  EXPECT_EQ(messages.messages(), QStringList{QStringLiteral("Quirebind help not found")});
  {
    QFile f(dir.filePath(QStringLiteral("Quirebind User Guide.pdf")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  OpenUserGuide(QStringLiteral("Credits"));
  EXPECT_TRUE(recorder.urls.isEmpty());
  OpenUserGuide(QStringLiteral("userguide"));
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  ASSERT_EQ(recorder.urls.size(), 1);
  EXPECT_EQ(recorder.urls[0].toLocalFile(), dir.filePath(QStringLiteral("Quirebind User Guide.pdf")));
  // Still the one message from the first call, made before the guide existed; neither the other
  // topic nor the successful opening adds another.
  EXPECT_EQ(messages.shown.size(), 1);
}

#include "FileUtilitiesTest.moc"
