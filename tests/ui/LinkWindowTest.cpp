#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTimer>
#include <functional>
#include <map>
#include <qpdf/QPDF.hh>

#include "base/FileDialogs.h"
#include "base/JobState.h"
#include "base/Progress.h"
#include "controls/CanvasKeys.h"
#include "controls/WidgetInput.h"
#include "platform/MediaTestSupport.h"
#include "services/LinkImport.h"
#include "settings/DatabaseAccess.h"
#include "settings/JobDatabaseSetup.h"
#include "settings/Store.h"
#include "support/FakeWindows.h"
#include "support/HostilePdfs.h"
#include "support/OpenLinkJob.h"
#include "support/SqliteProbe.h"
#include "support/TempSupportFolders.h"
#include "ui/ProgressWindow.h"
#include "ui/dialogs/ImportPDFWindow.h"
#include "ui/dialogs/InCompatibleLinksErrorWindow.h"
#include "ui/dialogs/InsertPDFWindow.h"
#include "ui/dialogs/LinkWindow.h"
#include "ui/dialogs/PagePositioningWindow.h"

namespace {

// Runs `act` on the modal dialog of type D once it is shown. The file is
// read on a worker first, and the event loop that waits for it runs before
// the dialog is up: the timer looks again until it is.
template <class D>
void onModal(std::function<void(D&)> act, int tries = 500) {
  QTimer::singleShot(tries == 500 ? 0 : 10, [act, tries] {
    auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
    if (!d && tries > 0) return onModal<D>(act, tries - 1);
    ASSERT_NE(d, nullptr);
    act(*d);
  });
}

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
  // Clicks the row's "On" box as the user does, and lets the event loop
  // finish what the click started. Qt reads the item again once its change
  // has been delivered; so does this, where AddressSanitizer sees a read of
  // an item deleted meanwhile.
  static void clickOnBox(ui::LinkWindow& w, int row) {
    QTreeWidget* list = w.LinkListbox();
    Qt::CheckState delivered = Qt::PartiallyChecked;
    const QMetaObject::Connection after = QObject::connect(
        list, &QTreeWidget::itemChanged, [&delivered](QTreeWidgetItem* item, int) { delivered = item->checkState(9); });
    QStyleOptionViewItem option;
    option.initFrom(list);
    option.rect = list->visualRect(list->model()->index(row, 9));
    option.features = QStyleOptionViewItem::HasCheckIndicator;
    const QPoint at = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list).center();
    controls::testing::press(list->viewport(), at);
    controls::testing::release(list->viewport(), at);
    QObject::disconnect(after);
    EXPECT_NE(delivered, Qt::PartiallyChecked) << "the click reached no box";
    QApplication::processEvents();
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

  w.LinkListbox()->clearSelection();
  w.LinkListbox()->topLevelItem(1)->setSelected(true);
  w.InsertFile(b, 2, 3);
  EXPECT_EQ(shown(w), (QStringList{"1 a.pdf:1", "2 b.pdf:2", "3 b.pdf:3", "4 a.pdf:2"}));
  EXPECT_EQ(w.LinkListbox()->topLevelItem(1)->text(6), "Inserted");
  // Switching a row off renumbers at once.
  w.show();
  QApplication::processEvents();
  clickOnBox(w, 0);
  EXPECT_EQ(shown(w), (QStringList{"- a.pdf:1", "1 b.pdf:2", "2 b.pdf:3", "3 a.pdf:2"}));
  EXPECT_EQ(stored(), (QStringList{"1 a.pdf:1", "2 a.pdf:2"}));  // nothing written before OK

  w.OKCancelControlSmallMediumOk1()->OKButton()->click();
  EXPECT_EQ(w.result(), QDialog::Accepted);
  EXPECT_EQ(stored(), (QStringList{"0 a.pdf:1", "1 b.pdf:2", "2 b.pdf:3", "3 a.pdf:2"}));
  EXPECT_EQ(probe().count("LinkSettings WHERE length(ThumbNail) > 0"), 3);  // linked rows, previews rendered
  EXPECT_TRUE(job->JobModified);
  EXPECT_TRUE(job->WizardLinksDone) << "the new-book wizard's link step";
}

// The rows' own "On" boxes, clicked: with the forms left as they are, the
// rows clicked off are unnumbered and saved so; while the forms are
// completed every row stays on and the blank pages the completion added
// stay as they were, neither lost nor added again.
TEST_F(LinkWindowTest, ClickedOnBoxesAreWhatOkSaves) {
  const QList<services::LinkRecord> more = services::ImportLinkPages(b, 1, 3, 3).rows;
  QList<services::LinkRecord> rows = services::ImportLinkPages(a, 1, 2, 3).rows + more;
  ASSERT_TRUE(services::SaveLinkRecords(rows, services::FileLinkSaveSources(true, true)));
  // Four pages a form: two across, printed on both sides.
  support.s().SignatureSettings->set("JobTypePopup", settings::Value(0));
  support.s().SignatureSettings->set("ImposingStylePopup", settings::Value(0));
  support.s().SignatureSettings->set("HorizontalRepeatField", settings::Value(2));
  support.s().SignatureSettings->set("VerticalRepeatField", settings::Value(1));
  support.s().SignatureSettings->set("SignaturePerFormPopup", settings::Value(1));
  support.s().SignatureSettings->set("BindingMethodPopup", settings::Value(0));
  const QString blank = "<<< Blank page >>>";
  struct Case {
    bool completed;
    QStringList saved;
  } cases[] = {
      {false, {"1 a.pdf:1", "2 a.pdf:2", "3 b.pdf:1", "0 b.pdf:2", "4 b.pdf:3"}},
      {true,
       {"1 a.pdf:1", "2 a.pdf:2", "3 b.pdf:1", "4 b.pdf:2", "5 b.pdf:3", "6 " + blank + ":0", "7 " + blank + ":0",
        "8 " + blank + ":0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.completed ? "forms completed" : "forms as they are");
    support.s().GlobalPreferences->set("AutoFormBreakupCheck", settings::Value(c.completed));
    ui::LinkWindow w;
    w.Event_Open();
    ASSERT_EQ(w.AutoFormBreakupCheck()->isChecked(), c.completed);
    w.show();
    QApplication::processEvents();
    const int count = w.LinkListbox()->topLevelItemCount();
    for (int row : {1, 3, 1}) clickOnBox(w, row);
    EXPECT_EQ(w.LinkListbox()->topLevelItemCount(), count);
    w.OKCancelControlSmallMediumOk1()->OKButton()->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(stored(), c.saved);
    ASSERT_TRUE(services::SaveLinkRecords(rows, services::FileLinkSaveSources(true, true)));
  }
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
  EXPECT_FALSE(job->WizardLinksDone);
}

// Pages go in as one block at the selected row, rows taken out here and
// there leave the others in their order, and a relink of scattered rows
// keeps them selected through the list drawn anew.
TEST_F(LinkWindowTest, BlocksGoInScatteredRowsGoOutAndTheSelectionStays) {
  ui::LinkWindow w;
  w.Event_Open();
  w.LinkListbox()->clearSelection();
  w.LinkListbox()->topLevelItem(1)->setSelected(true);
  ASSERT_TRUE(w.InsertFile(b));
  EXPECT_EQ(shown(w), (QStringList{"1 a.pdf:1", "2 b.pdf:1", "3 b.pdf:2", "4 b.pdf:3", "5 a.pdf:2"}));

  w.LinkListbox()->clearSelection();
  w.LinkListbox()->selectRows({1, 3});
  w.RelinkSelected(a);
  EXPECT_EQ(shown(w), (QStringList{"1 a.pdf:1", "2 a.pdf:1", "3 b.pdf:2", "4 b.pdf:3", "5 a.pdf:2"}));
  EXPECT_EQ(w.rows()[3].Name, "b.pdf") << "page 3 is beyond a.pdf: the row keeps its binding";
  EXPECT_EQ(w.LinkListbox()->selectedRows(), (QList<int>{1, 3}));

  w.LinkListbox()->clearSelection();
  w.LinkListbox()->selectRows({0, 2, 4});
  w.DeleteLinks();
  EXPECT_EQ(shown(w), (QStringList{"1 a.pdf:1", "2 b.pdf:3"}));
  EXPECT_EQ(w.rows().size(), 2);
  EXPECT_TRUE(w.LinkListbox()->selectedRows().isEmpty());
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

// The import asks for the range of each file and adds only those pages;
// a bad range is refused in the dialog, which stays open.
TEST_F(LinkWindowTest, ImportAddsTheRangeTheDialogGives) {
  base::FakeFileDialogs files;
  files.answer(QStringList{b});
  ui::LinkWindow w;
  w.Event_Open();
  QStringList said;
  onModal<ui::ImportPDFWindow>([&](ui::ImportPDFWindow& d) {
    // The whole file is offered, with the media box once the file was read.
    EXPECT_EQ(d.FromTextField()->text(), "1");
    EXPECT_EQ(d.ToTextField()->text(), "3");
    EXPECT_EQ(d.BOundingBoxPopupMenu()->currentText(), "Media Box");
    EXPECT_EQ(d.windowTitle(), "b.pdf");
    d.ToTextField()->setText("4");
    d.OKCancelControlSmall1()->OKButton()->click();
    EXPECT_TRUE(d.isVisible());
    d.FromTextField()->setText("2");
    d.ToTextField()->setText("3");
    d.OKCancelControlSmall1()->OKButton()->click();
  });
  emit w.SelectPDFLinkButton()->Action();
  EXPECT_EQ(support.messages.messages(), QStringList{"Please enter a valid page number"});
  EXPECT_EQ(shown(w), (QStringList{"1 a.pdf:1", "2 a.pdf:2", "3 b.pdf:2", "4 b.pdf:3"}));

  // Cancel adds nothing.
  files.answer(QStringList{b});
  onModal<ui::ImportPDFWindow>([](ui::ImportPDFWindow& d) { d.OKCancelControlSmall1()->CancelButton()->click(); });
  emit w.SelectPDFLinkButton()->Action();
  EXPECT_EQ(w.rows().size(), 4);
}

// The range check of both dialogs, on a file of 5 pages.
TEST_F(LinkWindowTest, TheRangeIsWholePagesOfTheFileInOrder) {
  const QString five = pdf("five.pdf", 5);
  struct Case {
    const char* from;
    const char* to;
    const char* message;  // empty: accepted
    const char* focus;
  } cases[] = {{"", "5", "Please enter a valid page number", "FromTextField"},
               {"0", "5", "Please enter a valid page number", "FromTextField"},
               {"-2", "5", "Please enter a valid page number", "FromTextField"},
               {"2.5", "5", "Please enter a valid page number", "FromTextField"},
               {"1", "6", "Please enter a valid page number", "ToTextField"},
               {"1", "4.5", "Please enter a valid page number", "ToTextField"},
               {"1", "", "Please enter valid page numbers", ""},
               {"5", "3", "Please enter valid page numbers", ""},
               {"3rd", "4", "", ""},
               {"5", "5", "", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
    support.messages.clear();
    ui::InsertPDFWindow d;
    d.prepare(five, 5);
    d.show();
    d.activateWindow();
    d.OKCancelControlSmall1()->setFocus();
    d.FromTextField()->setText(c.from);
    d.ToTextField()->setText(c.to);
    d.OKPressed();
    if (*c.message) {
      EXPECT_EQ(support.messages.messages(), QStringList{c.message});
      EXPECT_FALSE(d.choice());
      if (*c.focus) {
        ASSERT_NE(d.focusWidget(), nullptr);
        EXPECT_EQ(d.focusWidget()->objectName(), c.focus);
      }
    } else {
      EXPECT_TRUE(support.messages.messages().isEmpty());
      ASSERT_TRUE(d.choice());
      EXPECT_EQ(d.choice()->InsertStart, QString(c.from).left(1).toInt());
      EXPECT_EQ(d.choice()->InsertEnd, QString(c.to).toInt());
      EXPECT_EQ(d.choice()->BBoxValue, 3);
    }
  }
  // A file that cannot be read leaves the box unchosen and the title as it
  // was; OK then takes the media box.
  const QString broken = jobs.filePath("broken.pdf");
  QFile f(broken);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("%PDF-1.4 not really");
  f.close();
  ui::ImportPDFWindow d;
  d.prepare(broken, 1);
  EXPECT_EQ(d.BOundingBoxPopupMenu()->currentIndex(), -1);
  EXPECT_EQ(d.windowTitle(), "Add Pages");
  d.OKPressed();
  ASSERT_TRUE(d.choice());
  EXPECT_EQ(d.choice()->BBoxValue, 3);
}

TEST_F(LinkWindowTest, InsertPutsTheRangeInAtTheSelectedRow) {
  base::FakeFileDialogs files;
  files.answer(b);
  ui::LinkWindow w;
  w.Event_Open();
  w.LinkListbox()->clearSelection();
  w.LinkListbox()->topLevelItem(1)->setSelected(true);
  onModal<ui::InsertPDFWindow>([](ui::InsertPDFWindow& d) {
    EXPECT_EQ(d.LinkStaticText()->text(), "File(s) will be inserted after Link Number (1).");
    d.FromTextField()->setText("3");
    d.OKCancelControlSmall1()->OKButton()->click();
  });
  emit w.InsertButton()->Action();
  EXPECT_EQ(shown(w), (QStringList{"1 a.pdf:1", "2 b.pdf:3", "3 a.pdf:2"}));
}

// Return typed in a page field of either range dialog is OK: the pages
// typed go in, none are lost to a Cancel.
TEST_F(LinkWindowTest, ReturnInARangeDialogTakesTheTypedRange) {
  struct Case {
    const char* dialog;
    QStringList shown;
  } cases[] = {
      {"insert", {"1 a.pdf:1", "2 b.pdf:2", "3 b.pdf:3", "4 a.pdf:2"}},
      {"import", {"1 a.pdf:1", "2 a.pdf:2", "3 b.pdf:2", "4 b.pdf:3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialog);
    const bool insert = QString(c.dialog) == "insert";
    base::FakeFileDialogs files;
    if (insert)
      files.answer(b);
    else
      files.answer(QStringList{b});
    ui::LinkWindow w;
    w.Event_Open();
    w.LinkListbox()->clearSelection();
    w.LinkListbox()->topLevelItem(1)->setSelected(true);
    bool pressed = false;
    onModal<ui::PageRangeDialog>([&pressed](ui::PageRangeDialog& d) {
      d.FromTextField()->setText("2");
      d.FromTextField()->setFocus();
      QKeyEvent ret(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      QApplication::sendEvent(d.FromTextField(), &ret);
      pressed = true;
      // A dialog Return left open would hang the test: close it as Cancel.
      if (d.isVisible()) d.OKCancelControlSmall1()->CancelButton()->click();
    });
    emit(insert ? w.InsertButton() : w.SelectPDFLinkButton())->Action();
    EXPECT_TRUE(pressed);
    EXPECT_EQ(shown(w), c.shown);
  }
}

// OK gives every selected row the typed shift, kept in points as typed;
// Cancel leaves every row as it was, also when the rows differ.
TEST_F(LinkWindowTest, PageShiftSetsTheSelectedRowsOnOkOnly) {
  ui::LinkWindow w;
  w.Event_Open();
  w.LinkListbox()->topLevelItem(0)->setSelected(true);
  onModal<ui::PagePositioningWindow>([](ui::PagePositioningWindow& d) {
    EXPECT_EQ(d.xLength().GetBaseValue(), 0);
    d.xLength().SetBaseValue(4.25196850393701);
    d.yLength().SetBaseValue(-2.5);
    d.OKCancelControlSmall1()->OKButton()->click();
  });
  emit w.PagepositionButton()->Action();
  EXPECT_EQ(w.rows()[0].PageShiftX, 4.25196850393701);
  EXPECT_EQ(w.rows()[0].PageShiftY, -2.5);
  EXPECT_EQ(w.rows()[1].PageShiftX, 0);

  w.LinkListbox()->topLevelItem(1)->setSelected(true);
  onModal<ui::PagePositioningWindow>([](ui::PagePositioningWindow& d) {
    // The first selected row's shift is the start.
    EXPECT_EQ(d.yLength().GetBaseValue(), -2.5);
    d.xLength().SetBaseValue(30);
    d.OKCancelControlSmall1()->CancelButton()->click();
  });
  emit w.PagepositionButton()->Action();
  EXPECT_EQ(w.rows()[0].PageShiftX, 4.25196850393701);
  EXPECT_EQ(w.rows()[1].PageShiftX, 0);
  EXPECT_EQ(w.rows()[1].PageShiftY, 0);

  onModal<ui::PagePositioningWindow>(
      [](ui::PagePositioningWindow& d) { d.OKCancelControlSmall1()->OKButton()->click(); });
  emit w.PagepositionButton()->Action();
  EXPECT_EQ(w.rows()[1].PageShiftX, 4.25196850393701);
  w.OKCancelControlSmallMediumOk1()->OKButton()->click();
  EXPECT_EQ(probe().values("LinkSettings", "PageShiftY"), (QVariantList{-2.5, -2.5}));
}

// Linked pages that leave the last form incomplete are saved only when the
// user agrees; Cancel and the close box keep the window open, unsaved.
TEST_F(LinkWindowTest, IncompleteFormsAreSavedOnlyWhenTheUserAgrees) {
  support.s().SignatureSettings->set("JobTypePopup", settings::Value(0));
  support.s().SignatureSettings->set("ImposingStylePopup", settings::Value(1));
  support.s().SignatureSettings->set("LinksPerFormField", settings::Value(2));
  ui::LinkWindow w;
  w.Event_Open();
  w.InsertEmpty(0);
  for (const char* way : {"cancel", "close box"}) {
    SCOPED_TRACE(way);
    onModal<ui::InCompatibleLinksErrorWindow>([way](ui::InCompatibleLinksErrorWindow& d) {
      EXPECT_EQ(d.windowTitle(), "Fewer than required Links Found!");
      if (QString(way) == "cancel")
        d.OKCancelControlSmall1()->CancelButton()->click();
      else
        d.close();
    });
    EXPECT_FALSE(w.OKPressed());
    EXPECT_EQ(stored(), (QStringList{"1 a.pdf:1", "2 a.pdf:2"}));
  }
  onModal<ui::InCompatibleLinksErrorWindow>(
      [](ui::InCompatibleLinksErrorWindow& d) { d.OKCancelControlSmall1()->OKButton()->click(); });
  EXPECT_TRUE(w.OKPressed());
  EXPECT_EQ(stored(), (QStringList{"1 <<< Blank page >>>:0", "2 a.pdf:1", "3 a.pdf:2"}));
  EXPECT_EQ(job->LinkCountMessage, "Imported PDF Links are insufficient or excess to make complete print forms!");
}

// Saved links whose file is missing are the job's links now: the user is
// told, and the main window shows the job with them.
TEST_F(LinkWindowTest, OkWithAMissingFileSaysSoAndShowsTheJob) {
  testsupport::FakeMainWindow mainWindow;
  base::MainWindowHooks* previous = base::JobWindows::installed().mainWindow;
  base::JobWindows::installed().mainWindow = &mainWindow;
  ui::LinkWindow w;
  w.Event_Open();
  w.ImportFile(b, 1, 1);
  QFile::remove(b);
  EXPECT_TRUE(w.OKPressed());
  EXPECT_EQ(support.messages.messages(), QStringList{"One or more links are not available"});
  EXPECT_EQ(mainWindow.callsTo("DisplayJob"), QStringList{"DisplayJob(true)"});
  base::JobWindows::installed().mainWindow = previous;
}

// The "On" box under the list switches every row, and only while the forms
// are not completed automatically.
TEST_F(LinkWindowTest, TheOnBoxSwitchesEveryRowWhileFormsAreNotCompleted) {
  support.s().GlobalPreferences->set("AutoFormBreakupCheck", settings::Value(true));
  ui::LinkWindow w;
  w.Event_Open();
  EXPECT_FALSE(w.AllonCheckBox()->isEnabled());
  w.AutoFormBreakupCheck()->setChecked(false);
  EXPECT_FALSE(support.s().GlobalPreferences->value("AutoFormBreakupCheck").toBool());
  ASSERT_TRUE(w.AllonCheckBox()->isEnabled());
  w.AllonCheckBox()->click();  // from the mixed state: on
  EXPECT_EQ(shown(w), (QStringList{"1 a.pdf:1", "2 a.pdf:2"}));
  w.AllonCheckBox()->click();
  EXPECT_EQ(shown(w), (QStringList{"- a.pdf:1", "- a.pdf:2"}));
  EXPECT_EQ(w.TotalPageLabel()->text(), "0 Pages in the Book");
}

// Completing the forms is offered, from the moment the window opens, only
// to an automatically imposed book of more rows than one form holds.
TEST_F(LinkWindowTest, CompletingFormsIsOfferedForMoreRowsThanAForm) {
  struct Case {
    int style, perSheetSides;  // one page across and down; sides 0 = one, 1 = two
    bool offered;
  } cases[] = {{1, 0, false}, {0, 1, false}, {0, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.style << '/' << c.perSheetSides);
    support.s().SignatureSettings->set("ImposingStylePopup", settings::Value(c.style));
    support.s().SignatureSettings->set("HorizontalRepeatField", settings::Value(1));
    support.s().SignatureSettings->set("VerticalRepeatField", settings::Value(1));
    support.s().SignatureSettings->set("SignaturePerFormPopup", settings::Value(c.perSheetSides));
    support.s().GlobalPreferences->set("AutoFormBreakupCheck", settings::Value(true));
    ui::LinkWindow w;
    w.Event_Open();
    EXPECT_EQ(w.rows().size(), 2);
    EXPECT_EQ(w.AutoFormBreakupCheck()->isEnabled(), c.offered);
    // Manual imposition clears the box; the job's preference stays the
    // printer's choice, for when the book is imposed automatically again.
    const bool manual = c.style != 0;
    EXPECT_EQ(w.AutoFormBreakupCheck()->isChecked(), !manual);
    EXPECT_TRUE(support.s().GlobalPreferences->value("AutoFormBreakupCheck").toBool());
  }
}

// Where the blank pages go and the changed-links marker are kept in the
// job's preferences under the controls' names, read when the window opens.
TEST_F(LinkWindowTest, BlankPagePlaceAndUpdateLinksAreThePreferences) {
  support.s().GlobalPreferences->set("BreakPopupMenu", settings::Value(1));
  support.s().GlobalPreferences->set("UpdatePageCheckBox", settings::Value(false));
  {
    ui::LinkWindow w;
    w.Event_Open();
    EXPECT_EQ(w.BreakPopupMenu()->currentIndex(), 1);
    EXPECT_FALSE(w.UpdatePageCheckBox()->isChecked());
    w.BreakPopupMenu()->setCurrentIndex(0);
    EXPECT_EQ(support.s().GlobalPreferences->value("BreakPopupMenu").toInt(), 0);
    w.MoveSelected(1);
    EXPECT_TRUE(support.s().GlobalPreferences->value("UpdatePageCheckBox").toBool());
  }
  ui::LinkWindow again;
  again.Event_Open();
  EXPECT_EQ(again.BreakPopupMenu()->currentIndex(), 0);
  EXPECT_TRUE(again.UpdatePageCheckBox()->isChecked());
}

// The window opens on its first row; a row of the built-in example names
// the example rather than a path inside the program's folders.
TEST_F(LinkWindowTest, OpensOnTheFirstRowAndNamesTheBuiltInExample) {
  const QString example = QDir(support.folders().ExampleResourcesFolder).filePath("example.pdf");
  QDir().mkpath(support.folders().ExampleResourcesFolder);
  QFile::copy(b, example);
  QList<services::LinkRecord> rows = services::ImportLinkPages(example, 1, 1, 3).rows;
  rows += services::ImportLinkPages(a, 1, 1, 3).rows;
  ASSERT_TRUE(services::SaveLinkRecords(rows, services::FileLinkSaveSources(true, true)));
  ui::LinkWindow w;
  w.Event_Open();
  EXPECT_EQ(w.LinkListbox()->selectedRows(), QList<int>{0});
  EXPECT_EQ(w.PathLabel()->text(), "Quirebind Built in Example PDF file!");
  w.LinkListbox()->clearSelection();
  w.LinkListbox()->topLevelItem(1)->setSelected(true);
  EXPECT_EQ(w.PathLabel()->text(), a);

  QList<services::LinkRecord> none;
  ASSERT_TRUE(services::SaveLinkRecords(none, services::FileLinkSaveSources(true, true)));
  ui::LinkWindow empty;
  empty.Event_Open();
  EXPECT_TRUE(empty.LinkListbox()->selectedRows().isEmpty());
}

// "Fast PDF Page Import" marks the list changed, so that the save renders
// afresh, and leaves the hidden "Update Links" alone; an edit ticks it.
TEST_F(LinkWindowTest, FastImportMarksTheListChangedAndAnEditTicksUpdateLinks) {
  ui::LinkWindow w;
  w.Event_Open();
  ASSERT_FALSE(w.linkSettingsChanged());
  EXPECT_FALSE(w.UpdatePageCheckBox()->isVisibleTo(&w));
  EXPECT_FALSE(w.UpdatePageCheckBox()->isEnabled());
  w.DonotUsePagePreviewCheckbox()->click();
  EXPECT_TRUE(w.linkSettingsChanged());
  EXPECT_FALSE(w.UpdatePageCheckBox()->isChecked());
  w.LinkListbox()->clearSelection();
  w.LinkListbox()->topLevelItem(1)->setSelected(true);
  w.MoveSelected(-1);
  EXPECT_TRUE(w.UpdatePageCheckBox()->isChecked());
  EXPECT_FALSE(w.UpdatePageCheckBox()->isEnabled());
  EXPECT_EQ(shown(w), (QStringList{"1 a.pdf:2", "2 a.pdf:1"}));
}

// Up and Down, clicked, move the one selected row a place and keep it
// selected; at either end, or with more than one row chosen, nothing moves.
TEST_F(LinkWindowTest, UpAndDownMoveTheSelectedRowAndItsSelection) {
  ui::LinkWindow w;
  w.Event_Open();
  w.InsertEmpty(2);
  w.show();
  QApplication::processEvents();
  const auto click = [](controls::CanvasButtonClass* b) {
    const QPoint at = b->rect().center();
    controls::testing::press(b, at);
    controls::testing::release(b, at);
  };
  const QString blank = "<<< Blank page >>>:-";
  struct Step {
    const char* button;
    QStringList shown;
    int selected;
  } steps[] = {
      {"up", {"1 a.pdf:1", "2 " + blank, "3 a.pdf:2"}, 1},   {"up", {"1 " + blank, "2 a.pdf:1", "3 a.pdf:2"}, 0},
      {"up", {"1 " + blank, "2 a.pdf:1", "3 a.pdf:2"}, 0},   {"down", {"1 a.pdf:1", "2 " + blank, "3 a.pdf:2"}, 1},
      {"down", {"1 a.pdf:1", "2 a.pdf:2", "3 " + blank}, 2}, {"down", {"1 a.pdf:1", "2 a.pdf:2", "3 " + blank}, 2},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.button);
    click(QString(s.button) == "up" ? w.UpButton() : w.Downbutton());
    EXPECT_EQ(shown(w), s.shown);
    EXPECT_EQ(w.LinkListbox()->selectedRows(), QList<int>{s.selected});
  }
  EXPECT_TRUE(w.linkSettingsChanged());
  w.LinkListbox()->topLevelItem(0)->setSelected(true);
  ASSERT_EQ(w.LinkListbox()->selectedRows().size(), 2);
  click(w.UpButton());
  click(w.Downbutton());
  EXPECT_EQ(shown(w), (QStringList{"1 a.pdf:1", "2 a.pdf:2", "3 " + blank}));
}

// Delete removes the selected rows, asking the first time only.
TEST_F(LinkWindowTest, DeleteRemovesTheSelectedRowsAfterOneQuestion) {
  ui::LinkWindow w;
  w.Event_Open();
  w.InsertEmpty(0);
  support.messages.confirmAnswer = false;
  w.LinkListbox()->topLevelItem(0)->setSelected(true);
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QApplication::sendEvent(w.LinkListbox(), &del);
  EXPECT_EQ(w.rows().size(), 3);
  support.messages.confirmAnswer = true;
  QApplication::sendEvent(w.LinkListbox(), &del);
  EXPECT_EQ(shown(w), (QStringList{"1 a.pdf:1", "2 a.pdf:2"}));
  w.LinkListbox()->topLevelItem(0)->setSelected(true);
  QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
  QApplication::sendEvent(w.LinkListbox(), &back);
  EXPECT_EQ(shown(w), (QStringList{"1 a.pdf:2"}));
  EXPECT_EQ(support.messages.messages(), (QStringList{"Do you really want to Remove the Selected Links ?",
                                                      "Do you really want to Remove the Selected Links ?"}));
}

// A row whose file is gone is marked when the window opens; opening it,
// from the menu or with a double-click, says the file is not found; a
// relink to a file that is there takes the mark away.
TEST_F(LinkWindowTest, AMissingFileIsMarkedUntilItIsRelinked) {
  QFile::remove(a);
  ui::LinkWindow w;
  w.Event_Open();
  w.show();
  QApplication::processEvents();
  for (int row : {0, 1}) {
    EXPECT_FALSE(w.LinkListbox()->topLevelItem(row)->icon(0).isNull());
    EXPECT_EQ(w.rows()[row].StatusPicture, "warning_icons_red.png");
  }
  w.LinkListbox()->clearSelection();
  w.LinkListbox()->topLevelItem(0)->setSelected(true);
  w.OpenSelectedStoredFile();
  EXPECT_EQ(support.messages.messages(), QStringList{"The PDF file you requested not found"});

  support.messages.clear();
  QWidget* viewport = w.LinkListbox()->viewport();
  const QPoint at = w.LinkListbox()->visualRect(w.LinkListbox()->model()->index(1, 1)).center();
  controls::testing::press(viewport, at);
  controls::testing::release(viewport, at);
  controls::testing::mouse(viewport, QEvent::MouseButtonDblClick, at);
  controls::testing::release(viewport, at);
  EXPECT_EQ(support.messages.messages(), QStringList{"The PDF file you requested not found"});

  w.LinkListbox()->clearSelection();
  for (int row : {0, 1}) w.LinkListbox()->topLevelItem(row)->setSelected(true);
  w.RelinkSelected(b);
  EXPECT_EQ(shown(w), (QStringList{"1 b.pdf:1", "2 b.pdf:2"}));
  for (int row : {0, 1}) {
    SCOPED_TRACE(row);
    EXPECT_TRUE(w.rows()[row].StatusPicture.isEmpty());
    EXPECT_TRUE(w.LinkListbox()->topLevelItem(row)->icon(0).isNull());
  }
}

// A book made from one file takes the whole file.
TEST_F(LinkWindowTest, AutoImportTakesTheWholeFile) {
  ui::QtLinkWindowHooks hooks;
  hooks.AutoImport(b);
  EXPECT_EQ(shown(hooks.window()), (QStringList{"1 a.pdf:1", "2 a.pdf:2", "3 b.pdf:1", "4 b.pdf:2", "5 b.pdf:3"}));
  // A repaired file's repair was told as the book was made from it; the
  // import that follows takes its pages without telling it again.
  const QString repaired = testsupport::repairableXrefPdf(support.root.filePath("Repaired.pdf"));
  support.messages.clear();
  hooks.AutoImport(repaired);
  EXPECT_EQ(hooks.window().rows().size(), 7);
  EXPECT_TRUE(support.messages.messages().isEmpty()) << support.messages.messages().join(" | ").toStdString();
}

}  // namespace

namespace {

// Whether two lists of rows store the same links: every stored column
// alike, row for row.
bool SameStoredLinks(const QList<services::LinkRecord>& a, const QList<services::LinkRecord>& b) {
  if (a.size() != b.size()) return false;
  for (int i = 0; i < a.size(); ++i) {
    const services::LinkRecord& x = a[i];
    const services::LinkRecord& y = b[i];
    if (x.LinkNumber != y.LinkNumber || x.Linked != y.Linked || x.Name != y.Name || x.FilePath != y.FilePath ||
        x.isBlank() != y.isBlank() || x.PageNumber != y.PageNumber || x.PageWidth != y.PageWidth ||
        x.PageHeight != y.PageHeight || x.DateModified != y.DateModified || x.BBox != y.BBox ||
        x.PageShiftX != y.PageShiftX || x.PageShiftY != y.PageShiftY || x.BBoxName != y.BBoxName ||
        x.Comments != y.Comments || x.ThumbNail != y.ThumbNail)
      return false;
  }
  return true;
}

// A progress window whose Cancel is pressed once the bar reaches a value.
class CancellingProgressView : public base::ProgressView {
 public:
  CancellingProgressView(base::ProgressService& service, int at) : service_(service), at_(at) {}
  int cancelMode = -1;
  int cancelledAt = -1;
  void showWindow(int mode) override { cancelMode = mode; }
  void updateWindow(const QString&, int maximum, int value) override {
    if (cancelledAt < 0 && maximum > 0 && value >= at_) {
      cancelledAt = value;
      service_.cancelFromWindow();
    }
  }
  void closeWindow() override {}

 private:
  base::ProgressService& service_;
  int at_;
};

// A long book read on a worker, cancelled from the progress window halfway
// through: the list, the stored links and the job are as they were, and the
// next import works.
TEST_F(LinkWindowTest, AnImportCancelledInTheMiddleLeavesTheListUnchanged) {
  const QString book = pdf("book.pdf", 300);
  ui::LinkWindow w;
  w.Event_Open();
  const QStringList before = shown(w);
  job->JobModified = false;
  CancellingProgressView view(progress.service(), 64);
  progress.service().setView(&view);
  EXPECT_FALSE(w.ImportFile(book));
  progress.service().setView(nullptr);
  EXPECT_EQ(view.cancelMode, 1) << "Cancel was not offered";
  EXPECT_GE(view.cancelledAt, 64);
  EXPECT_LT(view.cancelledAt, 300);
  EXPECT_EQ(shown(w), before);
  EXPECT_EQ(stored(), (QStringList{"1 a.pdf:1", "2 a.pdf:2"}));
  EXPECT_TRUE(support.messages.messages().isEmpty());
  EXPECT_FALSE(job->JobModified);

  ui::LinkWindow again;
  again.Event_Open();
  EXPECT_TRUE(again.ImportFile(book));
  EXPECT_EQ(again.LinkListbox()->topLevelItemCount(), 302);
}

// OK over a book whose thumbnails are being made, cancelled halfway: nothing
// is written, OK reports it did not save, and the edits stay in the window
// for another try.
TEST_F(LinkWindowTest, AnOkCancelledWhileMakingThumbnailsWritesNothing) {
  const QString book = pdf("book.pdf", 40);
  ui::LinkWindow w;
  w.Event_Open();
  ASSERT_TRUE(w.ImportFile(book));
  const QStringList edited = shown(w);
  job->JobModified = false;
  CancellingProgressView view(progress.service(), 10);
  progress.service().setView(&view);
  EXPECT_FALSE(w.OKPressed());
  progress.service().setView(nullptr);
  EXPECT_EQ(view.cancelMode, 1) << "Cancel was not offered";
  EXPECT_GE(view.cancelledAt, 10);
  EXPECT_LT(view.cancelledAt, 42);
  EXPECT_EQ(stored(), (QStringList{"1 a.pdf:1", "2 a.pdf:2"}));
  EXPECT_EQ(shown(w), edited);
  EXPECT_FALSE(job->JobModified);
  // The cancel says what it did: nothing saved, the pages read kept.
  ASSERT_EQ(support.messages.messages().size(), 1);
  EXPECT_EQ(support.messages.messages()[0], "The links were not saved.");
  support.messages.clear();

  EXPECT_TRUE(w.OKPressed());
  EXPECT_EQ(stored().size(), 42);
  EXPECT_EQ(probe().count("LinkSettings WHERE length(ThumbNail) > 0"), 42);
}

// A relink of a long book cancelled halfway through reading the new file:
// every row keeps its old binding; the same relink without a cancel binds
// them all.
TEST_F(LinkWindowTest, ARelinkCancelledInTheMiddleLeavesTheRowsUnchanged) {
  const QString book = pdf("book.pdf", 300);
  const QString other = pdf("other.pdf", 300);
  ui::LinkWindow w;
  w.Event_Open();
  ASSERT_TRUE(w.ImportFile(book));
  const QList<services::LinkRecord> before = w.rows();
  const QStringList listed = shown(w);
  job->JobModified = false;
  w.LinkListbox()->clearSelection();
  for (int row = 2; row < 302; ++row) w.LinkListbox()->topLevelItem(row)->setSelected(true);
  CancellingProgressView view(progress.service(), 64);
  progress.service().setView(&view);
  w.RelinkSelected(other);
  progress.service().setView(nullptr);
  EXPECT_EQ(view.cancelMode, 1) << "Cancel was not offered";
  EXPECT_GE(view.cancelledAt, 64);
  EXPECT_LT(view.cancelledAt, 300);
  EXPECT_EQ(shown(w), listed);
  for (int row = 0; row < before.size(); ++row) ASSERT_EQ(w.rows()[row].FilePath, before[row].FilePath) << row;
  EXPECT_TRUE(support.messages.messages().isEmpty());

  w.RelinkSelected(other);
  EXPECT_EQ(w.rows()[2].Name, "other.pdf");
  EXPECT_EQ(w.rows()[301].Name, "other.pdf");
  EXPECT_EQ(w.rows()[301].PageNumber, 300);
  EXPECT_EQ(w.rows()[0].Name, "a.pdf");
}

// PDF Folder.. takes the folder's files in name order, each file's pages in
// order after the list's rows, and tells a file it refuses while taking the
// rest; the list is drawn once for the folder, not once a file. A cancel
// while a file is read keeps the files read before it.
TEST_F(LinkWindowTest, AFolderIsTakenFileByFileAndDrawnOnce) {
  const QDir folder(jobs.filePath("Folder"));
  QDir().mkpath(folder.path());
  testsupport::soundPdf(folder.filePath("c3.pdf"), 3);
  testsupport::soundPdf(folder.filePath("a1.pdf"), 2);
  testsupport::squarePagePdf(folder.filePath("b2.pdf"), 0);
  testsupport::soundPdf(folder.filePath("d4.pdf"), 1);
  ui::LinkWindow w;
  w.Event_Open();
  int redrawn = 0;
  QObject::connect(w.LinkListbox()->model(), &QAbstractItemModel::modelReset, [&redrawn] { ++redrawn; });
  base::FakeFileDialogs files;
  files.answer(folder.path());
  for (auto* b : w.findChildren<controls::CanvasButtonClass*>())
    if (b->Caption == "PDF Folder..") emit b->Action();
  EXPECT_EQ(shown(w), (QStringList{"1 a.pdf:1", "2 a.pdf:2", "3 a1.pdf:1", "4 a1.pdf:2", "5 c3.pdf:1", "6 c3.pdf:2",
                                   "7 c3.pdf:3", "8 d4.pdf:1"}));
  ASSERT_EQ(support.messages.messages().size(), 1) << support.messages.messages().join(" | ").toStdString();
  EXPECT_TRUE(support.messages.messages()[0].contains("\"b2.pdf\"")) << support.messages.messages()[0].toStdString();
  EXPECT_TRUE(w.UpdatePageCheckBox()->isChecked());
  EXPECT_LE(redrawn, 2) << "the list was drawn again for each file";

  // The third file is long, and its reading is cancelled.
  const QDir second(jobs.filePath("Second"));
  QDir().mkpath(second.path());
  testsupport::soundPdf(second.filePath("e.pdf"), 2);
  testsupport::soundPdf(second.filePath("f.pdf"), 1);
  testsupport::soundPdf(second.filePath("g.pdf"), 300);
  testsupport::soundPdf(second.filePath("h.pdf"), 1);
  support.messages.clear();
  CancellingProgressView view(progress.service(), 64);
  progress.service().setView(&view);
  EXPECT_FALSE(w.ImportFiles(services::ImportablePdfFilesIn(second.path())));
  progress.service().setView(nullptr);
  EXPECT_GE(view.cancelledAt, 64);
  EXPECT_EQ(shown(w).mid(8), (QStringList{"9 e.pdf:1", "10 e.pdf:2", "11 f.pdf:1"}));
  EXPECT_EQ(w.rows().size(), 11);
  EXPECT_TRUE(support.messages.messages().isEmpty());
}

// Every hostile file through the routes that take a file, by their buttons:
// Import PDF.., Insert PDF.., PDF Folder.. and Relink... A file no route
// may take is refused where it is chosen, with each bad page or the reason
// named, and leaves the list as it was; a repaired file, and one with a page
// that will not print whole, is taken with a note; Save/Update after a
// refusal leaves the job unchanged.
TEST_F(LinkWindowTest, HostileFilesAreRefusedOrNotedWhereTheyAreChosen) {
  struct Expect {
    bool taken;
    QStringList said;  // parts of the one message each route gives; none when empty
    bool asksRange;    // the file's pages are counted, so the range dialog shows
  };
  const std::map<QString, Expect> expected = {
      {"zero-page", {false, {"Page 1 of \"zero-page.pdf\" is 0 x 0 pt", "Page 2 of \"zero-page.pdf\""}, true}},
      {"huge-page", {false, {"Page 1 of \"huge-page.pdf\" is 144000 x 144000 pt", "at most 14400 pt", "Page 2"}, true}},
      {"1e30-box", {false, {"Page 1 of \"1e30-box.pdf\" is 1e+30 x 1e+30 pt", "Page 2 of"}, true}},
      {"bomb", {true, {"Page 1 of \"bomb.pdf\": The page cannot be rendered", "taken as they are: check them"}, true}},
      {"broken-flate", {true, {"page 2 of \"broken-flate.pdf\" cannot be decoded", "taken as they are"}, true}},
      {"unparsable-content",
       {true, {"page 2 of \"unparsable-content.pdf\" do not read as drawing (an unexpected", "taken as"}, true}},
      {"number-contents", {true, {"page 2 of \"number-contents.pdf\" are a number, not drawing"}, true}},
      {"repairable-xref", {true, {"\"repairable-xref.pdf\" is damaged and was repaired while reading"}, true}},
      {"unrepairable-xref", {false, {"\"unrepairable-xref.pdf\"", "damaged and cannot be read"}, false}},
      {"encrypted", {false, {"\"encrypted.pdf\" is protected by a password"}, false}},
      {"page-loop", {false, {"\"page-loop.pdf\"", "leads back into itself"}, false}},
      {"empty", {false, {"\"empty.pdf\" is not a PDF file"}, false}},
  };
  const QDir hostile(support.root.filePath("Hostile"));
  QDir().mkpath(hostile.path());
  const auto buttonCaptioned = [](QWidget& w, const QString& caption) {
    for (auto* b : w.findChildren<controls::CanvasButtonClass*>())
      if (b->Caption == caption) return b;
    ADD_FAILURE() << "no button " << caption.toStdString();
    return static_cast<controls::CanvasButtonClass*>(nullptr);
  };
  std::vector<testsupport::HostilePdf> files = testsupport::hostilePdfs(hostile);
  for (const testsupport::UnprintablePage& u : testsupport::unprintablePagePdfs(hostile))
    if (u.kind != "bomb") files.push_back({u.kind, u.file});
  for (const testsupport::HostilePdf& h : files) {
    const Expect& e = expected.at(h.kind);
    // The folder route takes the file from a folder of its own.
    const QString folder = hostile.filePath(h.kind);
    QDir().mkpath(folder);
    QFile::copy(h.file, QDir(folder).filePath(QFileInfo(h.file).fileName()));
    for (const char* route : {"Import PDF..", "Insert PDF..", "PDF Folder..", "Relink.."}) {
      SCOPED_TRACE(h.kind.toStdString() + " through " + route);
      ui::LinkWindow w;
      w.Event_Open();
      job->JobModified = false;
      support.messages.clear();
      w.LinkListbox()->clearSelection();
      w.LinkListbox()->topLevelItem(0)->setSelected(true);
      const QList<services::LinkRecord> before = w.rows();
      base::FakeFileDialogs files;
      const QString name = route;
      const bool relink = name == "Relink..";
      if (name == "PDF Folder..")
        files.answer(folder);
      else
        files.answer(QStringList{h.file});
      if (e.asksRange && name == "Import PDF..")
        onModal<ui::ImportPDFWindow>([](ui::ImportPDFWindow& d) { d.OKCancelControlSmall1()->OKButton()->click(); });
      if (e.asksRange && name == "Insert PDF..")
        onModal<ui::InsertPDFWindow>([](ui::InsertPDFWindow& d) { d.OKCancelControlSmall1()->OKButton()->click(); });
      if (relink) w.LinkListbox()->topLevelItem(1)->setSelected(true);
      emit buttonCaptioned(w, name)->Action();
      QApplication::processEvents();

      const QStringList said = support.messages.messages();
      if (e.said.isEmpty()) {
        EXPECT_TRUE(said.isEmpty()) << said.join(" | ").toStdString();
      } else {
        ASSERT_EQ(said.size(), 1) << said.join(" | ").toStdString();
        for (const QString& part : e.said) EXPECT_TRUE(said[0].contains(part)) << said[0].toStdString();
      }
      if (e.taken) {
        if (relink) {
          EXPECT_EQ(w.rows()[0].Name, QFileInfo(h.file).fileName());
        } else {
          EXPECT_EQ(w.rows().size(), before.size() + 2) << "the file's pages were not taken";
        }
      } else {
        EXPECT_TRUE(SameStoredLinks(w.rows(), before)) << "the list changed";
        if (e.asksRange) {
          const QString outcome = relink ? "No link was moved to" : "Nothing was imported from";
          EXPECT_TRUE(said[0].contains(outcome)) << said[0].toStdString();
        }
        // Saving the list as it was changes nothing of the job.
        support.messages.clear();
        EXPECT_TRUE(w.OKPressed());
        EXPECT_FALSE(job->JobModified);
        EXPECT_EQ(stored(), (QStringList{"1 a.pdf:1", "2 a.pdf:2"}));
      }
    }
  }
}

}  // namespace

// With a row chosen, Tab visits the button row under the list left to right
// and then the bottom line's Link Status; each button on the way takes Space
// and Return as a press.
TEST_F(LinkWindowTest, TabReachesEveryButtonInLayoutOrderAndTheKeysPressIt) {
  ui::LinkWindow w;
  w.Event_Open();
  w.show();
  QApplication::processEvents();
  w.LinkListbox()->clearSelection();
  w.LinkListbox()->topLevelItem(0)->setSelected(true);
  const QList<QWidget*> walk = controls::testing::tabWalkFrom(w.LinkListbox());
  ASSERT_FALSE(walk.isEmpty()) << "the list never took the focus";
  EXPECT_EQ(controls::testing::canvasControls(walk),
            (QStringList{"Remove", "Up", "Down", "Page Shift..", "Relink..", "Blank Page", "PDF Folder..",
                         "Insert PDF..", "Import PDF..", "Link Status.."}));
  EXPECT_EQ(walk.count(w.CheckLinkButtona()), 1);
  for (QWidget* c : walk) {
    if (controls::testing::canvasControls({c}).isEmpty()) continue;
    ASSERT_TRUE(controls::testing::focusOn(c));
    EXPECT_EQ(controls::testing::keyPresses(c), 2) << controls::testing::canvasControls({c}).join("").toStdString();
  }
}

namespace {

// A file dialog as the desktop shows one: a real modal window over the
// link window that takes the activation while it is up, then the answer
// the test set.
class ModalFileDialogs : public base::FakeFileDialogs {
 public:
  std::optional<QString> openFile(const QString& title, const QString& startFolder,
                                  const base::FileType& type) override {
    showModal();
    return FakeFileDialogs::openFile(title, startFolder, type);
  }
  std::optional<QStringList> openFiles(const QString& title, const QString& startFolder,
                                       const base::FileType& type) override {
    showModal();
    return FakeFileDialogs::openFiles(title, startFolder, type);
  }
  bool sawInactive = false;

 private:
  void showModal() {
    QWidget* over = QApplication::activeWindow();
    QDialog dialog(over);
    dialog.setWindowTitle(QStringLiteral("Open"));
    QTimer::singleShot(50, &dialog, [&] {
      sawInactive = over && !over->isActiveWindow();
      dialog.accept();
    });
    dialog.exec();
  }
};

controls::CanvasButtonClass* button(ui::LinkWindow& w, const char* caption) {
  for (controls::CanvasButtonClass* b : w.findChildren<controls::CanvasButtonClass*>())
    if (b->Caption == QLatin1String(caption)) return b;
  ADD_FAILURE() << "no button " << caption;
  return nullptr;
}

}  // namespace

// Space on Down (or Up) moves the link a place and leaves the focus on the
// button, so a second Space moves it a second place; it never reaches
// Blank Page, which would add a page to the book.
TEST_F(LinkWindowTest, SpaceTwiceOnDownOrUpMovesTheLinkTwoPlaces) {
  const QString c = pdf("c.pdf", 2);
  QList<services::LinkRecord> rows =
      services::ImportLinkPages(c, 1, 2, 3).rows + services::ImportLinkPages(a, 1, 2, 3).rows;
  ASSERT_TRUE(services::SaveLinkRecords(rows, services::FileLinkSaveSources(true, true)));
  ui::LinkWindow w;
  w.Event_Open();
  ASSERT_TRUE(controls::testing::showActive(&w));
  struct Case {
    controls::CanvasButtonClass* button;
    int from;
    QStringList shown;
    int selected;
  } cases[] = {
      {w.Downbutton(), 0, {"1 c.pdf:2", "2 a.pdf:1", "3 c.pdf:1", "4 a.pdf:2"}, 2},
      {w.UpButton(), 3, {"1 c.pdf:2", "2 a.pdf:2", "3 a.pdf:1", "4 c.pdf:1"}, 1},
  };
  for (const Case& s : cases) {
    SCOPED_TRACE(s.button->Caption.toStdString());
    w.LinkListbox()->clearSelection();
    w.LinkListbox()->topLevelItem(s.from)->setSelected(true);
    ASSERT_TRUE(controls::testing::focusOn(s.button));
    for (int press = 0; press < 2; ++press) {
      controls::testing::key(QApplication::focusWidget(), Qt::Key_Space, QStringLiteral(" "));
      QApplication::processEvents();
    }
    EXPECT_EQ(shown(w), s.shown);
    EXPECT_EQ(w.TotalPageLabel()->text(), "4 Pages in the Book");
    EXPECT_EQ(w.LinkListbox()->selectedRows(), QList<int>{s.selected});
    EXPECT_EQ(QApplication::focusWidget(), s.button);
  }
}

// The window's boxes store their choice in the job at once, and an edit of
// the list ticks "Update Links": Cancel puts the job back as it found it,
// links, preferences and modified mark, so that no save is asked for.
TEST_F(LinkWindowTest, CancelAfterAnEditLeavesTheJobUnmodified) {
  settings::DictionaryRef prefs = settings::Store::current().GlobalPreferences;
  ASSERT_NE(prefs, nullptr);
  prefs->set("UpdatePageCheckBox", settings::Value(false));
  const settings::Dictionary before = *prefs;
  job->JobModified = false;
  ui::LinkWindow w;
  w.Event_Open();
  w.LinkListbox()->clearSelection();
  w.LinkListbox()->topLevelItem(0)->setSelected(true);
  w.MoveSelected(1);
  ASSERT_TRUE(prefs->value("UpdatePageCheckBox").toBool());
  w.reject();
  EXPECT_EQ(stored(), (QStringList{"1 a.pdf:1", "2 a.pdf:2"}));
  EXPECT_TRUE(prefs->sameValues(before));
  EXPECT_FALSE(job->JobModified);
}

// Remove, pressed from the keyboard, takes the selection with it and is
// disabled: the focus goes to the list, not on to the next button that is
// still enabled, so a second Space presses nothing.
TEST_F(LinkWindowTest, SpaceOnRemoveLeavesTheFocusOnTheList) {
  ui::LinkWindow w;
  w.Event_Open();
  ASSERT_TRUE(controls::testing::showActive(&w));
  w.LinkListbox()->clearSelection();
  w.LinkListbox()->topLevelItem(0)->setSelected(true);
  controls::CanvasButtonClass* remove = button(w, "Remove");
  ASSERT_TRUE(controls::testing::focusOn(remove));
  for (int press = 0; press < 2; ++press) {
    controls::testing::key(QApplication::focusWidget(), Qt::Key_Space, QStringLiteral(" "));
    QApplication::processEvents();
  }
  EXPECT_EQ(shown(w), (QStringList{"1 a.pdf:2"}));
  EXPECT_EQ(QApplication::focusWidget(), w.LinkListbox());
}

// After a file dialog over the window has closed, every button is drawn as
// it is: enabled buttons in their enabled look, not veiled as if they were
// disabled until a row is clicked.
TEST_F(LinkWindowTest, ButtonsAreDrawnByTheirStateAfterAFileDialogCloses) {
  ModalFileDialogs files;
  ui::LinkWindow w;
  w.Event_Open();
  ASSERT_TRUE(controls::testing::showActive(&w));
  const QList<controls::CanvasButtonClass*> buttons = w.findChildren<controls::CanvasButtonClass*>();
  ASSERT_EQ(buttons.size(), 10);
  const auto check = [&](const char* after) {
    SCOPED_TRACE(after);
    QApplication::processEvents();
    for (controls::CanvasButtonClass* b : buttons) {
      SCOPED_TRACE(b->Caption.toStdString());
      EXPECT_TRUE(b->isEnabled()) << "a row is selected";
      EXPECT_EQ(b->backdrop(), b->pic);
    }
  };
  w.LinkListbox()->clearSelection();
  w.LinkListbox()->topLevelItem(0)->setSelected(true);
  files.answer(b);
  emit button(w, "Relink..")->Action();
  EXPECT_TRUE(files.sawInactive) << "the dialog never took the activation";
  EXPECT_EQ(w.rows()[0].Name, "b.pdf");
  check("Relink..");
  files.cancel();
  emit w.InsertButton()->Action();
  check("Insert PDF.., cancelled");
}

// Relink.. pressed from the keyboard: the file dialog and then the progress
// window over the link window take the activation and give it back, and the
// keys go on working in the link window.
TEST_F(LinkWindowTest, KeysWorkInTheWindowAfterARelinkFromTheKeyboard) {
  ModalFileDialogs files;
  ui::QtProgressView view(progress.service());
  ui::LinkWindow w;
  w.Event_Open();
  ASSERT_TRUE(controls::testing::showActive(&w));
  w.LinkListbox()->clearSelection();
  w.LinkListbox()->topLevelItem(0)->setSelected(true);
  controls::CanvasButtonClass* relink = button(w, "Relink..");
  ASSERT_TRUE(controls::testing::focusOn(relink));
  files.answer(b);
  controls::testing::key(relink, Qt::Key_Space, QStringLiteral(" "));
  // The row is relinked and the windows over the link window have given it
  // back the activation, through the event loop.
  const auto backInTheWindow = [&] {
    QWidget* focus = QApplication::focusWidget();
    return w.rows()[0].Name == "b.pdf" && QApplication::activeWindow() == &w && focus && focus->window() == &w;
  };
  QElapsedTimer waited;
  waited.start();
  while (!backInTheWindow() && waited.elapsed() < 30000) QApplication::processEvents(QEventLoop::AllEvents, 10);
  QApplication::processEvents();
  EXPECT_EQ(w.rows()[0].Name, "b.pdf");
  EXPECT_EQ(QApplication::activeWindow(), &w);
  QWidget* focus = QApplication::focusWidget();
  ASSERT_TRUE(focus && focus->window() == &w) << (focus ? focus->window()->metaObject()->className() : "none");
  controls::testing::key(focus, Qt::Key_Tab);
  EXPECT_NE(QApplication::focusWidget(), focus);
  EXPECT_EQ(QApplication::focusWidget()->window(), &w);
}
