#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>

#include "UtilityTestSupport.h"
#include "platform/PdfTestSupport.h"
#include "platform/pdf/SourceStore.h"
#include "settings/Units.h"
#include "support/HostilePdfs.h"
#include "utilities/CombineRun.h"
#include "utilities/PdfToImageRun.h"
#include "utilities/RotateRun.h"
#include "utilities/TileRun.h"

using namespace utilities;
using namespace utiltest;

// Each file whose page will not print whole (its contents do not decode,
// do not read as drawing, are a number, or inflate past any real page)
// through each utility that writes it: the page is taken and the run says
// so, naming the page and its file; the file written holds no data a
// reader cannot decode. PDF to image refuses the bomb, as it always has,
// in the same words, and writes the image of the others.
TEST(UnprintablePages, EachRunTakesThePageAndSaysSo) {
  QTemporaryDir dir;
  for (const testsupport::UnprintablePage& h : testsupport::unprintablePagePdfs(QDir(dir.path()))) {
    // Each run reads the file as if for the first time.
    pdf::SourceStore::shared().forget(h.file);
    const QString said = QStringLiteral("age %1 of \"%2.pdf\"").arg(h.page).arg(h.kind);
    CombineParameters combine;
    combine.pages = {{h.file, 1}, {h.file, 2}};
    combine.destination = dir.filePath(h.kind + " combined.pdf");
    PdfToImageParameters images;
    images.pdfFile = h.file;
    images.fromPage = 1;
    images.toPage = 2;
    struct Case {
      const char* name;
      std::function<RunResult(base::RunControl&)> run;
      QString pdf;  // the file written, for a run that writes one
    };
    const Case cases[] = {
        {"rotate",
         [&](base::RunControl& c) {
           return RotatePDFFile(RotateParameters{h.file, 1}, c);
         },
         RotateParameters{h.file, 1}.destination()},
        {"combine", [&](base::RunControl& c) { return CombinePDFFile(combine, c); }, combine.destination},
        {"tile", [&](base::RunControl& c) { return SplitPDFFile(tileParameters(h.file), c); },
         tileParameters(h.file).destination()},
        {"pdf to image", [&](base::RunControl& c) { return ConvertPdfToImages(images, c); }, QString()},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(h.kind.toStdString() + " through " + c.name);
      base::DirectRunControl control;
      const RunResult result = c.run(control);
      ASSERT_TRUE(result.done()) << (result.failure ? result.failure->explanation.toStdString() : std::string());
      const bool refused = c.pdf.isEmpty() && h.kind == "bomb";
      const QStringList& lines = refused ? result.skipped : result.notes;
      ASSERT_EQ(lines.size(), 1) << (result.notes + result.skipped).join(" | ").toStdString();
      EXPECT_TRUE(lines[0].contains(said) ||
                  lines[0].contains(QStringLiteral("age %1 of %2.pdf").arg(h.page).arg(h.kind)))
          << lines[0].toStdString();
      if (h.kind == "bomb") EXPECT_TRUE(lines[0].contains("The page cannot be rendered: drawing it would take more"));
      if (refused) {
        EXPECT_TRUE(result.notes.isEmpty());
        EXPECT_EQ(result.outputFiles.size(), 1);
      } else if (c.pdf.isEmpty()) {
        EXPECT_TRUE(result.skipped.isEmpty());
        EXPECT_EQ(result.outputFiles.size(), 2);
      } else {
        EXPECT_TRUE(result.skipped.isEmpty()) << result.skipped.join(" | ").toStdString();
        ASSERT_EQ(result.outputFiles, QStringList{c.pdf});
        EXPECT_EQ(undecodableStreams(c.pdf), QStringList());
      }
    }
  }
}

// Combine tells the pages that will not print whole when their file is
// chosen, and takes them; what it read of every page the program's store
// keeps, for the run to find.
TEST(UnprintablePages, CombineTellsThemWhenTheFileIsChosen) {
  QTemporaryDir dir;
  settings::Units units;
  for (const testsupport::UnprintablePage& h : testsupport::unprintablePagePdfs(QDir(dir.path()))) {
    SCOPED_TRACE(h.kind.toStdString());
    pdf::SourceStore::shared().forget(h.file);
    const CombineFileRead read = ReadCombineFile(h.file, units);
    EXPECT_EQ(read.rows.size(), 2);
    ASSERT_EQ(read.unprintable.size(), 1);
    EXPECT_TRUE(read.unprintable[0].contains(QStringLiteral("age %1 of \"%2.pdf\"").arg(h.page).arg(h.kind)))
        << read.unprintable[0].toStdString();
    const QList<UserMessage> said = read.messages();
    ASSERT_EQ(said.size(), 1);
    EXPECT_EQ(said[0].message, QLatin1String("Some pages of the PDF file may not print whole"));
    EXPECT_TRUE(said[0].explanation.endsWith("The pages were taken as they are: check them before printing."))
        << said[0].explanation.toStdString();
    const pdf::FileStamp stamp = pdf::FileStamp::of(h.file);
    ASSERT_TRUE(pdf::SourceStore::shared().knownContent(stamp, 3 - h.page));
    EXPECT_TRUE(pdf::SourceStore::shared().knownContent(stamp, 3 - h.page)->sound());
  }
}
