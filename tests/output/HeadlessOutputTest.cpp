// A job made and output through the program's own calls, with no window of
// any kind installed: no main window, no link windows, no output settings
// window. What the output needs it gets from the core.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include "base/ErrorReporting.h"
#include "base/JobState.h"
#include "base/Progress.h"
#include "model/BookSettingsLoader.h"
#include "model/SignatureModel.h"
#include "output/MakeOutput.h"
#include "output/OutputLauncher.h"
#include "output/OutputState.h"
#include "platform/MediaTestSupport.h"
#include "services/JobDocument.h"
#include "services/LinkDates.h"
#include "services/LinkFinder.h"
#include "services/LinkStatusCheck.h"
#include "services/PageCellSettings.h"
#include "services/SettingsJobStoreOps.h"
#include "settings/DatabaseAccess.h"
#include "settings/DatabaseRecord.h"
#include "settings/DefaultFont.h"
#include "settings/JobDatabaseSetup.h"
#include "settings/Store.h"
#include "support/FirstStartStores.h"
#include "support/PrintedPages.h"
#include "support/RunToEnd.h"
#include "support/TempSupportFolders.h"

namespace {

constexpr int kPages = 8;

struct HeadlessOutputTest : ::testing::Test {
  testsupport::TempSupportFolders support;
  base::ScopedJobState job;
  output::ScopedOutputState out;
  base::ScopedProgressService progress;
  services::SettingsJobStoreOps ops;  // installs itself
  output::ScopedLaunchRecorder launches;
  QDir jobs;
  QDir outFolder;
  QString pdf;
  QString document;

  HeadlessOutputTest() {
    jobs = QDir(support.root.filePath("Jobs"));
    outFolder = QDir(support.root.filePath("Out"));
    QDir().mkpath(jobs.path());
    QDir().mkpath(outFolder.path());
  }
  ~HeadlessOutputTest() override { services::CloseJob(); }

  // The program's stores as a first start leaves them.
  void startUp() {
    settings::DefaultFontName() = settings::FindDefaultFontName();
    ASSERT_TRUE(testsupport::WriteFirstStartStores());
    support.s().LocalSettings->set("InitialOutputFolder", settings::Value(outFolder.path()));
  }

  // A new job of the default book (2 x 1 cells, front and back, A4 pages):
  // its page cells and folding tables from the signature model, a page
  // number in each cell, and every page of an 8-page PDF linked. Saved as
  // Jobs/Book.tfdd and opened from there.
  void makeJob() {
    startUp();
    ASSERT_TRUE(settings::CreateNewJobFile());
    model::BookSettingsModel book = model::LoadBookSettingsModel(*support.s().SignatureSettings);
    ASSERT_TRUE(model::RebuildSignature(book));
    // Front cells take master pages 4 and 1, back cells 2 and 3.
    const int numbers[2][2] = {{4, 1}, {2, 3}};
    for (int side = 0; side < 2; ++side)
      for (int id = 1; id <= 2; ++id) {
        ASSERT_TRUE(services::LoadItemSettings(id, side));
        support.s().MasterItemSettings->set(services::PageNumberKey(), settings::Value(numbers[side][id - 1]));
        ASSERT_TRUE(services::SaveItemSettings(id, side));
      }

    pdf = jobs.filePath("Book pages.pdf");
    QPDF pages;
    pages.emptyPDF();
    for (int i = 0; i < kPages; ++i) mediatest::addPage(pages, 595.2756, 841.8898, "0.5 g 50 50 400 600 re f\n");
    mediatest::writePdf(pages, pdf);
    for (int page = 1; page <= kPages; ++page) {
      settings::DatabaseRecord link;
      link.setInteger("LinkNumber", page);
      link.setBoolean("Linked", true);
      link.setText("Name", "Book pages.pdf");
      link.setText("FilePath", pdf);
      link.setInteger("Blankpage", 0);
      link.setInteger("PageNumber", page);
      link.setDouble("PageWidth", 595.2756);
      link.setDouble("PageHeight", 841.8898);
      link.setDouble("DateModified", services::FileModificationSeconds(pdf));
      link.setInteger("BBox", 3);
      ASSERT_TRUE(settings::InsertJobRecord("LinkSettings", link));
    }
    const QString made = support.databases().JobFile;
    settings::CloseAllDatabases();
    document = jobs.filePath("Book.tfdd");
    ASSERT_TRUE(QFile::copy(made, document));
    services::CloseJob();
    ASSERT_TRUE(services::LoadJob(document));
    ASSERT_TRUE(job->JobOpen);
    ASSERT_EQ(job->LinkCheckStatus, 0) << support.messages.messages().join("|").toStdString();
  }

  QStringList outputFiles() const { return outFolder.entryList(QDir::Files, QDir::Name); }
};

TEST_F(HeadlessOutputTest, MakeOutputWritesTheSheets) {
  makeJob();
  EXPECT_TRUE(testsupport::runToEnd([&] { return output::MakeOutput(out.state()); }));
  EXPECT_TRUE(support.messages.messages().isEmpty()) << support.messages.messages().join("|").toStdString();
  // 8 pages on forms of 4: two forms, four sides, combined in one file.
  EXPECT_EQ(out->LastSignature, 4);
  const QStringList files = outputFiles();
  ASSERT_EQ(files.size(), 1) << files.join("|").toStdString();
  const QString sheets = outFolder.filePath(files[0]);
  EXPECT_TRUE(mediatest::qpdfCheckClean(sheets));
  EXPECT_TRUE(testsupport::placedInTheirOwnState(sheets));
  QPDF written;
  written.processFile(sheets.toLocal8Bit().constData());
  const std::vector<QPDFObjectHandle> sides = written.getAllPages();
  ASSERT_EQ(sides.size(), 4u);
  // Each side places two of the linked pages: forms of the A4 page box.
  for (QPDFObjectHandle side : sides) {
    QPDFPageObjectHelper helper(side);
    int placed = 0;
    for (const auto& entry : helper.getFormXObjects()) {
      QPDFObjectHandle box = QPDFObjectHandle(entry.second).getDict().getKey("/BBox");
      if (box.isArray() && box.getArrayNItems() == 4 &&
          std::abs(box.getArrayItem(2).getNumericValue() - 595.2756) < 0.01)
        ++placed;
    }
    EXPECT_EQ(placed, 2);
  }
}

// A proof is written as the sheets are: every page placed in a page's own
// state after the marks around it.
TEST_F(HeadlessOutputTest, AProofPlacesEachPageAsTheSheetsDo) {
  makeJob();
  EXPECT_TRUE(testsupport::runToEnd([&] { return output::ExportForProof(out.state()); }));
  EXPECT_TRUE(support.messages.messages().isEmpty()) << support.messages.messages().join("|").toStdString();
  const QStringList files = outputFiles();
  ASSERT_EQ(files.size(), 1) << files.join("|").toStdString();
  const QString proof = outFolder.filePath(files[0]);
  EXPECT_TRUE(mediatest::qpdfCheckClean(proof));
  EXPECT_GE(testsupport::formsPlaced(proof).size(), size_t(kPages));
  EXPECT_TRUE(testsupport::placedInTheirOwnState(proof));
}

// A linked file gone: the output is refused with the missing-link status
// and its message, and nothing is written.
TEST_F(HeadlessOutputTest, AMissingLinkedFileRefusesTheOutput) {
  makeJob();
  ASSERT_TRUE(QFile::remove(pdf));
  EXPECT_FALSE(testsupport::runToEnd([&] { return output::MakeOutput(out.state()); }));
  EXPECT_EQ(job->LinkCheckStatus, 2);
  EXPECT_EQ(job->LinkCheckMessage, "PDF Link Error: One or more links are not available.");
  ASSERT_EQ(support.messages.shown.size(), 1);
  EXPECT_EQ(support.messages.shown[0].message, "One or more Errors found");
  EXPECT_EQ(support.messages.shown[0].explanation, "One or more links are not available and..");
  EXPECT_TRUE(outputFiles().isEmpty());
}

// The linked file replaced by a damaged one under the date it was linked
// with, its only fault: the opening tells it, the status names the file and
// why, and Make Output refuses the job for it and writes nothing.
TEST_F(HeadlessOutputTest, ADamagedLinkedFileIsToldAtOpeningAndRefusesTheOutput) {
  makeJob();
  services::CloseJob();
  const QDateTime linked = QFileInfo(pdf).lastModified();
  mediatest::writeAll(pdf, mediatest::readAll(pdf).left(120));
  {
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(linked, QFileDevice::FileModificationTime));
  }
  support.messages.clear();
  ASSERT_TRUE(services::LoadJob(document));
  ASSERT_EQ(support.messages.shown.size(), 1) << support.messages.messages().join("|").toStdString();
  EXPECT_EQ(support.messages.shown[0].message, "One or more Errors found");
  EXPECT_EQ(job->LinkCheckStatus, services::kLinksMissing);
  const QStringList lines = job->LinkCheckMessage.split(base::LineBreak());
  ASSERT_EQ(lines.size(), 2) << job->LinkCheckMessage.toStdString();
  EXPECT_EQ(lines[0], "PDF Link Error: One or more links are not available.");
  EXPECT_TRUE(lines[1].contains("\"Book pages.pdf\" is damaged")) << lines[1].toStdString();

  support.messages.clear();
  EXPECT_FALSE(testsupport::runToEnd([&] { return output::MakeOutput(out.state()); }));
  ASSERT_EQ(support.messages.shown.size(), 1) << support.messages.messages().join("|").toStdString();
  EXPECT_EQ(support.messages.shown[0].message, "One or more Errors found");
  EXPECT_EQ(support.messages.shown[0].explanation, "One or more links are not available and..");
  EXPECT_TRUE(outputFiles().isEmpty());
}

}  // namespace
