/*
 * Runs the layout commands on a rebuilt book signature: taking page sizes from a linked PDF,
 * swapping the paper turning, checking whether spreads can become pages, and saving the sheet as
 * an image. Each test prepares settings, link rows or page cells, calls the command, then compares
 * its result, the stored state and the recorded messages. Message lists are compared whole, so
 * they have to be cleared before a step whose messages are checked.
 */
#include <gtest/gtest.h>

#include <QImageReader>

#include "SignatureFixture.h"
#include "model/LayoutCommands.h"
#include "platform/pdf/PdfDocument.h"
#include "settings/DicData.h"

namespace {

using namespace sigtest;

// The constructor stores the book controls before it opens the window model on them, and
// RebuildSignature then lays out the job that the tests start from. Messages from this setup are
// dropped so that they don't count in a test.
struct LayoutCommandsTest : JobFixture {
  LayoutCommandsTest() {
    storeSettings(bookControls());
    model::BookSettingsModel m = openedWindow(bookControls());
    m.BindingAxis = 0;
    EXPECT_TRUE(model::RebuildSignature(m));
    support.messages.clear();
  }
  // Writes a PDF of one page with the given size, which is set between Append() and EndPage(). The
  // path is fixed, so a second call in the same test targets the same file.
  QString pdfOf(double width, double height) {
    const QString file = support.root.filePath(QStringLiteral("Pages.pdf"));
    pdf::PdfDocument doc;
    EXPECT_TRUE(doc.CreateNewPDF(file));
    EXPECT_TRUE(doc.Append());
    doc.SetPageWidth(width);
    doc.SetPageHeight(height);
    doc.EndPage();
    EXPECT_TRUE(doc.CloseFile());
    return file;
  }
  // Adds a link row directly to the job database; the linked page is always page 1 of the file.
  void link(int number, bool linked, const QString& file, int blank = 0) {
    probe().exec(QStringLiteral("INSERT INTO LinkSettings (LinkNumber, Linked, Name, FilePath, Blankpage, PageNumber) "
                                "VALUES (?, ?, ?, ?, ?, ?)"),
                 {number, linked, QFileInfo(file).fileName(), file, blank, 1});
  }
  double pageWidth() { return settings::GetSignatureSetting("PageCropWidthField").toDouble(); }
};

TEST_F(LayoutCommandsTest, PageSizesFromTheFirstLinkApplyThroughTheBookSettings) {
  EXPECT_FALSE(model::SetPageSizesFromPDFLink()) << "no links, nothing applied";
  EXPECT_EQ(pageWidth(), 595);
  link(1, true, pdfOf(420, 700));

  // The link exists by now, so the refusal and the unchanged width of 595 come from the lock
  // alone.
  store().GlobalPreferences->set("EditLockCheck", Value(true));
  EXPECT_FALSE(model::SetPageSizesFromPDFLink());
  EXPECT_EQ(support.messages.messages().join("|").toStdString(), "This Job is locked");
  EXPECT_EQ(pageWidth(), 595);

  store().GlobalPreferences->set("EditLockCheck", Value(false));
  ASSERT_TRUE(model::SetPageSizesFromPDFLink());
  EXPECT_EQ(pageWidth(), 420);
  EXPECT_EQ(settings::GetSignatureSetting("PageCropHeightField").toDouble(), 700);
  EXPECT_TRUE(state->JobModified);
}

TEST_F(LayoutCommandsTest, SwappingThePaperTurningTouchesNothingElse) {
  // A copy, not a reference, so it keeps the state from before the swaps.
  const settings::Dictionary before = *store().SignatureSettings;
  support.messages.confirmAnswer = false;
  EXPECT_FALSE(model::SwapPaperTurningStyle());
  EXPECT_EQ(*store().SignatureSettings, before);
  support.messages.confirmAnswer = true;
  // 0 turns into 1 and 1 into 0; a stored 5, which is neither, ends at 0.
  for (const auto& [from, to] : std::vector<std::pair<int, int>>{{0, 1}, {1, 0}, {5, 0}}) {
    store().SignatureSettings->set("PaperTurningPopupMenu", Value(from));
    ASSERT_TRUE(model::SwapPaperTurningStyle());
    EXPECT_EQ(settings::GetSignatureSetting("PaperTurningPopupMenu").toInt(), to) << from;
  }
  settings::Dictionary after = *store().SignatureSettings;
  after.set("PaperTurningPopupMenu", Value(0));
  // Holds only if the turning was 0 at the start and no other key was added, removed or changed by
  // the swaps.
  EXPECT_EQ(after, before);
}

TEST_F(LayoutCommandsTest, SpreadsToPagesAsksForOneSideOnePageUnturnedAndNumbered) {
  struct Case {
    const char* what;
    Controls settings;
    int rotation, pageNumber;
    const char* message;
  };
  const Case cases[] = {
      {"two columns", {{"HorizontalRepeatField", Value(2)}}, 0, 1, "Spreads to pages required a single page layout."},
      {"two sides", {{"SignaturePerFormPopup", Value(1)}}, 0, 1, "Spreads to pages required a single side layout."},
      {"turned", {}, 1, 1, "Spreads to pages need pages without rotation."},
      {"unnumbered", {}, 0, 0, "Spreads to pages need a valid master page number."},
      {"fit", {}, 0, 3, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    support.messages.clear();
    // The settings outlive a round of the loop, so each round first returns to one column, one row
    // and one side. Otherwise the two columns of the first case would still be there in the
    // second.
    for (const char* key : {"HorizontalRepeatField", "VerticalRepeatField"})
      store().SignatureSettings->set(key, Value(1));
    store().SignatureSettings->set("SignaturePerFormPopup", Value(0));
    for (const auto& [key, value] : c.settings) store().SignatureSettings->set(key, value);
    settings::DictionaryRef first = cell(false, 1);
    ASSERT_TRUE(first);
    // Rotation and page number belong to the page cell, not to the signature settings, so they are
    // written back into the cell's database row for the check to find.
    first->set("PageRotationAnglePopup", Value(c.rotation));
    first->set("SymbolicPageNumberPopuprowtag", Value(c.pageNumber));
    probe().exec("UPDATE FrontItemSettings SET DicData = ? WHERE ID = 1", {settings::EncodeDictionary(first.get())});
    EXPECT_EQ(model::CheckSpreadtoPageAvailable(), QString(c.message).isEmpty());
    EXPECT_EQ(support.messages.messages().join("|").toStdString(), c.message);
  }
  EXPECT_EQ(settings::GetTempSetting("SymbolicPageNumberPopuprowtag").toInt(), 3) << "the cell read is kept";

  // The settings of the last case fit, so the check gets as far as reading the cell and fails
  // there.
  probe().exec("DELETE FROM FrontItemSettings");
  support.messages.clear();
  EXPECT_FALSE(model::CheckSpreadtoPageAvailable());
  EXPECT_EQ(support.messages.messages().join("|").toStdString(), "Data Error");
  // The cell table is still empty, yet the message is a different one: an open job is asked for
  // before the cell is read.
  state->JobOpen = false;
  support.messages.clear();
  EXPECT_FALSE(model::CheckSpreadtoPageAvailable());
  EXPECT_EQ(support.messages.messages().join("|").toStdString(),
            "Spreads to pages required a opened single side layout.");
}

TEST_F(LayoutCommandsTest, TheSheetImageIsTheEnginesPictureAsJpeg) {
  EXPECT_EQ(model::SignatureImageFileName("Untitled Imposition*"), "Untitled Imposition*.jpg");
  EXPECT_EQ(model::SignatureImageFileName("Book.tfdd"), "Book.tfdd.jpg");
  // JPEG has no transparency, so a clear sheet shows whether the image is laid on white before it
  // is saved.
  QImage sheet(300, 200, QImage::Format_ARGB32);
  sheet.fill(Qt::transparent);
  const QString file = support.root.filePath("Book.tfdd.jpg");
  EXPECT_FALSE(model::SaveSignatureImage(QImage(), file));
  EXPECT_FALSE(QFileInfo::exists(file));
  ASSERT_TRUE(model::SaveSignatureImage(sheet, file));
  QImageReader reader(file);
  EXPECT_EQ(reader.format(), "jpeg");
  const QImage back = reader.read();
  EXPECT_EQ(back.size(), QSize(300, 200));
  // JPEG is lossy, so the grey value is only required to come close to 255.
  EXPECT_GT(qGray(back.pixel(150, 100)), 250) << "clear paper is white";
  EXPECT_FALSE(model::SaveSignatureImage(sheet, support.root.filePath("no/such/folder/x.jpg")));
  // One message for both refusals together, the null image and the folder that does not exist.
  EXPECT_EQ(support.messages.messages().size(), 1);
}

}  // namespace
