/*
 * Checks that the dialog turns linked spreads into single pages, and that Cancel leaves the job
 * alone. The fixture stores four rows and a crop width, each test drives a window through its
 * controls, and the results are read back from the job file and the signature settings. The rows
 * must be saved before a window is built, since it lists them on opening.
 */
#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>

#include "platform/MediaTestSupport.h"
#include "services/LinkRecords.h"
#include "settings/Store.h"
#include "support/OpenLinkJob.h"
#include "support/SqliteProbe.h"
#include "ui/dialogs/ConvertSpreadstoPagesWindow.h"

namespace {

// A job of three linked spreads and one unlinked row.
struct ConvertSpreadstoPagesWindowTest : ::testing::Test, testsupport::OpenLinkJob {
  ConvertSpreadstoPagesWindowTest() : OpenLinkJob(true) {
    QPDF doc;
    doc.emptyPDF();
    for (int i = 0; i < 3; ++i) mediatest::addPage(doc, 800, 500, "0 g 10 10 300 300 re f\n");
    const QString spreads = jobs.filePath("spreads.pdf");
    mediatest::writePdf(doc, spreads);
    QList<services::LinkRecord> rows;
    for (int page : {1, 2, 3, 3}) {
      services::LinkRecord r;
      r.Name = "spreads.pdf";
      r.FilePath = spreads;
      r.PageNumber = page;
      r.PageWidth = 800;
      r.PageHeight = 500;
      rows << r;
    }
    // Index 1 is page 2, so the linked rows left are pages 1, 3 and 3.
    rows[1].Linked = false;
    EXPECT_TRUE(services::SaveLinkRecords(rows, {}));
    support.s().SignatureSettings->set("PageCropWidthField", settings::Value(800.0));
  }
  QVariantList column(const QString& name) {
    return testsupport::SqliteProbe(support.databases().JobFile).values("LinkSettings", name);
  }
  double pageWidth() { return support.s().SignatureSettings->value("PageCropWidthField").toDouble(); }
};

TEST_F(ConvertSpreadstoPagesWindowTest, OkConvertsWithTheChosenOrderAndCovers) {
  ui::ConvertSpreadstoPagesWindow w;
  EXPECT_EQ(w.windowTitle(), "Spread to Pages");
  EXPECT_EQ(w.PageOrderPopupMenu()->currentText(), "Left to Right ");
  EXPECT_FALSE(w.HasCoverPageCheckBox()->isChecked());
  ASSERT_EQ(w.LinkListbox().size(), 3);  // the linked rows only
  w.HasCoverPageCheckBox()->setChecked(true);
  w.PageOrderPopupMenu()->setCurrentIndex(1);
  w.OKCancelControlSmall1()->OKButton()->click();
  EXPECT_EQ(w.result(), QDialog::Accepted);
  EXPECT_EQ(column("PageNumber"), (QVariantList{1, 3, 3, 3}));
  // With covers, the first and last rows stay whole at shift 0 and only the middle one splits: 1 +
  // 2 + 1 = 4 rows. Each half's centre lies 800 / 4 = 200 from the spread's centre.
  EXPECT_EQ(column("PageShiftX"), (QVariantList{0, -200, 200, 0}));
  EXPECT_EQ(column("LinkNumber"), (QVariantList{1, 2, 3, 4}));
  EXPECT_DOUBLE_EQ(pageWidth(), 400);

  // A fresh window starts from the defaults again.
  ui::ConvertSpreadstoPagesWindow again;
  EXPECT_EQ(again.PageOrderPopupMenu()->currentIndex(), 0);
  EXPECT_FALSE(again.HasCoverPageCheckBox()->isChecked());
  // All four rows written above are linked; the unlinked page 2 is gone.
  EXPECT_EQ(again.LinkListbox().size(), 4);
}

TEST_F(ConvertSpreadstoPagesWindowTest, CancelWritesNothing) {
  const QVariantList before = column("PageNumber");
  ui::ConvertSpreadstoPagesWindow w;
  w.HasCoverPageCheckBox()->setChecked(true);
  w.OKCancelControlSmall1()->CancelButton()->click();
  EXPECT_EQ(w.result(), QDialog::Rejected);
  EXPECT_EQ(column("PageNumber"), before);
  EXPECT_DOUBLE_EQ(pageWidth(), 800);
}

}  // namespace
