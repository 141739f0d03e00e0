/*
 * Drives the main window's preview with clicks, double-clicks, keys and menus over a made-up side,
 * and checks what gets selected, opened, stored or drawn again. The fixture gives the window a
 * preview source that records known rectangles in place of a real imposition, and a hook object
 * that logs which editor was asked for. Tests name points in the picture's coordinates, which the
 * fixture maps to canvas pixels. The selection is read from the shared job state, and a count of
 * impositions tells whether the side was shown again. Two tests make the window its own editor
 * hook, so real modal windows open and a timer has to close them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTimer>

#include "base/JobState.h"
#include "base/JobWindows.h"
#include "controls/WidgetInput.h"
#include "controls/canvas/CanvasButtonClass.h"
#include "controls/containers/OKCancelControl.h"
#include "controls/lists/QuolmListBox.h"
#include "engine/PreviewPick.h"
#include "engine/SideDrawing.h"
#include "support/FakeWindows.h"
#include "support/OpenLinkJob.h"
#include "support/SqliteProbe.h"
#include "ui/dialogs/FoldingGapwindow.h"
#include "ui/dialogs/PreferencesWindow.h"
#include "ui/main/MainWindow.h"
#include "ui/main/ZoomCanvas.h"

namespace {

// Both the height of the picture and the height the y flip in region() is measured from, so the
// two have to stay the same number.
constexpr int kPlateHeight = 200;

// A side of two page cells side by side with a gap between them and one
// below them, a folding mark on the vertical gap and a slug line, drawn
// as the engine records it.
struct PickingPreview : output::PreviewSource {
  int draws = 0;
  // Takes x and y from the top left, as the tests' points are, and records the rectangle measured
  // from the bottom. Page 0 at y 20 with height 100 is recorded at 200 - 20 - 100 = 80. The tag
  // set first is what ties the rectangle to its part and index.
  static void region(engine::SideDrawing& d, engine::SheetPart part, int index, int x, int y, int w, int h) {
    d.calls.setTag(engine::SheetTag(part, index));
    d.calls.region(QRectF(x, kPlateHeight - y - h, w, h));
  }
  // The side asked for is ignored, so every side in the list shows the same picture, and only the
  // draws count tells one imposition from the next.
  bool imposeSide(engine::ImpositionRun& run, int, int, int) override {
    ++draws;
    using engine::SheetPart;
    // The picture is 300 by 200, the same as the plate below, so one picture pixel is one plate
    // unit and the rectangles can be read as pixels.
    run.Result.picture = QImage(300, kPlateHeight, QImage::Format_ARGB32_Premultiplied);
    run.Result.picture.fill(Qt::white);
    auto d = std::make_shared<engine::SideDrawing>();
    d->PlateWidth = 300;
    d->PlateHeight = kPlateHeight;
    // Each page has a pick box set 20 in from its edges: page 0 covers 20 to 120 both ways, its
    // pick box 40 to 100. The difference lets a test tell which of the two rectangles the window
    // used.
    region(*d, SheetPart::Page, 0, 20, 20, 100, 100);
    region(*d, SheetPart::PagePick, 0, 40, 40, 60, 60);
    region(*d, SheetPart::Page, 1, 140, 20, 100, 100);
    region(*d, SheetPart::PagePick, 1, 160, 40, 60, 60);
    region(*d, SheetPart::GapVertical, 0, 0, 0, 20, 200);
    region(*d, SheetPart::GapVertical, 1, 120, 0, 20, 200);
    region(*d, SheetPart::GapHorizontal, 0, 0, 180, 300, 20);
    region(*d, SheetPart::GapHorizontal, 1, 0, 140, 300, 20);
    // The mark lies inside vertical gap 1, which spans x 120 to 140, so a point on it belongs to
    // two parts at once. The slug line overlaps horizontal gap 0 in the same way.
    region(*d, SheetPart::FoldingMark, 0, 125, 60, 10, 10);
    region(*d, SheetPart::Slugline, 0, 200, 185, 50, 10);
    run.Result.drawing = d;
    auto cells = std::make_shared<engine::DataObjectListClass>();
    // The first number of each cell is what the tests expect as SelectedPageLinkID: 7 for index 0
    // and 8 for index 1. The order here has to match the page indexes of the regions above.
    cells->Cells = {{7, 0, 0}, {8, 0, 1}};
    run.Result.cells = cells;
    return true;
  }
};

// Stands in for the editors and opens nothing: each call is logged as its name with its arguments
// in brackets, so a test can compare the whole sequence as one string.
struct FakeEditors : base::PreviewEditorHooks, testsupport::CallLog {
  // Logs the selection as it is at the moment of the call, which proves that the double-click
  // selected the cell before it asked for the editor.
  void EditPageCell() override { record("EditPageCell", QString::number(base::JobState::current().SelectedItemIndex)); }
  bool EditFoldingGap(int direction, int gap) override {
    record("EditFoldingGap", QStringLiteral("%1,%2").arg(direction).arg(gap));
    return false;
  }
  void OpenPreferencesAtArea(const QString& kind) override { record("OpenPreferencesAtArea", kind); }
  void OpenBookSettingsFromPreview(bool focus) override { record("OpenBookSettingsFromPreview", flag(focus)); }
};

// The members are built in the order they are declared and destroyed in reverse, so the job and
// its settings in open exist before the window and outlast it.
struct PreviewEditingTest : ::testing::Test {
  testsupport::OpenLinkJob open{true};
  PickingPreview preview;
  ui::MainWindow window;
  FakeEditors editors;
  PreviewEditingTest() {
    // The window is already constructed here, so this replaces the editors it registered for
    // itself.
    base::JobWindows::installed().previewEditors = &editors;
    window.setPreviewSource(&preview);
    // The window asks this function for the held modifiers. A fixed answer keeps the real keyboard
    // out of the tests; those that need a modifier swap the function and then put this one back.
    window.keyboardModifiers = [] { return Qt::KeyboardModifiers(); };
    window.resize(975, 694);
    window.PreviewCanvas()->resize(820, 641);
    store().SignatureSettings->set("HorizontalRepeatField", settings::Value(2));
    store().SignatureSettings->set("VerticalRepeatField", settings::Value(1));
    store().SignatureSettings->set("SignaturePerFormPopup", settings::Value(1));
    // Adds rows for links 1 and 2 only. The preview's cells carry links 7 and 8, so a test that
    // expects a stored page shift has to insert its own row first.
    for (int i = 1; i <= 2; ++i)
      settings::ExecuteJobDatabase("INSERT INTO LinkSettings (LinkNumber, Linked, Blankpage) VALUES (?, 1, 0)", {i});
    settings::CloseAllDatabases();
    job().JobOpen = true;
    job().CurrentJobName = "Book.tfdd";
    // Comes last, after the source, the settings and the job state are in place, so that each test
    // starts with a job on show.
    window.DisplayJob(true);
  }
  // The hook is a plain pointer to a member. This body runs before the members are destroyed, so
  // the pointer is gone before editors is.
  ~PreviewEditingTest() override { base::JobWindows::installed().previewEditors = nullptr; }
  base::JobState& job() { return base::JobState::current(); }
  settings::Store& store() { return open.support.s(); }
  QStringList shown() { return open.support.messages.messages(); }
  // The canvas pixel that shows the picture's point (x, y).
  QPoint at(double x, double y) {
    // Read afresh on each call, so the point stays right if the mapping changes. With an offset of
    // 10 and a ratio of 2, picture x 50 would become canvas x 10 + 50 * 2 = 110.
    const engine::PreviewMapping m = window.previewMapping();
    return QPoint(int(std::lround(m.PreviewX + x * m.PreviewRatio)), int(std::lround(m.PreviewY + y * m.PreviewRatio)));
  }
  void click(double x, double y) { window.PreviewCanvasClicked(at(x, y).x(), at(x, y).y(), true); }
  void doubleClick(double x, double y) { window.PreviewCanvas_DoubleClick(at(x, y).x(), at(x, y).y()); }
  bool pageProperties() {
    return static_cast<controls::CanvasButtonClass*>(window.control("MasterItemEditButton"))->isEnabled();
  }
  // Sends the key straight to the window, whatever has the focus. sendEvent returns after the
  // handlers have run, so the accepted flag tells whether the key was taken.
  bool key(int qtKey, Qt::KeyboardModifiers keys, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, qtKey, keys, text);
    QCoreApplication::sendEvent(&window, &press);
    return press.isAccepted();
  }
};

}  // namespace

TEST_F(PreviewEditingTest, AClickSelectsThePageCellAndEnablesItsCommands) {
  ASSERT_GT(window.previewMapping().PreviewRatio, 0);
  EXPECT_FALSE(pageProperties());
  click(219, 99);  // the bottom-right corner of cell 1's pick box, within a pixel
  EXPECT_EQ(job().SelectedItemIndex, 1);
  EXPECT_TRUE(job().ItemSelected);
  EXPECT_EQ(job().SelectedPageLinkID, 8);
  ui::ZoomCanvas* canvas = window.PreviewCanvas();
  EXPECT_TRUE(canvas->DoPagePreviewBoarder);
  // This is the rectangle of page 1 itself, in the picture's coordinates, not its pick box at 160,
  // 40 with sides of 60.
  EXPECT_EQ(QRect(canvas->PagePreviewSelectedX, canvas->PagePreviewSelectedY, canvas->PagePreviewSelectedW,
                  canvas->PagePreviewSelectedH),
            QRect(140, 20, 100, 100))
      << "the overlay covers the trimmed page";
  EXPECT_TRUE(canvas->SelectionBorderDrawn());
  EXPECT_TRUE(pageProperties());
  EXPECT_TRUE(window.menuItem("SetupPageProperties")->isEnabled()) << "Page Properties.. reachable from Setup";
  EXPECT_TRUE(window.menuItem("CopyPageNumberstoAllPagesinCurrentRow")->isEnabled());

  // A contextual click off every page keeps the selection; one on the other
  // cell selects it.
  window.PreviewCanvasClicked(at(130, 170).x(), at(130, 170).y(), true, true);
  // The point (130, 170) lies below both pages, which end at y 120, and between the two horizontal
  // gaps, so it touches vertical gap 1 alone.
  EXPECT_EQ(job().SelectedItemIndex, 1);
  window.PreviewCanvasClicked(at(50, 50).x(), at(50, 50).y(), true, true);
  EXPECT_EQ(job().SelectedItemIndex, 0);
  EXPECT_EQ(job().SelectedPageLinkID, 7);

  // A plain click on a gap clears it, overlay and commands too.
  click(130, 100);
  EXPECT_EQ(job().SelectedItemIndex, -1);
  EXPECT_FALSE(job().ItemSelected);
  EXPECT_FALSE(canvas->SelectionBorderDrawn());
  EXPECT_FALSE(pageProperties());
  EXPECT_FALSE(window.menuItem("SetupPageProperties")->isEnabled());

  // Choosing another side clears the selection.
  click(50, 50);
  controls::QuolmListBox* list = window.Signaturelistbox();
  ASSERT_EQ(list->topLevelItemCount(), 2);
  // Changing the current item signals within this call, so the cleared selection can be checked at
  // once without running the event loop.
  list->setCurrentItem(list->topLevelItem(1));
  EXPECT_EQ(job().SelectedItemIndex, -1);
  EXPECT_FALSE(canvas->DoPagePreviewBoarder);
}

// The first page cell is index 0: it is a selection like any other, and its
// page number can be copied.
TEST_F(PreviewEditingTest, CopyPageNumbersToServesTheFirstPageCellToo) {
  QMenu* copyTo = window.menuItem("CommandsCopyPageNumbersto")->menu();
  ASSERT_NE(copyTo, nullptr);
  ASSERT_EQ(copyTo->actions().size(), 3);
  // Counts from the live actions on each call, so the same lambda serves before a selection, with
  // one, and after it is cleared.
  auto enabledItems = [&] {
    int n = 0;
    for (QAction* a : copyTo->actions()) n += a->isEnabled();
    return n;
  };
  EXPECT_EQ(enabledItems(), 0);
  click(50, 50);
  ASSERT_EQ(job().SelectedItemIndex, 0);
  EXPECT_EQ(enabledItems(), 3);
  // Triggering a disabled action does nothing and would show no message either. The count of 3
  // checked just before is what gives the next line its meaning.
  window.menuItem("CopyPageNumberstoAllPagesinCurrentRow")->trigger();
  EXPECT_FALSE(shown().contains("No Pages are Selected"));
  click(130, 100);  // a gap: no page selected
  EXPECT_EQ(enabledItems(), 0);
}

TEST_F(PreviewEditingTest, ADoubleClickOpensTheEditorOfWhatLiesThere) {
  doubleClick(50, 50);
  doubleClick(60, 150);
  doubleClick(130, 65);
  doubleClick(210, 190);
  doubleClick(280, 10);
  // Six calls come from five double-clicks. The point (130, 65) is in vertical gap 1 and on the
  // folding mark: the gap editor is asked first, the fake answers false, and the preferences are
  // asked next. At (60, 150) there is only the gap, so its false leads nowhere else.
  EXPECT_EQ(editors.calls.join(" "),
            "EditPageCell(0) EditFoldingGap(0,1) EditFoldingGap(1,1) OpenPreferencesAtArea(FoldingMark) "
            "OpenPreferencesAtArea(Slugline) OpenBookSettingsFromPreview(true)");
  EXPECT_EQ(job().SelectedItemIndex, 0) << "the page double-clicked stays selected";

  // With a modifier held, or on a locked job, nothing opens.
  editors.calls.clear();
  window.keyboardModifiers = [] { return Qt::KeyboardModifiers(Qt::AltModifier); };
  doubleClick(50, 50);
  // The modifier is released before the job is locked, so each of the two reasons for refusing is
  // tried by itself.
  window.keyboardModifiers = [] { return Qt::KeyboardModifiers(); };
  store().GlobalPreferences->set("EditLockCheck", settings::Value(true));
  open.support.messages.clear();
  doubleClick(50, 50);
  EXPECT_EQ(editors.calls.join(" "), "");
  EXPECT_EQ(shown().join("|"), "This Job is locked");
}

// The editors the window itself registers are the real windows.
TEST_F(PreviewEditingTest, TheWindowsOwnEditorsAreTheRealWindows) {
  base::JobWindows::installed().previewEditors = &window;
  QString seen;
  // A modal window runs its own event loop inside doubleClick, so the callback has to be queued
  // beforehand. It fires while the window is open and must close it, or doubleClick would not
  // return. The ASSERT in it leaves only the lambda, not the test.
  QTimer::singleShot(0, [&] {
    auto* gap = qobject_cast<ui::FoldingGapwindow*>(QApplication::activeModalWidget());
    ASSERT_NE(gap, nullptr);
    seen = gap->windowTitle() + " " + gap->StaticText1()->text() +
           QStringLiteral(" %1 %2").arg(gap->FoldingDirection).arg(gap->ItemID);
    gap->OKCancelControlSmall1()->CancelButton()->click();
  });
  const int draws = preview.draws;
  doubleClick(60, 150);
  // The text ends in direction 0 and ItemID 2, although the gap was recorded with index 1: the
  // editor's number is one higher than the drawing's.
  EXPECT_EQ(seen, "Edit Horizontal Gap (1) Horizontal Gap: 0 2");
  EXPECT_EQ(preview.draws, draws) << "a cancelled gap shows nothing again";

  seen.clear();
  QTimer::singleShot(0, [&] {
    auto* prefs = qobject_cast<ui::PreferencesWindow*>(QApplication::activeModalWidget());
    ASSERT_NE(prefs, nullptr);
    seen = prefs->TabPanel1()->tabText(prefs->TabPanel1()->currentIndex());
    prefs->CancelAction();
  });
  doubleClick(210, 190);
  EXPECT_EQ(seen, "Slugline");
}

TEST_F(PreviewEditingTest, KeysNudgeAndRefuseAndAModifierAloneIsNoKey) {
  click(50, 50);
  const int draws = preview.draws;
  EXPECT_TRUE(key(Qt::Key_Down, Qt::ControlModifier));
  EXPECT_EQ(preview.draws, draws + 1) << "the nudged side is shown again";
  // Locked: the nudge is refused with the lock's message, nothing shown.
  store().GlobalPreferences->set("EditLockCheck", settings::Value(true));
  open.support.messages.clear();
  // The key counts as taken even though the nudge is refused; only the message and the unchanged
  // draw count show the refusal.
  EXPECT_TRUE(key(Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier));
  EXPECT_EQ(shown().join("|"), "This Job is locked");
  EXPECT_EQ(preview.draws, draws + 1);
  store().GlobalPreferences->set("EditLockCheck", settings::Value(false));

  open.support.messages.clear();
  // Character 8 is Backspace. Here the answer is false although a message appears, unlike the
  // locked nudge above, which is accepted.
  EXPECT_FALSE(window.KeyPressed(QString(QChar(8))));
  EXPECT_EQ(shown().join("|"), "Deleting a Signature not possible");

  // Ctrl pressed alone, on its way to a chord, is no key of the preview's.
  window.keyboardModifiers = [] { return Qt::KeyboardModifiers(Qt::ControlModifier); };
  EXPECT_FALSE(window.KeyPressed(QString()));
  window.keyboardModifiers = [] { return Qt::KeyboardModifiers(); };
  // Still one more than at the start: the locked nudge, Backspace and the lone Ctrl have added
  // nothing since the first nudge.
  EXPECT_EQ(preview.draws, draws + 1) << "the side is not shown again";

  // Control held in the signature list: the window's keys.
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::ControlModifier);
  // Sent to the list itself, whose own handling of Down would move to the next row. The extra draw
  // and the unchanged row together show that the window got the key instead.
  QCoreApplication::sendEvent(window.Signaturelistbox(), &down);
  EXPECT_EQ(preview.draws, draws + 2);
  EXPECT_EQ(window.Signaturelistbox()->currentIndex().row(), 0) << "the list did not move";
}

// From the keyboard alone: Tab brings the focus from the side list to the
// preview, Tab and the arrows pick the pages there, the picked page gets its
// commands, and Command+arrow nudges it into the job.
TEST_F(PreviewEditingTest, TheKeyboardSelectsAPageAndNudgesIt) {
  // Cell 1 carries link 8, which has no row in the fixture. Both shifts start at 0, so any other
  // value found later can only come from the nudge.
  ASSERT_TRUE(settings::ExecuteJobDatabase(
      "INSERT INTO LinkSettings (LinkNumber, Linked, Blankpage, PageShiftX, PageShiftY) VALUES (8, 1, 0, 0, 0)", {}));
  settings::CloseAllDatabases();
  window.show();
  ui::ZoomCanvas* canvas = window.PreviewCanvas();
  ASSERT_TRUE(controls::testing::focusOn(window.Signaturelistbox()));
  // Limited to 40 steps so that a broken tab order fails at the check below instead of looping for
  // ever.
  for (int i = 0; i < 40 && QApplication::focusWidget() != canvas; ++i)
    controls::testing::key(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), canvas) << "Tab never reached the preview";
  EXPECT_EQ(job().SelectedItemIndex, -1) << "the focus alone picks nothing";

  auto press = [&](int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // Kept for both events: if the press moves the focus, as the last Tab does, the release still
    // goes to the widget that got the press.
    QWidget* focused = QApplication::focusWidget();
    QKeyEvent down(QEvent::KeyPress, k, mods);
    QApplication::sendEvent(focused, &down);
    QKeyEvent up(QEvent::KeyRelease, k, mods);
    QApplication::sendEvent(focused, &up);
  };
  // Each step starts from the selection the previous one left. The two pages stand side by side,
  // so Right from cell 1 and Down from cell 0 have nowhere to go and keep the selection, while
  // Left, Right and Backtab move it.
  const struct {
    int key;
    int selected;
  } steps[] = {{Qt::Key_Tab, 0},  {Qt::Key_Tab, 1},   {Qt::Key_Right, 1},  {Qt::Key_Left, 0},
               {Qt::Key_Down, 0}, {Qt::Key_Right, 1}, {Qt::Key_Backtab, 0}};
  for (const auto& s : steps) {
    press(s.key);
    EXPECT_EQ(job().SelectedItemIndex, s.selected) << s.key;
    EXPECT_EQ(QApplication::focusWidget(), canvas) << s.key;
  }
  press(Qt::Key_Right);
  EXPECT_EQ(job().SelectedPageLinkID, 8);
  EXPECT_TRUE(canvas->SelectionBorderDrawn()) << "the picked page is drawn picked";
  EXPECT_TRUE(pageProperties());
  EXPECT_TRUE(window.menuItem("SetupPageProperties")->isEnabled());

  const int draws = preview.draws;
  // Qt reports the Command key as ControlModifier on macOS, so this one chord serves every
  // platform.
  press(Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(preview.draws, draws + 1) << "the nudged side is shown again";
  EXPECT_EQ(QApplication::focusWidget(), canvas);
  // Reads the job's database file instead of asking the window, so the check is on what was stored
  // and not on what is shown.
  testsupport::SqliteProbe db(open.support.databases().JobFile);
  const settings::RecordSetRef row = db.select("SELECT PageShiftX, PageShiftY FROM LinkSettings WHERE LinkNumber = 8");
  ASSERT_TRUE(row && !row->atEnd());
  // Either shift will do: the test fixes neither the axis nor the distance of a nudge, only that
  // one was written.
  EXPECT_TRUE(row->field("PageShiftX").value().toDouble() != 0 || row->field("PageShiftY").value().toDouble() != 0)
      << "the nudge was stored";

  // Tab past the last page leaves the preview; the selection stays.
  press(Qt::Key_Tab);
  EXPECT_NE(QApplication::focusWidget(), canvas);
  EXPECT_EQ(job().SelectedItemIndex, 1);
}

// The gap editor without the mouse: Alt with an arrow opens it on the gap on
// that side of the page the keys picked; at the sheet's edge none opens.
TEST_F(PreviewEditingTest, AltAndAnArrowOpenTheGapEditorBesideTheSelectedPage) {
  base::JobWindows::installed().previewEditors = &window;
  window.show();
  ui::ZoomCanvas* canvas = window.PreviewCanvas();
  ASSERT_TRUE(controls::testing::focusOn(canvas));
  auto press = [&](int k, Qt::KeyboardModifiers mods) {
    QWidget* focused = QApplication::focusWidget();
    QKeyEvent down(QEvent::KeyPress, k, mods);
    QApplication::sendEvent(focused, &down);
    QKeyEvent up(QEvent::KeyRelease, k, mods);
    QApplication::sendEvent(focused, &up);
  };
  // What opened for a chord: the gap editor's title, caption, direction
  // and row, or "none".
  auto opened = [&](int k) {
    // The offscreen platform gives no focus back when an editor closes.
    if (!controls::testing::focusOn(canvas)) return QStringLiteral("the canvas took no focus");
    QString seen = QStringLiteral("none");
    // Queued before the keys are sent, so that it runs inside the editor's event loop if one
    // opens. If none does, it finds no such window and leaves the text at "none".
    QTimer::singleShot(0, [&] {
      auto* gap = qobject_cast<ui::FoldingGapwindow*>(QApplication::activeModalWidget());
      if (!gap) return;
      seen = gap->windowTitle() + " " + gap->StaticText1()->text() +
             QStringLiteral(" %1 %2").arg(gap->FoldingDirection).arg(gap->ItemID);
      gap->OKCancelControlSmall1()->CancelButton()->click();
    });
    // Held while the arrow goes down and up: Alt tapped alone is the menu
    // bar's.
    QWidget* focused = canvas;
    QKeyEvent alt(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    QApplication::sendEvent(focused, &alt);
    press(k, Qt::AltModifier);
    // The release carries no modifier, as Qt reports the state after the key has gone up.
    QKeyEvent altUp(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QApplication::sendEvent(focused, &altUp);
    // When no editor opened, no event loop has run and the callback is still waiting. It refers to
    // seen by reference, so it has to fire here, before this function returns.
    QCoreApplication::processEvents();
    return seen;
  };
  EXPECT_EQ(opened(Qt::Key_Right), "none") << "no page is selected yet";
  press(Qt::Key_Tab, Qt::NoModifier);
  ASSERT_EQ(job().SelectedItemIndex, 0);
  // Page 0 spans 20 to 120 both ways. To its right is vertical gap 1 at x 120, below it horizontal
  // gap 1 at y 140. On its left is only gap 0 along the sheet's edge, and above it no gap is
  // recorded.
  const struct {
    int key;
    const char* seen;
  } cases[] = {
      {Qt::Key_Right, "Edit Vertical Gap (1) Vertical Gap: 1 2"},
      {Qt::Key_Down, "Edit Horizontal Gap (1) Horizontal Gap: 0 2"},
      {Qt::Key_Left, "none"},  // the sheet's edge
      {Qt::Key_Up, "none"},
  };
  const int draws = preview.draws;
  for (const auto& c : cases) {
    EXPECT_EQ(opened(c.key), c.seen) << c.key;
    EXPECT_EQ(job().SelectedItemIndex, 0) << c.key;
    if (QString(c.seen) == "none") EXPECT_EQ(QApplication::focusWidget(), canvas) << "Alt took it away";
  }
  EXPECT_EQ(preview.draws, draws) << "neither the Alt key nor a cancelled gap shows the side again";
}

TEST_F(PreviewEditingTest, ThePreviewsContextMenu) {
  QMenu menu;
  ASSERT_TRUE(window.PreviewCanvas_ConstructContextualMenu(menu, at(50, 50).x(), at(50, 50).y()));
  QStringList entries;
  for (QAction* a : menu.actions()) entries << (a->isSeparator() ? "-" : a->text());
  EXPECT_EQ(entries.join("|"),
            "Page Properties..|-|Apply Auto Pagination..|-|Move Current Page..|Reset Current Page Position|-|"
            "Copy Page Numbers to|Copy to Opposite Signature|-|PDF Links Setup..|Book Settings..|Preferences..|-|"
            "Save Signature as Image (72ppi)..|-|Refresh");
  EXPECT_FALSE(menu.actions().first()->isEnabled()) << "as the selection was before the click";
  EXPECT_EQ(job().SelectedItemIndex, 0) << "the cell under the pointer is selected";
  // The first menu took its enabled states before its own click selected the cell, so a second one
  // is needed to see Page Properties enabled.
  QMenu again;
  window.PreviewCanvas_ConstructContextualMenu(again, at(50, 50).x(), at(50, 50).y());
  EXPECT_TRUE(again.actions().first()->isEnabled());
  const int draws = preview.draws;
  // The chosen entry is handed to the handler directly, as no menu is shown on screen; the last
  // one is Refresh.
  window.PreviewCanvas_ContextualMenuAction(again.actions().last());
  EXPECT_EQ(preview.draws, draws + 1) << "Refresh imposes the side again";

  job().JobOpen = false;
  QMenu none;
  EXPECT_FALSE(window.PreviewCanvas_ConstructContextualMenu(none, 10, 10));
  EXPECT_TRUE(none.actions().isEmpty());
}

TEST_F(PreviewEditingTest, TheSignatureListsMenuAndTheSidePanel) {
  // The fixture sets this to 1. With 0, the three entries for the opposite side are expected off
  // and Refresh alone stays on.
  store().SignatureSettings->set("SignaturePerFormPopup", settings::Value(0));
  QMenu menu;
  window.Signaturelistbox_ConstructContextualMenu(menu);
  QStringList entries;
  for (QAction* a : menu.actions()) entries << a->text() + (a->isEnabled() ? "" : " (off)");
  EXPECT_EQ(entries.join("|"),
            "Apply All Settings to Opposite Side (off)|Apply Page Settings to Opposite Side (off)|"
            "Apply Folding Settings to Opposite Side (off)|Refresh");

  store().SignatureSettings->set("PaperTurningPopupMenu", settings::Value(1));
  QMenu turning;
  window.WorkAndTurnCanvas_ConstructMenu(turning);
  ASSERT_EQ(turning.actions().size(), 3);
  // Qt takes a single ampersand in a menu text as the mark of a shortcut letter, so the doubled
  // one is shown as one.
  EXPECT_EQ(turning.actions()[0]->text(), "Work && Tumble");
  EXPECT_TRUE(turning.actions()[1]->isSeparator());
  // Compares pointers: the popup reuses the menu bar's own action, so the two share one enabled
  // state and one handler.
  EXPECT_EQ(turning.actions()[2], window.menuItem("CommandsChangePaperTurningStyle"));

  open.support.messages.clear();
  window.CopySettingsTo(1);
  EXPECT_EQ(shown().join("|"), "No Pages are Selected");

  // The layout report: nothing found, then the link count's problem.
  // Nothing found is reported without the caution icon; a problem with it.
  open.support.messages.clear();
  job().LinkCheckMessage.clear();
  job().GapMismatchMessage.clear();
  window.ErrorSignalCanvas_SingleClick();
  ASSERT_EQ(open.support.messages.shown.size(), 1) << shown().join("|").toStdString();
  EXPECT_EQ(shown().first(), "No Problems Found");
  EXPECT_TRUE(open.support.messages.shown.first().information);
  open.support.messages.clear();
  job().GapMismatchMessage = "Front & Back Signature's 'Vertical Gaps' are not matched";
  window.ErrorSignalCanvas_SingleClick();
  // An ASSERT, because first() must not be called on an empty list.
  ASSERT_FALSE(shown().isEmpty());
  EXPECT_EQ(shown().first(), "Error Found!");
  EXPECT_FALSE(open.support.messages.shown.first().information);

  // The shade strips are drawn only for a list with rows; the separations
  // picture without a job is the window's colour alone.
  auto* strip = qobject_cast<QLabel*>(window.control("SmallShadeCanvas0"));
  window.UpdateSmallStripCanvas(false);
  EXPECT_FALSE(strip->pixmap().isNull());
  // With true the strip is emptied even though the list has rows; after CloseDocument it stays
  // empty with false as well.
  window.UpdateSmallStripCanvas(true);
  EXPECT_TRUE(strip->pixmap().isNull());
  window.CloseDocument();
  window.UpdateSmallStripCanvas(false);
  EXPECT_TRUE(strip->pixmap().isNull()) << "no rows";
  window.DisplaySeparationCanvas();
  const QImage separations = qobject_cast<QLabel*>(window.control("SeparationCanvas"))->pixmap().toImage();
  ASSERT_FALSE(separations.isNull());
  // Two points well apart have the same colour, which shows a plain fill with nothing drawn at
  // either.
  EXPECT_EQ(separations.pixelColor(3, 3), QColor(175, 186, 207));
  EXPECT_EQ(separations.pixelColor(15, 8), QColor(175, 186, 207));
}

TEST_F(PreviewEditingTest, TheSideOnShowStaysWhileItIsImposed) {
  controls::QuolmListBox* list = window.Signaturelistbox();
  // The rectangle is in the coordinates of the list's viewport, which is also the widget that
  // receives a list's mouse events, so the press is sent there.
  const QPoint second = list->visualItemRect(list->topLevelItem(1)).center();
  job().ImpositionRunning = true;
  QMouseEvent press(QEvent::MouseButtonPress, second, list->viewport()->mapToGlobal(second), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(list->viewport(), &press);
  EXPECT_EQ(list->currentIndex().row(), 0);
  job().ImpositionRunning = false;
  // The same press is sent again with only the flag changed. That it now selects row 1 proves the
  // first one was held back by the running imposition and had not simply missed the row.
  QCoreApplication::sendEvent(list->viewport(), &press);
  EXPECT_EQ(list->currentIndex().row(), 1);
}
