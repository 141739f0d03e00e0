#include <QRegularExpression>
#include <qpdf/Pl_String.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <set>

#include "EngineFixture.h"
#include "base/MessageService.h"
#include "engine/SideLayout.h"
#include "engine/SidePainting.h"
#include "output/ImposeJob.h"
#include "platform/PdfTestSupport.h"
#include "services/PdfQueries.h"
#include "settings/Store.h"
#include "support/HostilePdfs.h"

using namespace engine;
using namespace enginetest;

namespace {

// A PDF of `pages` pages of the given size.
void writePdf(const QString& file, int pages, double width = 200, double height = 300) {
  pdf::PdfDocument doc;
  ASSERT_TRUE(doc.CreateNewPDF(file));
  for (int i = 0; i < pages; ++i) {
    doc.Append();
    doc.SetPageWidth(width);
    doc.SetPageHeight(height);
    doc.SetColorSpace(pdf::kDeviceGray);
    doc.SetFillColor(0);
    doc.Rectangle(10, 10, 20 + i, 20, pdf::kPathFill);
    doc.EndPage();
  }
  ASSERT_TRUE(doc.CloseFile());
}

std::unique_ptr<QPDF> readPdf(const QString& file) {
  auto q = std::make_unique<QPDF>();
  q->processFile(file.toStdString().c_str());
  return q;
}

// The form XObjects that the pages of a file draw, counted once each.
size_t distinctForms(QPDF& q) {
  std::set<QPDFObjGen> forms;
  for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(q).getAllPages())
    for (auto& [name, xobject] : page.getFormXObjects()) forms.insert(xobject.getObjGen());
  return forms.size();
}

std::vector<double> boxOf(QPDFObjectHandle page, const char* key) {
  std::vector<double> out;
  QPDFObjectHandle box = page.getKey(key);
  if (!box.isArray()) return out;
  for (int i = 0; i < box.getArrayNItems(); ++i) out.push_back(box.getArrayItem(i).getNumericValue());
  return out;
}

// Places the cell's page on the engine's output page through the side's
// placer, as the side's drawing does, in the colour mode of the run's
// snapshot.
bool placePage(MyDynapdfMBS& engine, SidePlacer& pages, const ImpositionRun& run, const PlacePDFData& cell) {
  SideLayout side;
  side.marks.ColorMode = run.Request.job->marks.ColorMode;
  return PlaceImage(cell, 0, side, run.Request.job->artwork, engine.targets(run, nullptr), pages);
}

// An engine started on the side of `run`, with the snapshot of the job as
// it stands, as DoImpose starts it, and the placer of the side's pages: the
// engine's steps for one side, each handing back what it gave.
struct StartedSide {
  ImpositionRun& run;
  MyDynapdfMBS engine;
  SidePlacer pages{engine.placer()};
  explicit StartedSide(ImpositionRun& r) : run(enginetest::withJobRequest(r)) { engine.startSide(run); }
  OutputDocumentWriter& output() { return engine.output(); }
  bool place(const PlacePDFData& cell) { return placePage(engine, pages, run, cell); }
  // The side's page ended as the side's routine ends it: a side whose page
  // could not be placed has failed.
  FinishedPage finish(const SideLayout& layout, const QString& ownFile = QString()) {
    return engine.output().FinishPage(layout, ownFile, pages.placed().failed);
  }
};

// A side's sheet of the plate's size, laid out by hand.
SideLayout plateOf(double width, double height) {
  SideLayout layout;
  layout.sheet.PlateWidth = width;
  layout.sheet.PlateHeight = height;
  return layout;
}

// The blank page files the engine has written into the run's scratch folder.
QStringList blankFiles(const ImpositionRun& run) {
  const QDir temp(run.Request.job->output.TempFolder);
  QStringList files;
  for (const QString& name : temp.entryList({"Blank*.pdf"}, QDir::Files)) files << temp.filePath(name);
  return files;
}

struct OutputFixture : EngineFixture {
  QString outFolder;
  base::FakeMessageService shown;
  OutputFixture() : EngineFixture(ImpositionRun::output(false)) {
    support.s().CreateSettingsDictionaries();
    outFolder = QDir(support.root.path()).filePath("Out");
    QDir().mkpath(outFolder);
    run.Request.folder = outFolder;
  }
  // A cell whose visible area is its page, upright at (x, y).
  PlacePDFData cellAt(const QString& file, int page, double x, double y) {
    PlacePDFData c;
    c.PDFFile = file;
    c.PDFPagenumber = page;
    c.BoundingBoxValue = services::kMediaBoxCode;
    c.MaskX = c.TemplateX = c.CropX = x;
    c.MaskY = c.TemplateY = c.CropY = y;
    c.MaskedWidth = c.TemplateWidth = c.CropedWidth = 200;
    c.MaskedHeight = c.TemplateHeight = c.CropedHeight = 300;
    return c;
  }
};

}  // namespace

TEST_F(OutputFixture, NamesEachSideFile) {
  struct Case {
    QString job;
    int signature, sides, back;
    bool proof, batch;
    const char* part;
    const char* expected;
  };
  const Case cases[] = {
      {"Book.tfdd", 3, 1, 1, true, false, "", "Book form 3 (Back) proof.pdf"},
      {"Book.tfdd", 12, 0, 0, false, false, "", "Book form 12.pdf"},
      {"Untitled Imposition*", 1, 1, 0, false, false, "", "Untitled Imposition form 1 (Front).pdf"},
      {"Tom's Book.tfd3", 1, 1, 0, false, false, "", "Toms Book form 1 (Front).pdf"},
      {"Book.pdf", 2, 0, 0, false, false, "", "Book.pdf form 2.pdf"},
      // No hidden file, no line break in a name.
      {QStringLiteral("..Dot\nBook.tfdd"), 1, 0, 0, false, false, "", "DotBook form 1.pdf"},
      // Batch parts keep their files apart.
      {"Book.tfdd", 1, 0, 0, false, true, "Section 2 p9-16", "Book Section 2 p9-16 form 1.pdf"},
  };
  for (const Case& c : cases) {
    state->CurrentJobName = c.job;
    run.Request.SignatureNumber = c.signature;
    run.Request.IsBack = c.back != 0;
    run.Request.Proof = c.proof;
    run.Request.BatchOutput = c.batch;
    run.Request.BatchPartName = c.part;
    support.s().SignatureSettings->set("SignaturePerFormPopup", settings::Value(c.sides));
    StartedSide side(run);
    EXPECT_EQ(side.output().NameOutputPDFFile(), QDir(outFolder).filePath(c.expected));
  }
  // A one-file run is named by the output command.
  run.Request.kind = RunKind::OneFile;
  run.Request.file = "kept";
  StartedSide side(run);
  EXPECT_TRUE(side.output().NameOutputPDFFile().isEmpty());
  EXPECT_EQ(run.Request.file, "kept");
}

TEST_F(OutputFixture, WrittenSideCarriesBoxesVersionIntentAndTitle) {
  QByteArray icc(200, '\0');
  icc[3] = char(200);
  icc.replace(16, 4, "CMYK");
  icc.replace(36, 4, "acsp");
  QFile profile(QDir(support.folders().ProfilesFolder).filePath("Press.icc"));
  ASSERT_TRUE(profile.open(QIODevice::WriteOnly));
  profile.write(icc);
  profile.close();
  settings::Dictionary& prefs = *support.s().GlobalPreferences;
  prefs.set("EnableBoundingBoxesonOutputCheck", settings::Value(true));
  prefs.set("OutputProfilePopupmenuNewListindex", settings::Value(2));
  prefs.set("OutputProfilePopupmenuNew", settings::Value(QStringLiteral("Press.icc")));
  prefs.set("PDFVersionPopupmenu", settings::Value(2));
  prefs.set("Colormodepopupmenu", settings::Value(int(pdf::kDeviceCMYK)));

  StartedSide side(run);
  MyDynapdfMBS& engine = side.engine;
  SideLayout layout = plateOf(1000, 700);
  layout.sheet.StartingX = 100;
  layout.sheet.StartingY = 50;
  layout.sheet.TotalCropWidth = 800;
  layout.sheet.TotalCropHeight = 600;
  layout.PageBleed = 9;
  const QString ownFile = engine.output().NameOutputPDFFile();
  ASSERT_TRUE(engine.output().CreateNewPDF());
  ASSERT_TRUE(engine.output().OpenRunOutputFile(ownFile));
  EXPECT_TRUE(side.finish(layout, ownFile).ok);
  EXPECT_FALSE(engine.output().document().HaveOpenDoc());
  EXPECT_TRUE(engine.sink().messages().isEmpty());
  // Closing again writes nothing more and fails nothing.
  EXPECT_TRUE(engine.output().ClosePDFFile());

  QString check;
  EXPECT_TRUE(qpdfCheckClean(ownFile, &check)) << check.toStdString();
  auto q = readPdf(ownFile);
  EXPECT_EQ(q->getPDFVersion(), "1.5");
  QPDFObjectHandle page = QPDFPageDocumentHelper(*q).getAllPages().at(0).getObjectHandle();
  EXPECT_EQ(boxOf(page, "/MediaBox"), (std::vector<double>{0, 0, 1000, 700}));
  EXPECT_EQ(boxOf(page, "/TrimBox"), (std::vector<double>{0, 0, 1000, 700}));
  EXPECT_EQ(boxOf(page, "/CropBox"), (std::vector<double>{100, 50, 900, 650}));
  EXPECT_EQ(boxOf(page, "/BleedBox"), (std::vector<double>{91, 41, 909, 659}));
  QPDFObjectHandle root = q->getRoot();
  EXPECT_TRUE(root.getKey("/OutputIntents").isArray());
  EXPECT_FALSE(root.hasKey("/AcroForm"));
  EXPECT_EQ(q->getTrailer().getKey("/Info").getKey("/Title").getUTF8Value(), "Book form 1.pdf");

  // A profile name that leaves the profile folders is refused and reported.
  prefs.set("OutputProfilePopupmenuNew", settings::Value(QStringLiteral("../Profiles/Press.icc")));
  prefs.set("EnableBoundingBoxesonOutputCheck", settings::Value(false));
  StartedSide other(run);
  ASSERT_TRUE(other.output().CreateNewPDF());
  ASSERT_TRUE(other.output().OpenRunOutputFile(ownFile));
  other.finish(plateOf(100, 100), ownFile);
  ASSERT_EQ(other.engine.sink().messages().size(), 1);
  EXPECT_EQ(other.engine.sink().messages()[0].message, "The output profile was not found.");
  EXPECT_FALSE(readPdf(ownFile)->getRoot().hasKey("/OutputIntents"));
}

TEST_F(OutputFixture, TemplatesAreImportedOncePerPageAndBlanksStandTurned) {
  // Pages of a size of their own, so that the blank page's form tells apart.
  const QString source = QDir(support.root.path()).filePath("book.pdf");
  writePdf(source, 3, 250, 350);
  run.Request.kind = RunKind::OneFile;
  run.Request.file = QDir(outFolder).filePath("One.pdf");
  run.Request.SideSequence = 4;

  StartedSide started(run);
  MyDynapdfMBS& engine = started.engine;
  SideLayout layout = plateOf(1000, 700);
  // Turned pages: the run's trimmed size is across, the blank files upright.
  layout.grid.BindingAxis = 1;
  layout.grid.CropedWidthMain = 300;
  layout.grid.CropedHeightMain = 200;
  for (int side = 1; side <= 2; ++side) {
    run.Request.FirstSide = side == 1;
    run.Request.LastSide = side == 2;
    engine.pages().CreateBlankPDFs(layout, run.Request.job->output.TempFolder);
    ASSERT_TRUE(engine.output().CreateNewPDF());
    ASSERT_TRUE(engine.output().OpenRunOutputFile(QString()));
    std::vector<PlacePDFData> cells = {cellAt(source, 2, 0, 0), cellAt(source, 2, 200, 0), cellAt(source, 3, 400, 0),
                                       cellAt(QString(), 1, 600, 0), cellAt(QString(), 1, 800, 0)};
    cells[3].BlankPage = cells[4].BlankPage = true;
    for (PlacePDFData& c : cells) EXPECT_TRUE(started.place(c));
    EXPECT_TRUE(started.finish(layout).ok);
  }
  // Two blank cells on each of the two sides.
  EXPECT_EQ(started.pages.placed().blankCells, 4);
  EXPECT_FALSE(started.pages.placed().failed);
  EXPECT_FALSE(engine.output().document().HaveOpenDoc());
  QString check;
  EXPECT_TRUE(qpdfCheckClean(run.Request.file, &check)) << check.toStdString();
  auto q = readPdf(run.Request.file);
  // Two pages and the blank page, each imported once in the side.
  const std::vector<QPDFPageObjectHelper> sheets = QPDFPageDocumentHelper(*q).getAllPages();
  ASSERT_EQ(sheets.size(), 2u);
  for (QPDFPageObjectHelper sheet : sheets) EXPECT_EQ(sheet.getFormXObjects().size(), 3u);
  // Pages 2 and 3 and the blank page are stored once for both sheets: the
  // run writes its blank files once.
  EXPECT_EQ(distinctForms(*q), 3u);
  int upright = 0;
  for (QPDFPageObjectHelper sheet : sheets)
    for (auto& [name, form] : sheet.getFormXObjects())
      upright += boxOf(form.getDict(), "/BBox") == std::vector<double>{0, 0, 200, 300} ? 1 : 0;
  EXPECT_EQ(upright, 2);  // the blank page, on each sheet
  EXPECT_EQ(blankFiles(run).size(), 2);
}

TEST_F(OutputFixture, AFileThatWillNotOpenIsNotImportedNorCached) {
  const QString broken = QDir(support.root.path()).filePath("broken.pdf");
  QFile f(broken);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("not a pdf at all");
  f.close();
  const QString ownFile = QDir(outFolder).filePath("Broken.pdf");
  StartedSide side(run);
  MyDynapdfMBS& engine = side.engine;
  ASSERT_TRUE(engine.output().CreateNewPDF());
  PlacePDFData a = cellAt(broken, 1, 0, 0), b = cellAt(broken, 1, 200, 0);
  PlacePDFData gone = cellAt(QDir(support.root.path()).filePath("gone.pdf"), 1, 400, 0);
  for (PlacePDFData* c : {&a, &b, &gone}) EXPECT_FALSE(side.place(*c));
  // The broken file's fault is told once, by what is wrong with it: the
  // failed import adds no message of its own to that.
  QStringList told;
  for (const auto& m : engine.sink().messages()) told << m.message;
  ASSERT_EQ(told.size(), 1) << told.join(" | ").toStdString();
  EXPECT_TRUE(told[0].contains("broken.pdf")) << told[0].toStdString();
  // The side has failed: nothing of it is written.
  EXPECT_TRUE(side.pages.placed().failed);
  EXPECT_FALSE(side.finish(SideLayout(), ownFile).ok);
  EXPECT_FALSE(QFileInfo::exists(ownFile));
}

// A linked page that is damaged in a file that opens is told by the run with
// its file and page, whether it is refused or taken in repaired.
TEST_F(OutputFixture, ADamagedPageIsToldWithItsFileAndPage) {
  const QString folder = QDir(support.root.path()).filePath("damaged");
  QDir().mkpath(folder);
  for (const testsupport::HostilePdf& h : testsupport::damagedPagePdfs(QDir(folder))) {
    SCOPED_TRACE(h.kind.toStdString());
    StartedSide side(run);
    MyDynapdfMBS& engine = side.engine;
    ASSERT_TRUE(engine.output().CreateNewPDF());
    PlacePDFData cell = cellAt(h.file, 2, 0, 0);
    side.place(cell);
    QStringList told;
    for (const auto& m : engine.sink().messages()) told << m.message + m.explanation;
    const QString name = QStringLiteral("\"%1.pdf\"").arg(h.kind);
    const QRegularExpression page2(QStringLiteral("\\bpage 2\\b"), QRegularExpression::CaseInsensitiveOption);
    bool named = false;
    for (const QString& t : told) named = named || (t.contains(name) && t.contains(page2));
    EXPECT_TRUE(named) << told.join(" | ").toStdString();
  }
}

// A linked page whose contents will not print whole (they do not decode,
// do not read as drawing, are a number, or inflate past any real page) goes
// onto the sheet and the run names it, with its file, in the words the
// other routes use; the press file holds no data a reader cannot decode.
TEST_F(OutputFixture, APageThatWillNotPrintWholeIsWrittenAndNamed) {
  const QString folder = QDir(support.root.path()).filePath("unprintable");
  QDir().mkpath(folder);
  for (const testsupport::UnprintablePage& h : testsupport::unprintablePagePdfs(QDir(folder))) {
    SCOPED_TRACE(h.kind.toStdString());
    const QString ownFile = QDir(outFolder).filePath(h.kind + " side.pdf");
    StartedSide side(run);
    MyDynapdfMBS& engine = side.engine;
    ASSERT_TRUE(engine.output().CreateNewPDF());
    ASSERT_TRUE(engine.output().OpenRunOutputFile(ownFile));
    PlacePDFData sound = cellAt(h.file, 3 - h.page, 0, 0), bad = cellAt(h.file, h.page, 200, 0);
    ASSERT_TRUE(side.place(sound));
    ASSERT_TRUE(side.place(bad));
    EXPECT_TRUE(side.finish(plateOf(400, 300), ownFile).ok);
    ASSERT_TRUE(QFileInfo(ownFile).isFile());
    QStringList told;
    for (const auto& m : engine.sink().messages()) told << m.message + m.explanation;
    ASSERT_EQ(told.size(), 1) << told.join(" | ").toStdString();
    EXPECT_TRUE(told[0].startsWith("Warning: ")) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains(QStringLiteral("age %1 of \"%2.pdf\"").arg(h.page).arg(h.kind)))
        << told[0].toStdString();
    if (h.kind == "bomb") EXPECT_TRUE(told[0].contains("The page cannot be rendered: drawing it would take more"));
    EXPECT_TRUE(mediatest::qpdfCheckClean(ownFile));
    EXPECT_EQ(undecodableStreams(ownFile), QStringList());
  }
}

// Five sides into one file through the imposition call; side 3 links a page
// that cannot be imported.
TEST_F(OutputFixture, OneFileRunStopsAtTheFailedSideAndLeavesNoFile) {
  const QString source = QDir(support.root.path()).filePath("book.pdf");
  writePdf(source, 1);
  int imposed = 0;
  const ScriptedEngine::Side steps = [&](MyDynapdfMBS& e, const ImpositionRun& run) {
    ++imposed;
    e.pages().newPage();
    if (!e.output().CreateNewPDF() || !e.output().OpenRunOutputFile(QString())) return false;
    // The engine is told its side by the request.
    PlacePDFData cell = cellAt(run.Request.SideSequence == 3 ? source + ".missing" : source, 1, 0, 0);
    SidePlacer pages = e.placer();
    placePage(e, pages, run, cell);
    return e.output().FinishPage(plateOf(600, 400), QString(), pages.placed().failed).ok;
  };
  ImpositionRun oneFile = ImpositionRun::output(true);
  oneFile.makeEngine = [&steps] { return std::make_unique<ScriptedEngine>(steps); };
  oneFile.Request.file = QDir(outFolder).filePath("Whole job.pdf");
  output::BeginOutputRun(oneFile);
  QList<bool> results;
  for (int side = 1; side <= 5 && !oneFile.StopOutputFlag; ++side) {
    oneFile.Request.FirstSide = side == 1;
    oneFile.Request.LastSide = side == 5;
    results << output::ImposeJob(oneFile, side, 0, side);
  }
  output::EndOutputRun(oneFile);

  EXPECT_EQ(results, QList<bool>({true, true, false}));
  EXPECT_EQ(imposed, 3);
  EXPECT_TRUE(oneFile.StopOutputFlag);
  EXPECT_TRUE(oneFile.Result.failed);
  EXPECT_FALSE(QFileInfo::exists(oneFile.Request.file));
  EXPECT_TRUE(QDir(outFolder).entryList(QDir::Files).isEmpty());
}

TEST_F(OutputFixture, PreviewRunSummarisesAndRemovesItsBlankFiles) {
  ImpositionRun preview = ImpositionRun::preview();
  // The side writes its lengths in the unit its run read, whatever the
  // store says by the time it is imposed (on a worker, the preferences may
  // change the unit meanwhile).
  settings::Units& units = settings::Store::current().units;
  units.CurrentUnitRate = 72 / 25.4;
  units.CurrentUnitFormat = QStringLiteral("-##0.#");
  units.CurrentUnitShortname = QStringLiteral("mm");
  StartedSide side(preview);
  MyDynapdfMBS& engine = side.engine;
  units.CurrentUnitShortname = QStringLiteral("in");
  units.CurrentUnitRate = 72;
  SideLayout layout;
  layout.grid.CropedWidthMain = 100;
  layout.grid.CropedHeightMain = 100;
  layout.sheet.TotalCropWidth = 200;
  layout.links.PageOrder = 1;
  layout.sheet.StartingX = 12;
  engine.pages().CreateBlankPDFs(layout, preview.Request.job->output.TempFolder);
  const QStringList blanks = blankFiles(preview);
  ASSERT_EQ(blanks.size(), 2);
  ASSERT_TRUE(engine.output().CreateNewPDF());
  EXPECT_FALSE(engine.output().document().HaveOpenDoc());
  const FinishedPage finished = side.finish(layout);
  EXPECT_TRUE(finished.ok);
  EXPECT_EQ(finished.infoLabels.size(), 12);
  EXPECT_EQ(finished.infoLabels.size(), finished.infoValues.size());
  EXPECT_EQ(finished.infoLabels.last(), "Reading Order");
  EXPECT_EQ(finished.infoValues.at(7), "Saddle Stitch");
  EXPECT_EQ(finished.infoValues.at(0), QStringLiteral("70.6 mm"));
  EXPECT_EQ(finished.rulers.StartingX, 12);
  // The run's blank pages go with the engine, which the imposition call
  // frees after a preview's side.
  engine.FreePDF();
  for (const QString& blank : blanks) EXPECT_FALSE(QFileInfo::exists(blank));
}

// The knock-out under each page is paper white in the output's colour space,
// whatever colour space the marks left selected; a turned page is clipped to
// its unturned visible area.
TEST_F(OutputFixture, KnockOutIsWhiteInEveryColourModeAndTurnedPagesAreClipped) {
  const QString source = QDir(support.root.path()).filePath("page.pdf");
  writePdf(source, 1);
  struct Case {
    int mode;
    const char* white;
  };
  const Case cases[] = {{pdf::kDeviceRGB, "1 1 1 rg"}, {pdf::kDeviceCMYK, "0 0 0 0 k"}, {pdf::kDeviceGray, "1 g"}};
  for (const Case& c : cases) {
    support.s().GlobalPreferences->set("Colormodepopupmenu", settings::Value(c.mode));
    const QString ownFile = QDir(outFolder).filePath(QStringLiteral("mode%1.pdf").arg(c.mode));
    StartedSide side(run);
    MyDynapdfMBS& engine = side.engine;
    ASSERT_TRUE(engine.output().CreateNewPDF());
    ASSERT_TRUE(engine.output().OpenRunOutputFile(ownFile));
    // A mark drew in the registration colour just before.
    engine.output().document().SetExtColorSpace(
        engine.output().document().CreateSeparationCS("All", pdf::kDeviceCMYK, 0, pdf::CMYK(255, 255, 255, 255)));
    engine.output().document().SetFillColor(255);
    engine.output().document().Rectangle(0, 0, 10, 10, pdf::kPathFill);
    PlacePDFData cell = cellAt(source, 1, 300, 100);
    cell.RotationAngle = 90;
    cell.TemplateX = 100;
    cell.TemplateY = -500;
    ASSERT_TRUE(side.place(cell));
    EXPECT_TRUE(side.finish(plateOf(600, 600), ownFile).ok);
    ASSERT_TRUE(QFileInfo(ownFile).isFile()) << c.mode;

    auto q = readPdf(ownFile);
    std::string content;
    Pl_String sink("content", nullptr, content);
    QPDFPageDocumentHelper(*q).getAllPages().at(0).pipeContents(&sink);
    const size_t knockOut = content.find("300 100 200 300 re\nf");
    ASSERT_NE(knockOut, std::string::npos) << content;
    const size_t white = content.rfind(c.white, knockOut);
    ASSERT_NE(white, std::string::npos) << content;
    // Nothing selects another colour between the white and the knock-out.
    EXPECT_EQ(content.find(" cs", white), content.find(" cs", knockOut)) << content;
    const size_t clip = content.find("300 100 200 300 re\nW\nn", knockOut);
    ASSERT_NE(clip, std::string::npos) << content;
    EXPECT_NE(content.find("cm", clip), std::string::npos);
  }
}

TEST_F(OutputFixture, PageIsPlacedFromTheBoxItsLinkChose) {
  const QString source = QDir(support.root.path()).filePath("boxed.pdf");
  {
    pdf::PdfDocument doc;
    ASSERT_TRUE(doc.CreateNewPDF(source));
    doc.Append();
    doc.SetPageWidth(400);
    doc.SetPageHeight(500);
    doc.SetBBox(pdf::kCropBox, 50, 60, 350, 460);
    doc.EndPage();
    ASSERT_TRUE(doc.CloseFile());
  }
  struct Case {
    int box;
    std::vector<double> bbox;
  };
  // The link's box codes. The trim box is missing from the page: the crop box
  // stands in for it.
  const Case cases[] = {{services::kCropBoxCode, {50, 60, 350, 460}},
                        {services::kMediaBoxCode, {0, 0, 400, 500}},
                        {services::kTrimBoxCode, {50, 60, 350, 460}}};
  for (const Case& c : cases) {
    const QString ownFile = QDir(outFolder).filePath(QStringLiteral("box%1.pdf").arg(c.box));
    StartedSide side(run);
    MyDynapdfMBS& engine = side.engine;
    ASSERT_TRUE(engine.output().CreateNewPDF());
    ASSERT_TRUE(engine.output().OpenRunOutputFile(ownFile));
    PlacePDFData cell = cellAt(source, 1, 0, 0);
    cell.BoundingBoxValue = c.box;
    ASSERT_TRUE(side.place(cell));
    EXPECT_TRUE(side.finish(plateOf(600, 600), ownFile).ok);
    auto q = readPdf(ownFile);
    auto forms = QPDFPageDocumentHelper(*q).getAllPages().at(0).getFormXObjects();
    ASSERT_EQ(forms.size(), 1u);
    const std::vector<double> bbox = boxOf(forms.begin()->second.getDict(), "/BBox");
    ASSERT_EQ(bbox.size(), 4u);
    EXPECT_EQ(bbox[2] - bbox[0], c.bbox[2] - c.bbox[0]) << c.box;
    EXPECT_EQ(bbox[3] - bbox[1], c.bbox[3] - c.bbox[1]) << c.box;
  }
}

TEST_F(OutputFixture, AnOutputFileThatCannotBeWrittenFailsTheSide) {
  const QString ownFile = QDir(outFolder).filePath("no such folder/side.pdf");
  StartedSide side(run);
  MyDynapdfMBS& engine = side.engine;
  ASSERT_TRUE(engine.output().CreateNewPDF());
  EXPECT_FALSE(engine.output().OpenRunOutputFile(ownFile));
  EXPECT_FALSE(engine.output().document().HaveOpenDoc());
  bool told = false;
  for (const auto& m : engine.sink().messages())
    told |= m.message == "Make sure that you have write access to the project folder.";
  EXPECT_TRUE(told);
  // Its document is gone: nothing of the side is written.
  EXPECT_FALSE(side.finish(plateOf(100, 100), ownFile).ok);
  EXPECT_TRUE(QDir(outFolder).entryList(QDir::Files).isEmpty());
}
