// The preview of a changed side is imposed on a worker: the window goes on
// with its events meanwhile, the canvas keeps the side it shows until the
// new one is ready, and only the newest side asked for is shown.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <cmath>

#include "base/JobState.h"
#include "base/Progress.h"
#include "base/SideOnShow.h"
#include "controls/containers/OKCancelControl.h"
#include "controls/lists/QuolmListBox.h"
#include "engine/MyDynapdfMBS.h"
#include "engine/PreviewPick.h"
#include "output/OutputState.h"
#include "services/LinkNudge.h"
#include "services/PageCellSettings.h"
#include "services/SettingsJobStoreOps.h"
#include "settings/DatabaseAccess.h"
#include "settings/Store.h"
#include "support/ShippedExample.h"
#include "support/TempSupportFolders.h"
#include "support/WaitForPreview.h"
#include "ui/App.h"
#include "ui/dialogs/ItemEditWindow.h"
#include "ui/dialogs/SignatureSttingsWindow.h"
#include "ui/dialogs/TemplateWindow.h"
#include "ui/main/MainWindow.h"
#include "ui/main/ZoomCanvas.h"

namespace {

// The real engine, taking its time over each side, as a large book does.
struct Slowness {
  std::atomic<int> sides{0};
  std::atomic<int> delayMs{40};
  std::atomic<bool> onGuiThread{false};
};

class SlowEngine : public engine::MyDynapdfMBS {
 public:
  explicit SlowEngine(Slowness& slow) : slow_(slow) {}
  engine::SideResult DoImpose(engine::ImpositionRun& run) override {
    if (QThread::currentThread() == QCoreApplication::instance()->thread()) slow_.onGuiThread = true;
    QThread::msleep(slow_.delayMs.load());
    engine::SideResult given = MyDynapdfMBS::DoImpose(run);
    ++slow_.sides;
    return given;
  }

 private:
  Slowness& slow_;
};

struct PreviewWorkerTest : ::testing::Test {
  testsupport::TempSupportFolders support;
  base::ScopedJobState job;
  base::ScopedProgressService progress;
  output::ScopedOutputState out;
  services::SettingsJobStoreOps ops;
  Slowness slow;
  std::unique_ptr<ui::MainWindow> window;

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(testsupport::InstallShippedExample(support));
    const QString jobs = support.root.filePath("Jobs");
    ASSERT_TRUE(QDir().mkpath(jobs));
    const QString file = QDir(jobs).filePath("Book.tfdd");
    ASSERT_TRUE(QFile::copy(testsupport::ShippedExampleJob(support), file));
    window = std::make_unique<ui::MainWindow>();
    window->enginePreviewSource().makeEngine = [this] { return std::make_unique<SlowEngine>(slow); };
    window->show();
    window->SetControlBehaviours();
    ASSERT_TRUE(ui::App::OpenFile(file));
    ASSERT_TRUE(job->JobOpen);
    ASSERT_TRUE(testsupport::waitForPreview(*window));
    ASSERT_FALSE(canvas().isNull());
  }
  void TearDown() override {
    if (window && job->JobOpen) window->FileCloseAction();
    // Closing the job showed the start window; the next test starts without it.
    ui::TemplateWindow::instance().hide();
    window.reset();
    settings::CloseAllDatabases();
  }
  QImage canvas() const { return window->PreviewCanvas()->sheetPicture(); }
  QCheckBox* showMarks() const { return qobject_cast<QCheckBox*>(window->control("ShowMarkCheck")); }
};

// The pixels where two pictures of one sheet differ.
int differingPixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return a.width() * a.height();
  const QImage x = a.convertToFormat(QImage::Format_ARGB32), y = b.convertToFormat(QImage::Format_ARGB32);
  int n = 0;
  for (int row = 0; row < x.height(); ++row)
    for (int col = 0; col < x.width(); ++col) n += x.pixel(col, row) != y.pixel(col, row);
  return n;
}

TEST_F(PreviewWorkerTest, TimersTickWhileTheSideIsImposedAndTheCanvasKeepsTheOldSideUntilTheNewLands) {
  const QImage before = canvas();
  const QImage saved = base::SideOnShow::current().documentPicture();
  const int sidesBefore = slow.sides.load();
  int ticks = 0;
  QTimer timer;
  timer.setInterval(5);
  bool oldSideKept = true;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    ++ticks;
    if (window->sideInFlight()) oldSideKept = oldSideKept && canvas().cacheKey() == before.cacheKey();
  });
  timer.start();

  showMarks()->setChecked(false);
  // The call has returned with the side still being imposed.
  EXPECT_TRUE(window->sideInFlight());
  EXPECT_TRUE(job->ImpositionRunning);
  EXPECT_EQ(canvas().cacheKey(), before.cacheKey());
  // Saved now, the job keeps the last side shown complete.
  EXPECT_EQ(base::SideOnShow::current().documentPicture(), saved);
  ASSERT_TRUE(testsupport::waitForPreview(*window));
  timer.stop();

  EXPECT_GE(ticks, 5);
  EXPECT_TRUE(oldSideKept);
  EXPECT_FALSE(slow.onGuiThread.load());
  EXPECT_FALSE(job->ImpositionRunning);
  EXPECT_EQ(slow.sides.load(), sidesBefore + 1);
  // The new side: the same sheet without its marks.
  const QImage unmarked = canvas();
  EXPECT_EQ(unmarked.size(), before.size());
  EXPECT_GT(differingPixels(unmarked, before), 100);

  // Asked for twice while the first is in flight: the first lands unseen,
  // the newest is imposed once more and shown.
  showMarks()->setChecked(true);
  showMarks()->setChecked(false);
  ASSERT_TRUE(testsupport::waitForPreview(*window));
  EXPECT_EQ(slow.sides.load(), sidesBefore + 3);
  EXPECT_EQ(differingPixels(canvas(), unmarked), 0);
  EXPECT_FALSE(showMarks()->isChecked());
}

// How far the page of a link is shifted, as the job holds it.
double linkShift(int link) {
  settings::RecordSetRef row = settings::SelectJobDatabase(
      QStringLiteral("SELECT PageShiftX, PageShiftY FROM LinkSettings WHERE LinkNumber = ? ORDER BY rowid LIMIT 1"),
      {link});
  if (!row || row->recordCount() == 0) return -1;
  row->moveFirst();
  return std::hypot(row->field(QStringLiteral("PageShiftX")).doubleValue(),
                    row->field(QStringLiteral("PageShiftY")).doubleValue());
}

// Ctrl+Right typed five times as one chord each, Ctrl going down alone
// before the arrow as a keyboard sends it, while the side is being imposed:
// the page moves five steps, and the side is imposed once more for them all.
TEST_F(PreviewWorkerTest, ACtrlArrowRunWhileTheSideIsImposedMovesThePageEveryStep) {
  ui::ZoomCanvas* canvas = window->PreviewCanvas();
  canvas->setFocus(Qt::TabFocusReason);
  auto press = [&](int k, Qt::KeyboardModifiers mods) {
    QKeyEvent down(QEvent::KeyPress, k, mods);
    QCoreApplication::sendEvent(canvas, &down);
    QKeyEvent up(QEvent::KeyRelease, k, mods);
    QCoreApplication::sendEvent(canvas, &up);
  };
  press(Qt::Key_Tab, Qt::NoModifier);
  ASSERT_EQ(job->SelectedItemIndex, 0);
  const int link = job->SelectedPageLinkID;
  const double before = linkShift(link);
  ASSERT_GE(before, 0) << "the page has a link";

  slow.delayMs = 300;
  window->DisplayJob(true);
  const int sidesBefore = slow.sides.load();
  ASSERT_TRUE(window->sideInFlight());
  for (int i = 0; i < 5; ++i) {
    press(Qt::Key_Control, Qt::ControlModifier);
    press(Qt::Key_Right, Qt::ControlModifier);
  }
  ASSERT_TRUE(window->sideInFlight()) << "the keys came while the side was imposed";
  ASSERT_TRUE(testsupport::waitForPreview(*window));
  EXPECT_NEAR(linkShift(link) - before, 5 * services::PageNudgeStep(), 1e-6);
  EXPECT_EQ(slow.sides.load(), sidesBefore + 2) << "the side in flight, then once more for the five";
  EXPECT_EQ(job->SelectedItemIndex, 0) << "the page stays selected";
}

// A side still in flight when its job or its window goes never lands on
// what comes after.
TEST_F(PreviewWorkerTest, ClosingTheJobOrTheWindowWithASideInFlightDropsIt) {
  showMarks()->setChecked(false);
  ASSERT_TRUE(window->sideInFlight());
  window->FileCloseAction();
  EXPECT_FALSE(job->JobOpen);
  EXPECT_FALSE(window->sideInFlight());
  EXPECT_FALSE(job->ImpositionRunning);
  EXPECT_TRUE(canvas().isNull());
  for (int i = 0; i < 20; ++i) {
    QCoreApplication::processEvents();
    QThread::msleep(5);
  }
  EXPECT_TRUE(canvas().isNull());

  // Reopened, then the window destroyed with a side in flight.
  ASSERT_TRUE(ui::App::OpenFile(QDir(support.root.filePath("Jobs")).filePath("Book.tfdd")));
  ASSERT_TRUE(window->sideInFlight());
  window.reset();
  EXPECT_FALSE(job->ImpositionRunning);
}

// A setting of a page cell of one side, as the job holds it.
QString cellSetting(int itemID, int isBack, const QString& key) {
  if (!services::LoadItemSettings(itemID, isBack)) return QStringLiteral("?");
  return settings::GetMasterItemSetting(key).toText();
}

// The next side is asked for and takes its time: a page clicked meanwhile is
// a page of the side on show, Page Properties edits that page even when the
// next side lands while the editor is open, and once the next side is on
// show nothing of it counts as selected.
TEST_F(PreviewWorkerTest, APageClickedWhileTheNextSideIsImposedIsEditedOnTheSideOnShow) {
  controls::QuolmListBox* list = window->Signaturelistbox();
  ASSERT_GE(list->topLevelItemCount(), 2);
  ASSERT_EQ(list->selectedRow(), 0);
  ASSERT_NE(window->previewSession().shown(), nullptr);
  ASSERT_EQ(window->previewSession().shown()->isBack, 0);
  const QString numberKey = services::PageNumberKey();
  const QString frontPage = cellSetting(1, 0, numberKey), backPage = cellSetting(1, 1, numberKey);
  ASSERT_NE(frontPage, backPage) << "the two sides' first cells hold other pages";
  const QString bindingKey = QStringLiteral("PageBindingSidePopup");
  const QString frontBinding = cellSetting(1, 0, bindingKey), backBinding = cellSetting(1, 1, bindingKey);

  // The back asked for, as a click on its row does.
  slow.delayMs = 300;
  list->setCurrentItem(list->topLevelItem(1));
  ASSERT_TRUE(window->sideInFlight());
  EXPECT_EQ(window->previewSession().shown()->isBack, 0) << "the front is still on show";

  // A click on the first page cell of the front on show.
  const engine::PreviewPickLists picks = window->pickLists();
  const std::optional<engine::PreviewRect> cell = picks.pagePreview(0);
  ASSERT_TRUE(cell);
  const engine::PreviewMapping m = window->previewMapping();
  const QPointF at(m.PreviewX + (cell->X + cell->W / 2) * m.PreviewRatio,
                   m.PreviewY + (cell->Y + cell->H / 2) * m.PreviewRatio);
  ui::ZoomCanvas* canvas = window->PreviewCanvas();
  QMouseEvent press(QEvent::MouseButtonPress, at, canvas->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, at, canvas->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(canvas, &press);
  QCoreApplication::sendEvent(canvas, &release);
  ASSERT_TRUE(window->sideInFlight()) << "the click came before the back landed";
  EXPECT_TRUE(job->ItemSelected);
  EXPECT_EQ(job->SelectedItemIndex, 0);

  // Page Properties on that page; the back lands while the editor is open.
  QString opened;
  int openedSide = -1;
  bool landedMeanwhile = false;
  QTimer::singleShot(0, [&] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      auto* editor = qobject_cast<ui::ItemEditWindow*>(top);
      if (!editor || !editor->isVisible()) continue;
      opened = QString::number(editor->OpenedPageNumber());
      openedSide = editor->IsBackSide;
      landedMeanwhile = testsupport::waitForPreview(*window);
      QComboBox* binding = editor->PageBindingSidePopup();
      binding->setCurrentIndex(binding->currentIndex() == 3 ? 2 : 3);
      editor->OKCancelControlSmall1()->OKButton()->click();
    }
  });
  window->menuItem("SetupPageProperties")->trigger();
  EXPECT_EQ(opened, frontPage);
  EXPECT_EQ(openedSide, 0);
  EXPECT_TRUE(landedMeanwhile);
  ASSERT_TRUE(testsupport::waitForPreview(*window));
  EXPECT_NE(cellSetting(1, 0, bindingKey), frontBinding) << "the edit reached the page clicked";
  EXPECT_EQ(cellSetting(1, 1, bindingKey), backBinding) << "the back's first cell is another page";

  // The back on show, and nothing of it was selected.
  ASSERT_NE(window->previewSession().shown(), nullptr);
  EXPECT_EQ(window->previewSession().shown()->isBack, 1);
  EXPECT_FALSE(job->ItemSelected);
  EXPECT_FALSE(canvas->DoPagePreviewBoarder);
}

// A paper width typed in Book Settings, and OK: the window, told of the
// apply, asks for the side on show again, and the side that lands was
// imposed on the paper typed, which the preview's guides then outline.
TEST_F(PreviewWorkerTest, BookSettingsOkShowsTheSideImposedOnTheSettingsApplied) {
  ASSERT_NE(window->previewSession().shown(), nullptr);
  const double before = window->previewSession().shown()->mediaWidth;
  ASSERT_GT(before, 0);
  const int asked = window->previewDrawCount();
  bool applied = false;
  QTimer::singleShot(0, [&] {
    ui::SignatureSttingsWindow* book = ui::SignatureSttingsWindow::current();
    ASSERT_NE(book, nullptr);
    QLineEdit* width = book->field("MediaWidthField");
    ASSERT_NE(width, nullptr);
    // Ten of the job's units wider than it is.
    const double shown = width->text().section(QLatin1Char(' '), 0, 0).toDouble();
    ASSERT_GT(shown, 0) << width->text().toStdString();
    width->setFocus();
    width->selectAll();
    QTest::keyClicks(width, QString::number(shown + 10));
    QTest::keyClick(width, Qt::Key_Tab);
    auto* buttons = book->findChild<controls::OKCancelControl*>();
    ASSERT_NE(buttons, nullptr);
    buttons->OKButton()->click();
    applied = true;
  });
  window->menuItem("SetupSignatureSetup")->trigger();
  ASSERT_TRUE(applied);
  ASSERT_TRUE(testsupport::waitForPreview(*window));
  EXPECT_GT(window->previewDrawCount(), asked);
  const double typed = settings::GetSignatureSetting(QStringLiteral("MediaWidthField")).toDouble();
  EXPECT_GT(typed, before);
  ASSERT_NE(window->previewSession().shown(), nullptr);
  EXPECT_DOUBLE_EQ(window->previewSession().shown()->mediaWidth, typed);
  EXPECT_DOUBLE_EQ(window->PreviewCanvas()->MediaWidth, typed);
}

}  // namespace
