// Return in every window that ends with the OK/Cancel bar, on one job: over
// Cancel it is Cancel, over a field or OK it is OK, judged by what the
// window leaves in the settings, the job database or its answer. The new
// book window, which wants the first start's stores and no open job, has the
// same table in its own tests.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <qpdf/QPDF.hh>

#include "controls/WidgetInput.h"
#include "controls/containers/OKCancelControl.h"
#include "model/SignatureFixture.h"
#include "output/OutputState.h"
#include "platform/MediaTestSupport.h"
#include "services/LinkImport.h"
#include "services/LinkRecords.h"
#include "services/PageCellSettings.h"
#include "settings/SupportFolders.h"
#include "settings/UserDatabaseSchema.h"
#include "support/FirstStartStores.h"
#include "ui/dialogs/ConvertSpreadstoPagesWindow.h"
#include "ui/dialogs/FoldingGapwindow.h"
#include "ui/dialogs/ImportPDFWindow.h"
#include "ui/dialogs/InCompatibleLinksErrorWindow.h"
#include "ui/dialogs/ItemEditWindow.h"
#include "ui/dialogs/LinkWindow.h"
#include "ui/dialogs/MarkAndBleedWindow.h"
#include "ui/dialogs/NudgeWindow.h"
#include "ui/dialogs/OutputSettingsWindow.h"
#include "ui/dialogs/PagePositioningWindow.h"
#include "ui/dialogs/PaperEditWindow.h"
#include "ui/dialogs/PreferencesWindow.h"
#include "ui/dialogs/QuirebindResetMASWindow.h"
#include "ui/dialogs/ResetWindow.h"
#include "ui/dialogs/SignatureSttingsWindow.h"

using namespace sigtest;

namespace {

// A 2 x 2 two-sided book with its cells and gaps, eight linked pages of a
// PDF beside the job, a paper table and the preferences' stores.
struct BarWindows : JobFixture {
  output::OutputState out;
  QString pdf;
  QString answer;  // what a question window answered, for rows that ask

  // The order matters: the support folders and first start's stores come before the probe opens
  // the user database, the book settings are stored before the signature is rebuilt, whose cells
  // the loop then fills, and the PDF is on disk before its pages are imported. Failures are
  // reported by EXPECT or ADD_FAILURE because gtest's ASSERT macros cannot stand in a constructor.
  BarWindows() {
    EXPECT_TRUE(settings::SetUpSupportFolders());
    EXPECT_TRUE(testsupport::WriteFirstStartStores());
    usePoints(store());
    testsupport::SqliteProbe user(support.folders().UserDatabaseFile);
    EXPECT_TRUE(user.exec(settings::UserTableStatement(QStringLiteral("MediaSettings"))));
    EXPECT_TRUE(user.exec(settings::UserTableStatement(QStringLiteral("MachineSettings"))));
    // One paper, with ID 1, for the row that edits it; its Name is what that row compares.
    user.exec(
        QStringLiteral("INSERT INTO MediaSettings (ID, Name, Shortname, MediaWidth, MediaHeight, "
                       "FavouriteItem, DefaultItem) VALUES (1, 'Sheet', 'SRA2', 2000, 1500, 0, 1)"));
    QDir().mkpath(support.root.filePath(QStringLiteral("Out")));
    out.OutputFolder = support.root.filePath(QStringLiteral("Out"));
    storeSettings(bookControls());
    model::BookSettingsModel m = openedWindow(bookControls());
    EXPECT_TRUE(model::RebuildSignature(m));
    for (const auto& [table, first] : {std::pair{"FrontItemSettings", 1}, std::pair{"BackItemSettings", 5}})
      for (int id = 1; id <= 4; ++id) {
        settings::DictionaryRef d = cell(QString::fromLatin1(table) == "BackItemSettings", id);
        if (!d) {
          ADD_FAILURE() << "no cell " << id;
          continue;
        }
        // Page numbers run on from front to back: front cells 1 to 4 get 1 to 4 and back cells get
        // 5 to 8, so back cell 3 gets 5 + 3 - 1 = 7. The changed dictionary is then written back,
        // encoded, into its own row.
        d->set(QStringLiteral("SymbolicPageNumberPopuprowtag"), Value(first + id - 1));
        probe().exec(QStringLiteral("UPDATE %1 SET DicData = ? WHERE ID = ?").arg(QString::fromLatin1(table)),
                     {settings::EncodeDictionary(d.get()), id});
      }

    QPDF doc;
    doc.emptyPDF();
    for (int i = 0; i < 8; ++i) mediatest::addPage(doc, 595, 842, "0 g 10 10 20 20 re f\n");
    pdf = support.root.filePath(QStringLiteral("pages.pdf"));
    mediatest::writePdf(doc, pdf);
    state->DocumentFile = support.root.filePath(QStringLiteral("Book.tfdd"));
    QList<services::LinkRecord> rows = services::ImportLinkPages(pdf, 1, 8, 3).rows;
    EXPECT_TRUE(services::SaveLinkRecords(rows, services::FileLinkSaveSources(true, true)));
    store().MasterItemSettings = settings::makeDictionary();
    // The test expects no message at all, so whatever the set-up may have caused is dropped.
    support.messages.clear();
  }

  settings::Value book(const char* key) { return store().SignatureSettings->value(QString::fromLatin1(key)); }
  // The values are joined in the order the probe gives them, so a changed order shows as well as a
  // changed value. The local out hides the fixture's output state here.
  QString column(const char* table, const char* name) {
    QStringList out;
    for (const QVariant& v : probe().values(QString::fromLatin1(table), QString::fromLatin1(name))) out << v.toString();
    return out.join(',');
  }
};

// Types a number other than the one a length or number field shows.
void retype(QLineEdit* field) {
  // 12.5 becomes 13.5, while 45 or a reading that is not finite becomes 3. The result differs from
  // the number shown in either case, since 3 is used only from 40 upwards or where there is no
  // number.
  const double shown = settings::leadingNumber(field->text());
  field->setText(QString::number(std::isfinite(shown) && shown < 40 ? shown + 1 : 3));
}

// The window that opened modally, found the moment it shows.
template <typename W>
void onModal(std::function<void(W&)> act) {
  // A zero timer waits for an event loop, and the next one to run is the modal window's. So
  // onModal is called first and the opening call second; the other way round, the opening call
  // would block with nothing set to close the window.
  QTimer::singleShot(0, [act] {
    auto* w = qobject_cast<W*>(QApplication::activeModalWidget());
    ASSERT_NE(w, nullptr) << W::staticMetaObject.className();
    act(*w);
    // A Return that left the window open would hang the test.
    if (w->isVisible()) {
      ADD_FAILURE() << "still open: " << W::staticMetaObject.className();
      w->template findChild<controls::OKCancelControl*>()->cancelButton()->click();
    }
  });
}

// Shows a window made here without waiting, as the tests of each window do.
template <typename W>
void shown(W* w, const std::function<void(QDialog&)>& act) {
  // A window may delete itself when it closes. The QPointer is then null, which skips the check
  // and makes the final delete do nothing.
  QPointer<W> guard(w);
  w->show();
  act(*w);
  if (guard && guard->isVisible()) ADD_FAILURE() << "still open: " << W::staticMetaObject.className();
  delete guard.data();
}

// Brings forward the tab page a control stands on, as the user would before
// tabbing to it.
void bringForward(QWidget* control) {
  // The outer loop takes the control and its ancestors in turn as a possible tab page, the inner
  // one looks for a tab widget above it that knows it as one. The direct parent alone would not
  // do, as QTabWidget keeps its pages in an inner stacked widget. Going on to the top also handles
  // tabs within tabs, and without a tab widget nothing changes.
  for (QWidget* page = control; page; page = page->parentWidget())
    for (QWidget* up = page->parentWidget(); up; up = up->parentWidget())
      if (auto* tabs = qobject_cast<QTabWidget*>(up); tabs && tabs->indexOf(page) >= 0) tabs->setCurrentWidget(page);
}

using Act = std::function<void(QDialog&)>;

// In each round the test calls stored, then run, which passes the open window to a callback where
// change and the key press happen, and then stored again. The functions are given the fixture
// rather than capturing it, and run must not come back while the window is open.
struct Row {
  const char* window;
  // Opens the window as the program does (or shows it), runs the act on it
  // and comes back once it is closed.
  std::function<void(BarWindows&, const Act&)> run;
  // Changes a value the window would store on OK.
  std::function<void(BarWindows&, QDialog&)> change;
  // A field whose Return means OK; none in a window of buttons only.
  std::function<QWidget*(QDialog&)> field;
  // What the window left stored, read after it closed.
  std::function<QString(BarWindows&)> stored;
};

template <typename W>
W& as(QDialog& d) {
  // Unchecked, so W has to be the class that the same row's run opens.
  return static_cast<W&>(d);
}

}  // namespace

TEST_F(BarWindows, ReturnOverCancelIsCancelAndElsewhereOK) {
  // The rows share one job, and an OK round leaves its value stored for the next. A change
  // therefore has to differ from whatever is stored by then, not just from the first value, for
  // example by counting up or toggling. Rows whose window leaves nothing in the stores report
  // through answer, which is cleared before each round.
  const Row rows[] = {
      {"Book Settings",
       [](BarWindows&, const Act& act) {
         onModal<ui::SignatureSttingsWindow>([act](ui::SignatureSttingsWindow& w) { act(w); });
         ui::OpenSignaturesettings(nullptr);
       },
       [](BarWindows&, QDialog& d) { retype(as<ui::SignatureSttingsWindow>(d).field("PageBleedField")); },
       [](QDialog& d) -> QWidget* { return as<ui::SignatureSttingsWindow>(d).field("PageBleedField"); },
       [](BarWindows& f) { return f.book("PageBleedField").toText(); }},

      {"Page Properties",
       [](BarWindows& f, const Act& act) {
         onModal<ui::ItemEditWindow>([act](ui::ItemEditWindow& w) { act(w); });
         f.state->ItemSelected = true;
         f.state->SelectedItemIndex = 1;
         ui::EditSelectedPageCell(0);
       },
       [](BarWindows&, QDialog& d) {
         QComboBox* side = as<ui::ItemEditWindow>(d).PageBindingSidePopup();
         // From any other entry it goes to 3, and from 3 to 2, so both OK rounds change the stored
         // side.
         side->setCurrentIndex(side->currentIndex() == 3 ? 2 : 3);
       },
       // The editable page number pop-up: Return there takes its number too.
       [](QDialog& d) -> QWidget* { return as<ui::ItemEditWindow>(d).SymbolicPageNumberPopup(); },
       [](BarWindows& f) {
         settings::DictionaryRef cell = f.cell(false, 2);
         return cell ? cell->value(QStringLiteral("PageBindingSidePopup")).toText() : QStringLiteral("?");
       }},

      {"Marks and Bleed", [](BarWindows&, const Act& act) { shown(new ui::MarkAndBleedWindow, act); },
       [](BarWindows&, QDialog& d) {
         auto& w = as<ui::MarkAndBleedWindow>(d);
         w.FineTuneCheckBox1()->click();
         w.FineTuneCheckBox()->click();
         // The click turns the folds over from their stored state, so the second OK round undoes
         // the first and still counts as a change.
         w.FoldAllCheckBox()->click();
       },
       [](QDialog& d) -> QWidget* { return d.findChild<QLineEdit*>(QStringLiteral("PageBleedAdjustmentField1")); },
       [](BarWindows& f) {
         QStringList marks;
         for (int e = 0; e < 4; ++e)
           marks << f.store().MasterItemSettings->value(QStringLiteral("FoldingMarkCheck%1").arg(e)).toText();
         return marks.join(',');
       }},

      {"Output settings",
       [](BarWindows& f, const Act& act) {
         // The window writes its answer into this same state, so the range and flag left by the
         // last round are reset before each opening.
         f.out.FirstSignature = 1;
         f.out.LastSignature = 2;  // one form, two sides
         f.out.OutputCancelled = false;
         shown(new ui::OutputSettingsWindow(f.out), act);
         // A run asked from the range typed; Cancel asks for none.
         if (!f.out.OutputCancelled && f.out.FirstSignature)
           f.answer = QStringLiteral("%1-%2").arg(f.out.FirstSignature).arg(f.out.LastSignature);
       },
       [](BarWindows&, QDialog& d) { as<ui::OutputSettingsWindow>(d).FromComboBox()->setEditText("2"); },
       // The other editable pop-up: Return takes its number along.
       [](QDialog& d) -> QWidget* { return as<ui::OutputSettingsWindow>(d).ToComboBox(); },
       [](BarWindows& f) { return f.answer; }},

      {"Page links",
       [](BarWindows&, const Act& act) {
         auto* w = new ui::LinkWindow;
         w->Event_Open();
         shown(w, act);
       },
       // The first row moves down: OK writes the new order.
       [](BarWindows&, QDialog& d) { as<ui::LinkWindow>(d).MoveSelected(1); },
       [](QDialog& d) -> QWidget* { return as<ui::LinkWindow>(d).LinkListbox(); },
       [](BarWindows& f) { return f.column("LinkSettings", "PageNumber"); }},

      {"Import PDF page range",
       [](BarWindows& f, const Act& act) {
         auto* w = new ui::ImportPDFWindow;
         w->prepare(f.pdf, 8);
         shown(w, [&f, act](QDialog& d) {
           act(d);
           // choice() is read inside the callback, after act, because shown deletes the window
           // before it returns. It is empty after Cancel, which leaves answer as it was.
           const auto& choice = as<ui::ImportPDFWindow>(d).choice();
           if (choice) f.answer = QStringLiteral("%1-%2").arg(choice->InsertStart).arg(choice->InsertEnd);
         });
       },
       [](BarWindows&, QDialog& d) { as<ui::ImportPDFWindow>(d).FromTextField()->setText("3"); },
       [](QDialog& d) -> QWidget* { return as<ui::ImportPDFWindow>(d).ToTextField(); },
       [](BarWindows& f) { return f.answer; }},

      {"Page positioning",
       [](BarWindows& f, const Act& act) {
         auto* w = new ui::PagePositioningWindow(QPointF(0, 0));
         shown(w, [&f, act](QDialog& d) {
           act(d);
           // This result() is the window's own, an optional shift, and hides QDialog::result().
           // The test's d.result(), called through a QDialog&, still gives the dialog code.
           if (const auto& shift = as<ui::PagePositioningWindow>(d).result())
             f.answer = QStringLiteral("%1 %2").arg(shift->x()).arg(shift->y());
         });
       },
       [](BarWindows&, QDialog& d) { as<ui::PagePositioningWindow>(d).xLength().SetBaseValue(4.5); },
       [](QDialog& d) -> QWidget* { return as<ui::PagePositioningWindow>(d).PageShiftAdjustmentFieldY(); },
       [](BarWindows& f) { return f.answer; }},

      {"Move current page",
       [](BarWindows& f, const Act& act) {
         f.state->ItemSelected = true;
         f.state->SelectedItemIndex = 1;
         // OK adds its amount to the link's stored shift, so 2.5 entered in both OK rounds gives a
         // new value each time.
         f.state->SelectedPageLinkID = 2;
         shown(new ui::NudgeWindow, act);
       },
       [](BarWindows&, QDialog& d) { as<ui::NudgeWindow>(d).xLength().SetBaseValue(2.5); },
       [](QDialog& d) -> QWidget* { return as<ui::NudgeWindow>(d).PageShiftAdjustmentFieldY(); },
       [](BarWindows& f) { return f.column("LinkSettings", "PageShiftX"); }},

      {"Folding gap",
       [](BarWindows&, const Act& act) {
         onModal<ui::FoldingGapwindow>([act](ui::FoldingGapwindow& w) { act(w); });
         ui::EditFoldingGap(1, 1, 0, nullptr);
       },
       [](BarWindows&, QDialog& d) { retype(as<ui::FoldingGapwindow>(d).FoldingGapwindowTextfield()); },
       [](QDialog& d) -> QWidget* { return as<ui::FoldingGapwindow>(d).FoldingGapwindowTextfield(); },
       [](BarWindows& f) { return f.foldings(QStringLiteral("FoldingSettingsVertical")); }},

      {"Spreads to pages", [](BarWindows&, const Act& act) { shown(new ui::ConvertSpreadstoPagesWindow, act); },
       [](BarWindows&, QDialog& d) { as<ui::ConvertSpreadstoPagesWindow>(d).HasCoverPageCheckBox()->click(); },
       [](QDialog& d) -> QWidget* { return as<ui::ConvertSpreadstoPagesWindow>(d).PageOrderPopupMenu(); },
       [](BarWindows& f) {
         // Takes the book's crop width and the links' shifts together, so that a change in either
         // one counts.
         return f.book("PageCropWidthField").toText() + ' ' + f.column("LinkSettings", "PageShiftX");
       }},

      {"Incomplete forms question",
       [](BarWindows& f, const Act& act) {
         shown(new ui::InCompatibleLinksErrorWindow, [&f, act](QDialog& d) {
           act(d);
           if (d.result() == QDialog::Accepted) f.answer = QStringLiteral("go on");
         });
       },
       [](BarWindows&, QDialog&) {}, nullptr, [](BarWindows& f) { return f.answer; }},

      {"Reset question",
       [](BarWindows& f, const Act& act) {
         // The window writes into the object it was given, so that object has to outlive it; the
         // pointer held by run and by the callback sees to that.
         auto answers = std::make_shared<ui::ResetAnswers>();
         shown(new ui::ResetWindow(*answers), [&f, act, answers](QDialog& d) {
           act(d);
           if (answers->ResetConfirmed)
             f.answer = answers->PreservePageNumbers ? QStringLiteral("reset, keep") : QStringLiteral("reset");
         });
       },
       [](BarWindows&, QDialog& d) { as<ui::ResetWindow>(d).CheckBox1()->click(); },
       [](QDialog& d) -> QWidget* { return as<ui::ResetWindow>(d).CheckBox1(); },
       [](BarWindows& f) { return f.answer; }},

      {"Reset settings",
       [](BarWindows& f, const Act& act) {
         shown(new ui::QuirebindResetMASWindow, [&f, act](QDialog& d) {
           act(d);
           if (d.result() == QDialog::Accepted) {
             const base::ResetChoice choice = as<ui::QuirebindResetMASWindow>(d).choice();
             f.answer = QStringLiteral("%1 %2").arg(choice.localDatabase).arg(choice.userDatabase);
           }
         });
       },
       [](BarWindows&, QDialog& d) { as<ui::QuirebindResetMASWindow>(d).CheckBox2()->click(); },
       [](QDialog& d) -> QWidget* { return as<ui::QuirebindResetMASWindow>(d).CheckBox2(); },
       [](BarWindows& f) { return f.answer; }},

      {"Preferences", [](BarWindows&, const Act& act) { shown(new ui::PreferencesWindow, act); },
       [](BarWindows&, QDialog& d) { retype(as<ui::PreferencesWindow>(d).field("PageNudgeField")); },
       [](QDialog& d) -> QWidget* { return as<ui::PreferencesWindow>(d).field("PageNudgeField"); },
       [](BarWindows& f) { return f.store().GlobalPreferences->value(QStringLiteral("PageNudgeField")).toText(); }},

      {"Paper edit",
       [](BarWindows&, const Act& act) {
         auto* w = new ui::PaperEditWindow;
         w->EditPaper = true;
         w->PaperID = 1;
         EXPECT_TRUE(w->LoadPaper(1));
         shown(w, act);
       },
       [](BarWindows&, QDialog& d) {
         QLineEdit* name = as<ui::PaperEditWindow>(d).NameField();
         // Appending makes a new name in each OK round: "Sheet B", then "Sheet B B".
         name->setText(name->text() + QStringLiteral(" B"));
       },
       [](QDialog& d) -> QWidget* { return as<ui::PaperEditWindow>(d).ShortNameField(); },
       [](BarWindows& f) {
         return testsupport::SqliteProbe(f.support.folders().UserDatabaseFile)
             .values(QStringLiteral("MediaSettings"), QStringLiteral("Name"))
             .value(0)
             .toString();
       }},
  };

  enum Focus { OnCancel, OnField, OnOK };
  for (const Row& row : rows) {
    for (const Focus focus : {OnCancel, OnField, OnOK}) {
      // A row whose field is nullptr has an empty std::function, which tests as false; it gets two
      // rounds instead of three.
      if (focus == OnField && !row.field) continue;
      const char* where = focus == OnCancel ? "Cancel" : focus == OnField ? "a field" : "OK";
      SCOPED_TRACE(std::string(row.window) + ", Return over " + where);
      // For the rows that ask, this empty answer is also the value before: Cancel must leave it
      // empty and OK must fill it.
      answer.clear();
      const QString before = row.stored(*this);
      bool acted = false;
      // Neither Rejected (0) nor Accepted (1), so a callback that stops early cannot pass for a
      // result.
      int result = -1;
      bool closed = false;
      row.run(*this, [&](QDialog& d) {
        acted = true;
        auto* bar = d.findChild<controls::OKCancelControl*>();
        // A failing ASSERT in here leaves only the callback, not the test; the window is then
        // still open, which onModal or shown reports.
        ASSERT_NE(bar, nullptr);
        row.change(*this, d);
        QWidget* target = focus == OnCancel ? static_cast<QWidget*>(bar->cancelButton())
                          : focus == OnOK   ? static_cast<QWidget*>(bar->defaultButton())
                                            : row.field(d);
        bringForward(target);
        // Come from elsewhere, as Tab does: a field then shows its text
        // selected.
        if (focus == OnField) ASSERT_TRUE(controls::testing::focusOn(bar->cancelButton()));
        ASSERT_TRUE(controls::testing::focusOn(target));
        ASSERT_EQ(QApplication::focusWidget(), target);
        controls::testing::key(target, Qt::Key_Return);
        // Read at once, while the window still exists; run may have deleted it by the time it
        // returns.
        closed = !d.isVisible();
        result = d.result();
      });
      EXPECT_TRUE(acted);
      EXPECT_TRUE(closed);
      EXPECT_EQ(result, focus == OnCancel ? QDialog::Rejected : QDialog::Accepted);
      const QString after = row.stored(*this);
      // The equality after Cancel means something because the other rounds make the same change
      // and must see the stored text differ.
      if (focus == OnCancel)
        EXPECT_EQ(after.toStdString(), before.toStdString());
      else
        EXPECT_NE(after.toStdString(), before.toStdString());
      EXPECT_EQ(support.messages.messages(), QStringList());
      support.messages.clear();
      // A window closed with deleteLater() waits for an event loop that this test does not enter
      // at its own level; sending the deletions now keeps such a window from living on into the
      // next round.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
}
