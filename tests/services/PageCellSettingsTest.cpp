#include "JobFixture.h"
#include "platform/PdfTestSupport.h"
#include "platform/pdf/PdfDocument.h"
#include "services/ItemEditCommit.h"
#include "services/JobDocument.h"
#include "services/PageCellSettings.h"
#include "support/HostilePdfs.h"
#include "utilities/CombineRun.h"

using namespace base;
using namespace services;
using namespace jobtest;

namespace {

// Opens a job whose front cells 1 to 8 hold pages 1 to 8 and whose back cells hold 9 to 16. The
// tests count on these numbers, so changing the job that document() builds shifts their expected
// strings.
struct CellFixture : JobFixture {
  QString doc;
  CellFixture() {
    doc = document("Cells.tfdd");
    EXPECT_TRUE(OpenJobDocument(doc));
    // Cleared after opening, so a flag found set later comes from the call under test.
    state->JobModified = false;
  }
  // The decoded cell of a side, by ID.
  settings::DictionaryRef cellOf(int side, int id) {
    const QString table = side ? "BackItemSettings" : "FrontItemSettings";
    // Reads the job file itself and not the dictionary in memory, so a setting that was changed
    // but never written does not pass.
    return decode(scalar(jobFile(), QStringLiteral("SELECT DicData FROM %1 WHERE ID = %2").arg(table).arg(id)));
  }
  // Joins the notes in ID order, with an empty place for a cell without one: "x,x,x,x,,,," means
  // that cells 1 to 4 carry the note, and seven commas alone mean that none does.
  QString notes(int side) {
    QStringList out;
    for (int id = 1; id <= 8; ++id) out << cellOf(side, id)->value("Note").toText();
    return out.join(',');
  }
  QString pages(int side) {
    QStringList out;
    for (int id = 1; id <= 8; ++id) out << QString::number(cellOf(side, id)->value(PageNumberKey()).toInt());
    return out.join(',');
  }
};

}  // namespace

TEST_F(CellFixture, LoadAndSaveFollowTheSide) {
  ASSERT_TRUE(LoadItemSettings(2, 0));
  EXPECT_EQ(settings::GetMasterItemSetting(PageNumberKey()).toInt(), 2);
  // The same ID on the other side is another cell: front 2 holds page 2, back 2 holds page 10.
  ASSERT_TRUE(LoadItemSettings(2, 1));
  EXPECT_EQ(settings::GetMasterItemSetting(PageNumberKey()).toInt(), 10);

  // A missing or damaged row keeps the dictionary as it was.
  EXPECT_FALSE(LoadItemSettings(99, 0));
  // The row still exists but its text cannot be decoded, which is a different failure from the
  // missing ID 99.
  exec(jobFile(), "UPDATE FrontItemSettings SET DicData = 'garbage' WHERE ID = 5");
  EXPECT_FALSE(LoadItemSettings(5, 0));
  // Still the 10 from the back cell loaded above: neither failed load cleared or partly replaced
  // the dictionary.
  EXPECT_EQ(settings::GetMasterItemSetting(PageNumberKey()).toInt(), 10);

  // Saving an ID without a row inserts it; the next save updates it.
  store().MasterItemSettings->set("Note", settings::Value(QStringLiteral("new")));
  ASSERT_TRUE(SaveItemSettings(9, 0));
  store().MasterItemSettings->set("Note", settings::Value(QStringLiteral("again")));
  ASSERT_TRUE(SaveItemSettings(9, 0));
  // The row count separates an update from a second insert; the note below then shows that the
  // update took the newer text.
  EXPECT_EQ(scalar(jobFile(), "SELECT COUNT(*) FROM FrontItemSettings WHERE ID = 9"), QStringLiteral("1"));
  EXPECT_EQ(cellOf(0, 9)->value("Note").toText(), QStringLiteral("again"));
  EXPECT_TRUE(state->JobModified);
}

TEST_F(CellFixture, HighestPageNumber) {
  EXPECT_EQ(GetHighestSymbolicPageNumber(), 16);
  // With page 0 in all the other cells, the only high number is the 7 in front cell 3, so the
  // answer can come neither from the back nor from the last row.
  exec(jobFile(), "UPDATE BackItemSettings SET DicData = " + quoted(cell(0)));
  exec(jobFile(), "UPDATE FrontItemSettings SET DicData = " + quoted(cell(0)) + " WHERE ID <> 3");
  exec(jobFile(), "UPDATE FrontItemSettings SET DicData = " + quoted(cell(7)) + " WHERE ID = 3");
  EXPECT_EQ(GetHighestSymbolicPageNumber(), 7);
  // One empty side makes the whole answer -1, although the front still holds 7. Callers must treat
  // -1 as no answer and not as a page number.
  exec(jobFile(), "DELETE FROM BackItemSettings");
  EXPECT_EQ(GetHighestSymbolicPageNumber(), -1);
}

TEST_F(CellFixture, ApplyToRowColumnAndSide) {
  // Mode 1 writes a row, 2 a column, 3 the side and 0 nothing. A row has four cells, so the ID is
  // row * 4 + column + 1: column 1 is IDs 2 and 6. There both notes become "x" and both pages
  // become 5, giving "1,5,3,4,5,5,7,8"; the 5 at ID 5 was there before. With keep set, the notes
  // are copied and the page numbers stay.
  struct Case {
    int row, column, mode;
    bool keep;
    const char* notes;
    const char* pages;
  } cases[] = {
      {0, 0, 1, false, "x,x,x,x,,,,", "5,5,5,5,5,6,7,8"},
      {0, 1, 2, false, ",x,,,,x,,", "1,5,3,4,5,5,7,8"},
      {0, 0, 3, true, "x,x,x,x,x,x,x,x", "1,2,3,4,5,6,7,8"},
      {0, 0, 0, false, ",,,,,,,", "1,2,3,4,5,6,7,8"},
  };
  for (const Case& c : cases) {
    // Each case starts from fresh rows, because the cases share one job file and would otherwise
    // see the notes of the case before.
    exec(jobFile(), "DELETE FROM FrontItemSettings");
    for (int id = 1; id <= 8; ++id)
      exec(jobFile(), QStringLiteral("INSERT INTO FrontItemSettings VALUES (%1, %2)").arg(id).arg(quoted(cell(id))));
    // Page 5 with note "x" is the pattern being copied. The note marks which cells were written
    // even where keep leaves the page number alone.
    settings::DictionaryRef edited = decode(cell(5, "x"));
    store().MasterItemSettings = edited;
    ASSERT_TRUE(ApplyItemSettingsToCells(c.row, c.column, c.mode, c.keep, 0)) << c.mode;
    EXPECT_EQ(notes(0).toStdString(), c.notes) << c.mode;
    EXPECT_EQ(pages(0).toStdString(), c.pages) << c.mode;
    EXPECT_EQ(settings::GetMasterItemSetting(PageNumberKey()).toInt(), 5);  // the editor's cell is unchanged
    EXPECT_EQ(notes(1), QStringLiteral(",,,,,,,"));                         // the other side is not touched
  }
}

// The editor's OK: the cell of ID 2 (row 0, column 1) opened with page 2.
TEST_F(CellFixture, TheEditorsCommitWritesItsScopeAndThenSetsTheFlags) {
  // Scope 0 writes the edited cell alone, whereas mode 0 of ApplyItemSettingsToCells writes
  // nothing; 1, 2 and 3 are again row, column and side. In the last case keep holds seven numbers,
  // and only ID 2 takes the chosen 6. The numbers count as edited when the chosen page differs
  // from the opened one, and also for the column case, where page 2 was left as it was.
  struct Case {
    int scope;
    bool keep;
    int chosen;
    const char* notes;
    const char* pages;
    bool numbersEdited;
  } cases[] = {
      {0, false, 2, ",x,,,,,,", "1,2,3,4,5,6,7,8", false},
      {0, false, 7, ",x,,,,,,", "1,7,3,4,5,6,7,8", true},
      {1, false, 7, "x,x,x,x,,,,", "7,7,7,7,5,6,7,8", true},
      // The others keep their numbers; the number just chosen still applies
      // to the edited cell.
      {1, true, 7, "x,x,x,x,,,,", "1,7,3,4,5,6,7,8", true},
      {2, true, 2, ",x,,,,x,,", "1,2,3,4,5,6,7,8", true},
      {3, true, 6, "x,x,x,x,x,x,x,x", "1,6,3,4,5,6,7,8", true},
  };
  for (const Case& c : cases) {
    exec(jobFile(), "DELETE FROM FrontItemSettings");
    for (int id = 1; id <= 8; ++id)
      exec(jobFile(), QStringLiteral("INSERT INTO FrontItemSettings VALUES (%1, %2)").arg(id).arg(quoted(cell(id))));
    store().MasterItemSettings = decode(cell(c.chosen, "x"));
    store().SignatureSettings->set("PageNumberEditedByUser", settings::Value(false));
    state->JobModified = false;
    // Starts as true so that the false expected below proves that the commit cleared it;
    // JobModified starts as false for the same reason.
    state->MasterItemSettingsCancelled = true;
    // The values are the ID, row, column, scope, keep, the page number the editor opened with, and
    // the side. The opened number is what the chosen one is compared with.
    ASSERT_TRUE(CommitItemEdit({2, 0, 1, c.scope, c.keep, 2, 0})) << c.scope;
    EXPECT_EQ(notes(0).toStdString(), c.notes) << c.scope << c.keep;
    EXPECT_EQ(pages(0).toStdString(), c.pages) << c.scope << c.keep;
    EXPECT_EQ(settings::GetSignatureSetting("PageNumberEditedByUser").toBool(), c.numbersEdited) << c.scope;
    EXPECT_TRUE(state->JobModified);
    EXPECT_FALSE(state->MasterItemSettingsCancelled);
  }
}

TEST_F(CellFixture, AFailedCommitIsShownAndSetsNoFlag) {
  // Without the table no write can succeed, whether the scope is one cell, a row or the whole
  // side.
  exec(jobFile(), "DROP TABLE FrontItemSettings");
  for (int scope : {0, 1, 3}) {
    // Page 7 differs from the opened 2, so a successful commit would mark the numbers as edited.
    // The flag staying false therefore comes from the failure and not from an unchanged number.
    store().MasterItemSettings = decode(cell(7, "x"));
    store().SignatureSettings->set("PageNumberEditedByUser", settings::Value(false));
    state->JobModified = false;
    state->MasterItemSettingsCancelled = true;
    // Cleared for each scope, so that a message left by the previous one cannot satisfy the check.
    support.messages.clear();
    EXPECT_FALSE(CommitItemEdit({2, 0, 1, scope, false, 2, 0})) << scope;
    EXPECT_TRUE(support.messages.messages().contains("The page settings could not be saved")) << scope;
    EXPECT_FALSE(settings::GetSignatureSetting("PageNumberEditedByUser").toBool()) << scope;
    EXPECT_FALSE(state->JobModified) << scope;
    // The edit still counts as cancelled after a failed save, so code that reads this flag does
    // not take the cell as accepted.
    EXPECT_TRUE(state->MasterItemSettingsCancelled) << scope;
  }
}

// Needs settings only, so it runs on a scoped store without opening a job.
TEST(PageNumberChoices, TheLayoutsNumbersAndAStoredNumberOutOfRange) {
  settings::ScopedStore s;
  struct Case {
    // Style 0 expects two numbers for each place: 2 columns x 2 rows x 1 side gives 8, and no
    // columns gives 0. Style 1 goes by the links, rounded up to an even count here: 5 becomes 6,
    // 12 stays 12, and 0 still gives 2. The huge layout would need 20,000,000,000, more than 32
    // bits hold, and is expected to stop at 10000.
    int style, columns, rows, sides, links, required;
  } cases[] = {
      {0, 2, 2, 1, 0, 8},   {0, 0, 2, 1, 0, 0},
      {1, 2, 2, 1, 0, 2},  // one page a side at least
      {1, 2, 2, 1, 5, 6},  // whole pages a side
      {1, 2, 2, 1, 12, 12}, {0, 100000, 100000, 1, 0, 10000},
  };
  for (const Case& c : cases) {
    settings::Dictionary& sig = *s->SignatureSettings;
    sig.set("ImposingStylePopup", settings::Value(c.style));
    sig.set("HorizontalRepeatField", settings::Value(c.columns));
    sig.set("VerticalRepeatField", settings::Value(c.rows));
    sig.set("SignaturePerFormPopup", settings::Value(c.sides));
    sig.set("LinksPerFormField", settings::Value(c.links));
    EXPECT_EQ(RequiredPageLinks(), c.required) << c.style << " " << c.columns;
  }
  // A cell stored with 12 while 8 are offered keeps 12 unless another is picked.
  EXPECT_TRUE(PageNumberAccepted(12, 8, 12));
  EXPECT_TRUE(PageNumberAccepted(0, 8, 12));
  EXPECT_FALSE(PageNumberAccepted(9, 8, 12));
  EXPECT_FALSE(PageNumberAccepted(-1, 8, 2));
  // The upper limit is inclusive: 8 of 8 gives no warning.
  EXPECT_TRUE(OutOfRangePageNumberWarning(8, 8).isEmpty());
  EXPECT_TRUE(OutOfRangePageNumberWarning(12, 8).contains("12"));
}

TEST_F(CellFixture, RowsAreAddressedByIdWhateverTheirStoredOrder) {
  exec(jobFile(), "DELETE FROM FrontItemSettings");
  // Inserted from 8 down to 1, so the order of insertion is the reverse of the ID order and cannot
  // stand in for it.
  for (int id = 8; id >= 1; --id)
    exec(jobFile(), QStringLiteral("INSERT INTO FrontItemSettings VALUES (%1, %2)").arg(id).arg(quoted(cell(id))));
  // The pattern has page 0, which no cell holds, so a number copied in spite of keep would show up
  // in the pages below.
  store().MasterItemSettings = decode(cell(0, "x"));
  ASSERT_TRUE(ApplyItemSettingsToCells(1, 0, 1, true, 0));  // the upper row: IDs 5 to 8
  EXPECT_EQ(notes(0), QStringLiteral(",,,,x,x,x,x"));
  EXPECT_EQ(pages(0), QStringLiteral("1,2,3,4,5,6,7,8"));
}

TEST_F(CellFixture, OppositeSideKeepsItsPageNumbersAndFoldingTypes) {
  exec(jobFile(), "UPDATE FrontItemSettings SET DicData = " + quoted(cell(1, "front")) + " WHERE ID = 1");
  ASSERT_TRUE(ApplySettingsToOppositeSide(0, 0));
  EXPECT_EQ(cellOf(1, 1)->value("Note").toText(), QStringLiteral("front"));
  // The front's 1 to 8 would appear here if the page numbers had been copied along with the note.
  EXPECT_EQ(pages(1), QStringLiteral("9,10,11,12,13,14,15,16"));
  // The inner SELECT puts the rows in ID order before they are joined, so one string comparison
  // covers both the values and their places.
  EXPECT_EQ(scalar(jobFile(),
                   "SELECT group_concat(FoldingValue) FROM (SELECT FoldingValue FROM "
                   "BackFoldingSettingsHorizontal ORDER BY ID)"),
            QStringLiteral("1.0,2.0,3.0,4.0,5.0"));
  // Compared apart from the values, because the copy has to leave the back's own folding types in
  // place.
  EXPECT_EQ(scalar(jobFile(),
                   "SELECT group_concat(FoldingType) FROM (SELECT FoldingType FROM "
                   "BackFoldingSettingsHorizontal ORDER BY ID)"),
            QStringLiteral("-1,1,1,1,-1"));
  EXPECT_EQ(scalar(jobFile(),
                   "SELECT group_concat(FoldingValue) FROM (SELECT FoldingValue FROM "
                   "BackFoldingSettingsVertical ORDER BY ID)"),
            QStringLiteral("10.0,20.0,30.0"));
  EXPECT_TRUE(support.messages.messages().contains(QStringLiteral("Settings Applied Successfully")));
  EXPECT_TRUE(state->JobModified);
}

TEST_F(CellFixture, AFailedCopyToTheOppositeSideWritesNothing) {
  // The copy reaches this gap only after cells 1 to 5 have been handled, so a failure here shows
  // whether the earlier writes are undone.
  exec(jobFile(), "DELETE FROM BackItemSettings WHERE ID = 6");
  // All front cells carry the note, so any cell left behind by a partial copy can be recognised.
  exec(jobFile(), "UPDATE FrontItemSettings SET DicData = " + quoted(cell(1, "front")));
  support.messages.clear();
  EXPECT_FALSE(ApplySettingsToOppositeSide(1, 0));
  for (int id = 1; id <= 5; ++id)  // cells 1 to 5 were rolled back
    EXPECT_TRUE(cellOf(1, id)->value("Note").toText().isEmpty()) << id;
  // A failed copy must not report success; the caller learns of it from the return value alone.
  EXPECT_TRUE(support.messages.shown.isEmpty());

  exec(jobFile(), "DELETE FROM FoldingSettingsHorizontal");
  EXPECT_FALSE(ApplySettingsToOppositeSide(2, 0));
}

TEST_F(CellFixture, ALockedJobIsNotCopiedToTheOppositeSide) {
  exec(jobFile(), "UPDATE FrontItemSettings SET DicData = " + quoted(cell(1, "front")));
  // Set after the fixture has opened the job and after the SQL above, which writes to the file
  // directly and does not go through the lock.
  settings::Store::current().GlobalPreferences->set("EditLockCheck", true);
  state->JobModified = false;
  support.messages.clear();
  EXPECT_FALSE(ApplySettingsToOppositeSide(0, 0));
  EXPECT_EQ(notes(1), QStringLiteral(",,,,,,,"));
  // Compares the whole list: the lock is the only message, with no success message after it.
  EXPECT_EQ(support.messages.messages(), QStringList({"This Job is locked"}));
  EXPECT_FALSE(state->JobModified);
}

TEST_F(CellFixture, BookFromAPdfTakesItsPageSize) {
  const QString pdfFile = QDir(jobs).filePath("Book.pdf");
  {
    // The block ends the writer's life before NewJob reads the file.
    pdf::PdfDocument pdf;
    ASSERT_TRUE(pdf.CreateNewPDF(pdfFile));
    for (int i = 0; i < 2; ++i) {
      pdf.Append();
      pdf.SetPageWidth(420);
      pdf.SetPageHeight(595);
      pdf.EndPage();
    }
    ASSERT_TRUE(pdf.CloseFile());
  }
  // The fixture's job is still open, and NewJob has to be allowed to close it before the book can
  // take its place.
  window.cancelClose = false;
  dialogs.answer(pdfFile);
  NewJob(false, true);
  ASSERT_TRUE(state->JobOpen);
  EXPECT_TRUE(wizard.called("SetPageSizes(420, 595)"));
  // The full list in order: the links are imported, accepted and the window closed, without the
  // show() that the second half expects.
  EXPECT_EQ(linkWindow.calls, (QStringList{"AutoImport(" + pdfFile + ")", "OKPressed()", "close()"}));
  EXPECT_TRUE(state->WizardLinksDone);
  EXPECT_TRUE(settings::GetSignatureSetting("TrimOutputPDFCheck").toBool());
  // The faked link window saves no links: a book without them is not ready.
  EXPECT_FALSE(support.messages.messages().contains(QStringLiteral("Your Book may be Ready for Printing!")));

  // Links that do not fill whole forms leave the link window open.
  linkWindow.accept = false;
  linkWindow.calls.clear();
  dialogs.answer(pdfFile);
  NewJob(false, true);
  EXPECT_TRUE(linkWindow.called("show()"));
  EXPECT_FALSE(state->WizardLinksDone);
}

// A PDF no book can be made from is refused before a book is set up, in one
// message that names the file and its fault, in the words Combine uses for
// the same file, or for a page further on in the words the links window
// uses; the open job stays open as it was, unasked, and no job is made.
TEST_F(CellFixture, BookFromAnUnusablePdfNamesTheFileAndItsFault) {
  // Serves twice: as the base that some faulty files are edited from, and as the good second page
  // in the Combine runs.
  const QString sound = testsupport::soundPdf(QDir(jobs).filePath("Sound.pdf"), 2, 420, 595);
  const QString at = QDir(jobs).filePath("%1.pdf");
  // The files are built while this table is initialised, some by lambdas that write the file and
  // return its path.
  struct Case {
    QString file;
    const char* fault;
    bool asCombineSays;  // the reader's own complaint, or the page's size, which Combine lists too
  } cases[] = {
      {testsupport::unrepairableXrefPdf(at.arg("unrepairable-xref")), "is damaged and cannot be read", true},
      {testsupport::encryptedPdf(at.arg("encrypted")), "is password protected", true},
      {testsupport::pageLoopPdf(at.arg("page-loop")), "is damaged and cannot be read", true},
      {testsupport::emptyPdf(at.arg("empty")), "is not a PDF file", true},
      {testsupport::hugeBoxPdf(at.arg("1e30-box")), "is 1e+30 x 1e+30 pt: a PDF page is at least 1 pt and at most",
       true},
      {testsupport::squarePagePdf(at.arg("zero-page"), 0), "is 0 x 0 pt", true},
      // Exponents are no PDF numbers: a box of a page's size written with
      // them reads as words, and the page has no size at all.
      {[&] {
         const QString f = at.arg("exponent-box");
         editPdf(sound, f, [](QPDF& q) {
           QPDFObjectHandle page = q.getAllPages().front();
           const QPDFObjectHandle side = QPDFObjectHandle::newReal("6.12e2");
           page.replaceKey("/MediaBox", QPDFObjectHandle::newArray({QPDFObjectHandle::newInteger(0),
                                                                    QPDFObjectHandle::newInteger(0), side, side}));
         });
         return f;
       }(),
       "has no page box that reads as four numbers", false},
      {[&] {
         QByteArray bytes;
         // A fixed formula gives the same bytes on each run. Each byte is 138 above the one
         // before, modulo 251 (13, 151, 38, ...), whereas "%P" needs a step of 43, so no PDF
         // header can turn up by chance.
         for (int i = 0; i < 4096; ++i) bytes += char((i * 7919 + 13) % 251);
         mediatest::writeAll(at.arg("random"), bytes);
         return at.arg("random");
       }(),
       "is not a PDF file", true},
      {[&] {
         QPDF q;
         q.emptyPDF();
         mediatest::writePdf(q, at.arg("no-pages"));
         return at.arg("no-pages");
       }(),
       "has no pages", true},
      // Chosen, then gone before it was read.
      {at.arg("gone"), "does not exist", false},
      // The first page is sound, a later one is not.
      {[&] {
         const QString f = at.arg("second-page-of-no-size");
         editPdf(sound, f, [](QPDF& q) {
           // Only page 2 loses its size. Combine is asked for page 1 below, which is sound, so
           // this case is not compared with it.
           QPDFObjectHandle last = q.getAllPages().back();
           last.replaceKey("/MediaBox", QPDFObjectHandle::parse("[0 0 0 0]"));
         });
         return f;
       }(),
       "Page 2 of \"second-page-of-no-size.pdf\" is 0 x 0 pt", false},
      {testsupport::branchLoopPdf(at.arg("branch-loop")), "is damaged and cannot be read", false},
  };
  // The state before the first refusal. The work copy's path and the list of temporary files must
  // be the same after each case, so a half-made job or a leftover file is noticed.
  const QString workCopy = jobFile();
  const QStringList temp = QDir(store().folders.TempFolder).entryList(QDir::Files);
  state->JobModified = true;
  window.cancelClose = false;
  for (const Case& c : cases) {
    const QString file = c.file;
    const QString name = QFileInfo(file).fileName();
    SCOPED_TRACE(name.toStdString());
    support.messages.clear();
    wizard.calls.clear();
    dialogs.answer(file);
    NewJob(false, true);
    EXPECT_TRUE(state->JobOpen);
    EXPECT_EQ(state->DocumentFile, doc);
    EXPECT_EQ(jobFile(), workCopy);
    EXPECT_TRUE(state->JobModified);
    EXPECT_EQ(window.closingAsked, 0);
    EXPECT_EQ(QDir(store().folders.TempFolder).entryList(QDir::Files), temp);
    EXPECT_TRUE(wizard.calls.isEmpty()) << wizard.calls.join(" | ").toStdString();
    EXPECT_TRUE(linkWindow.calls.isEmpty()) << linkWindow.calls.join(" | ").toStdString();
    // An ASSERT, because the checks below read the first message and would index an empty list.
    ASSERT_EQ(support.messages.shown.size(), 1) << support.messages.messages().join(" | ").toStdString();
    EXPECT_EQ(support.messages.shown[0].message, QStringLiteral("No book can be made from this PDF file"));
    const QString said = support.messages.shown[0].explanation;
    EXPECT_TRUE(said.contains(name)) << said.toStdString();
    EXPECT_TRUE(said.contains(QLatin1String(c.fault))) << said.toStdString();
    if (c.asCombineSays) {
      utilities::CombineParameters combine;
      // The sound page gives Combine something to write, so the faulty page is the only one in its
      // skipped list.
      combine.pages = {{file, 1}, {sound, 1}};
      combine.destination = QDir(jobs).filePath("Combined.pdf");
      base::DirectRunControl control;
      const utilities::RunResult combined = utilities::CombinePDFFile(combine, control);
      ASSERT_EQ(combined.skipped.size(), 1);
      // The explanation must match word for word; Combine only puts the page and file name in
      // front of it.
      EXPECT_EQ(combined.skipped[0], QStringLiteral("Page 1 of %1: %2").arg(name, said));
    }
  }
  // A choice cancelled leaves it as it was too, without a word.
  support.messages.clear();
  dialogs.cancel();
  NewJob(false, true);
  EXPECT_EQ(state->DocumentFile, doc);
  EXPECT_EQ(jobFile(), workCopy);
  EXPECT_EQ(window.closingAsked, 0);
  EXPECT_TRUE(support.messages.shown.isEmpty()) << support.messages.messages().join(" | ").toStdString();
}

// A file repaired while it was read makes its book, with the note Combine
// gives for it.
TEST_F(CellFixture, BookFromARepairedPdfIsMadeWithTheNoteCombineGives) {
  const QString repaired = testsupport::repairableXrefPdf(QDir(jobs).filePath("Repaired.pdf"));
  window.cancelClose = false;
  support.messages.clear();
  dialogs.answer(repaired);
  NewJob(false, true);
  ASSERT_TRUE(state->JobOpen);
  // JobOpen was already true from the fixture, so the size handed to the wizard is what shows that
  // this PDF was used.
  EXPECT_TRUE(wizard.called("SetPageSizes(200, 300)"));
  ASSERT_EQ(support.messages.shown.size(), 1) << support.messages.messages().join(" | ").toStdString();
  EXPECT_EQ(support.messages.shown[0].message, QStringLiteral("Please check the pages of the new book"));
  utilities::CombineParameters combine;
  combine.pages = {{repaired, 1}};
  combine.destination = QDir(jobs).filePath("Combined.pdf");
  base::DirectRunControl control;
  const utilities::RunResult combined = utilities::CombinePDFFile(combine, control);
  // Equality of the lists means that Combine gives exactly one note, and that it is the
  // explanation shown for the book.
  EXPECT_EQ(combined.notes, QStringList{support.messages.shown[0].explanation});
  EXPECT_TRUE(support.messages.shown[0].explanation.contains("\"Repaired.pdf\" is damaged and was repaired"));
}
