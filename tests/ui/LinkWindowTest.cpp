#include <gtest/gtest.h>

#include <QDir>
#include <qpdf/QPDF.hh>

#include "base/JobState.h"
#include "base/Progress.h"
#include "platform/MediaTestSupport.h"
#include "services/LinkImport.h"
#include "settings/DatabaseAccess.h"
#include "settings/JobDatabaseSetup.h"
#include "support/OpenLinkJob.h"
#include "support/SqliteProbe.h"
#include "support/TempSupportFolders.h"
#include "ui/dialogs/LinkWindow.h"

namespace {

// An open job whose links are two pages of a.pdf.
struct LinkWindowTest : ::testing::Test, testsupport::OpenLinkJob {
  QString a, b;

  LinkWindowTest() : OpenLinkJob(true) {
    a = pdf("a.pdf", 2);
    b = pdf("b.pdf", 3);
    QList<services::LinkRecord> rows = services::ImportLinkPages(a, 1, 2, 3).rows;
    EXPECT_TRUE(services::SaveLinkRecords(rows, services::FileLinkSaveSources(true, true)));
    support.messages.clear();
  }

  QString pdf(const QString& name, int pages) {
    QPDF doc;
    doc.emptyPDF();
    for (int i = 0; i < pages; ++i) mediatest::addPage(doc, 200, 300, "0 g 10 10 20 20 re f\n");
    mediatest::writePdf(doc, jobs.filePath(name));
    return jobs.filePath(name);
  }
  testsupport::SqliteProbe probe() { return testsupport::SqliteProbe(support.databases().JobFile); }
  QStringList stored() {
    QStringList list;
    const QVariantList names = probe().values("LinkSettings", "Name");
    const QVariantList pages = probe().values("LinkSettings", "PageNumber");
    const QVariantList numbers = probe().values("LinkSettings", "LinkNumber");
    for (int i = 0; i < names.size(); ++i)
      list << QStringLiteral("%1 %2:%3").arg(numbers[i].toString(), names[i].toString(), pages[i].toString());
    return list;
  }
  static QStringList shown(ui::LinkWindow& w) {
    QStringList list;
    for (int i = 0; i < w.LinkListbox()->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* item = w.LinkListbox()->topLevelItem(i);
      list << item->text(0) + ' ' + item->text(1) + ':' + item->text(2);
    }
    return list;
  }
};

TEST_F(LinkWindowTest, InsertsPagesAtTheSelectedRowAndOkWritesThem) {
  ui::LinkWindow w;
  w.Event_Open();
  EXPECT_EQ(shown(w), (QStringList{"1 a.pdf:1", "2 a.pdf:2"}));
  EXPECT_EQ(w.TotalPageLabel()->text(), "2 Pages in the Book");

  w.LinkListbox()->topLevelItem(1)->setSelected(true);
  w.InsertFile(b, 2, 3);
  EXPECT_EQ(shown(w), (QStringList{"1 a.pdf:1", "2 b.pdf:2", "3 b.pdf:3", "4 a.pdf:2"}));
  EXPECT_EQ(w.LinkListbox()->topLevelItem(1)->text(6), "Inserted");
  // Switching a row off renumbers at once.
  w.LinkListbox()->topLevelItem(0)->setCheckState(9, Qt::Unchecked);
  EXPECT_EQ(shown(w), (QStringList{"- a.pdf:1", "1 b.pdf:2", "2 b.pdf:3", "3 a.pdf:2"}));
  EXPECT_EQ(stored(), (QStringList{"1 a.pdf:1", "2 a.pdf:2"}));  // nothing written before OK

  w.OKCancelControlSmallMediumOk1()->OKButton()->click();
  EXPECT_EQ(w.result(), QDialog::Accepted);
  EXPECT_EQ(stored(), (QStringList{"0 a.pdf:1", "1 b.pdf:2", "2 b.pdf:3", "3 a.pdf:2"}));
  EXPECT_EQ(probe().count("LinkSettings WHERE length(ThumbNail) > 0"), 3);  // linked rows, previews rendered
  EXPECT_TRUE(job->JobModified);
}

TEST_F(LinkWindowTest, FailedSaveKeepsTheWindowAndItsEdits) {
  ui::LinkWindow w;
  w.Event_Open();
  w.InsertEmpty(0);
  probe().exec("CREATE TRIGGER refuse BEFORE INSERT ON LinkSettings BEGIN SELECT RAISE(ABORT, 'refused'); END");
  w.OKCancelControlSmallMediumOk1()->OKButton()->click();
  EXPECT_NE(w.result(), QDialog::Accepted);
  EXPECT_EQ(shown(w), (QStringList{"1 <<< Blank page >>>:-", "2 a.pdf:1", "3 a.pdf:2"}));
  EXPECT_EQ(stored(), (QStringList{"1 a.pdf:1", "2 a.pdf:2"}));
  EXPECT_TRUE(support.messages.messages().contains("The page links could not be saved"));
}

TEST_F(LinkWindowTest, CloseBoxIsCancel) {
  ui::LinkWindow w;
  w.Event_Open();
  w.show();
  w.LinkListbox()->topLevelItem(0)->setSelected(true);
  w.DeleteLinks();
  EXPECT_EQ(shown(w), (QStringList{"1 a.pdf:2"}));
  w.close();
  EXPECT_EQ(w.result(), QDialog::Rejected);
  EXPECT_EQ(stored(), (QStringList{"1 a.pdf:1", "2 a.pdf:2"}));
}

}  // namespace
