#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QShortcutEvent>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <vector>

#include "base/FileDialogs.h"
#include "base/FileTypes.h"
#include "base/JobState.h"
#include "base/JobWindows.h"
#include "base/SideOnShow.h"
#include "base/windows/WizardHooks.h"
#include "controls/canvas/CanvasButtonClass.h"
#include "controls/canvas/ResourcePictures.h"
#include "controls/lists/QuolmListBox.h"
#include "engine/JobSummary.h"
#include "engine/SideDrawing.h"
#include "settings/LocalDatabaseSchema.h"
#include "settings/UserDatabaseSchema.h"
#include "support/Contrast.h"
#include "support/OpenLinkJob.h"
#include "ui/dialogs/TemplateWindow.h"
#include "ui/main/MainWindow.h"
#include "ui/main/ZoomCanvas.h"

namespace {

struct FakePreview : output::PreviewSource {
  QStringList sides;
  bool fail = false;
  // The job information the side's run leaves.
  QStringList infoLabels{"Open Width-Crop", "Binding Method"};
  QStringList infoValues{"420 mm", "Saddle Stitch"};
  bool imposeSide(engine::ImpositionRun& run, int sequence, int back, int signature) override {
    sides << QStringLiteral("%1/%2/%3").arg(sequence).arg(back).arg(signature);
    if (fail) return false;
    run.Result.picture = QImage(300, 200, QImage::Format_ARGB32_Premultiplied);
    run.Result.picture.fill(Qt::white);
    run.Result.infoLabels = infoLabels;
    run.Result.infoValues = infoValues;
    run.Result.plateMode = true;
    return true;
  }
};

struct MainWindowTest : ::testing::Test {
  testsupport::OpenLinkJob open{true};
  FakePreview preview;
  ui::MainWindow window;
  MainWindowTest() {
    window.setPreviewSource(&preview);
    window.resize(975, 694);
    window.PreviewCanvas()->resize(820, 641);
    job().JobOpen = false;
    window.SetControlBehaviours();
  }
  base::JobState& job() { return base::JobState::current(); }
  settings::Store& store() { return open.support.s(); }
  // A two-sided book of two forms: four rows in the signature list.
  void openJob() {
    for (const char* key : {"HorizontalRepeatField", "VerticalRepeatField"})
      store().SignatureSettings->set(key, settings::Value(2));
    store().SignatureSettings->set("SignaturePerFormPopup", settings::Value(1));
    for (int i = 1; i <= 16; ++i)
      settings::ExecuteJobDatabase("INSERT INTO LinkSettings (LinkNumber, Linked, Blankpage) VALUES (?, 1, 0)", {i});
    settings::CloseAllDatabases();
    job().JobOpen = true;
    job().CurrentJobName = "Book.tfdd";
    window.DisplayJob(true);
  }
  template <typename T>
  T* control(const char* name) {
    return qobject_cast<T*>(window.control(QString::fromLatin1(name)));
  }
  QStringList shown() { return open.support.messages.messages(); }
};

TEST_F(MainWindowTest, BuildsTheMenuBarAndRegisters) {
  EXPECT_EQ(&base::JobWindows::MainWindow(), static_cast<base::MainWindowHooks*>(&window));
  QStringList titles;
  for (QAction* a : window.menuBar()->actions()) titles << a->text();
  EXPECT_EQ(titles.join("|"), "&File|&Edit|&View|&Commands|&Setup|&Utilities|&Windows|&Help");
  ASSERT_NE(window.menuItem("Fileopen"), nullptr);
  EXPECT_EQ(window.menuItem("FileMakeOutput")->shortcut(), QKeySequence("Ctrl+P"));
  // No job: the job's commands are off, opening is on.
  EXPECT_TRUE(window.menuItem("FileOpen")->isEnabled());
  EXPECT_FALSE(window.menuItem("FileSave")->isEnabled());
  EXPECT_EQ(window.menuItem("SetupJobPreferences")->text(), "Global Preferences..");
  job().JobOpen = true;
  window.EnableMenuItems();
  EXPECT_FALSE(window.menuItem("FileOpen")->isEnabled());
  EXPECT_TRUE(window.menuItem("FileClose")->isEnabled());
}

TEST_F(MainWindowTest, TheToolbarAndSwitchesFollowTheJob) {
  auto* createNew = control<controls::CanvasButtonClass>("CreateNewButton");
  auto* book = control<controls::CanvasButtonClass>("SignatureButton");
  ASSERT_TRUE(createNew && book);
  EXPECT_EQ(book->Caption, "Book Settings..");
  EXPECT_EQ(control<controls::CanvasButtonClass>("OutpotPushButton")->Caption, "Make Print PDF..");
  EXPECT_FALSE(createNew->isHidden());
  EXPECT_FALSE(book->isEnabled());
  EXPECT_FALSE(control<QCheckBox>("ShowPageCheck")->isEnabled());

  openJob();
  EXPECT_TRUE(createNew->isHidden());
  EXPECT_TRUE(book->isEnabled());
  EXPECT_FALSE(control<controls::CanvasButtonClass>("MasterItemEditButton")->isEnabled())
      << "page properties wait for a selected page";
  EXPECT_EQ(window.windowTitle(), "Book.tfdd");
  job().JobModified = true;
  window.SetControlBehaviours();
  EXPECT_EQ(window.windowTitle(), "Book.tfdd*");
  // The title bar's file is the document once it is on disk.
  EXPECT_EQ(window.windowFilePath(), "");
  QFile(job().DocumentFile).open(QIODevice::WriteOnly);
  window.SetControlBehaviours();
  EXPECT_EQ(window.windowFilePath(), job().DocumentFile);
  job().JobOpen = false;
  window.SetControlBehaviours();
  EXPECT_EQ(window.windowFilePath(), "");
  job().JobOpen = true;
  window.SetControlBehaviours();
  // Pages off: the page previews cannot be shown either.
  control<QCheckBox>("ShowPageCheck")->setChecked(false);
  EXPECT_FALSE(control<QCheckBox>("ShowPreviewCheck")->isEnabled());
  EXPECT_EQ(control<QLabel>("ErrorSignalCanvas")->toolTip(), "");
  job().LinkCheckMessage = "PDF Link Error: There is no PDF links assigned.";
  window.SetControlBehaviours();
  EXPECT_EQ(control<QLabel>("ErrorSignalCanvas")->toolTip(), job().LinkCheckMessage);
}

// Every caption and every value the job information can show fits its
// column at this platform's font: each binding, turning, page orientation,
// reading order, trim and creep, and in every unit the lengths of the
// largest paper of the paper table and of the largest sheet there can be.
TEST_F(MainWindowTest, TheJobInformationFitsEveryCaptionAndValue) {
  double largestPaper = 0;
  for (const settings::DatabaseRecord& paper : settings::PaperRows(settings::DefaultPaperList()))
    for (int i = 0; i < paper.count(); ++i)
      if (paper.columnAt(i) == "MediaWidth" || paper.columnAt(i) == "MediaHeight")
        largestPaper = std::max(largestPaper, paper.valueAt(i).toDouble());
  ASSERT_GT(largestPaper, 5000) << "the table's largest paper is 1219 x 1829 mm";
  openJob();
  window.show();
  controls::QuolmListBox* list = window.InfoListbox();
  const QFontMetrics metrics(list->font());
  const int margin = list->QWidget::style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
  QStringList seen;
  for (const settings::UnitRow& unit : settings::FactoryUnitRows()) {
    store().units.apply(unit);
    for (const double length : {largestPaper, 14399.94}) {
      for (const int choice : {0, 1}) {
        engine::JobSummaryFacts f;
        f.TotalCropWidth = f.TotalCropHeight = f.PlateWidth = f.PlateHeight = length;
        f.TrimToMargin = f.WorkAndTumble = f.CreepEnabled = choice == 1;
        f.BindingMethod = f.BindingAxis = f.PageOrder = choice;
        engine::SummariseJob(f, preview.infoLabels, preview.infoValues);
        window.DisplayJob(true);
        ASSERT_EQ(list->topLevelItemCount(), preview.infoLabels.size());
        for (int row = 0; row < list->topLevelItemCount(); ++row) {
          for (int column = 0; column < 2; ++column) {
            const QString text = list->topLevelItem(row)->text(column);
            const QRect cell = list->visualRect(list->model()->index(row, column));
            const int room = std::min(cell.right() + 1, list->viewport()->width()) - cell.left() - 2 * margin;
            EXPECT_LE(metrics.horizontalAdvance(text), room)
                << text.toStdString() << " (" << unit.Shortname.toStdString() << ")";
            seen << text;
          }
        }
      }
    }
  }
  for (const char* text : {"Work & Tumble", "Perfect Binding", "Horizontal", "Right to Left", "Open Height-Bleed",
                           "14399.9 pt", "1829 mm"})
    EXPECT_TRUE(seen.contains(text)) << text;
}

// Without a job the view switches are disabled; their captions still read
// on the window's blue-grey, though lighter than while enabled.
TEST_F(MainWindowTest, TheDisabledSwitchesCaptionsStayReadable) {
  window.show();
  const QColor background(175, 186, 207);
  for (const char* name : {"ShowPageCheck", "ShowMarkCheck", "ShowPreviewCheck", "ShowGuideToggleCheck"}) {
    SCOPED_TRACE(name);
    auto* box = control<QCheckBox>(name);
    ASSERT_FALSE(box->isEnabled());
    EXPECT_EQ(box->palette().color(QPalette::Window), background);
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect caption = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
    const double disabled = testsupport::StrongestContrast(box->grab().toImage(), caption, background);
    EXPECT_GE(disabled, 3.0);
    box->setEnabled(true);
    EXPECT_GT(testsupport::StrongestContrast(box->grab().toImage(), caption, background), disabled + 2)
        << "a disabled caption looks disabled";
    box->setEnabled(false);
  }
}

TEST_F(MainWindowTest, TheSignatureListShowsTheSidePlanAndImposesTheSelectedSide) {
  openJob();
  controls::QuolmListBox* list = window.Signaturelistbox();
  ASSERT_EQ(list->topLevelItemCount(), 4);
  EXPECT_EQ(preview.sides.join(" "), "1/0/1") << "the first row is shown";
  list->setCurrentItem(list->topLevelItem(3));
  EXPECT_EQ(preview.sides.last(), "4/1/2") << "back of form 2";
  // The information rows of the side imposed.
  ASSERT_EQ(window.InfoListbox()->topLevelItemCount(), 2);
  EXPECT_EQ(window.InfoListbox()->topLevelItem(1)->text(1), "Saddle Stitch");
  EXPECT_EQ(base::SideOnShow::current().documentPicture().size(), QSize(300, 200));

  // The wheel steps the list by whole steps of 120, within the list.
  const auto wheel = [&](int delta) {
    QWheelEvent e(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&window, &e);
  };
  wheel(0);
  wheel(-120);
  EXPECT_EQ(list->selectedRow(), 3) << "stays on the last row";
  wheel(120);
  wheel(60);
  EXPECT_EQ(list->selectedRow(), 2);
  wheel(60);
  EXPECT_EQ(list->selectedRow(), 1);
  EXPECT_EQ(preview.sides.last(), "2/1/1");

  // A failed side says so and keeps the window whole.
  preview.fail = true;
  window.DisplayJob(true);
  EXPECT_TRUE(shown().join("|").contains("Error on Imposition")) << shown().join("|").toStdString();
}

TEST_F(MainWindowTest, ADisplayAskedForWhileOneRunsRunsOnceMore) {
  openJob();
  preview.sides.clear();
  int nested = 0;
  window.onDisplaying = [&] {
    // Two requests meanwhile make one more display, not two, and none is lost.
    if (nested++ == 0) {
      window.DisplayJob(true);
      window.DisplayJob(false);
    }
  };
  window.DisplayJob(true);
  EXPECT_EQ(preview.sides.size(), 2);
  EXPECT_EQ(nested, 2);
}

// Keeps each side asked of it for the test to answer, as late as it likes:
// letting a side go answers nothing.
struct HeldPreview : output::PreviewSource {
  std::vector<output::PreviewRequest> held;
  bool imposeSide(engine::ImpositionRun&, int, int, int) override { return false; }
  void requestSide(output::PreviewRequest request) override { held.push_back(std::move(request)); }
  void answer(size_t i, Qt::GlobalColor colour) {
    output::PreviewRequest& r = held.at(i);
    r.run->Result.picture = QImage(300, 200, QImage::Format_ARGB32_Premultiplied);
    r.run->Result.picture.fill(colour);
    r.done(*r.run, true);
  }
};

// A side still being imposed when its job closes is let go of: its answer,
// however late, never reaches the canvas, not even once the job is open
// again with another side asked for.
TEST_F(MainWindowTest, ALateAnswerForASideLetGoOfNeverReachesTheCanvas) {
  HeldPreview held;
  window.setPreviewSource(&held);
  const auto restore = qScopeGuard([this] { window.setPreviewSource(&preview); });
  const auto shownColour = [this] {
    const QImage sheet = window.PreviewCanvas()->sheetPicture();
    return sheet.isNull() ? QColor() : sheet.pixelColor(10, 10);
  };
  openJob();
  ASSERT_EQ(held.held.size(), 1u);
  held.answer(0, Qt::white);
  EXPECT_EQ(shownColour(), QColor(Qt::white));

  window.Signaturelistbox()->setCurrentItem(window.Signaturelistbox()->topLevelItem(1));
  ASSERT_EQ(held.held.size(), 2u);
  ASSERT_TRUE(window.sideInFlight());
  job().JobOpen = false;
  window.DisplayBlank();
  held.answer(1, Qt::red);
  EXPECT_FALSE(shownColour().isValid());
  EXPECT_TRUE(base::SideOnShow::current().documentPicture().isNull());

  job().JobOpen = true;
  job().SignatureListCurrent = false;
  window.DisplayJob(true);
  ASSERT_EQ(held.held.size(), 3u);
  held.answer(1, Qt::red);
  EXPECT_FALSE(shownColour().isValid());
  EXPECT_TRUE(window.sideInFlight());
  held.answer(2, Qt::blue);
  EXPECT_EQ(shownColour(), QColor(Qt::blue));
  EXPECT_FALSE(window.sideInFlight());
}

TEST_F(MainWindowTest, WithoutAJobTheDisplayImposesNothing) {
  openJob();
  EXPECT_EQ(preview.sides.size(), 1);
  job().JobOpen = false;
  window.DisplayJob(true);
  EXPECT_EQ(preview.sides.size(), 1) << "no job, no display";
}

TEST_F(MainWindowTest, ViewCommandsZoomWithinTheCanvasLimits) {
  openJob();
  ui::ZoomCanvas* canvas = window.PreviewCanvas();
  const double fit = canvas->Zoomedto();
  EXPECT_DOUBLE_EQ(fit, std::min((820.0 - 32) / 300, (641.0 - 32) / 200));
  window.menuItem("ViewOriginalSize")->trigger();
  EXPECT_EQ(canvas->Zoomedto(), 1.0);
  for (int i = 0; i < 4; ++i) window.menuItem("ViewZoomIn")->trigger();
  EXPECT_EQ(canvas->Zoomedto(), 1.4);
  // Ctrl+= and Ctrl++ (the + that Shift gives on the = key) both zoom in.
  const QList<QKeySequence> zoomKeys = window.menuItem("ViewZoomIn")->shortcuts();
  EXPECT_TRUE(zoomKeys.contains(QKeySequence("Ctrl+=")));
  EXPECT_TRUE(zoomKeys.contains(QKeySequence(Qt::CTRL | Qt::Key_Plus)));
  window.menuItem("ViewScaledtofit")->trigger();
  EXPECT_DOUBLE_EQ(canvas->Zoomedto(), fit);

  // Details on and off; pages, marks and previews always on afterwards.
  auto* details = control<QCheckBox>("ShowGuideToggleCheck");
  control<QCheckBox>("ShowMarkCheck")->setChecked(false);
  const bool before = details->isChecked();
  window.menuItem("ViewShowAllElements")->trigger();
  EXPECT_NE(details->isChecked(), before);
  EXPECT_EQ(settings::GetGlobalPreference("ShowGuideToggleCheck").toBool(), details->isChecked());
  EXPECT_TRUE(control<QCheckBox>("ShowMarkCheck")->isChecked());
  window.EnableMenuItems();
  EXPECT_EQ(window.menuItem("ViewShowAllElements")->text(),
            details->isChecked() ? "Hide Page Preview Details" : "Show Page Preview with Details");
  window.menuItem("ViewShowAllElements")->trigger();
  EXPECT_EQ(details->isChecked(), before);
}

TEST_F(MainWindowTest, TheRulersReadThePointerFromTheChosenCorner) {
  openJob();
  ui::ZoomCanvas* canvas = window.PreviewCanvas();
  canvas->UpdateCoordinates(5);
  const controls::ZoomCanvasGeometry& g = canvas->geometry();
  const QPointF at(g.PreviewX + 100 * g.PreviewRatio, g.PreviewY + 50 * g.PreviewRatio);
  QMouseEvent move(QEvent::MouseMove, at, canvas->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(canvas, &move);
  EXPECT_TRUE(window.rulerText().startsWith("X: ")) << window.rulerText().toStdString();
  EXPECT_EQ(window.rulerText(), "X: " + settings::FormatMeasurement(100) + " Y: " + settings::FormatMeasurement(50));
}

TEST_F(MainWindowTest, LayoutCommandsWaitForTheLock) {
  openJob();
  store().GlobalPreferences->set("EditLockCheck", settings::Value(true));
  store().SignatureSettings->set("PaperTurningPopupMenu", settings::Value(0));
  for (const char* item : {"CommandsChangePaperTurningStyle", "SetupPageProperties", "CommandsSetPageSizesfromPDFLink",
                           "CommandsResetCurrentPagePosition", "CopyPageNumberstoAllPagesintheSignature",
                           "CopyPageNumberstoAllPagesinCurrentColumn"}) {
    open.support.messages.clear();
    window.menuItem(item)->setEnabled(true);
    window.menuItem(item)->trigger();
    EXPECT_EQ(shown().join("|").toStdString(), "This Job is locked") << item;
  }
  EXPECT_EQ(settings::GetSignatureSetting("PaperTurningPopupMenu").toInt(), 0);

  store().GlobalPreferences->set("EditLockCheck", settings::Value(false));
  open.support.messages.clear();
  window.menuItem("CommandsResetCurrentPagePosition")->trigger();
  EXPECT_EQ(shown().join("|").toStdString(), "Please Select a Page first to Reset");
  open.support.messages.confirmAnswer = true;
  window.menuItem("CommandsChangePaperTurningStyle")->trigger();
  EXPECT_EQ(settings::GetSignatureSetting("PaperTurningPopupMenu").toInt(), 1);
}

// File > Open starts in the folder the last job came from, not in the
// example's folder every time.
TEST_F(MainWindowTest, OpenStartsWhereTheLastJobCameFrom) {
  base::FakeFileDialogs dialogs;
  dialogs.LastDialogFolder = QStringLiteral("/home/u/Desktop");
  dialogs.answer(QStringLiteral("/nowhere/jobs/Book.tfdd"));
  dialogs.cancel();
  window.menuItem("FileOpen")->trigger();
  window.menuItem("FileOpen")->trigger();
  ASSERT_EQ(dialogs.requests.size(), 2);
  EXPECT_EQ(dialogs.requests[0].startFolder, QStringLiteral("/home/u/Desktop"));
  EXPECT_EQ(dialogs.requests[0].filter, base::FileTypeTrelliformDocumentAll().name);
  EXPECT_EQ(dialogs.requests[1].startFolder, QStringLiteral("/nowhere/jobs"));
  EXPECT_FALSE(job().JobOpen);
}

// Activation brings the start window forward while no job is open, and the
// close button then shows its deselected look.
TEST_F(MainWindowTest, ActivationBringsTheStartWindowForward) {
  const auto shows = [&](const char* picture) {
    const QImage expected = controls::ResourcePictures::picture(QString::fromLatin1(picture));
    return !expected.isNull() &&
           control<QLabel>("ClosingButton")->pixmap().toImage() == QPixmap::fromImage(expected).toImage();
  };
  EXPECT_FALSE(window.ActivateMyWindow());
  EXPECT_TRUE(shows("close_red_icon"));
  ui::TemplateWindow::instance().show();
  EXPECT_FALSE(window.ActivateMyWindow());
  EXPECT_TRUE(shows("close_deselect_icon"));
  ui::TemplateWindow::closeOpen();
}

// The title bar's close box is there only without a job: a job closes
// through the window's own button or File > Close. Changing it leaves the
// shown window on the screen.
TEST_F(MainWindowTest, TheCloseBoxWaitsForNoJob) {
  window.show();
  window.ActivateMyWindow();
  EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowCloseButtonHint));
  // A job opened while the window stays active: no activation comes.
  openJob();
  window.SetControlBehaviours();
  EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowCloseButtonHint));
  window.ActivateMyWindow();
  EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowCloseButtonHint));
  ASSERT_NE(window.windowHandle(), nullptr);
  EXPECT_FALSE(window.windowHandle()->flags().testFlag(Qt::WindowCloseButtonHint));
  EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowMinMaxButtonsHint));
  EXPECT_TRUE(window.isVisible());
  job().JobOpen = false;
  window.SetControlBehaviours();
  EXPECT_TRUE(window.windowHandle()->flags().testFlag(Qt::WindowCloseButtonHint));
  EXPECT_TRUE(window.isVisible());
}

// The Mac Control key is Qt's Meta: held at a menu update it reveals Save
// Without Preview, which then stays for the job.
TEST_F(MainWindowTest, TheKeyBesideCtrlRevealsSaveWithoutPreview) {
  Qt::KeyboardModifiers held = Qt::NoModifier;
  window.keyboardModifiers = [&] { return held; };
  QAction* item = window.menuItem("FileSavewithoutPreview");
  window.EnableMenuItems();
  EXPECT_FALSE(item->isVisible());
  openJob();
  held = Qt::ControlModifier;
  window.EnableMenuItems();
  EXPECT_FALSE(item->isVisible()) << "Ctrl is the command key";
  held = Qt::MetaModifier;
  window.EnableMenuItems();
  EXPECT_TRUE(item->isVisible());
  EXPECT_TRUE(item->isEnabled());
  held = Qt::NoModifier;
  window.EnableMenuItems();
  EXPECT_TRUE(item->isVisible());
  job().JobOpen = false;
  window.EnableMenuItems();
  EXPECT_FALSE(item->isVisible());
}

struct CancellingPagination : base::WizardHooks {
  bool cancel = true;
  void ShowModal() override {
    settings::Store::current().SignatureSettings->set("HorizontalRepeatField", settings::Value(7));
    settings::Store::current().GlobalPreferences->set("PageNudgeField", settings::Value(9));
    base::JobWindows::installed().SignatureSettingsCancelled = cancel;
  }
};

TEST_F(MainWindowTest, ACancelledPaginationPutsBackTheSettings) {
  openJob();
  CancellingPagination pagination;
  base::JobWindows windows = base::JobWindows::installed();
  windows.wizard = &pagination;
  base::ScopedJobWindows scope(windows);
  const settings::Dictionary book = *store().SignatureSettings, prefs = *store().GlobalPreferences;
  window.menuItem("CommandsAutoPageination")->trigger();
  EXPECT_EQ(*store().SignatureSettings, book);
  EXPECT_EQ(*store().GlobalPreferences, prefs);
  pagination.cancel = false;
  window.menuItem("CommandsAutoPageination")->trigger();
  EXPECT_EQ(settings::GetSignatureSetting("HorizontalRepeatField").toInt(), 7);
  EXPECT_EQ(window.PreviewCanvas()->Zoomedto(), 0) << "the next drawing fits the sheet";
}

TEST_F(MainWindowTest, ClosingAModifiedJobAsksAndACancelKeepsTheWindow) {
  openJob();
  job().JobModified = true;
  open.support.messages.buttonsAnswer = 0;
  QCloseEvent cancelled;
  QCoreApplication::sendEvent(&window, &cancelled);
  EXPECT_FALSE(cancelled.isAccepted());
  EXPECT_TRUE(job().JobOpen);

  open.support.messages.buttonsAnswer = 2;  // Don't Save
  QCloseEvent closing;
  QCoreApplication::sendEvent(&window, &closing);
  EXPECT_TRUE(closing.isAccepted());
  EXPECT_FALSE(job().JobOpen);
  EXPECT_EQ(window.Signaturelistbox()->topLevelItemCount(), 0);
  EXPECT_TRUE(base::SideOnShow::current().documentPicture().isNull());
  EXPECT_FALSE(control<QCheckBox>("ShowGuideToggleCheck")->isChecked()) << "the guides go off with the job";
}

// An untitled job's name ends in the unsaved marker already: the title shows
// one marker, and the close question names the job without it.
TEST_F(MainWindowTest, AnUntitledModifiedJobHasOneMarkerAndTheQuestionNamesItPlainly) {
  openJob();
  job().UntitledJob = true;
  job().CurrentJobName = base::UntitledJobName();
  job().JobModified = true;
  window.SetControlBehaviours();
  EXPECT_EQ(window.windowTitle(), "Untitled Imposition*");
  open.support.messages.buttonsAnswer = 0;  // Cancel
  EXPECT_TRUE(window.ClosingDocument());
  ASSERT_FALSE(shown().isEmpty());
  EXPECT_EQ(shown().last(), "Do you want to save changes to this document 'Untitled Imposition' before closing?");
}

TEST(ZoomCanvasWidget, TheDragBufferFollowsTheCanvasSize) {
  ui::ZoomCanvas canvas;
  canvas.resize(400, 300);
  QImage sheet(600, 400, QImage::Format_ARGB32_Premultiplied);
  sheet.fill(Qt::white);
  canvas.setSheetPicture(sheet);
  canvas.MakePreview(false);
  const auto drag = [&](QPointF from, QPointF to) {
    QMouseEvent press(QEvent::MouseButtonPress, from, from, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent move(QEvent::MouseMove, to, to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, to, to, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&canvas, &press);
    QCoreApplication::sendEvent(&canvas, &move);
    QCoreApplication::sendEvent(&canvas, &release);
  };
  int clicks = 0;
  QObject::connect(&canvas, &ui::ZoomCanvas::SingleClick, [&] { ++clicks; });
  drag(QPointF(100, 100), QPointF(120, 110));
  EXPECT_EQ(canvas.dragBufferSize(), QSize(400, 300));
  EXPECT_EQ(clicks, 1) << "a release after a drag is a click too";
  const double x = canvas.geometry().PreviewX;
  canvas.resize(500, 380);
  drag(QPointF(100, 100), QPointF(130, 100));
  EXPECT_EQ(canvas.dragBufferSize(), QSize(500, 380));
  EXPECT_DOUBLE_EQ(canvas.geometry().PreviewX, x + 30);
  EXPECT_EQ(canvas.backdrop().size(), QSize(500, 380));

  // A Ctrl-press zooms in about the centre; the next drag starts there.
  const double before = canvas.Zoomedto();
  QMouseEvent zoom(QEvent::MouseButtonPress, QPointF(50, 50), QPointF(50, 50), Qt::LeftButton, Qt::LeftButton,
                   Qt::ControlModifier);
  canvas.ZoomEnabled = true;
  QCoreApplication::sendEvent(&canvas, &zoom);
  EXPECT_NEAR(canvas.Zoomedto(), before * 1.2, 1e-9);
}

// With the side as drawn the canvas draws it at its own scale through the
// drawing device, not by enlarging the one-point-a-pixel picture.
TEST(ZoomCanvasWidget, DrawsTheSideThroughTheDeviceAtItsScale) {
  ui::ZoomCanvas canvas;
  canvas.resize(232, 232);
  QImage sheet(100, 100, QImage::Format_ARGB32_Premultiplied);
  sheet.fill(Qt::white);
  // A mark only the engine's picture holds, near the plate's top.
  sheet.setPixel(50, 5, qRgb(0, 0, 0));
  canvas.setSheetPicture(sheet);
  auto drawing = std::make_shared<engine::SideDrawing>();
  drawing->PlateWidth = drawing->PlateHeight = 100;
  drawing->calls.setTag(engine::SheetTag(engine::SheetPart::Background));
  drawing->calls.setFillInk(engine::Ink::gray(255));
  drawing->calls.rectangle(QRectF(0, 0, 100, 100), engine::Paint::Fill);
  drawing->calls.setTag(engine::SheetTag(engine::SheetPart::Page));
  drawing->calls.setFillInk(engine::Ink::gray(0));
  // Ten points square at the plate's bottom-left corner; half a point wide
  // beside it, which a one-point picture could not show.
  drawing->calls.rectangle(QRectF(0, 0, 10, 10), engine::Paint::Fill);
  drawing->calls.rectangle(QRectF(20, 0, 0.5, 10), engine::Paint::Fill);
  canvas.setSideDrawing(drawing);
  canvas.MakePreview(false);
  ASSERT_DOUBLE_EQ(canvas.geometry().PreviewRatio, 2);
  const QImage& shown = canvas.backdrop();
  // The sheet at (16, 16), 200 pixels a side; y runs down from the plate's top.
  EXPECT_EQ(qGray(shown.pixel(20, 210)), 0);
  EXPECT_EQ(qGray(shown.pixel(40, 210)), 255);
  EXPECT_EQ(qGray(shown.pixel(56, 210)), 0) << "the thin bar, one pixel at this scale";
  EXPECT_EQ(qGray(shown.pixel(58, 210)), 255);
  EXPECT_LT(qGray(shown.pixel(117, 27)), 128) << "the background of the drawing leaves the picture's marks";
  EXPECT_EQ(canvas.DisplayedPreviewPicture().size(), QSize(100, 100)) << "the thumbnail keeps the engine's picture";
}

// The selected page stands out whatever its colour: on a white page and on
// a black one the box's edge carries a band in strong contrast to the page,
// the page shows through the box, and the page beside it is left alone.
// Both with the side's drawing and with only the engine's picture.
TEST(ZoomCanvasWidget, TheSelectionShowsOnAWhiteAndOnABlackPage) {
  for (const bool drawn : {false, true}) {
    for (const bool black : {false, true}) {
      SCOPED_TRACE(testing::Message() << (drawn ? "drawn" : "picture") << (black ? ", black page" : ", white page"));
      ui::ZoomCanvas canvas;
      canvas.resize(432, 232);
      // Two pages of 100 points side by side, white at the left, black at
      // the right.
      QImage sheet(200, 100, QImage::Format_ARGB32_Premultiplied);
      sheet.fill(Qt::white);
      QPainter(&sheet).fillRect(QRect(100, 0, 100, 100), Qt::black);
      canvas.setSheetPicture(sheet);
      if (drawn) {
        auto drawing = std::make_shared<engine::SideDrawing>();
        drawing->PlateWidth = 200;
        drawing->PlateHeight = 100;
        drawing->calls.setTag(engine::SheetTag(engine::SheetPart::Page));
        drawing->calls.setFillInk(engine::Ink::gray(255));
        drawing->calls.rectangle(QRectF(0, 0, 100, 100), engine::Paint::Fill);
        drawing->calls.setFillInk(engine::Ink::gray(0));
        drawing->calls.rectangle(QRectF(100, 0, 100, 100), engine::Paint::Fill);
        canvas.setSideDrawing(drawing);
      }
      canvas.DoPagePreviewBoarder = true;
      canvas.PagePreviewSelectedX = black ? 100 : 0;
      canvas.PagePreviewSelectedY = 0;
      canvas.PagePreviewSelectedW = canvas.PagePreviewSelectedH = 100;
      canvas.MakePreview(false);
      ASSERT_TRUE(canvas.SelectionBorderDrawn());
      ASSERT_DOUBLE_EQ(canvas.geometry().PreviewRatio, 2);
      // The sheet at (16, 16), two pixels a point.
      const QImage& shown = canvas.backdrop();
      const QColor page = black ? Qt::black : Qt::white;
      const int left = 16 + 2 * canvas.PagePreviewSelectedX, top = 16;
      EXPECT_GE(testsupport::StrongestContrast(shown, QRect(left, top + 100, 5, 1), page), 4.5) << "left edge";
      EXPECT_GE(testsupport::StrongestContrast(shown, QRect(left + 199 - 4, top + 100, 5, 1), page), 4.5)
          << "right edge";
      EXPECT_GE(testsupport::StrongestContrast(shown, QRect(left + 100, top, 1, 5), page), 4.5) << "top edge";
      EXPECT_GE(testsupport::StrongestContrast(shown, QRect(left + 100, top + 199 - 4, 1, 5), page), 4.5)
          << "bottom edge";
      EXPECT_LT(testsupport::ContrastRatio(shown.pixelColor(left + 100, top + 100), page), 2) << "the page shows";
      const int beside = black ? left - 3 : left + 202;
      EXPECT_EQ(shown.pixelColor(beside, top + 100), black ? QColor(Qt::white) : QColor(Qt::black)) << "the other page";
    }
  }
}

// The rulers read from where the side's drawing puts the sheet on the
// canvas: at the fitted zoom and at another, the pointer on the block's
// lower-left corner as the picture shows it reads zero, and on the corner
// of a 40-point square there 40, in the corner's own sense.
TEST(ZoomCanvasWidget, TheRulersZeroIsWhereThePictureShowsTheSheetsOrigin) {
  constexpr double kPlateW = 600, kPlateH = 400.5, kStartX = 100.25, kStartY = 60.5, kCropH = 200;
  ui::ZoomCanvas canvas;
  canvas.resize(700, 520);
  QImage sheet(600, 400, QImage::Format_ARGB32_Premultiplied);
  sheet.fill(Qt::white);
  canvas.setSheetPicture(sheet);
  auto drawing = std::make_shared<engine::SideDrawing>();
  drawing->PlateWidth = kPlateW;
  drawing->PlateHeight = kPlateH;
  drawing->calls.setTag(engine::SheetTag(engine::SheetPart::Page));
  drawing->calls.setFillInk(engine::Ink::gray(0));
  drawing->calls.rectangle(QRectF(kStartX, kStartY, 40, 40), engine::Paint::Fill);
  canvas.setSideDrawing(drawing);
  canvas.JobOpen = true;
  controls::RulerOrigins& o = canvas.Origins;
  o.plateHeight = kPlateH;
  o.startingX = kStartX;
  o.startingY = kStartY;
  o.totalCropHeight = kCropH;
  QPointF read;
  QObject::connect(&canvas, &ui::ZoomCanvas::RulerValuesUpdated, [&](double x, double y) { read = QPointF(x, y); });
  auto pointAt = [&](QPoint at) {
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&canvas, &move);
    return read;
  };
  canvas.MakePreview(false);
  for (int zoom = 0; zoom < 2; ++zoom) {
    const double ratio = canvas.geometry().PreviewRatio;
    SCOPED_TRACE(testing::Message() << "zoom " << ratio);
    ASSERT_GT(ratio, 0.5);
    // The square's dark pixels on the canvas.
    const QImage& shown = canvas.backdrop();
    QRect square;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x)
        if (qGray(shown.pixel(x, y)) < 100) square |= QRect(x, y, 1, 1);
    ASSERT_FALSE(square.isEmpty());
    // A pixel's corner lies within half a pixel of the edge it shows.
    const double slack = 0.5 / ratio + 0.5;
    canvas.UpdateCoordinates(0);
    const QPointF origin = pointAt(QPoint(square.left(), square.bottom() + 1));
    EXPECT_NEAR(origin.x(), 0, slack);
    EXPECT_NEAR(origin.y(), 0, slack);
    const QPointF corner = pointAt(QPoint(square.right() + 1, square.top()));
    EXPECT_NEAR(corner.x(), 40, slack);
    EXPECT_NEAR(corner.y(), 40, slack);
    // From the block's top-left corner y runs down the sheet.
    canvas.UpdateCoordinates(1);
    EXPECT_NEAR(pointAt(QPoint(square.left(), square.top())).y(), kCropH - 40, slack);
    canvas.MakePreviewWithZoom(0.6);
  }
}

}  // namespace

namespace {

bool activate(QWidget& w) {
  w.show();
  w.raise();
  w.activateWindow();
  for (int i = 0; i < 200 && QApplication::activeWindow() != &w; ++i) QApplication::processEvents();
  return QApplication::activeWindow() == &w;
}

TEST_F(MainWindowTest, TheEditMenuWorksOnTheTextFieldAndIsOffWithoutOne) {
  const char* const editing[] = {"EditUndo", "EditCut", "EditCopy", "EditPaste", "EditClear", "EditSelectAll"};
  // As the menu is opened: its states first, then the command.
  const auto choose = [&](const char* name) {
    window.EnableMenuItems();
    window.menuItem(name)->trigger();
  };
  const auto enabled = [&] {
    window.EnableMenuItems();
    QStringList on;
    for (const char* name : editing)
      if (window.menuItem(name)->isEnabled()) on << name;
    return on.join(' ');
  };
  ASSERT_TRUE(activate(window));
  EXPECT_EQ(enabled(), "");  // no field anywhere

  // A field in another window, its text selected, then the main window's
  // menu bar in use.
  QWidget other;
  auto* field = new QLineEdit("12 pages", &other);
  ASSERT_TRUE(activate(other));
  field->setFocus();
  ASSERT_TRUE(field->hasFocus());
  choose("EditSelectAll");  // the focused field itself
  EXPECT_EQ(field->selectedText(), "12 pages");
  QGuiApplication::clipboard()->clear();
  ASSERT_TRUE(activate(window));
  EXPECT_EQ(enabled(), "EditCut EditCopy EditClear EditSelectAll");

  choose("EditCopy");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "12 pages");
  ASSERT_TRUE(activate(window));
  choose("EditClear");
  EXPECT_EQ(field->text(), "");
  for (int i = 0; i < 200 && !field->hasFocus(); ++i) QApplication::processEvents();
  EXPECT_TRUE(field->hasFocus());  // back where the user types
  EXPECT_EQ(enabled(), "EditUndo EditPaste");
  choose("EditUndo");
  EXPECT_EQ(field->text(), "12 pages");
  QGuiApplication::clipboard()->setText("34");
  field->selectAll();
  choose("EditPaste");
  EXPECT_EQ(field->text(), "34");

  // Typed as a shortcut in the main window, a command stays out of the
  // window behind.
  ASSERT_TRUE(activate(window));
  QShortcutEvent paste(QKeySequence("Ctrl+V"), 0);
  QApplication::sendEvent(window.menuItem("EditPaste"), &paste);
  field->selectAll();
  QShortcutEvent cut(QKeySequence("Ctrl+X"), 0);
  QApplication::sendEvent(window.menuItem("EditCut"), &cut);
  EXPECT_EQ(field->text(), "34");

  // A read-only field is copied from, never changed.
  field->setReadOnly(true);
  field->selectAll();
  EXPECT_EQ(enabled(), "EditCopy EditSelectAll");
  choose("EditCut");
  EXPECT_EQ(field->text(), "34");

  // A note's text is a field like the others; a closed window's is not.
  field->setReadOnly(false);
  auto* note = new QPlainTextEdit("Proof", &other);
  note->show();
  ASSERT_TRUE(activate(other));
  note->setFocus();
  ASSERT_TRUE(note->hasFocus());
  ASSERT_TRUE(activate(window));
  choose("EditSelectAll");
  EXPECT_EQ(note->textCursor().selectedText(), "Proof") << field->selectedText().toStdString();
  other.close();
  ASSERT_TRUE(activate(window));
  EXPECT_EQ(enabled(), "");
}

}  // namespace

namespace {

TEST_F(MainWindowTest, AJobJustOpenedHasTheFocusOnItsSideListWhereDownGoesToTheNextSide) {
  ASSERT_TRUE(activate(window));
  openJob();
  window.SetControlBehaviours();
  controls::QuolmListBox* list = window.Signaturelistbox();
  ASSERT_EQ(QApplication::focusWidget(), list);
  ASSERT_EQ(list->selectedRow(), 0);
  for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
    QKeyEvent down(type, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(QApplication::focusWidget(), &down);
  }
  EXPECT_EQ(list->selectedRow(), 1);
  EXPECT_EQ(preview.sides.last(), "2/1/1");
}

}  // namespace
