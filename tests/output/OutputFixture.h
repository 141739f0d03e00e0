#pragma once

// A temporary job with the program's link table, fresh output, job and
// progress state, fake dialogs and windows, recorded launches, and a fake
// engine that writes a small PDF per side or per run.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <qpdf/QPDF.hh>

#include "base/FileDialogs.h"
#include "base/JobState.h"
#include "base/JobWindows.h"
#include "base/Progress.h"
#include "engine/ImpositionRun.h"
#include "output/OutputLauncher.h"
#include "output/OutputState.h"
#include "platform/MediaTestSupport.h"
#include "platform/files/CheckedSaveFile.h"
#include "services/LinkDates.h"
#include "services/LinkFinder.h"
#include "services/LinkStatusCheck.h"
#include "settings/DatabaseAccess.h"
#include "settings/JobDatabaseSetup.h"
#include "settings/Store.h"
#include "support/FakeWindows.h"
#include "support/SqliteProbe.h"
#include "support/TempSupportFolders.h"

namespace outputtest {

// A PDF of `pages` plain pages.
inline QString writePdf(const QString& path, int pages) {
  QPDF pdf;
  pdf.emptyPDF();
  for (int i = 0; i < pages; ++i) mediatest::addPage(pdf, 100, 100, "0 0 1 rg 10 10 20 20 re f\n");
  mediatest::writePdf(pdf, path);
  return path;
}

// What the engine was asked, and what it does: a side fails, runs out of
// memory, fills a blank page, or the user presses Cancel while it works.
struct EngineScript {
  struct Call {
    int sequence;
    int isBack;
    int signature;
    bool oneFile;
    int offset;
    int count;
    QString source;
    bool proof;
  };
  QList<Call> calls;
  QList<int> failSides;
  QMap<int, QString> gapSides;  // the gap mismatch each of these sides finds
  QString failReason;
  QList<int> blankSides;
  QList<int> unwrittenSides;  // named, then gone before the end of the run
  int outOfMemorySide = 0;
  int cancelAtSide = 0;
  // A side's file is closed into the run's batch, as the program's engine
  // closes it, rather than written straight to its name.
  bool intoBatch = false;
  int written = 0;
  int abandoned = 0;
};

class FakeEngine : public engine::ImpositionEngineDocument {
 public:
  explicit FakeEngine(EngineScript& script) : script_(script) {}
  engine::SideResult DoImpose(engine::ImpositionRun& run) override {
    engine::SideResult given;
    // The side as the run asks for it: an output run imposes on a worker,
    // which reads no job state.
    const engine::SideRequest& request = run.Request;
    const int side = request.SideSequence;
    script_.calls << EngineScript::Call{side,
                                        request.IsBack ? 1 : 0,
                                        request.SignatureNumber,
                                        request.oneFile(),
                                        run.Links.SectionOffset,
                                        run.Links.SectionCount,
                                        run.Links.SourceFile,
                                        request.Proof};
    if (script_.cancelAtSide == side) base::SetProgressCancelled(true);
    if (script_.blankSides.contains(side)) given.blankCells << QString::number(side) << QString::number(side);
    if (script_.outOfMemorySide == side) given.outOfMemory = true;
    if (script_.gapSides.contains(side)) given.gaps = engine::GapCheck{true, script_.gapSides.value(side)};
    if (script_.failSides.contains(side)) {
      given.messages << engine::ImpositionRun::Message{script_.failReason, QString()};
      return given;
    }
    ++pages_;
    if (!request.oneFile()) {
      const QString file = QDir(run.Request.folder).filePath(QStringLiteral("side %1.pdf").arg(side));
      given.ownFile = file;
      if (script_.intoBatch && run.Saves) {
        platform::CheckedSaveFile save(file);
        if (!(save.open() && save.write(QByteArrayLiteral("%PDF-1.7\n")) && save.commitInto(*run.Saves))) return given;
      } else if (!script_.unwrittenSides.contains(side)) {
        writePdf(file, 1);
      }
      ++script_.written;
    } else if (request.LastSide) {
      writePdf(run.Request.file, pages_);
      ++script_.written;
      done_ = true;
    }
    given.imposed = true;
    return given;
  }
  void AbandonFile() override {
    if (!done_ && pages_ > 0) ++script_.abandoned;
  }
  void FreePDF() override {}

 private:
  EngineScript& script_;
  int pages_ = 0;
  bool done_ = false;
};

struct OutputWorld {
  testsupport::TempSupportFolders support;
  base::ScopedJobState job;
  output::ScopedOutputState out;
  base::ScopedProgressService progress;
  base::FakeFileDialogs dialogs;
  output::ScopedLaunchRecorder launches;
  testsupport::FakeMainWindow window;
  testsupport::FakeLinkStatus linkStatus;
  testsupport::FakeLinkWindow linkWindow;
  base::ScopedJobWindows windows{base::JobWindows{&window, &linkStatus, &linkWindow, nullptr}};
  EngineScript script;
  engine::ImpositionEngineFactory engine = [this] { return std::make_unique<FakeEngine>(script); };
  QString folder;

  OutputWorld() {
    support.databases().JobFile = support.root.filePath(QStringLiteral("work.tfdd"));
    EXPECT_TRUE(settings::CreateJobTables(
        QStringLiteral("LinkSettings:FrontItemSettings:BackItemSettings:FoldingSettingsHorizontal:"
                       "FoldingSettingsVertical:BackFoldingSettingsHorizontal:"
                       "BackFoldingSettingsVertical"),
        true));
    settings::CloseAllDatabases();
    support.s().CreateSettingsDictionaries();
    job->JobOpen = true;
    job->CurrentJobName = QStringLiteral("Book.tfdd");
    folder = support.root.filePath(QStringLiteral("Out"));
    QDir().mkpath(folder);
    out->OutputFolder = folder;
    out->makeEngine = engine;
  }
  virtual ~OutputWorld() { settings::CloseAllDatabases(); }

  testsupport::SqliteProbe probe() { return testsupport::SqliteProbe(support.databases().JobFile); }
  // n sides in output order: n fronts of one page cell, or n / 2 forms of
  // front and back, each page linked to a page of one present PDF.
  void sides(int n, bool twoSided) {
    settings::Dictionary& book = *support.s().SignatureSettings;
    book.set(QStringLiteral("HorizontalRepeatField"), settings::Value(1));
    book.set(QStringLiteral("VerticalRepeatField"), settings::Value(1));
    book.set(QStringLiteral("SignaturePerFormPopup"), settings::Value(twoSided ? 1 : 0));
    book.set(QStringLiteral("ImposingStylePopup"), settings::Value(0));
    linkPages(n);
  }
  // n linked page slots, unchanged since they were linked.
  void linkPages(int n) {
    const QString pdf = support.root.filePath(QStringLiteral("pages.pdf"));
    writePdf(pdf, qMax(1, n));
    probe().exec(QStringLiteral("DELETE FROM LinkSettings"));
    for (int i = 1; i <= n; ++i)
      probe().exec(QStringLiteral("INSERT INTO LinkSettings (LinkNumber, Linked, Name, FilePath, PageNumber, "
                                  "Blankpage, DateModified) VALUES (?, '1', 'pages.pdf', ?, ?, 0, ?)"),
                   {i, pdf, i, services::FileModificationSeconds(pdf)});
  }
  void link(int number, bool linked, const QString& name, const QString& path, int page = 1, int blank = 0) {
    probe().exec(QStringLiteral("INSERT INTO LinkSettings (LinkNumber, Linked, Name, FilePath, PageNumber, Blankpage) "
                                "VALUES (?, ?, ?, ?, ?, ?)"),
                 {number, linked ? QStringLiteral("1") : QStringLiteral("0"), name, path, page, blank});
  }
  QStringList messages() const { return support.messages.messages(); }
  QStringList files() const { return QDir(folder).entryList(QDir::Files, QDir::Name); }
};

struct OutputFixture : ::testing::Test, OutputWorld {};

}  // namespace outputtest
