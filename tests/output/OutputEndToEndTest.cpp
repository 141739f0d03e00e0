// A small book through the whole output: the real engine and imposition
// core, per side and as one file.

#include <QProcess>
#include <QRegularExpression>
#include <limits>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include "OutputFixture.h"
#include "engine/ImposeSide.h"
#include "engine/MyDynapdfMBS.h"
#include "output/BatchOutput.h"
#include "output/ExportSignatures.h"
#include "output/HoldingFolder.h"
#include "output/MakeOutput.h"
#include "platform/PdfTestSupport.h"
#include "platform/pdf/PdfDocument.h"
#include "services/LinkDates.h"
#include "settings/DicData.h"
#include "support/FullDisk.h"
#include "support/PrintedPages.h"
#include "support/RunToEnd.h"

namespace outputtest {
namespace {

constexpr int kPages = 16;
// The gray level that names page i (from 0).
int grayOf(int i) { return 24 + 11 * i; }

struct EndToEndTest : OutputFixture {
  QString pages;
  EndToEndTest() {
    job->DocumentFile = support.root.filePath("Jobs/Book.tfdd");
    pages = support.root.filePath("pages.pdf");
    writePages();
    for (int i = 0; i < kPages; ++i) {
      probe().exec(
          "INSERT INTO LinkSettings (LinkNumber, Linked, Name, FilePath, Blankpage, PageNumber, PageWidth, PageHeight, "
          "DateModified, BBox, PageShiftX, PageShiftY) VALUES (?, '1', 'pages.pdf', ?, 0, ?, 200, 200, ?, 3, 0, 0)",
          {i + 1, pages, i + 1, services::FileModificationSeconds(pages)});
    }
    // Four rotations on each side: 90, 270, 0 and 180 degrees.
    const int rotation[4] = {2, 3, 0, 1};
    for (int side = 0; side < 2; ++side)
      for (int c = 0; c < 4; ++c) {
        settings::Dictionary cell;
        cell.set("SymbolicPageNumberPopuprowtag", settings::Value(side * 4 + c + 1));
        cell.set("PageRotationAnglePopup", settings::Value(rotation[c]));
        cell.set("PageBindingSidePopup", settings::Value(1));
        probe().exec(QStringLiteral("INSERT INTO %1 (ID, DicData) VALUES (?, ?)")
                         .arg(side ? "BackItemSettings" : "FrontItemSettings"),
                     {c + 1, settings::EncodeDictionary(&cell)});
      }
    for (const char* side : {"", "Back"}) {
      gaps(QString::fromLatin1(side) + "FoldingSettingsHorizontal", {0, 10, 0});
      gaps(QString::fromLatin1(side) + "FoldingSettingsVertical", {0, 12, 0});
    }
    settings::Dictionary& book = *support.s().SignatureSettings;
    const std::pair<const char*, settings::Value> values[] = {
        {"HorizontalRepeatField", 2},   {"VerticalRepeatField", 2},        {"SignaturePerFormPopup", 1},
        {"ImposingStylePopup", 1},      {"LinksPerFormField", 8},          {"PageCropWidthField", 200.0},
        {"PageCropHeightField", 200.0}, {"PageScaleHorizontalField", 100}, {"PageScaleVerticalField", 100},
        {"OutputMethodPopup", 0},       {"MediaWidthField", 600.0},        {"MediaHeightField", 800.0},
        {"BindingMethodPopup", 0},      {"CreepCheckBox", true},           {"CreepSingleValueEditfield", 4.0},
        {"CreepMethodPopupmenu", 1},
    };
    for (const auto& [key, value] : values) book.set(key, value);
    support.s().GlobalPreferences->set("DonotAddSeparationCheck", settings::Value(true));
    support.s().GlobalPreferences->set("DoNotShowAppInfoCheckBox", settings::Value(true));
    // The program's own engine, not the fixture's fake.
    out->makeEngine = {};
    out->FirstSignature = 1;
    out->LastSignature = 4;
  }

  void gaps(const QString& table, const QList<double>& values) {
    for (int i = 0; i < values.size(); ++i)
      probe().exec(QStringLiteral("INSERT INTO %1 (ID, FoldingType, FoldingValue) VALUES (?, ?, ?)").arg(table),
                   {i + 1, i == 0 || i == values.size() - 1 ? -1 : 0, values[i]});
  }
  // Square pages, so that every turn fits the cell; each with a marker in
  // its own gray at its lower-left corner, one (the last unless told) with a
  // spot-colour band.
  void writePages(int spotPage = kPages - 1) {
    pdf::PdfDocument doc;
    ASSERT_TRUE(doc.CreateNewPDF(pages));
    for (int i = 0; i < kPages; ++i) {
      doc.Append();
      doc.SetPageWidth(200);
      doc.SetPageHeight(200);
      doc.SetColorSpace(pdf::kDeviceGray);
      doc.SetFillColor(std::uint32_t(grayOf(i)));
      doc.Rectangle(5, 5, 30, 30, pdf::kPathFill);
      if (i == spotPage) {
        const int spot = doc.CreateSeparationCS("Quire Spot", pdf::kDeviceGray, -1, 200);
        doc.SetExtFillColorSpace(spot);
        doc.SetFillColor(255);
        doc.Rectangle(150, 170, 40, 20, pdf::kPathFill);
      }
      doc.EndPage();
    }
    ASSERT_TRUE(doc.CloseFile());
  }

  // The pages whose markers the output page shows, by gray level.
  static QList<int> markers(const QImage& image) {
    QList<int> found;
    for (int i = 0; i < kPages; ++i) {
      int pixels = 0;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
          if (std::abs(qGray(image.pixel(x, y)) - grayOf(i)) <= 3) ++pixels;
      if (pixels > 600) found << i + 1;
    }
    return found;
  }
  // The centre of the marker of page `page` (from 1), in sheet points, y up.
  static QPointF markerCentre(const QImage& image, int page) {
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (std::abs(qGray(image.pixel(x, y)) - grayOf(page - 1)) <= 3) {
          sx += x + 0.5;
          sy += y + 0.5;
          ++n;
        }
    return n ? QPointF(sx / n, image.height() - sy / n) : QPointF();
  }
  static int pageCount(const QString& file) {
    QPDF pdf;
    pdf.processFile(file.toLocal8Bit().constData());
    return int(QPDFPageDocumentHelper(pdf).getAllPages().size());
  }
};

TEST_F(EndToEndTest, PerSideAndOneFileOutput) {
  testsupport::runToEnd([&] { return output::ExportSignatures(out.state()); });
  EXPECT_TRUE(messages().isEmpty()) << messages().join(" | ").toStdString();
  const QStringList perSide{"Book form 1 (Back).pdf", "Book form 1 (Front).pdf", "Book form 2 (Back).pdf",
                            "Book form 2 (Front).pdf"};
  ASSERT_EQ(files(), perSide);

  QList<int> seen;
  int crept = 0;
  for (const QString& name : perSide) {
    SCOPED_TRACE(name.toStdString());
    const QString file = QDir(folder).filePath(name);
    EXPECT_EQ(pageCount(file), 1);
    EXPECT_TRUE(qpdfCheckClean(file));
    EXPECT_TRUE(testsupport::placedInTheirOwnState(file));
    const QImage image = renderPage(file);
    EXPECT_EQ(image.size(), QSize(600, 800));
    const QList<int> onSide = markers(image);
    EXPECT_EQ(onSide.size(), 4);
    seen << onSide;
    if (!name.contains("Front")) continue;
    // Front cells, bottom row first, turned by 90, 270, 0 and 180 degrees:
    // each page's lower-left marker ends in the corner its turn gives.
    const QPointF corner[4] = {{1, -1}, {-1, 1}, {-1, -1}, {1, 1}};
    QList<int> cellsHit;
    for (int page : onSide) {
      const QPointF m = markerCentre(image, page);
      const int col = m.x() < 300 ? 0 : 1, row = m.y() < 400 ? 0 : 1;
      const int cell = row * 2 + col;
      cellsHit << cell;
      const QPointF centre(94 + col * 212 + 100, 195 + row * 210 + 100);
      const QPointF d = m - centre;
      SCOPED_TRACE(testing::Message() << "page " << page << " in cell " << cell);
      // Creep moves a page towards the binding on the left, never away (a
      // marker at a cell edge is partly clipped, so it moves less).
      const double shift = d.x() - corner[cell].x() * 80;
      EXPECT_LT(shift, 2);
      EXPECT_GT(shift, -14);
      if (shift < -2) ++crept;
      EXPECT_NEAR(d.y(), corner[cell].y() * 80, 2);
    }
    std::sort(cellsHit.begin(), cellsHit.end());
    EXPECT_EQ(cellsHit, (QList<int>{0, 1, 2, 3}));
  }
  EXPECT_GT(crept, 0);
  std::sort(seen.begin(), seen.end());
  QList<int> all;
  for (int i = 1; i <= kPages; ++i) all << i;
  EXPECT_EQ(seen, all);

  // One file for the run.
  for (const QString& name : perSide) QFile::remove(QDir(folder).filePath(name));
  out->Kind = engine::RunKind::OneFile;
  testsupport::runToEnd([&] { return output::ExportSignatures(out.state()); });
  EXPECT_TRUE(messages().isEmpty()) << messages().join(" | ").toStdString();
  ASSERT_EQ(files(), QStringList{"Book (1-4).pdf"});
  const QString one = QDir(folder).filePath("Book (1-4).pdf");
  EXPECT_EQ(pageCount(one), 4);
  EXPECT_TRUE(qpdfCheckClean(one));
  EXPECT_TRUE(testsupport::placedInTheirOwnState(one));
  // The spot page keeps its ink.
  QProcess qdf;
  qdf.start("qpdf", {"--qdf", "--object-streams=disable", one, "-"});
  ASSERT_TRUE(qdf.waitForFinished(60000));
  EXPECT_TRUE(qdf.readAllStandardOutput().contains("/Quire#20Spot"));
}

// The ink names beside each sheet of a one-file output are the inks that
// sheet prints: the spot ink of the first side's page is named there only.
TEST_F(EndToEndTest, EachSheetOfOneFileNamesItsOwnInks) {
  writePages(0);
  probe().exec("UPDATE LinkSettings SET DateModified = ?", {services::FileModificationSeconds(pages)});
  support.s().GlobalPreferences->set("DonotAddSeparationCheck", settings::Value(false));
  out->Kind = engine::RunKind::OneFile;
  testsupport::runToEnd([&] { return output::ExportSignatures(out.state()); });
  EXPECT_TRUE(messages().isEmpty()) << messages().join(" | ").toStdString();
  const QString one = QDir(folder).filePath("Book (1-4).pdf");
  ASSERT_EQ(pageCount(one), 4);
  for (int page = 1; page <= 4; ++page) {
    QProcess text;
    text.start("pdftotext", {"-f", QString::number(page), "-l", QString::number(page), one, "-"});
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString names = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(names.contains("Black")) << page << names.toStdString();
    EXPECT_EQ(names.contains("Quire Spot"), page == 1) << page << names.toStdString();
  }
}

// A batch by sides writes two sides a file; each sheet's slug line names
// its part of the batch and that part's sides.
TEST_F(EndToEndTest, BatchSlugLinesNameTheirSectionAndRange) {
  support.s().GlobalPreferences->set("DoSlugCheckBox", settings::Value(true));
  // Below the block, where the whole line stays on the sheet.
  support.s().GlobalPreferences->set("SlugPositionPopupMenu", settings::Value(2));
  out->BatchOutput = true;
  out->BatchMode = 0;
  out->SignaturesPerPDF = 2;
  ASSERT_TRUE(testsupport::runToEnd([&] { return output::RunBatchOutput(out.state()); }));
  EXPECT_TRUE(messages().isEmpty()) << messages().join(" | ").toStdString();
  QStringList slugs;
  for (const QString& name : files()) {
    EXPECT_TRUE(testsupport::placedInTheirOwnState(QDir(folder).filePath(name))) << name.toStdString();
    QProcess text;
    text.start("pdftotext", {"-raw", QDir(folder).filePath(name), "-"});
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString all = QString::fromUtf8(text.readAllStandardOutput());
    for (const QString& page : all.split('\f', Qt::SkipEmptyParts)) {
      const QRegularExpressionMatch m = QRegularExpression(R"(Sec-\d+ \(\d+-\d+\))").match(page);
      slugs << (m.hasMatch() ? m.captured(0) : QStringLiteral("none"));
    }
  }
  slugs.sort();
  EXPECT_EQ(slugs, QStringList({"Sec-1 (1-2)", "Sec-1 (1-2)", "Sec-2 (3-4)", "Sec-2 (3-4)"}));
}

// A link that fails on the back of form 1 keeps the whole form out of the
// per-side run: the earlier run's files of form 1 stay as they were, and
// form 2 is written.
TEST_F(EndToEndTest, AFailingLinkLeavesNoHalfFormPerSide) {
  testsupport::runToEnd([&] { return output::ExportSignatures(out.state()); });
  ASSERT_EQ(files().size(), 4);
  const auto bytes = [this](const char* name) { return mediatest::readAll(QDir(folder).filePath(name)); };
  // The earlier run's files, told apart from what this run would write.
  for (const char* name : {"Book form 1 (Front).pdf", "Book form 1 (Back).pdf"})
    mediatest::writeAll(QDir(folder).filePath(name), bytes(name) + "% earlier run\n");
  const QByteArray front = bytes("Book form 1 (Front).pdf"), back = bytes("Book form 1 (Back).pdf");
  for (const char* name : {"Book form 2 (Front).pdf", "Book form 2 (Back).pdf"})
    QFile::remove(QDir(folder).filePath(name));

  const QString broken = support.root.filePath("broken.pdf");
  mediatest::writeAll(broken, "%PDF-1.4\nnot a page in sight\n");
  probe().exec("UPDATE LinkSettings SET FilePath = ?, Name = 'broken.pdf', DateModified = ? WHERE LinkNumber = 5",
               {broken, services::FileModificationSeconds(broken)});
  testsupport::runToEnd([&] { return output::ExportSignatures(out.state()); });
  // One message: what is wrong with the file, and which side it stopped.
  ASSERT_EQ(support.messages.shown.size(), 1) << messages().join(" | ").toStdString();
  EXPECT_TRUE(support.messages.shown[0].message.contains("broken.pdf")) << messages().join(" | ").toStdString();
  EXPECT_TRUE(support.messages.shown[0].explanation.contains("could not be imposed"));
  EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
            (QStringList{"Book form 1 (Back).pdf", "Book form 1 (Front).pdf", "Book form 2 (Back).pdf",
                         "Book form 2 (Front).pdf"}));
  EXPECT_EQ(bytes("Book form 1 (Front).pdf"), front);
  EXPECT_EQ(bytes("Book form 1 (Back).pdf"), back);
  for (const char* name : {"Book form 2 (Front).pdf", "Book form 2 (Back).pdf"})
    EXPECT_TRUE(qpdfCheckClean(QDir(folder).filePath(name))) << name;
}

// With no folder to hold a form's sides in, the front of a form waits in
// the run's batch beside its final name until the back is written too: a
// back that fails takes the front out of the batch, and no half form
// reaches the output folder.
TEST_F(EndToEndTest, WithoutAHoldingFolderAFailedBackLeavesNoFront) {
  const output::HoldingFolder::ScopedRefusal noHoldingFolder;
  const QString broken = support.root.filePath("broken.pdf");
  mediatest::writeAll(broken, "%PDF-1.4\nnot a page in sight\n");
  // Page 5 is on the back of form 1.
  probe().exec("UPDATE LinkSettings SET FilePath = ?, Name = 'broken.pdf', DateModified = ? WHERE LinkNumber = 5",
               {broken, services::FileModificationSeconds(broken)});
  out->LastSignature = 2;
  testsupport::runToEnd([&] { return output::ExportSignatures(out.state()); });
  ASSERT_EQ(support.messages.shown.size(), 1) << messages().join(" | ").toStdString();
  EXPECT_TRUE(support.messages.shown[0].explanation.contains("Side 2 (form 1 Back) could not be imposed."))
      << support.messages.shown[0].explanation.toStdString();
  EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{});

  // Mended, the form is written whole without a holding folder.
  probe().exec("UPDATE LinkSettings SET FilePath = ?, Name = 'pages.pdf', DateModified = ? WHERE LinkNumber = 5",
               {pages, services::FileModificationSeconds(pages)});
  support.messages.clear();
  testsupport::runToEnd([&] { return output::ExportSignatures(out.state()); });
  EXPECT_TRUE(messages().isEmpty()) << messages().join(" | ").toStdString();
  EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
            (QStringList{"Book form 1 (Back).pdf", "Book form 1 (Front).pdf"}));
}

// Each value within its bounds, and the sheet they add up to still larger
// than a PDF page can be: a trimmed sheet of two 8000 pt pages one above the
// other is too tall, two side by side too wide. The side is refused with a
// message that gives the sheet's size, and no file is left, per side or as
// one file.
TEST_F(EndToEndTest, ASheetTooTallOrTooWideForAPdfPageIsRefusedAndLeavesNoFile) {
  const struct {
    const char* key;
    engine::RunKind kind;
    const char* message;
  } cases[] = {
      {"PageCropHeightField", engine::RunKind::FilePerSide,
       "The sheet would be 412 x 16010 pt, larger than a PDF page can be (14400 pt a side)."},
      {"PageCropWidthField", engine::RunKind::OneFile,
       "The sheet would be 16012 x 410 pt, larger than a PDF page can be (14400 pt a side)."},
  };
  settings::Dictionary& book = *support.s().SignatureSettings;
  book.set("TrimOutputPDFCheck", settings::Value(true));
  out->LastSignature = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    book.set(c.key, settings::Value(8000.0));
    out->Kind = c.kind;
    support.messages.clear();
    testsupport::runToEnd([&] { return output::ExportSignatures(out.state()); });
    book.set(c.key, settings::Value(200.0));
    ASSERT_FALSE(support.messages.shown.isEmpty());
    EXPECT_EQ(support.messages.shown[0].message, QString::fromLatin1(c.message))
        << messages().join(" | ").toStdString();
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{});
  }
}

TEST_F(EndToEndTest, CancelAndReadOnlyFolderLeaveNoMisleadingFile) {
  out->Kind = engine::RunKind::OneFile;
  base::SetProgressCancelled(false);
  // Cancel comes while the second side is imposed.
  int sides = 0;
  out->makeEngine = [&sides] {
    struct Counting : engine::MyDynapdfMBS {
      int& n;
      explicit Counting(int& count) : n(count) {}
      engine::SideResult DoImpose(engine::ImpositionRun& run) override {
        if (++n == 2) base::SetProgressCancelled(true);
        return engine::MyDynapdfMBS::DoImpose(run);
      }
    };
    return std::make_unique<Counting>(sides);
  };
  testsupport::runToEnd([&] { return output::ExportSignatures(out.state()); });
  EXPECT_TRUE(files().isEmpty()) << files().join("|").toStdString();
  EXPECT_EQ(messages(), QStringList{"Output cancelled"});

  support.messages.clear();
  out->makeEngine = {};
  QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  testsupport::runToEnd([&] { return output::ExportSignatures(out.state()); });
  QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  EXPECT_TRUE(files().isEmpty());
  EXPECT_EQ(messages(), QStringList{"The folder Out not accessible"});
}

// Make Output asks before it writes sheets larger than their paper: two
// 200 pt pages and their 12 pt gap do not fit 400 pt. Cancel writes
// nothing; going on writes the sheets as they are.
TEST_F(EndToEndTest, MakeOutputAsksBeforeWritingSheetsLargerThanThePaper) {
  support.s().SignatureSettings->set("MediaWidthField", settings::Value(400.0));
  support.s().LocalSettings->set("InitialOutputFolder", settings::Value(folder));
  const QStringList question{"The Signature is larger than to fit on the Paper"};

  support.messages.confirmAnswer = false;
  EXPECT_FALSE(testsupport::runToEnd([&] { return output::MakeOutput(out.state()); }));
  EXPECT_EQ(messages(), question);
  EXPECT_TRUE(files().isEmpty()) << files().join("|").toStdString();

  support.messages.clear();
  support.messages.confirmAnswer = true;
  EXPECT_TRUE(testsupport::runToEnd([&] { return output::MakeOutput(out.state()); }));
  ASSERT_FALSE(messages().isEmpty());
  EXPECT_EQ(messages().first(), question.first());
  // Without the settings window the run goes as it would open: one file.
  ASSERT_EQ(files(), QStringList{"Book (1-4).pdf"});
  EXPECT_EQ(pageCount(QDir(folder).filePath("Book (1-4).pdf")), 4) << messages().join(" | ").toStdString();
}

// A page cell damaged in the job fails its side with that reason, not with
// a blank page and a call for another layout.
TEST_F(EndToEndTest, DamagedPageCellSaysSo) {
  probe().exec("UPDATE FrontItemSettings SET DicData = substr(DicData, 1, 20) WHERE ID = 3");
  out->LastSignature = 1;
  testsupport::runToEnd([&] { return output::ExportSignatures(out.state()); });
  EXPECT_TRUE(messages().contains("The page cells of this job are damaged.")) << messages().join(" | ").toStdString();
  EXPECT_FALSE(messages().contains("One or More Signatures are incomplete")) << messages().join(" | ").toStdString();
  EXPECT_TRUE(files().isEmpty());
}

// The disk fills while the one file of a run is written: the file an earlier
// run left under that name stays, nothing else is left, and the printer is
// told that the disk is full.
TEST_F(EndToEndTest, FullDiskKeepsTheEarlierOutputAndSaysSo) {
  out->Kind = engine::RunKind::OneFile;
  const QString earlier = QDir(folder).filePath("Book (1-4).pdf");
  mediatest::writeAll(earlier, "an earlier run's output");
  {
    testsupport::FullDisk disk(0);
    ASSERT_TRUE(disk.available());
    testsupport::runToEnd([&] { return output::ExportSignatures(out.state()); });
  }
  EXPECT_EQ(mediatest::readAll(earlier), QByteArray("an earlier run's output"));
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"Book (1-4).pdf"});
  const QString shown = messages().join(" | ");
  // One message, that the disk is full: not a second one about closing the page.
  ASSERT_EQ(messages().size(), 1) << shown.toStdString();
  EXPECT_TRUE(shown.contains("The disk is full.")) << shown.toStdString();
  EXPECT_FALSE(shown.contains("Acrobat")) << shown.toStdString();
}

// Hostile numbers where a job keeps them: the book settings, the page cells
// and the mark preferences. Each is refused with a message that names its
// setting, or written as a number every reader takes; whatever is written
// passes qpdf's check.
TEST_F(EndToEndTest, HostileNumbersAreRefusedOrWrittenSoundly) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const double hostile[] = {1e308, -1e308, nan, inf, -inf, 1e19, 1e57, 16777215};
  enum class Where { Book, Cell, Marks };
  const std::pair<Where, const char*> settingsTried[] = {
      {Where::Book, "PageCropWidthField"},   {Where::Book, "SignatureWidthField"},
      {Where::Book, "PlateOffsetXField"},    {Where::Cell, "PageBleedAdjustmentField0"},
      {Where::Marks, "CropMarkOffsetField"}, {Where::Marks, "CropMarklengthField"},
  };
  support.s().GlobalPreferences->set("DoCropMarkCheckBox", settings::Value(true));
  out->LastSignature = 1;
  const QVariantList cells = probe().values("FrontItemSettings", "DicData");
  for (const auto& [where, key] : settingsTried) {
    for (double value : hostile) {
      SCOPED_TRACE(testing::Message() << key << " = " << value);
      for (const QString& name : files()) QFile::remove(QDir(folder).filePath(name));
      support.messages.clear();
      settings::Dictionary& store =
          where == Where::Marks ? *support.s().GlobalPreferences : *support.s().SignatureSettings;
      const settings::Value kept = store.value(key);
      if (where == Where::Cell) {
        for (int id = 1; id <= cells.size(); ++id) {
          settings::DictionaryRef cell = settings::DecodeDicData(cells[id - 1].toString());
          ASSERT_TRUE(cell);
          cell->set(key, settings::Value(value));
          probe().exec("UPDATE FrontItemSettings SET DicData = ? WHERE ID = ?", {settings::EncodeDictionary(cell), id});
        }
      } else {
        store.set(key, settings::Value(value));
      }
      testsupport::runToEnd([&] { return output::ExportSignatures(out.state()); });
      if (where == Where::Cell) {
        for (int id = 1; id <= cells.size(); ++id)
          probe().exec("UPDATE FrontItemSettings SET DicData = ? WHERE ID = ?", {cells[id - 1], id});
      } else {
        store.set(key, kept);
      }

      const QString shown = messages().join(" | ");
      if (files().isEmpty()) {
        EXPECT_TRUE(shown.contains(QString::fromLatin1(key))) << shown.toStdString();
      } else {
        EXPECT_TRUE(shown.isEmpty()) << shown.toStdString();
        for (const QString& name : files()) {
          QString check;
          EXPECT_TRUE(qpdfCheckClean(QDir(folder).filePath(name), &check)) << name.toStdString() << check.toStdString();
        }
      }
    }
  }
}

}  // namespace
}  // namespace outputtest
