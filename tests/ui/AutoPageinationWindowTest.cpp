#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "base/FileDialogs.h"
#include "base/JobState.h"
#include "base/JobWindows.h"
#include "base/Log.h"
#include "base/MessageService.h"
#include "base/StartupWindows.h"
#include "controls/WidgetInput.h"
#include "engine/DataObjectListClass.h"
#include "engine/ImpositionRun.h"
#include "model/LayoutCommands.h"
#include "model/PageNumberGridModule.h"
#include "output/PreviewSource.h"
#include "platform/MediaTestSupport.h"
#include "services/JobDocument.h"
#include "services/LayoutCheck.h"
#include "services/SettingsJobStoreOps.h"
#include "services/StoreStartupSteps.h"
#include "settings/DatabaseAccess.h"
#include "settings/DicData.h"
#include "settings/Startup.h"
#include "settings/Store.h"
#include "support/FakeWindows.h"
#include "support/SqliteProbe.h"
#include "ui/dialogs/AutoPageinationWindow.h"
#include "ui/dialogs/LinkWindow.h"
#include "ui/dialogs/SignatureSttingsWindow.h"
#include "ui/dialogs/WizardInfoWindow.h"
#include "utilities/UtilityTestSupport.h"

// The pagination window over the real stores of a first start (the shipped
// pagination layouts and their pictures), the real job file and signature
// model, with the main window and the link window faked.
namespace {

using settings::Value;

class Steps : public services::StoreStartupSteps {
 public:
  Steps() : StoreStartupSteps(settings::Store::current().projectFiles.reader()) {}
  bool ModifierKeyHeld() override { return false; }
};

struct PaginationWindowTest : testing::Test {
  QTemporaryDir home;
  settings::ScopedStore store;
  base::ScopedJobState job;
  base::FakeMessageService messages;
  base::FakeStartupWindows startupWindows;
  services::SettingsJobStoreOps ops;
  testsupport::FakeMainWindow mainWindow;
  testsupport::FakeLinkWindow linkWindow;
  std::unique_ptr<Steps> steps;
  std::unique_ptr<base::ScopedJobWindows> windows;
  std::unique_ptr<ui::QtWizardHooks> wizard;

  PaginationWindowTest() {
    store->folders.dataRoot = home.path();
    steps = std::make_unique<Steps>();
    EXPECT_TRUE(settings::InitialisePreferences(*steps));
    base::JobWindows w;
    w.mainWindow = &mainWindow;
    w.linkWindow = &linkWindow;
    windows = std::make_unique<base::ScopedJobWindows>(w);
    wizard = std::make_unique<ui::QtWizardHooks>();
  }
  ~PaginationWindowTest() override {
    wizard.reset();
    settings::CloseAllDatabases();
    base::Log::setLogFile(QString());
  }

  static ui::AutoPageinationWindow* window() { return ui::AutoPageinationWindow::current(); }
  static QStringList rows(QComboBox* c) {
    QStringList texts;
    for (int i = 0; i < c->count(); ++i) texts << c->itemText(i);
    return texts;
  }
  Value book(const char* key) { return store->SignatureSettings->value(QString::fromLatin1(key)); }

  // A layout's grid as stored with the program: "front" or "back" numbers.
  QString grid(int layoutID, const char* column) {
    testsupport::SqliteProbe probe(store->folders.UserDatabaseFile);
    settings::RecordSetRef r =
        probe.select(QStringLiteral("SELECT %1 FROM AutoPageNumbers WHERE ID = ?").arg(column), {layoutID});
    return r && !r->atEnd() ? r->field(QString::fromLatin1(column)).text() : QString();
  }
  // The page numbers of one side's cells, in stored order, joined by ",".
  QString numbers(const char* table) {
    testsupport::SqliteProbe probe(store->databases.JobFile);
    settings::RecordSetRef r = probe.select(QStringLiteral("SELECT DicData FROM %1 ORDER BY ID").arg(table));
    QStringList out;
    for (; r && !r->atEnd(); r->moveNext())
      out << QString::number(
          settings::DecodeDicData(r->field(QStringLiteral("DicData")).text())->value(model::PageNumberKey()).toInt());
    return out.join(QLatin1Char(','));
  }
  // The book settings the job document stores.
  settings::DictionaryRef storedBook() {
    testsupport::SqliteProbe probe(store->databases.JobFile);
    settings::RecordSetRef r = probe.select(QStringLiteral("SELECT DicData FROM DocumentSettings"));
    return r && !r->atEnd() ? settings::DecodeDicData(r->field(QStringLiteral("DicData")).text()) : nullptr;
  }

  // File > New, with the pagination window handled by the test while it
  // waits modally.
  void newBook(const std::function<void(ui::AutoPageinationWindow*)>& inWindow) {
    bool seen = false;
    QTimer::singleShot(0, [&] {
      auto* w = qobject_cast<ui::AutoPageinationWindow*>(QApplication::activeModalWidget());
      if (!w) {
        ADD_FAILURE() << "no modal pagination window";
        QApplication::activeModalWidget()->close();
        return;
      }
      seen = true;
      inWindow(w);
    });
    services::NewJob(false, false);
    EXPECT_TRUE(seen);
  }

  // A PDF of four pages of one size, in points.
  QString pagesOf(const char* name, double width, double height) {
    const QString pdf = home.filePath(QString::fromLatin1(name));
    QPDF doc;
    doc.emptyPDF();
    for (int i = 0; i < 4; ++i) mediatest::addPage(doc, width, height, "");
    mediatest::writePdf(doc, pdf);
    return pdf;
  }
  // File > Create New Book from PDF.. with that file.
  void bookFromPdf(const QString& pdf) {
    base::FakeFileDialogs dialogs;
    dialogs.answer(pdf);
    services::NewJob(false, true);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  static QString tooLarge() { return QStringLiteral("The Signature is larger than to fit on the Paper"); }
  // The warnings since the last look, and what the main window's problem
  // list says now.
  int warnings() {
    const int n = int(messages.messages().count(tooLarge()));
    messages.clear();
    return n;
  }
  static bool listed() { return services::CheckforLayoutErrors(false, false).text.contains(tooLarge()); }
};

// Front and back grid text as one cell list, rows in order.
QString cells(const QString& gridText) { return QString(gridText).replace(QLatin1Char(':'), QLatin1Char(',')); }

}  // namespace

// File > New through the pagination window: the page count's layouts are
// offered, the default chosen and shown; Create makes the job document with
// the layout's cells numbered from its grids, and the next steps are
// offered with the pagination done and the links still to do.
TEST_F(PaginationWindowTest, NewBookIsMadeFromTheChosenLayout) {
  newBook([&](ui::AutoPageinationWindow* w) {
    EXPECT_EQ(w->windowTitle(), "Create a New Book");
    EXPECT_EQ(w->OKCancelControlSmallMediumOk1()->OKButton()->text(), "Create");
    EXPECT_TRUE(w->OKCancelControlSmallMediumOk1()->OKButton()->isEnabled());
    EXPECT_EQ(rows(w->LayoutPopupMenu()), QStringList({"Landscape Printing Mode  ✭ ", "Portrait Printing Mode "}));
    EXPECT_EQ(w->LayoutPopupMenu()->currentIndex(), 0);
    EXPECT_EQ(w->LayoutPopupMenu()->currentData().toInt(), 1);
    EXPECT_FALSE(w->FrontImage().isNull());
    EXPECT_FALSE(w->BackImage().isNull());
    EXPECT_FALSE(w->UserEdited());
    EXPECT_TRUE(w->BevelButtonFront()->isChecked());
    EXPECT_FALSE(w->PagePanel1()->isVisible());
    EXPECT_EQ(book("PaginationSelectedForNew").toBool(), false);
    // The back and front again.
    w->BevelButtonBack()->click();
    EXPECT_FALSE(w->ShowingFrontImage());
    EXPECT_FALSE(w->BevelButtonFront()->isChecked());
    w->BevelButtonFront()->click();
    EXPECT_TRUE(w->ShowingFrontImage());
    // The buttons are sticky: the one down stays down when clicked again.
    w->BevelButtonFront()->click();
    EXPECT_TRUE(w->ShowingFrontImage());
    EXPECT_TRUE(w->BevelButtonFront()->isChecked());
    EXPECT_FALSE(w->BevelButtonBack()->isChecked());
    w->OKCancelControlSmallMediumOk1()->OKButton()->click();
  });
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(window(), nullptr) << "Create ends the window";

  EXPECT_TRUE(job->JobOpen);
  EXPECT_TRUE(job->NewDocumentCreated);
  EXPECT_TRUE(mainWindow.called("DisplayJob(true)"));
  const settings::DictionaryRef stored = storedBook();
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->value("SelectedPaginationID").toInt(), 1);
  EXPECT_EQ(stored->value("AutoPaginationIDField").toInt(), 1);
  EXPECT_TRUE(stored->value("PaginationSelectedForNew").toBool());
  EXPECT_EQ(stored->value("HorizontalRepeatField").toInt(), 2);
  EXPECT_EQ(stored->value("VerticalRepeatField").toInt(), 1);
  EXPECT_EQ(stored->value("SignaturePerFormPopup").toInt(), 1);
  ASSERT_FALSE(grid(1, "FrontNumbers").isEmpty());
  EXPECT_EQ(numbers("FrontItemSettings"), cells(grid(1, "FrontNumbers")));
  EXPECT_EQ(numbers("BackItemSettings"), cells(grid(1, "BackNumbers")));
  // The front previews with the layout's pages in its cells.
  output::EnginePreviewSource source;
  engine::ImpositionRun side = engine::ImpositionRun::preview();
  ASSERT_TRUE(source.imposeSide(side, 1, 0, 1));
  EXPECT_FALSE(side.Result.picture.isNull());
  ASSERT_TRUE(side.Result.cells);
  QStringList previewed;
  for (const engine::CellIdentity& c : side.Result.cells->Cells) previewed << QString::number(c.PageLinkID);
  EXPECT_EQ(previewed.join(QLatin1Char(',')), cells(grid(1, "FrontNumbers")));

  ui::WizardInfoWindow* next = ui::WizardInfoWindow::current();
  ASSERT_NE(next, nullptr);
  EXPECT_TRUE(next->isVisible());
  EXPECT_EQ(next->windowTitle(), "What to do Next");
  EXPECT_FALSE(next->BevelButton3()->isEnabled());
  EXPECT_NE(next->Canvas1()->backdrop(), next->LinkCanvas()->backdrop()) << "pagination green, links grey";
  EXPECT_EQ(next->LinkCanvas()->backdrop(), next->SignatureCanvas()->backdrop());
  // The link step opens the page links of the new job; left without OK, the
  // step stays to do and the window comes back.
  next->LinkButton()->click();
  EXPECT_TRUE(linkWindow.called("show()"));
  EXPECT_TRUE(next->isVisible());
  EXPECT_EQ(next->LinkCanvas()->backdrop(), next->SignatureCanvas()->backdrop());
}

// Printed on one side, a two-sided layout puts its back beside its front:
// twice the columns, one picture, and the cells numbered front grid then
// back grid across each row.
TEST_F(PaginationWindowTest, TwoSidedLayoutPrintedOnOneSide) {
  newBook([&](ui::AutoPageinationWindow* w) {
    const QImage front = w->FrontImage();
    const QImage back = w->BackImage();
    w->popup("SignaturePerFormPopupUser")->setCurrentIndex(0);
    EXPECT_TRUE(w->UserEdited());
    EXPECT_EQ(w->UserPaperTurningMethod(), 0);
    EXPECT_EQ(w->field("HorizontalRepeatFieldUser")->text(), "4");
    EXPECT_EQ(w->field("VerticalRepeatFieldUser")->text(), "1");
    EXPECT_EQ(w->FrontImage().width(), front.width() + back.width());
    EXPECT_TRUE(w->BackImage().isNull());
    EXPECT_EQ(rows(w->popup("PaperTurningPopupMenuUser")),
              QStringList({"Work & Turn (Left-Right)", "Work & Tumble (Up-Down)"}));
    // Back to two sides, tumbled: the sheetwise wording, the back upside down.
    w->popup("SignaturePerFormPopupUser")->setCurrentIndex(1);
    w->popup("PaperTurningPopupMenuUser")->setCurrentIndex(1);
    EXPECT_EQ(rows(w->popup("PaperTurningPopupMenuUser")),
              QStringList({"Work & Turn-Sheetwise (Left-Right)", "Work & Tumble-Sheetwise (Up-Down)"}));
    EXPECT_EQ(w->UserPaperTurningMethod(), 1);
    EXPECT_EQ(w->BackImage().pixel(3, 3), back.mirrored(true, true).pixel(3, 3));
    w->popup("PaperTurningPopupMenuUser")->setCurrentIndex(0);
    w->popup("SignaturePerFormPopupUser")->setCurrentIndex(0);
    w->OKCancelControlSmallMediumOk1()->OKButton()->click();
  });
  ASSERT_TRUE(job->NewDocumentCreated);
  const settings::DictionaryRef stored = storedBook();
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->value("SignaturePerFormPopup").toInt(), 0);
  EXPECT_EQ(stored->value("HorizontalRepeatField").toInt(), 4);
  EXPECT_EQ(numbers("FrontItemSettings"), cells(grid(1, "FrontNumbers")) + "," + cells(grid(1, "BackNumbers")));
}

// The layouts follow the job type: none for cut and stack among the
// shipped ones, so the list holds a disabled "Portrait" and Create is off;
// back to a book, the book layouts again.
TEST_F(PaginationWindowTest, TheListFollowsTheJobType) {
  newBook([&](ui::AutoPageinationWindow* w) {
    QPushButton* create = w->OKCancelControlSmallMediumOk1()->OKButton();
    w->popup("JobTypePopup")->setCurrentIndex(2);
    EXPECT_EQ(rows(w->LayoutPopupMenu()), QStringList({"Portrait"}));
    EXPECT_FALSE(w->LayoutPopupMenu()->isEnabled());
    EXPECT_FALSE(create->isEnabled());
    EXPECT_TRUE(w->FrontImage().isNull());
    w->popup("JobTypePopup")->setCurrentIndex(0);
    EXPECT_EQ(w->LayoutPopupMenu()->count(), 2);
    EXPECT_TRUE(w->LayoutPopupMenu()->isEnabled());
    EXPECT_TRUE(create->isEnabled());
    EXPECT_FALSE(w->check("SingleCutCheck")->isChecked());
    create->click();
  });
  EXPECT_TRUE(job->NewDocumentCreated);
}

// A book from a PDF is made without showing the window: the default layout
// of the page count, the trim size of the file's first page, output trimmed.
TEST_F(PaginationWindowTest, BookFromAPdfUsesTheDefaultLayoutUnseen) {
  const QString pdf = home.filePath(QStringLiteral("Pages.pdf"));
  {
    QPDF doc;
    doc.emptyPDF();
    for (int i = 0; i < 4; ++i) mediatest::addPage(doc, 400, 600, "");
    mediatest::writePdf(doc, pdf);
  }
  base::FakeFileDialogs dialogs;
  dialogs.answer(pdf);
  bool shown = false;
  QTimer::singleShot(0, [&] { shown = QApplication::activeModalWidget() != nullptr; });
  services::NewJob(false, true);
  QCoreApplication::processEvents();
  EXPECT_FALSE(shown);
  ASSERT_TRUE(job->NewDocumentCreated);
  const settings::DictionaryRef stored = storedBook();
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->value("SelectedPaginationID").toInt(), 1);
  EXPECT_DOUBLE_EQ(stored->value("PageCropWidthField").toDouble(), 400);
  EXPECT_DOUBLE_EQ(stored->value("PageCropHeightField").toDouble(), 600);
  EXPECT_TRUE(stored->value("TrimOutputPDFCheck").toBool());
  EXPECT_EQ(numbers("FrontItemSettings"), cells(grid(1, "FrontNumbers")));
  EXPECT_TRUE(linkWindow.called("AutoImport(" + pdf + ")"));
  EXPECT_EQ(ui::WizardInfoWindow::current(), nullptr) << "no next steps for a book from a PDF";
}

// A book from a PDF for which no layout fits makes no job, and the unseen
// window goes with it: the next new book starts from a fresh one.
TEST_F(PaginationWindowTest, BookFromAPdfWithoutAFittingLayoutMakesNoJob) {
  const QString pdf = home.filePath(QStringLiteral("Pages.pdf"));
  {
    QPDF doc;
    doc.emptyPDF();
    mediatest::addPage(doc, 400, 600, "");
    mediatest::writePdf(doc, pdf);
  }
  settings::CloseAllDatabases();
  ASSERT_TRUE(testsupport::SqliteProbe(store->folders.UserDatabaseFile)
                  .exec(QStringLiteral("UPDATE AutoPageNumbers SET Enabled = '0'")));
  base::FakeFileDialogs dialogs;
  dialogs.answer(pdf);
  services::NewJob(false, true);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(job->NewDocumentCreated);
  EXPECT_FALSE(job->JobOpen);
  EXPECT_EQ(window(), nullptr);
  EXPECT_TRUE(messages.messages().contains(QStringLiteral("No pagination layout fits this book")));
}

// Cancel makes no job and says so to the command that kept the settings.
TEST_F(PaginationWindowTest, CancelMakesNoBook) {
  newBook([&](ui::AutoPageinationWindow* w) { w->OKCancelControlSmallMediumOk1()->CancelButton()->click(); });
  EXPECT_FALSE(job->JobOpen);
  EXPECT_FALSE(job->NewDocumentCreated);
  EXPECT_EQ(book("PaginationSelectedForNew").toBool(), false);
  EXPECT_EQ(ui::WizardInfoWindow::current(), nullptr);
  EXPECT_TRUE(base::JobWindows::installed().SignatureSettingsCancelled);
}

// The window gives the controls it shares with the book settings window
// their common tips, and its own controls its own wording.
TEST_F(PaginationWindowTest, ControlsCarryTheirTooltips) {
  newBook([&](ui::AutoPageinationWindow* w) {
    const std::pair<const char*, const char*> cases[] = {
        {"PageCropWidthField", "The Page Crop width, depend on"},
        {"ImposingStylePopup", "Set automatic page number positioning"},
        {"VerticalRepeatFieldUser", "Columns are Number of Horizontally placed"},
        {"SignaturePerFormPopup", "Select the How many sets of plates"},
        {"JobTypePopup", "Select the job type you want to create."},
    };
    for (const auto& [name, tip] : cases) {
      auto* control = w->findChild<QWidget*>(QLatin1String(name));
      ASSERT_NE(control, nullptr) << name;
      EXPECT_TRUE(control->toolTip().startsWith(QLatin1String(tip)))
          << name << ": " << control->toolTip().toStdString();
    }
    w->OKCancelControlSmallMediumOk1()->CancelButton()->click();
  });
}

// File > New from the keyboard: Return over Cancel makes no book; from the
// layout pop-up or over Create it makes the book.
TEST_F(PaginationWindowTest, ReturnOverCancelMakesNoBookAndElsewhereCreates) {
  struct Case {
    const char* focus;
    bool made;
  } cases[] = {{"Cancel", false}, {"LayoutPopupMenu", true}, {"Create", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.focus);
    bool closed = false;
    newBook([&](ui::AutoPageinationWindow* w) {
      controls::OKCancelControl* bar = w->OKCancelControlSmallMediumOk1();
      QWidget* target = QString(c.focus) == "Cancel"   ? static_cast<QWidget*>(bar->CancelButton())
                        : QString(c.focus) == "Create" ? static_cast<QWidget*>(bar->OKButton())
                                                       : w->LayoutPopupMenu();
      ASSERT_TRUE(controls::testing::focusOn(target));
      ASSERT_EQ(QApplication::focusWidget(), target);
      controls::testing::key(target, Qt::Key_Return);
      closed = !w->isVisible();
      if (!closed) bar->CancelButton()->click();  // a window left open would hang the test
    });
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed);
    EXPECT_EQ(job->JobOpen, c.made);
    EXPECT_EQ(job->NewDocumentCreated, c.made);
    EXPECT_EQ(storedBook() != nullptr, c.made);
    if (ui::WizardInfoWindow* next = ui::WizardInfoWindow::current()) next->close();
    services::CloseJob();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// The shipped user guide says what a new book can be and where the larger
// layouts are reached, as the program has them: the counts it names for a
// new book are those the window offers, and for every other size of the
// shipped layouts it names the sheet that holds it and the command that
// offers it, which, for an open job of that sheet, offers that size.
TEST_F(PaginationWindowTest, TheUserGuideSaysWhatANewBookCanBeAndWhereTheLargerLayoutsAre) {
  QPdfDocument pdf;
  ASSERT_EQ(pdf.load(qEnvironmentVariable("QB_RESOURCE_DIR") + QStringLiteral("/Quirebind User Guide.pdf")),
            QPdfDocument::Error::None);
  QString guide;
  for (int page = 0; page < pdf.pageCount(); ++page) guide += pdf.getAllText(page).text() + QLatin1Char(' ');
  guide = guide.simplified();
  ASSERT_TRUE(guide.contains(QStringLiteral("Quirebind User Guide")));

  QStringList offered;
  newBook([&](ui::AutoPageinationWindow* w) {
    offered = rows(w->popup("TotalPageNoPopupMenu"));
    w->OKCancelControlSmallMediumOk1()->OKButton()->click();
  });
  ASSERT_TRUE(job->JobOpen);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QStringList named;
  const QRegularExpression newBook(
      QStringLiteral("A new book\\b.{0,200}?starts from a pagination layout of (\\d+) pages"));
  for (auto m = newBook.globalMatch(guide); m.hasNext();) named << m.next().captured(1);
  EXPECT_EQ(named, offered) << guide.toStdString();

  // The shipped sizes, each with the sheet that holds it.
  struct Size {
    int pages, columns, rows, sides;
  };
  std::vector<Size> sizes;
  {
    testsupport::SqliteProbe probe(store->folders.UserDatabaseFile);
    settings::RecordSetRef r = probe.select(QStringLiteral(
        "SELECT DISTINCT PDFPage, ColumnCount, RowCount, SideCount FROM AutoPageNumbers ORDER BY PDFPage"));
    for (; r && !r->atEnd(); r->moveNext())
      sizes.push_back({r->field("PDFPage").integerValue(), r->field("ColumnCount").integerValue(),
                       r->field("RowCount").integerValue(), r->field("SideCount").integerValue()});
  }
  ASSERT_GE(sizes.size(), 4u);
  EXPECT_TRUE(guide.contains(QStringLiteral("Apply Auto Pagination.. in the Commands menu"))) << guide.toStdString();
  for (const Size& size : sizes) {
    if (offered.contains(QString::number(size.pages))) continue;
    SCOPED_TRACE(size.pages);
    const QRegularExpression sheet(
        QStringLiteral("\\b%1 x %2\\b[^,.]* for %3 pages").arg(size.columns).arg(size.rows).arg(size.pages));
    EXPECT_TRUE(sheet.match(guide).hasMatch()) << guide.toStdString();
    // An open job of that sheet is offered the layouts of its size.
    store->SignatureSettings->set(QStringLiteral("HorizontalRepeatField"), Value(size.columns));
    store->SignatureSettings->set(QStringLiteral("VerticalRepeatField"), Value(size.rows));
    store->SignatureSettings->set(QStringLiteral("SignaturePerFormPopup"), Value(size.sides - 1));
    model::SetItemsForMatching();
    wizard->OpenWindow(false, true);
    ui::AutoPageinationWindow* w = window();
    ASSERT_NE(w, nullptr);
    QComboBox* layouts = w->LayoutPopupMenu();
    ASSERT_GT(layouts->count(), 0);
    testsupport::SqliteProbe probe(store->folders.UserDatabaseFile);
    for (int i = 0; i < layouts->count(); ++i)
      EXPECT_EQ(probe
                    .select(QStringLiteral("SELECT PDFPage FROM AutoPageNumbers WHERE ID = ?"),
                            {layouts->itemData(i).toInt()})
                    ->field("PDFPage")
                    .integerValue(),
                size.pages);
    w->OKCancelControlSmallMediumOk1()->CancelButton()->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// For the open job: its layout and the other turning are offered, the one
// chosen before ticked; a layout that differs from the job says how and
// cannot be applied; Apply numbers the job again and keeps the choice.
TEST_F(PaginationWindowTest, OpenJobIsMatchedAndRenumbered) {
  newBook([](ui::AutoPageinationWindow* w) { w->OKCancelControlSmallMediumOk1()->OKButton()->click(); });
  ASSERT_TRUE(job->JobOpen);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Numbers the user changed by hand, which the layout puts back.
  {
    testsupport::SqliteProbe probe(store->databases.JobFile);
    settings::RecordSetRef r = probe.select(QStringLiteral("SELECT DicData FROM FrontItemSettings WHERE ID = 1"));
    settings::DictionaryRef d = settings::DecodeDicData(r->field(QStringLiteral("DicData")).text());
    d->set(model::PageNumberKey(), Value(99));
    probe.exec(QStringLiteral("UPDATE FrontItemSettings SET DicData = ? WHERE ID = 1"),
               {settings::EncodeDictionary(d)});
  }
  job->JobModified = false;
  mainWindow.calls.clear();

  model::SetItemsForMatching();
  wizard->OpenWindow(false, true);
  wizard->SearchForMatchedLayout();
  ui::AutoPageinationWindow* w = window();
  ASSERT_NE(w, nullptr);
  QPushButton* ok = w->OKCancelControlSmallMediumOk1()->OKButton();
  EXPECT_EQ(ok->text(), "Apply");
  EXPECT_EQ(rows(w->LayoutPopupMenu()), QStringList({"Landscape Printing Mode  ✭  ✔", "* Portrait Printing Mode "}));
  EXPECT_EQ(w->LayoutPopupMenu()->currentIndex(), 0);
  EXPECT_TRUE(ok->isEnabled());

  messages.clear();
  w->LayoutPopupMenu()->setCurrentIndex(1);
  EXPECT_FALSE(ok->isEnabled());
  EXPECT_EQ(messages.messages(),
            QStringList({"• Front & Back Paper Turning method not Matching!\n\nSome of the basic settings are not "
                         "matching for this layout!"}));
  w->LayoutPopupMenu()->setCurrentIndex(0);
  EXPECT_TRUE(ok->isEnabled());
  const QString name = book("SelectedPaginationIName").toText();
  ok->click();
  EXPECT_TRUE(job->JobModified);
  EXPECT_TRUE(mainWindow.called("DisplayJob(true)"));
  // The layout the job holds already, kept under the name it was chosen by.
  EXPECT_EQ(book("SelectedPaginationID").toInt(), 1);
  EXPECT_EQ(book("SelectedPaginationIName").toText(), name);
  EXPECT_EQ(numbers("FrontItemSettings"), cells(grid(1, "FrontNumbers")));
  EXPECT_FALSE(base::JobWindows::installed().SignatureSettingsCancelled);
}

// The job's paper turning is part of what a layout must match: for a book
// printed tumble the turn layout is the odd one out, and the tumble layout
// is found and may be applied.
TEST_F(PaginationWindowTest, TheJobsPaperTurningDecidesTheMatchingLayout) {
  newBook([](ui::AutoPageinationWindow* w) { w->OKCancelControlSmallMediumOk1()->OKButton()->click(); });
  ASSERT_TRUE(job->JobOpen);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  store->SignatureSettings->set(QStringLiteral("PaperTurningPopupMenu"), Value(1));

  model::SetItemsForMatching();
  wizard->OpenWindow(false, true);
  messages.clear();
  wizard->SearchForMatchedLayout();
  ui::AutoPageinationWindow* w = window();
  ASSERT_NE(w, nullptr);
  QPushButton* ok = w->OKCancelControlSmallMediumOk1()->OKButton();
  EXPECT_EQ(rows(w->LayoutPopupMenu()), QStringList({"Landscape Printing Mode  ✭  ✔", "Portrait Printing Mode "}));
  EXPECT_EQ(w->LayoutPopupMenu()->currentIndex(), 1);
  EXPECT_TRUE(ok->isEnabled());
  EXPECT_TRUE(messages.messages().isEmpty());

  w->LayoutPopupMenu()->setCurrentIndex(0);
  EXPECT_FALSE(ok->isEnabled());
  EXPECT_EQ(messages.messages(),
            QStringList({"• Front & Back Paper Turning method not Matching!\n\nSome of the basic settings are not "
                         "matching for this layout!"}));
  w->OKCancelControlSmallMediumOk1()->CancelButton()->click();
}

// The next steps: each done step turns green, both done close the window;
// the box is stored at once; a locked job keeps the book settings shut.
TEST_F(PaginationWindowTest, NextStepsFollowTheWizardsProgress) {
  ui::WizardInfoWindow* w = ui::WizardInfoWindow::instance();
  const QImage grey = w->LinkCanvas()->backdrop();
  const QImage green = w->Canvas1()->backdrop();
  ASSERT_FALSE(grey.isNull());
  ASSERT_FALSE(green.isNull());
  w->show();

  w->DoNotShowWizardInfoWindowCheckBox()->setChecked(true);
  EXPECT_TRUE(settings::GetLocalSetting(QStringLiteral("DoNotShowWizardInfoWindowCheckBox")).toBool());
  EXPECT_TRUE(w->isVisible());

  // No job file: no link window, the window stays.
  w->LinkButton()->click();
  EXPECT_TRUE(linkWindow.calls.isEmpty());
  EXPECT_TRUE(w->isVisible());

  job->WizardLinksDone = true;
  w->CheckCompleted();
  EXPECT_EQ(w->LinkCanvas()->backdrop(), green);
  EXPECT_EQ(w->SignatureCanvas()->backdrop(), grey);
  EXPECT_TRUE(w->isVisible());

  job->JobOpen = true;
  store->GlobalPreferences->set(QStringLiteral("EditLockCheck"), Value(true));
  messages.clear();
  w->SignatureButton()->click();
  EXPECT_FALSE(mainWindow.called("OpenSignaturesettings()"));
  EXPECT_TRUE(w->isVisible());
  EXPECT_FALSE(messages.messages().isEmpty());

  store->GlobalPreferences->set(QStringLiteral("EditLockCheck"), Value(false));
  job->WizardSignatureDone = true;
  w->SignatureButton()->click();
  EXPECT_TRUE(mainWindow.called("OpenSignaturesettings()"));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(ui::WizardInfoWindow::current(), nullptr) << "both steps done close it";
}

// A book whose sheet does not fit its paper is told so wherever its sizes
// are set: A4 pages on SRA3 fit; letter pages do not, as the book from a PDF
// is trimmed on its margin (its output page is 453.8 mm wide, its paper
// 450 mm), and tabloid pages do not even with their bleed alone.
TEST_F(PaginationWindowTest, ABookFromAPdfIsCheckedAgainstItsPaper) {
  bookFromPdf(pagesOf("A4.pdf", 595, 842));
  ASSERT_TRUE(job->JobOpen);
  EXPECT_EQ(warnings(), 0);
  EXPECT_FALSE(listed());

  bookFromPdf(pagesOf("Letter.pdf", 612, 792));
  ASSERT_TRUE(job->JobOpen);
  EXPECT_EQ(warnings(), 1);
  EXPECT_TRUE(listed());

  bookFromPdf(pagesOf("Tabloid.pdf", 792, 1224));
  ASSERT_TRUE(job->JobOpen);
  EXPECT_EQ(warnings(), 1);
  EXPECT_TRUE(listed());
  const settings::DictionaryRef stored = storedBook();
  ASSERT_TRUE(stored);
  EXPECT_DOUBLE_EQ(stored->value("PageCropWidthField").toDouble(), 792);
  EXPECT_DOUBLE_EQ(stored->value("MediaWidthField").toDouble(), 1275.6);
  EXPECT_TRUE(stored->value("TrimOutputPDFCheck").toBool());
}

// A book from a PDF, its pages linked through the real page links window,
// is said to be ready only when nothing was found wrong with it: not right
// after its sheet was said to be larger than its paper, and not kept from
// being ready by what was wrong with the job before it.
TEST_F(PaginationWindowTest, ABookFromAPdfIsCalledReadyOnlyWhenNothingWasFoundWrong) {
  ui::QtLinkWindowHooks links;
  const struct {
    const char* name;
    double width, height;
    bool fits;
  } cases[] = {{"A4.pdf", 595, 842, true},
               {"Tabloid.pdf", 792, 1224, false},
               {"Letter.pdf", 612, 792, false},
               {"A4.pdf", 595, 842, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    messages.clear();
    // What was found wrong with the job open before is not the new book's.
    if (job->JobOpen)
      job->GapMismatchMessage = QStringLiteral("Front & Back Signature's 'Vertical Gaps' are not matched");
    bookFromPdf(pagesOf(c.name, c.width, c.height));
    ASSERT_TRUE(job->JobOpen);
    EXPECT_TRUE(job->WizardLinksDone);
    const QStringList shown = messages.messages();
    EXPECT_EQ(shown.count(tooLarge()), c.fits ? 0 : 1) << shown.join(" | ").toStdString();
    EXPECT_EQ(shown.count(QStringLiteral("Your Book may be Ready for Printing!")), c.fits ? 1 : 0)
        << shown.join(" | ").toStdString();
  }

  // A4 pages in a file that had to be repaired to be read: the book is
  // made with a note to check its pages, and not called ready.
  messages.clear();
  bookFromPdf(utiltest::writeRepairablePdf(home.filePath(QStringLiteral("Repaired.pdf")),
                                           {{595, 842}, {595, 842}, {595, 842}, {595, 842}}));
  ASSERT_TRUE(job->JobOpen);
  const QStringList shown = messages.messages();
  EXPECT_EQ(shown.count(QStringLiteral("Please check the pages of the new book")), 1)
      << shown.join(" | ").toStdString();
  EXPECT_EQ(shown.count(QStringLiteral("Your Book may be Ready for Printing!")), 0) << shown.join(" | ").toStdString();

  // A4 pages the third of whose contents do not decode: the book is made,
  // and that page named once, with the same note to check it.
  messages.clear();
  const QString broken = home.filePath(QStringLiteral("Broken.pdf"));
  {
    QPDF doc;
    doc.emptyPDF();
    for (int i = 0; i < 4; ++i) mediatest::addPage(doc, 595, 842, "0 g 10 10 50 50 re f");
    QPDFObjectHandle bad = QPDFObjectHandle::newStream(&doc);
    bad.replaceStreamData("never deflated", QPDFObjectHandle::newName("/FlateDecode"), QPDFObjectHandle::newNull());
    QPDFObjectHandle third = doc.getAllPages()[2];
    third.replaceKey("/Contents", bad);
    mediatest::writePdf(doc, broken);
  }
  bookFromPdf(broken);
  ASSERT_TRUE(job->JobOpen);
  ASSERT_EQ(messages.shown.size(), 1u) << messages.messages().join(" | ").toStdString();
  EXPECT_EQ(messages.shown[0].message, QStringLiteral("Please check the pages of the new book"));
  EXPECT_TRUE(messages.shown[0].explanation.startsWith(
      "The contents of page 3 of \"Broken.pdf\" cannot be decoded: the page prints in part or not at all."))
      << messages.shown[0].explanation.toStdString();
}

TEST_F(PaginationWindowTest, TheSheetIsCheckedWhereverItsSizesChange) {
  bookFromPdf(pagesOf("A4.pdf", 595, 842));
  ASSERT_TRUE(job->JobOpen);
  ASSERT_EQ(warnings(), 0);
  const QString tabloid = pagesOf("Tabloid.pdf", 792, 1224);

  // Auto Pagination applied with a smaller paper.
  model::SetItemsForMatching();
  wizard->OpenWindow(false, true);
  wizard->SearchForMatchedLayout();
  ui::AutoPageinationWindow* pagination = window();
  ASSERT_NE(pagination, nullptr);
  QLineEdit* paperWidth = pagination->findChild<QLineEdit*>(QStringLiteral("MediaWidthField"));
  ASSERT_NE(paperWidth, nullptr);
  paperWidth->setText(QStringLiteral("1000 pt"));
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(paperWidth, &out);
  pagination->OKCancelControlSmallMediumOk1()->OKButton()->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_NEAR(book("MediaWidthField").toDouble(), 1000, 0.5);
  EXPECT_EQ(warnings(), 1);
  EXPECT_TRUE(listed());

  // The book settings' OK with the paper back: fits, and the list is clear.
  ui::SignatureSttingsWindow* settingsWindow = ui::SignatureSttingsWindow::instance();
  settingsWindow->show();
  settingsWindow->field("MediaWidthField")->setText(QStringLiteral("1275.6 pt"));
  QApplication::sendEvent(settingsWindow->field("MediaWidthField"), &out);
  settingsWindow->OKCancelControlSmall1()->OKButton()->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(warnings(), 0);
  EXPECT_FALSE(listed());

  // The book settings' "Set From PDF Link " takes the tabloid page; OK warns.
  testsupport::SqliteProbe(store->databases.JobFile)
      .exec(QStringLiteral("INSERT INTO LinkSettings (LinkNumber, Linked, Name, FilePath, PageNumber, Blankpage) "
                           "VALUES (1, '1', 'Tabloid.pdf', ?, 1, 0)"),
            {tabloid});
  settingsWindow = ui::SignatureSttingsWindow::instance();
  settingsWindow->show();
  QPushButton* fromLink = settingsWindow->findChild<QPushButton*>(QStringLiteral("BevelButton1"));
  ASSERT_NE(fromLink, nullptr);
  fromLink->click();
  settingsWindow->OKCancelControlSmall1()->OKButton()->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_DOUBLE_EQ(book("PageCropHeightField").toDouble(), 1224);
  EXPECT_EQ(warnings(), 1);
  EXPECT_TRUE(listed());

  // Commands > Set Page Sizes from PDF Link, on the A4 pages again and
  // then on the tabloid ones.
  testsupport::SqliteProbe(store->databases.JobFile)
      .exec(QStringLiteral("UPDATE LinkSettings SET Name = 'A4.pdf', FilePath = ?"),
            {home.filePath(QStringLiteral("A4.pdf"))});
  EXPECT_TRUE(model::SetPageSizesFromPDFLink());
  EXPECT_EQ(warnings(), 0);
  EXPECT_FALSE(listed());
  testsupport::SqliteProbe(store->databases.JobFile)
      .exec(QStringLiteral("UPDATE LinkSettings SET Name = 'Tabloid.pdf', FilePath = ?"), {tabloid});
  EXPECT_TRUE(model::SetPageSizesFromPDFLink());
  EXPECT_EQ(warnings(), 1);
  EXPECT_TRUE(listed());

  // While it holds the preview keeps it listed; once the paper is large
  // enough, the next preview clears it.
  output::EnginePreviewSource source;
  engine::ImpositionRun side = engine::ImpositionRun::preview();
  source.imposeSide(side, 1, 0, 1);
  EXPECT_TRUE(listed());
  store->SignatureSettings->set(QStringLiteral("MediaWidthField"), Value(1700.0));
  store->SignatureSettings->set(QStringLiteral("MediaHeightField"), Value(1300.0));
  engine::ImpositionRun again = engine::ImpositionRun::preview();
  source.imposeSide(again, 1, 0, 1);
  EXPECT_FALSE(listed());
}
