#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <memory>
#include <qpdf/QPDF.hh>

#include "base/FileDialogs.h"
#include "base/JobState.h"
#include "base/JobWindows.h"
#include "controls/WidgetInput.h"
#include "output/OutputState.h"
#include "output/PreviewSource.h"
#include "platform/MediaTestSupport.h"
#include "services/LinkImport.h"
#include "support/OpenLinkJob.h"
#include "ui/ProgressWindow.h"
#include "ui/WindowKeys.h"
#include "ui/dialogs/AboutWindow.h"
#include "ui/dialogs/AutoPageinationWindow.h"
#include "ui/dialogs/CombinePDFWindow.h"
#include "ui/dialogs/ConvertSpreadstoPagesWindow.h"
#include "ui/dialogs/CreepSetupWindow.h"
#include "ui/dialogs/DownprogWindow.h"
#include "ui/dialogs/FoldingGapwindow.h"
#include "ui/dialogs/ImagetoPDFWindow.h"
#include "ui/dialogs/ImportPDFWindow.h"
#include "ui/dialogs/InCompatibleLinksErrorWindow.h"
#include "ui/dialogs/InsertPDFWindow.h"
#include "ui/dialogs/ItemEditWindow.h"
#include "ui/dialogs/LinkStatusWindow.h"
#include "ui/dialogs/LinkWindow.h"
#include "ui/dialogs/MarkAndBleedWindow.h"
#include "ui/dialogs/NoteWindow.h"
#include "ui/dialogs/NudgeWindow.h"
#include "ui/dialogs/OutputSettingsWindow.h"
#include "ui/dialogs/PDFtoImageWindow.h"
#include "ui/dialogs/PagePositioningWindow.h"
#include "ui/dialogs/PaperEditWindow.h"
#include "ui/dialogs/PaperWindow.h"
#include "ui/dialogs/PreferencesWindow.h"
#include "ui/dialogs/QuirebindResetMASWindow.h"
#include "ui/dialogs/ResetWindow.h"
#include "ui/dialogs/RotatePDFWindow.h"
#include "ui/dialogs/SignatureSttingsWindow.h"
#include "ui/dialogs/SplitPDFWindow.h"
#include "ui/dialogs/StartupDialogs.h"
#include "ui/dialogs/StartupScreenWindow.h"
#include "ui/dialogs/TemplateWindow.h"
#include "ui/dialogs/UnitSelectionWindowMAS.h"
#include "ui/dialogs/VersionUpdateWindow.h"
#include "ui/dialogs/WizardInfoWindow.h"
#include "ui/main/MainWindow.h"

namespace {

// The control a focused widget belongs to: a spin box for its field.
QWidget* controlOf(QWidget* w) {
  while (QWidget* p = w->parentWidget()) {
    QWidget* proxy = p->focusProxy();
    while (proxy && proxy->focusProxy()) proxy = proxy->focusProxy();
    if (p->isWindow() || proxy != w) break;
    w = p;
  }
  return w;
}

QRect placeIn(const QWidget* w, const QWidget* window) { return QRect(w->mapTo(window, QPoint()), w->size()); }

// Where a control or a group of the walk stands: a group that places its
// controls by hand (no layout) is read where those controls stand.
QRect placeOf(QWidget* w, const QWidget* window, const QList<QWidget*>& controls) {
  if (w->layout() || !w->findChildren<QWidget*>().size() || controls.contains(w)) return placeIn(w, window);
  QRect stand;
  for (QWidget* c : controls)
    if (w->isAncestorOf(c)) stand |= placeIn(c, window);
  return stand.isNull() ? placeIn(w, window) : stand;
}

// Whether `b` stands after `a` as one reads: not above it, and not left of
// it in the same row.
bool readsAfter(const QRect& a, const QRect& b) {
  if (b.bottom() < a.top()) return false;
  const auto within = [](int y, const QRect& r) { return y >= r.top() && y <= r.bottom(); };
  const bool sameRow = within(b.center().y(), a) && within(a.center().y(), b);
  return !sameRow || b.left() >= a.left();
}

// The containers a control stands in, innermost first, below the window.
QList<QWidget*> groupsOf(QWidget* control) {
  QList<QWidget*> groups;
  for (QWidget* p = control->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) groups << p;
  return groups;
}

// Why the walk is not in reading order from its first control, or empty:
// each group's controls come together, and at every level, of two controls
// the later stands after the earlier, or the group it stands in after the
// earlier's.
QString layoutFault(const QList<QWidget*>& walk, const QWidget* window) {
  QList<QWidget*> controls;
  QList<QList<QWidget*>> groups;
  for (QWidget* w : walk) {
    controls << controlOf(w);
    groups << groupsOf(controls.back());
  }
  QHash<QWidget*, QList<int>> members;
  for (int i = 0; i < controls.size(); ++i)
    for (QWidget* g : groups[i]) members[g] << i;
  for (auto it = members.cbegin(); it != members.cend(); ++it)
    if (it->back() - it->front() + 1 != it->size())
      return QStringLiteral("the group %1 is left and come back to").arg(it.key()->metaObject()->className());
  for (int i = 0; i < controls.size(); ++i) {
    for (int j = i + 1; j < controls.size(); ++j) {
      // What each stands in within their innermost common group (the
      // window, if none).
      const QList<QWidget*> gi = QList<QWidget*>{controls[i]} + groups[i];
      const QList<QWidget*> gj = QList<QWidget*>{controls[j]} + groups[j];
      QWidget* a = gi.back();
      QWidget* b = gj.back();
      for (int k = 1; k < gi.size(); ++k)
        if (const qsizetype at = gj.indexOf(gi[k]); at > 0) {
          a = gi[k - 1];
          b = gj[at - 1];
          break;
        }
      if (!readsAfter(placeOf(a, window, controls), placeOf(b, window, controls)))
        return QStringLiteral("%1 comes after %2")
            .arg(controls::testing::namesOf({walk[j]}).front(), controls::testing::namesOf({walk[i]}).front());
    }
  }
  return {};
}

bool openActive(QWidget& window) {
  window.show();
  window.raise();
  window.activateWindow();
  QElapsedTimer waited;
  waited.start();
  while (QApplication::activeWindow() != &window && waited.elapsed() < 5000) QApplication::processEvents();
  QApplication::processEvents();
  return QApplication::activeWindow() == &window;
}

// Tab from the control that has the focus round to it again. A control that
// spends Tab on itself for a while (the preview steps through its pages)
// counts once. Empty, with `fault` set, when the focus leaves the window or
// stops moving.
QList<QWidget*> walkRound(QWidget* window, QString& fault) {
  QList<QWidget*> reached;
  QWidget* start = QApplication::focusWidget();
  QWidget* at = start;
  for (int steps = 0; steps < 400; ++steps) {
    reached << at;
    QWidget* next = at;
    for (int held = 0; held < 100 && next == at; ++held) {
      controls::testing::key(at, Qt::Key_Tab);
      next = QApplication::focusWidget();
    }
    if (!next || next->window() != window) {
      fault = QStringLiteral("the focus left the window after %1").arg(controls::testing::namesOf({at}).front());
      return {};
    }
    if (next == at) {
      fault = QStringLiteral("Tab stays on %1").arg(controls::testing::namesOf({at}).front());
      return {};
    }
    if (next == start) return reached;
    at = next;
  }
  fault = QStringLiteral("Tab never came round");
  return {};
}

struct WindowCase {
  const char* name;
  std::function<std::unique_ptr<QWidget>()> make;
  // Object names in the order Tab reaches them, where the layout alone does
  // not decide it (empty: reading order).
  QStringList order = {};
};

template <typename W>
std::unique_ptr<QWidget> make() {
  return std::make_unique<W>();
}

// An open job whose links are two pages of a PDF, so the windows that list
// or check links have rows.
struct BlankPreview : output::PreviewSource {
  bool imposeSide(engine::ImpositionRun& run, int, int, int) override {
    run.Result.picture = QImage(300, 200, QImage::Format_ARGB32_Premultiplied);
    run.Result.picture.fill(Qt::white);
    return true;
  }
};

struct TabOrderTest : ::testing::Test, testsupport::OpenLinkJob {
  BlankPreview preview;
  output::ScopedOutputState outputState;
  base::MainWindowHooks* previousMainWindow = base::JobWindows::installed().mainWindow;
  TabOrderTest() : OpenLinkJob(true) {
    QPDF doc;
    doc.emptyPDF();
    for (int i = 0; i < 2; ++i) mediatest::addPage(doc, 200, 300, "0 g 10 10 20 20 re f\n");
    mediatest::writePdf(doc, jobs.filePath("a.pdf"));
    QList<services::LinkRecord> rows = services::ImportLinkPages(jobs.filePath("a.pdf"), 1, 2, 3).rows;
    EXPECT_TRUE(services::SaveLinkRecords(rows, services::FileLinkSaveSources(true, true)));
    support.messages.clear();
  }
  ~TabOrderTest() override { base::JobWindows::installed().mainWindow = previousMainWindow; }
  // The main window showing the job, a two-sided book of one form.
  std::unique_ptr<QWidget> mainWindow() {
    auto w = std::make_unique<ui::MainWindow>();
    w->setPreviewSource(&preview);
    w->resize(975, 694);
    for (const char* key : {"HorizontalRepeatField", "VerticalRepeatField"})
      support.s().SignatureSettings->set(key, settings::Value(1));
    support.s().SignatureSettings->set("SignaturePerFormPopup", settings::Value(1));
    job->CurrentJobName = "Book.tfdd";
    w->DisplayJob(true);
    return w;
  }
};

}  // namespace

// Every window, as a user meets it: Tab goes round its enabled, shown
// controls, each once, reaching every control a click can press, in reading order (top to bottom, left to right, group
// by group), and never out of the window or onto a hidden control. (The
// dictionary viewer is not among them: it closes as soon as it opens.)
TEST_F(TabOrderTest, TabReachesEveryControlOfEveryWindowOnceInLayoutOrder) {
  ui::InstallTabChainByLayout();
  ui::ResetAnswers answers;
  const WindowCase cases[] = {
      {"Main window", [this] { return mainWindow(); }},
      {"About", make<ui::AboutWindow>},
      {"Version update", [] { return std::make_unique<ui::VersionUpdateWindow>(QUrl("https://127.0.0.1:9/v.txt")); }},
      {"Download progress", make<ui::DownprogWindow>},
      {"Unit selection", make<ui::UnitSelectionWindow>},
      {"Unit selection, first run", make<ui::UnitSelectionWindowMAS>},
      {"Start-up progress", make<ui::ProgressBarWindowPlain>},
      {"Splash", make<ui::StartupScreenWindow>},
      {"Credits", make<ui::CreditsWindow>},
      {"Progress", [this] { return std::make_unique<ui::ProgressWindow>(progress.service()); }},
      {"Start window", make<ui::TemplateWindow>},
      {"Note", make<ui::NoteWindow>},
      {"Preferences", make<ui::PreferencesWindow>},
      {"Paper", make<ui::PaperWindow>},
      {"Paper edit", make<ui::PaperEditWindow>},
      {"Marks and bleed", make<ui::MarkAndBleedWindow>},
      {"Page properties", make<ui::ItemEditWindow>},
      // The turn button stands beside both size fields, between their rows:
      // it comes with the width, before the height.
      {"Book settings",
       [] { return std::unique_ptr<QWidget>(ui::SignatureSttingsWindow::instance()); },
       {"qt_tabwidget_tabbar", "PaperSizePopupMenu1", "BevelButton1", "PageCropWidthField", "Rotationbutton",
        "PageCropHeightField", "PageBleedField", "PageScaleHorizontalField", "PageScaleVerticalField",
        "PageOrderPopupMenu", "CancelButton", "OKButton"}},
      {"New book", [] { return std::unique_ptr<QWidget>(ui::AutoPageinationWindow::instance()); }},
      {"New book information", [] { return std::unique_ptr<QWidget>(ui::WizardInfoWindow::instance()); }},
      {"Creep", make<ui::CreepSetupWindow>},
      {"Folding gap", make<ui::FoldingGapwindow>},
      {"Convert spreads", make<ui::ConvertSpreadstoPagesWindow>},
      {"Reset question", [&answers] { return std::make_unique<ui::ResetWindow>(answers); }},
      {"Reset", make<ui::QuirebindResetMASWindow>},
      {"Incompatible links", make<ui::InCompatibleLinksErrorWindow>},
      // The options at the right stand beside the list, so they come with
      // it, before the row of buttons below it.
      {"Page links",
       make<ui::LinkWindow>,
       {"LinkListbox", "QCheckBox", "QCheckBox", "AutoFormBreakupCheck", "controls::CanvasButtonClass",
        "controls::CanvasButtonClass", "controls::CanvasButtonClass", "controls::CanvasButtonClass", "AllonCheckBox",
        "controls::CanvasButtonClass", "CancelButton", "OKButton"}},
      {"Link status", make<ui::LinkStatusWindow>},
      {"Import PDF", make<ui::ImportPDFWindow>},
      {"Insert PDF", make<ui::InsertPDFWindow>},
      {"Nudge", make<ui::NudgeWindow>},
      {"Page positioning", [] { return std::make_unique<ui::PagePositioningWindow>(QPointF(0, 0)); }},
      {"Output settings", [] { return std::make_unique<ui::OutputSettingsWindow>(output::OutputState::current()); }},
      {"Rotate PDF", make<ui::RotatePDFWindow>},
      {"PDF to image", make<ui::PDFtoImageWindow>},
      {"Image to PDF", make<ui::ImagetoPDFWindow>},
      {"Split PDF", make<ui::SplitPDFWindow>},
      {"Combine PDF", make<ui::CombinePDFWindow>},
  };
  for (const WindowCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<QWidget> window = c.make();
    ASSERT_TRUE(openActive(*window));
    // A window with tabs: each tab in turn, reached from the tab bar.
    auto* tabs = window->findChild<QTabWidget*>();
    const int pages = tabs ? tabs->count() : 1;
    for (int page = 0; page < pages; ++page) {
      SCOPED_TRACE(page);
      if (page > 0) {
        tabs->setCurrentIndex(page);
        ASSERT_TRUE(controls::testing::focusOn(tabs->tabBar()));
      }
      const QList<QWidget*> reachable = controls::testing::tabReachable(window.get());
      QWidget* focus = QApplication::focusWidget();
      if (!reachable.isEmpty() && (!focus || !reachable.contains(focus)))
        ASSERT_TRUE(controls::testing::focusOn(reachable.front()));
      QString fault;
      const QList<QWidget*> walk = reachable.size() < 2 ? reachable : walkRound(window.get(), fault);
      const std::string names = controls::testing::namesOf(walk).join(' ').toStdString();
      EXPECT_TRUE(fault.isEmpty()) << fault.toStdString();
      for (QWidget* w : walk)
        EXPECT_TRUE(reachable.contains(w)) << controls::testing::namesOf({w}).join("").toStdString();
      EXPECT_EQ(walk.size(), reachable.size()) << names;
      // Nothing a click can press is out of the keyboard's reach.
      EXPECT_EQ(controls::testing::namesOf(controls::testing::mouseOnly(window.get())).join(' ').toStdString(), "");
      if (page == 0 && !c.order.isEmpty()) {
        QStringList seen = controls::testing::namesOf(walk);
        const qsizetype first = seen.indexOf(c.order.front());
        seen = seen.mid(first) + seen.mid(0, first);
        EXPECT_EQ(seen.join(' ').toStdString(), c.order.join(' ').toStdString());
      } else if (!walk.isEmpty()) {
        // Some control is the first as one reads; from it the walk is in
        // order.
        QString why;
        bool inOrder = false;
        for (qsizetype r = 0; r < walk.size() && !inOrder; ++r) {
          const QString f = layoutFault(walk.mid(r) + walk.mid(0, r), window.get());
          if (r == 0) why = f;
          inOrder = f.isEmpty();
        }
        EXPECT_TRUE(inOrder) << why.toStdString() << ": " << names;
      }
    }
    window->hide();
    window.reset();
    QApplication::processEvents();
  }
}

// With a file chosen, the page under the preview is picked before the button
// below it: Tab goes from the page-number field and its arrows on to the
// select button, then to the run's own button.
TEST_F(TabOrderTest, ThePageUnderThePreviewComesBeforeTheButtonsBelowIt) {
  ui::InstallTabChainByLayout();
  base::FakeFileDialogs dialogs;
  const QString file = jobs.filePath("a.pdf");
  const WindowCase cases[] = {{"Rotate PDF", make<ui::RotatePDFWindow>},
                              {"PDF to image", make<ui::PDFtoImageWindow>},
                              {"Split PDF", make<ui::SplitPDFWindow>}};
  for (const WindowCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<QWidget> window = c.make();
    ASSERT_TRUE(openActive(*window));
    QPushButton* select = nullptr;
    for (auto* b : window->findChildren<QPushButton*>())
      if (b->text().startsWith(QStringLiteral("Select PDF File"))) select = b;
    ASSERT_TRUE(select);
    dialogs.answer(file);
    select->click();
    auto* field = window->findChild<QLineEdit*>(QStringLiteral("CentreTextField"));
    ASSERT_TRUE(field && field->isEnabled());
    const QStringList walk = controls::testing::namesOf(controls::testing::tabWalkFrom(field));
    const qsizetype at =
        walk.indexOf(select->objectName().isEmpty() ? QStringLiteral("QPushButton") : select->objectName());
    ASSERT_GT(at, 0) << walk.join(' ').toStdString();
    // Between the field and the select button only the page arrows.
    for (qsizetype i = 1; i < at; ++i)
      EXPECT_EQ(walk[i], "controls::CanvasButtonClass") << walk.join(' ').toStdString();
    window->hide();
  }
}

// The status light, the paper-turning icon and the close icon are reached by
// Tab, after the preview, and Space or Return presses each as a click does.
TEST_F(TabOrderTest, TheMainWindowsIconsAreReachedAndPressedFromTheKeyboard) {
  ui::InstallTabChainByLayout();
  std::unique_ptr<QWidget> window = mainWindow();
  auto* main = static_cast<ui::MainWindow*>(window.get());
  ASSERT_TRUE(openActive(*window));
  QWidget* light = main->control(QStringLiteral("ErrorSignalCanvas"));
  QWidget* turning = main->control(QStringLiteral("WorkAndTurnCanvas"));
  QWidget* closing = main->control(QStringLiteral("ClosingButton"));
  const QList<QWidget*> walk = controls::testing::tabWalkFrom(closing);
  const std::string names = controls::testing::namesOf(walk).join(' ').toStdString();
  for (QWidget* icon : {light, turning}) EXPECT_TRUE(walk.contains(icon)) << names;
  EXPECT_LT(walk.indexOf(light), walk.indexOf(turning)) << names;

  // Return on the light tells what is wrong with the layout, or that nothing is.
  support.messages.clear();
  ASSERT_TRUE(controls::testing::focusOn(light));
  controls::testing::key(light, Qt::Key_Return);
  EXPECT_EQ(support.messages.shown.size(), 1);

  // Space on the paper-turning icon opens its menu under the icon.
  ASSERT_TRUE(controls::testing::focusOn(turning));
  QString firstItem;
  QTimer::singleShot(0, [&] {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      firstItem = menu->actions().value(0) ? menu->actions().value(0)->text() : QString();
      menu->close();
    }
  });
  controls::testing::key(turning, Qt::Key_Space);
  EXPECT_EQ(firstItem, "Work && Turn");

  // Space on the close icon closes the job, once told not to save it.
  support.messages.buttonsAnswer = 2;
  ASSERT_TRUE(controls::testing::focusOn(closing));
  controls::testing::key(closing, Qt::Key_Space);
  EXPECT_FALSE(base::JobState::current().JobOpen);
  // Closing the job brought up the start window, which outlives the test.
  if (ui::TemplateWindow* start = ui::TemplateWindow::existing()) delete start;
}
