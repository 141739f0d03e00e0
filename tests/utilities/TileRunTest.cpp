#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "UtilityTestSupport.h"
#include "platform/PdfTestSupport.h"
#include "support/FullDisk.h"
#include "support/HostilePdfs.h"
#include "support/PrintedPages.h"
#include "utilities/TileRun.h"
#include "utilities/UtilityFiles.h"

using namespace utilities;
using namespace utiltest;

namespace {

QString tileMark() { return QDir(qEnvironmentVariable("QB_RESOURCE_DIR")).filePath("TileMarkPDF.pdf"); }

// Column `index` of `count` of a picture, as the strips of a page cut by
// width.
QImage strip(const QImage& page, int index, int count) {
  const int w = page.width() / count;
  return page.copy(index * w, 0, w, page.height());
}

}  // namespace

TEST(TileGeometry, WorkedExampleAndMarkPlacement) {
  const TileGeometry g = ComputeTileGeometry(600, 800, 3, 10, 20);
  EXPECT_DOUBLE_EQ(g.tileWidth, 200);
  EXPECT_DOUBLE_EQ(g.pageWidth, 260);
  EXPECT_DOUBLE_EQ(g.pageHeight, 840);
  EXPECT_DOUBLE_EQ(g.templateX(0), 30);
  EXPECT_DOUBLE_EQ(g.templateX(1), -170);
  EXPECT_DOUBLE_EQ(g.templateX(2), -370);
  EXPECT_DOUBLE_EQ(g.templateY, 20);

  struct Case {
    bool outside;
    double m;
    double topY, bottomY, slugY;
  } cases[] = {
      {true, 5, 20 + 800 + 5, 20 - (5 + 28), 20 - 5 - 14 - 2},
      {false, 5, 20 + 800 - (5 + 28), 20 + 5, 20 + 5 + 14 - 1},
      {false, 0, 20 + 800 - 28, 20, 20 + 14 - 1},
  };
  for (const Case& c : cases) {
    const TileMarkLayout l = ComputeTileMarkLayout(c.outside, c.m, 30, 20, 200, 800, 28, 28);
    EXPECT_DOUBLE_EQ(l.markX[0], 30 - 14);
    EXPECT_DOUBLE_EQ(l.markX[1], 230 - 14);
    EXPECT_DOUBLE_EQ(l.markX[2], 30 - 14);
    EXPECT_DOUBLE_EQ(l.markX[3], 230 - 14);
    EXPECT_DOUBLE_EQ(l.markY[0], c.topY);
    EXPECT_DOUBLE_EQ(l.markY[1], c.topY);
    EXPECT_DOUBLE_EQ(l.markY[2], c.bottomY);
    EXPECT_DOUBLE_EQ(l.markY[3], c.bottomY);
    EXPECT_DOUBLE_EQ(l.slugX, 30 + 14 + 2);
    EXPECT_DOUBLE_EQ(l.slugY, c.slugY);
  }
  // No mark: the slug line still has its place.
  const TileMarkLayout none = ComputeTileMarkLayout(true, 3, 30, 20, 200, 800, 0, 0);
  EXPECT_DOUBLE_EQ(none.slugX, 32);
  EXPECT_DOUBLE_EQ(none.slugY, 20 - 3 - 2);
  EXPECT_EQ(TileSlugText(1, 3, 5), QStringLiteral("Tile 2 of 3 (Page 5)"));
}

struct TileFixture : ::testing::Test {
  QTemporaryDir dir;
  TileParameters params(const QString& source, int count) {
    TileParameters p;
    p.source = source;
    p.tileMarkFile = tileMark();
    p.splitCount = count;
    return p;
  }
};

// Without overlap and slug space every tile page is one strip of the page,
// as mutool's poster cuts it; pages of different sizes keep their own.
TEST_F(TileFixture, MatchesMutoolPosterStrips) {
  const QString source = writeArtPdf(dir.filePath("Brochure.pdf"), {{300, 200}, {240, 320, 0, 0, 0, 2}});
  TileParameters p = params(source, 3);
  base::DirectRunControl control;
  RunResult result = SplitPDFFile(p, control);
  ASSERT_TRUE(result.done()) << (result.failure ? result.failure->explanation.toStdString() : "");
  EXPECT_EQ(result.outputFiles, QStringList{dir.filePath("Brochure Split.pdf")});
  EXPECT_TRUE(mediatest::qpdfCheckClean(p.destination()));

  const QString reference = dir.filePath("poster.pdf");
  runTool("mutool", {"poster", "-x", "3", source, reference});
  std::vector<QImage> ours = rasterPages(p.destination()), theirs = rasterPages(reference);
  ASSERT_EQ(ours.size(), 6u);
  ASSERT_EQ(theirs.size(), 6u);
  for (size_t i = 0; i < ours.size(); ++i) {
    EXPECT_EQ(ours[i].size(), theirs[i].size()) << "tile page " << i + 1;
    EXPECT_LE(differingShare(ours[i], theirs[i]), 0.01) << "tile page " << i + 1;
  }
}

// A page with a /Rotate, one whose media box does not start at 0,0 and a
// turned one with a crop box inside its media box are cut as a viewer
// shows them: the crop box, not the media box around it.
TEST_F(TileFixture, TurnedAndMovedPagesAreCutAsShown) {
  const QString source = writeArtPdf(
      dir.filePath("odd.pdf"), {{300, 200, 0, 0, 90, 1}, {200, 300, 50, 70, 0, 3}, {300, 200, 20, 30, 270, 4, true}});
  TileParameters p = params(source, 2);
  base::DirectRunControl control;
  ASSERT_TRUE(SplitPDFFile(p, control).done());
  std::vector<QImage> shown = rasterPages(source, 72, {"-cropbox"}), tiles = rasterPages(p.destination());
  ASSERT_EQ(tiles.size(), 6u);
  for (int page = 0; page < 3; ++page)
    for (int t = 0; t < 2; ++t) {
      const QImage expected = strip(shown[size_t(page)], t, 2);
      EXPECT_EQ(tiles[size_t(page * 2 + t)].size(), expected.size());
      EXPECT_LE(differingShare(tiles[size_t(page * 2 + t)], expected), 0.01) << "page " << page + 1 << " tile " << t;
    }
}

TEST_F(TileFixture, SlugLineNamesTheTileAndIsFilledInTheRegistrationColour) {
  const QString source = writeArtPdf(dir.filePath("a.pdf"), {{300, 200}});
  TileParameters p = params(source, 3);
  p.slugSpace = 20;
  p.overlap = 10;
  p.markOffset = 2;
  base::DirectRunControl control;
  ASSERT_TRUE(SplitPDFFile(p, control).done());
  const QString text = runTool("pdftotext", {"-layout", p.destination(), "-"});
  for (const char* line : {"Tile 1 of 3 (Page 1)", "Tile 2 of 3 (Page 1)", "Tile 3 of 3 (Page 1)"})
    EXPECT_TRUE(text.contains(QLatin1String(line))) << line << "\n" << text.toStdString();
  // The text's fill is the separation "All" (selected with cs/scn before
  // the text object), not whatever fill happened to be in force.
  const std::string content = pageContent(p.destination(), 1);
  const size_t bt = content.find("BT");
  ASSERT_NE(bt, std::string::npos);
  const std::string before = content.substr(0, bt);
  EXPECT_NE(before.rfind(" cs"), std::string::npos) << content;
  EXPECT_NE(before.rfind(" scn"), std::string::npos) << content;
  // The strip, then the four marks.
  size_t draws = 0;
  for (size_t at = content.find(" Do"); at != std::string::npos; at = content.find(" Do", at + 1)) ++draws;
  EXPECT_EQ(draws, 5u);
  // The strip and the marks are each drawn in a page's own state.
  EXPECT_TRUE(testsupport::placedInTheirOwnState(p.destination()));
  // Centred on the cut lines at 30 and 130, 2 points outside the content.
  for (const char* at : {"1 0 0 1 20 222 cm", "1 0 0 1 120 222 cm", "1 0 0 1 20 -2 cm", "1 0 0 1 120 -2 cm"})
    EXPECT_NE(content.find(at), std::string::npos) << at << "\n" << content;
  ASSERT_EQ(pageBoxes(p.destination()).size(), 3);
  EXPECT_EQ(pageBoxes(p.destination())[0].section(' ', 0, 3), QStringLiteral("/MediaBox=0 0 160 240"));
}

TEST_F(TileFixture, RefusedRunsLeaveNothingUnderTheName) {
  const QString source = writeArtPdf(dir.filePath("a.pdf"), {{300, 200}, {300, 200}, {300, 200}});
  TileParameters p = params(source, 2);
  p.tileMarkFile = dir.filePath("TileMarkPDF.pdf");  // not there
  ASSERT_TRUE(CheckTile(p));
  base::DirectRunControl control;
  EXPECT_TRUE(SplitPDFFile(p, control).failed());
  EXPECT_FALSE(QFileInfo::exists(p.destination()));

  p.tileMarkFile = tileMark();
  p.source = dir.filePath("gone.pdf");
  EXPECT_EQ(CheckTile(p), (UserMessage{"No PDF File Selected", "Please select a PDF file to Split"}));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"a.pdf"});
}

// A damaged second page of a file that opens is skipped or noted in words
// that name its file and its page: the run's own line in front names them
// anyway, so the error's own words are checked for the file's name in quotes.
TEST_F(TileFixture, ADamagedPageIsToldWithItsFileAndPage) {
  const QRegularExpression page2(QStringLiteral("\\bpage 2\\b"), QRegularExpression::CaseInsensitiveOption);
  for (const testsupport::HostilePdf& h : testsupport::damagedPagePdfs(QDir(dir.path()))) {
    SCOPED_TRACE(h.kind.toStdString());
    base::DirectRunControl control;
    const RunResult result = SplitPDFFile(params(h.file, 2), control);
    QStringList told = result.skipped + result.notes;
    if (result.failure) told << result.failure->message + ": " + result.failure->explanation;
    const QString name = QStringLiteral("\"%1.pdf\"").arg(h.kind);
    const QString runsOwn = QStringLiteral("Page 2 of %1.pdf: ").arg(h.kind);
    bool named = false;
    for (const QString& t : told) {
      const QString own = t.startsWith(runsOwn) ? t.mid(runsOwn.size()) : t;
      named = named || (own.contains(name) && own.contains(page2));
    }
    EXPECT_TRUE(named) << told.join(" | ").toStdString();
  }
}

// The tiles go to the file as each page is cut, so a disk that fills fails
// the write part-way through the run: the run still says the disk is full,
// an earlier split file stays as it was and no temporary file is left. With
// room again the same run writes every tile.
TEST_F(TileFixture, AFullDiskPartWayLeavesTheEarlierFileAndSaysSo) {
  // Random pixels do not compress: each page's picture is several of the
  // file's writes long.
  const QString source = dir.filePath("photos.pdf");
  {
    pdf::PdfDocument doc;
    ASSERT_TRUE(doc.CreateNewPDF(source));
    for (int page = 0; page < 3; ++page) {
      QImage picture(300, 300, QImage::Format_RGB32);
      for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, QRandomGenerator::global()->generate());
      const QString file = dir.filePath(QStringLiteral("noise %1.png").arg(page));
      ASSERT_TRUE(picture.save(file));
      doc.Append();
      ASSERT_GE(doc.InsertImageEx(0, 0, 300, 300, file, 1), 0);
      QFile::remove(file);
    }
    ASSERT_TRUE(doc.CloseFile());
  }
  TileParameters p = params(source, 2);
  QFile earlier(p.destination());
  ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
  earlier.write("previous output");
  earlier.close();
  {
    testsupport::FullDisk disk(300000);
    ASSERT_TRUE(disk.available());
    base::DirectRunControl control;
    const RunResult result = SplitPDFFile(p, control);
    ASSERT_TRUE(result.failed());
    EXPECT_EQ(result.failure->message, QStringLiteral("The split PDF file could not be written"));
    EXPECT_TRUE(result.failure->explanation.contains(QStringLiteral("The disk is full")))
        << result.failure->explanation.toStdString();
    EXPECT_TRUE(result.outputFiles.isEmpty());
  }
  EXPECT_EQ(mediatest::readAll(p.destination()), QByteArray("previous output"));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"photos Split.pdf", "photos.pdf"}));

  base::DirectRunControl control;
  ASSERT_TRUE(SplitPDFFile(p, control).done());
  EXPECT_TRUE(mediatest::qpdfCheckClean(p.destination()));
  EXPECT_EQ(rasterPages(p.destination(), 20).size(), 6u);
}
