// A few whole sides, pinned as they come out today: the calls each records,
// the page each writes and the picture each previews. Changing how a side is
// laid out or drawn must leave these as they are; a deliberate change to
// what a side gives rewrites them with QB_WRITE_GOLDEN=1 (and the diff shows
// what moved).

#include <QLocale>

#include "EngineFixture.h"
#include "base/MessageService.h"
#include "engine/ImpositionRun.h"
#include "engine/SideDrawing.h"
#include "platform/PdfTestSupport.h"
#include "services/PdfQueries.h"
#include "support/SideGolden.h"

using namespace engine;
using namespace enginetest;

namespace {

using Filter = testsupport::GoldenTextFilter;

constexpr int kLinks = 16;
// Cell i (bottom row first) of either side turns its page by: 90, 270, 0, 180.
constexpr int kRotationChoice[4] = {2, 3, 0, 1};

QString goldenFolder() { return QStringLiteral(QB_SOURCE_DIR "/tests/engine/golden"); }

// Two sides a form, two forms: a saddle-stitched book of 16 pages, 2 x 2
// cells a side, with creep and every mark the press gets.
struct GoldenSides : EngineFixture {
  QString pages;
  QString outFolder;
  base::FakeMessageService shown;

  GoldenSides() {
    support.s().CreateSettingsDictionaries();
    EXPECT_TRUE(settings::CreateJobTables(
        "FoldingSettingsHorizontal:FoldingSettingsVertical:BackFoldingSettingsHorizontal:BackFoldingSettingsVertical",
        true));
    outFolder = QDir(support.root.path()).filePath("Out");
    QDir().mkpath(outFolder);
    pages = QDir(jobFolder).filePath("pages.pdf");
    writePages();
    for (int i = 0; i < kLinks; ++i) {
      addLink({i + 1, "pages.pdf", pages, 0, i + 1, 200, 300, services::FileModificationSeconds(pages),
               services::kMediaBoxCode});
      EXPECT_TRUE(settings::ExecuteJobDatabase("UPDATE LinkSettings SET Thumbnail = ? WHERE LinkNumber = ?",
                                               {settings::PictureToJPEGText(renderPage(pages, i)), i + 1}));
    }
    for (const bool back : {false, true})
      for (int i = 0; i < 4; ++i) {
        settings::Dictionary cell;
        cell.set("SymbolicPageNumberPopuprowtag", settings::Value(back ? 8 - i : i + 1));
        cell.set("PageRotationAnglePopup", settings::Value(kRotationChoice[i]));
        cell.set("PageBindingSidePopup", settings::Value(back ? 2 : 1));
        addCell(back, i + 1, cell);
      }
    for (const char* table : {"FoldingSettingsHorizontal", "BackFoldingSettingsHorizontal"}) gaps(table, {0, 10, 0});
    for (const char* table : {"FoldingSettingsVertical", "BackFoldingSettingsVertical"}) gaps(table, {0, 12, 0});
    settings::CloseAllDatabases();

    for (const auto& [key, value] :
         std::vector<std::pair<const char*, settings::Value>>{{"HorizontalRepeatField", 2},
                                                              {"VerticalRepeatField", 2},
                                                              {"SignaturePerFormPopup", 1},
                                                              {"ImposingStylePopup", 1},
                                                              {"LinksPerFormField", 8},
                                                              {"PageCropWidthField", 200},
                                                              {"PageCropHeightField", 300},
                                                              {"PageScaleHorizontalField", 100},
                                                              {"PageScaleVerticalField", 100},
                                                              {"PageBleedField", 6.0},
                                                              {"OutputMethodPopup", 0},
                                                              {"MediaWidthField", 640},
                                                              {"MediaHeightField", 840},
                                                              {"BindingMethodPopup", 0},
                                                              {"RealCreepPagenumberField", 5},
                                                              {"CreepCheckBox", true},
                                                              {"CreepSingleValueEditfield", 6.0},
                                                              {"CreepMethodPopupmenu", 1}})
      support.s().SignatureSettings->set(key, value);
    settings::Dictionary& prefs = *support.s().GlobalPreferences;
    for (const char* key : {"DoCropMarkCheckBox", "DoRegisterMarkCheckBox", "DoFoldingMarkCheckBox", "DoSlugCheckBox",
                            "DoColorBarCheckBox", "DoGrayBarCheckBox", "LayMarkCheckBox", "DoCollattingMarkCheckBox",
                            "DoCompanyInfoBarCheckBox"})
      prefs.set(key, settings::Value(true));
    prefs.set("CropMarkOffsetField", settings::Value(3.0));
    prefs.set("CropMarklengthField", settings::Value(12.0));
    prefs.set("CropMarklineWidthField", settings::Value(0.5));
    prefs.set("FoldingMarkOffsetField", settings::Value(3.0));
    prefs.set("FoldingMarklengthField", settings::Value(10.0));
    prefs.set("FoldingMarklineWidthField", settings::Value(0.5));
    prefs.set("JobSluglineField", settings::Value(QStringLiteral("Golden")));
  }

  void gaps(const char* table, const QList<double>& values) { enginetest::writeGapTable(table, values); }
  // Page i: a square in its own gray at its lower-left corner and a bar whose
  // length counts the page, so a page placed turned or swapped shows.
  void writePages() {
    pdf::PdfDocument doc;
    ASSERT_TRUE(doc.CreateNewPDF(pages));
    for (int i = 0; i < kLinks; ++i) {
      doc.Append();
      doc.SetPageWidth(200);
      doc.SetPageHeight(300);
      doc.SetColorSpace(pdf::kDeviceGray);
      doc.SetFillColor(std::uint32_t(20 + 12 * i));
      doc.Rectangle(5, 5, 30, 30, pdf::kPathFill);
      doc.Rectangle(40, 250, 8 * (i + 1), 10, pdf::kPathFill);
      doc.EndPage();
    }
    ASSERT_TRUE(doc.CloseFile());
  }

  // The date-times a slug drawn in the next two minutes may carry, to the
  // second where the locale's short time shows seconds.
  static QStringList moments() {
    const QLocale locale;
    const QDateTime now = QDateTime::currentDateTime();
    QStringList out;
    for (int s = -2; s <= 120; ++s) {
      const QDateTime t = now.addSecs(s);
      const QString text = locale.toString(t.date(), QLocale::ShortFormat) + QStringLiteral("-") +
                           locale.toString(t.time(), QLocale::ShortFormat);
      if (!out.contains(text)) out << text;
    }
    return out;
  }

  void ask(ImpositionRun& run, int sequence, bool back, int form) {
    if (!run.Request.job) run.Request.job = snapshotOfJob();
    run.Request.SideSequence = sequence;
    run.Request.IsBack = back;
    run.Request.SignatureNumber = form;
  }
};

// What a side gave, as the golden files hold it.
struct Given {
  QStringList text;
  QImage picture;  // a preview's
};

void summarise(const ImpositionRun& run, bool imposed, const Filter& filter, Given& g) {
  using testsupport::goldenNumber;
  g.text << QStringLiteral("imposed %1 failed %2 plate-preview %3")
                .arg(imposed)
                .arg(run.Result.failed)
                .arg(run.Result.plateMode);
  for (const ImpositionRun::Message& m : run.Result.toldMessages())
    g.text << QStringLiteral("message %1: %2 / %3").arg(int(m.kind)).arg(filter(m.message), filter(m.explanation));
  g.text << QStringLiteral("incomplete sides: ") + run.Result.blankCells.join(QLatin1Char(' '));
  const SheetRulers& rulers = run.Result.rulers;
  g.text << QStringLiteral("rulers %1 %2 %3 %4 %5 %6 gripper %7 ratio %8")
                .arg(goldenNumber(rulers.TotalCropHeight), goldenNumber(rulers.StartingX),
                     goldenNumber(rulers.StartingY), goldenNumber(rulers.MediaX), goldenNumber(rulers.MediaY),
                     goldenNumber(rulers.MediaHeight), goldenNumber(rulers.GrippertoTrim),
                     goldenNumber(rulers.PreviewRatio));
  const SideResult& given = run.Result;
  for (int i = 0; i < given.infoLabels.size(); ++i)
    g.text << QStringLiteral("info %1: %2").arg(given.infoLabels[i], filter(given.infoValues.value(i)));
  g.text << QStringLiteral("calls");
  if (run.Result.drawing) {
    g.text << QStringLiteral("plate %1 x %2")
                  .arg(goldenNumber(run.Result.drawing->PlateWidth), goldenNumber(run.Result.drawing->PlateHeight));
    g.text << testsupport::goldenCalls(run.Result.drawing->calls.calls(), filter);
  }
}

struct GoldenCase {
  const char* name;
  // Imposes the side and fills in what it gave.
  void (*impose)(GoldenSides&, const Filter&, Given&);
};

void outputSide(GoldenSides& f, const Filter& filter, Given& g, bool back) {
  ImpositionRun run = ImpositionRun::output(false);
  run.Request.folder = f.outFolder;
  f.ask(run, back ? 2 : 1, back, 1);
  MyDynapdfMBS engine;
  const bool imposed = enginetest::impose(engine, run);
  summarise(run, imposed, filter, g);
  g.text << QStringLiteral("pdf ") + QFileInfo(run.Result.ownFile).fileName();
  g.text << testsupport::goldenPdfPage(run.Result.ownFile, 0);
}

void previewSide(GoldenSides& f, const Filter& filter, Given& g, bool marks) {
  ImpositionRun run = ImpositionRun::preview();
  run.ShowMarksFlag = marks;
  f.ask(run, 3, false, 2);
  MyDynapdfMBS engine;
  const bool imposed = enginetest::impose(engine, run);
  summarise(run, imposed, filter, g);
  g.picture = run.Result.picture;
}

const GoldenCase kCases[] = {
    {"front-every-mark", [](GoldenSides& f, const Filter& filter, Given& g) { outputSide(f, filter, g, false); }},
    {"back-every-mark", [](GoldenSides& f, const Filter& filter, Given& g) { outputSide(f, filter, g, true); }},
    // The middle side of a one-file run: its marks are the forms the first
    // side made, placed again.
    {"one-file-middle",
     [](GoldenSides& f, const Filter& filter, Given& g) {
       ImpositionRun run = ImpositionRun::output(true);
       run.Request.file = QDir(f.outFolder).filePath("Whole job.pdf");
       MyDynapdfMBS engine;
       const int sides[3][2] = {{0, 1}, {1, 1}, {0, 2}};
       for (int s = 0; s < 3; ++s) {
         run.Request.FirstSide = s == 0;
         run.Request.LastSide = s == 2;
         f.ask(run, s + 1, sides[s][0] != 0, sides[s][1]);
         const bool imposed = enginetest::impose(engine, run);
         if (s == 1) summarise(run, imposed, filter, g);
         ASSERT_TRUE(imposed) << "side " << s + 1;
       }
       engine.FreePDF();
       g.text << testsupport::goldenPdfPage(run.Request.file, 1);
     }},
    {"preview-marks-off", [](GoldenSides& f, const Filter& filter, Given& g) { previewSide(f, filter, g, false); }},
    // Form 2's front: page 9's file has gone and page 10 is a blank page. No
    // slug line: the picture would show the time of the run.
    {"preview-missing-and-blank",
     [](GoldenSides& f, const Filter& filter, Given& g) {
       EXPECT_TRUE(
           settings::ExecuteJobDatabase("UPDATE LinkSettings SET Name = 'gone.pdf', FilePath = ? WHERE LinkNumber = 9",
                                        {QDir(f.jobFolder).filePath("gone.pdf")}));
       EXPECT_TRUE(settings::ExecuteJobDatabase("UPDATE LinkSettings SET Blankpage = 1 WHERE LinkNumber = 10"));
       settings::CloseAllDatabases();
       f.support.s().GlobalPreferences->set("DoSlugCheckBox", settings::Value(false));
       previewSide(f, filter, g, true);
     }},
};

}  // namespace

// The cases run in one job in this order; the last changes its links.
TEST_F(GoldenSides, EachSideGivesWhatItGaveWhenPinned) {
  for (const GoldenCase& c : kCases) {
    SCOPED_TRACE(c.name);
    testsupport::GoldenTextFilter filter{moments(), services::ShortVersionText()};
    Given given;
    c.impose(*this, filter, given);
    if (HasFatalFailure()) return;
    const QString base = QDir(goldenFolder()).filePath(QString::fromLatin1(c.name));
    testsupport::expectGoldenText(base + QStringLiteral(".txt"), given.text);
    if (!given.picture.isNull()) testsupport::expectGoldenPicture(base + QStringLiteral(".png"), given.picture);
  }
}
