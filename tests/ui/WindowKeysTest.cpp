#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <qpdf/QPDF.hh>

#include "base/FileDialogs.h"
#include "base/JobState.h"
#include "base/JobWindows.h"
#include "controls/CanvasKeys.h"
#include "controls/WidgetInput.h"
#include "controls/lists/QuolmListBox.h"
#include "output/OutputState.h"
#include "output/PreviewSource.h"
#include "platform/MediaTestSupport.h"
#include "services/LinkImport.h"
#include "services/WindowsMenu.h"
#include "settings/Store.h"
#include "support/Contrast.h"
#include "support/OpenLinkJob.h"
#include "support/TempSupportFolders.h"
#include "ui/WindowAppearance.h"
#include "ui/WindowKeys.h"
#include "ui/dialogs/AboutWindow.h"
#include "ui/dialogs/CombinePDFWindow.h"
#include "ui/dialogs/ConvertSpreadstoPagesWindow.h"
#include "ui/dialogs/ImagetoPDFWindow.h"
#include "ui/dialogs/LinkStatusWindow.h"
#include "ui/dialogs/LinkWindow.h"
#include "ui/dialogs/NoteWindow.h"
#include "ui/dialogs/PDFtoImageWindow.h"
#include "ui/dialogs/PaperEditWindow.h"
#include "ui/dialogs/PreferencesWindow.h"
#include "ui/dialogs/RotatePDFWindow.h"
#include "ui/dialogs/SignatureSttingsWindow.h"
#include "ui/dialogs/SplitPDFWindow.h"
#include "ui/dialogs/TemplateWindow.h"
#include "ui/main/MainWindow.h"

namespace {

bool waitActive(QWidget* window) {
  QElapsedTimer waited;
  waited.start();
  while (QApplication::activeWindow() != window && waited.elapsed() < 5000) QApplication::processEvents();
  return QApplication::activeWindow() == window;
}

// A key as typed: to the widget that has the focus, press then release.
void keyClick(QWidget* target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
  QKeyEvent down(QEvent::KeyPress, key, mods, text);
  QApplication::sendEvent(target, &down);
  QKeyEvent up(QEvent::KeyRelease, key, mods, text);
  QApplication::sendEvent(target, &up);
}

// Shows the window as a user meets it, active. The focus is then in it,
// or, in a window without a control that takes it, on the window itself.
bool openActive(QWidget& window) {
  window.show();
  window.raise();
  window.activateWindow();
  if (!waitActive(&window)) return false;
  QApplication::processEvents();
  QWidget* focus = QApplication::focusWidget();
  return !focus || focus->window() == &window;
}

// The key as typed: to whatever has the focus, through the shortcut map.
void type(QWidget& window, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QWidget* focus = QApplication::focusWidget();
  keyClick(focus ? focus : &window, key, mods);
  QApplication::processEvents();
}

struct WindowCase {
  const char* name;
  std::function<std::unique_ptr<QWidget>()> make;
  bool escapeCloses;
  bool closeKeyCloses;  // the window has a close box
};

template <typename W>
std::unique_ptr<QWidget> make() {
  return std::make_unique<W>();
}

TEST(WindowKeys, EscapeAndCtrlWCloseEveryWindowThatHasACloseBoxAndTheFocusIsInItOnOpening) {
  testsupport::TempSupportFolders t;
  ui::InstallWindowCloseKey();
  ui::InstallWindowCloseKey();  // a second call adds no second filter
  const WindowCase cases[] = {
      {"Rotate PDF", make<ui::RotatePDFWindow>, true, true},
      {"PDF to image", make<ui::PDFtoImageWindow>, true, true},
      {"Image to PDF", make<ui::ImagetoPDFWindow>, true, true},
      {"Split PDF", make<ui::SplitPDFWindow>, true, true},
      {"Combine PDF", make<ui::CombinePDFWindow>, true, true},
      {"About", make<ui::AboutWindow>, true, true},
      // Windows without a close box keep Escape as their Cancel but do not
      // close on Ctrl+W.
      {"Preferences", make<ui::PreferencesWindow>, true, false},
      {"Paper edit", make<ui::PaperEditWindow>, true, false},
  };
  for (const WindowCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool byEscape : {true, false}) {
      std::unique_ptr<QWidget> window = c.make();
      ASSERT_TRUE(openActive(*window));
      EXPECT_EQ(ui::HasCloseBox(window.get()), c.closeKeyCloses);
      if (byEscape)
        type(*window, Qt::Key_Escape);
      else
        type(*window, Qt::Key_W, Qt::ControlModifier);
      EXPECT_EQ(window->isVisible(), !(byEscape ? c.escapeCloses : c.closeKeyCloses))
          << (byEscape ? "Escape" : "Ctrl+W");
      window->close();
      QApplication::processEvents();
    }
  }
}

class NoteKeysTest : public testing::Test {
 protected:
  NoteKeysTest() {
    job->JobOpen = true;
    ui::InstallWindowCloseKey();
  }
  ~NoteKeysTest() override { delete ui::NoteWindow::openInstance(); }

  settings::ScopedStore store;
  base::ScopedJobState job;
  ui::QtNoteWindowHooks hooks;
};

TEST_F(NoteKeysTest, TheNoteTakesTheFocusSoTypingLandsInItClosesFromTheKeyboardAndIsListed) {
  for (const bool byEscape : {true, false}) {
    base::JobWindows::NoteWindow().Show();
    ui::NoteWindow* note = ui::NoteWindow::openInstance();
    ASSERT_TRUE(note);
    ASSERT_TRUE(waitActive(note));
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), note->TextArea1());
    note->TextArea1()->clear();
    for (const QChar c : QStringLiteral("Proof")) keyClick(QApplication::focusWidget(), c.toUpper().unicode(), {}, c);
    EXPECT_EQ(note->TextArea1()->toPlainText(), "Proof");
    EXPECT_EQ(services::WindowsMenuTitle(QString::fromLatin1(note->metaObject()->className())), "Notes Window");

    if (byEscape)
      keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    else
      keyClick(QApplication::focusWidget(), Qt::Key_W, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_FALSE(ui::NoteWindow::openInstance()) << (byEscape ? "Escape" : "Ctrl+W");
    EXPECT_EQ(store->GlobalPreferences->value("StickynotesTexts").toText(), "Proof");
  }
}

}  // namespace

// A window opened from the menus with keys shows where the focus is before
// any Tab: the control that has it looks different from the same control
// without it.
TEST(WindowKeys, TheFocusFrameShowsFromTheMomentAWindowOpens) {
  // The filter the install puts on the application goes with the test, so
  // the tests after it in this process open their windows as they would
  // alone.
  const QObjectList before = qApp->children();
  ui::InstallVisibleFocus();
  std::unique_ptr<QObject> installed;
  for (QObject* child : qApp->children())
    if (!before.contains(child)) installed.reset(child);
  const std::function<std::unique_ptr<QWidget>()> windows[] = {
      [] {
        auto w = std::make_unique<QDialog>();
        auto* layout = new QVBoxLayout(w.get());
        auto* box = new QCheckBox(QStringLiteral("Has Single Cover Pages"), w.get());
        layout->addWidget(box);
        layout->addWidget(new QPushButton(QStringLiteral("Cancel"), w.get()));
        box->setFocus();
        return std::unique_ptr<QWidget>(std::move(w));
      },
      [] { return std::unique_ptr<QWidget>(std::make_unique<ui::ConvertSpreadstoPagesWindow>()); },
  };
  for (const auto& make : windows) {
    std::unique_ptr<QWidget> window = make();
    ASSERT_TRUE(openActive(*window));
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus && qobject_cast<QCheckBox*>(focus)) << (focus ? focus->metaObject()->className() : "none");
    const QImage focused = focus->grab().toImage();
    focus->clearFocus();
    QApplication::processEvents();
    EXPECT_TRUE(focused != focus->grab().toImage()) << window->metaObject()->className() << " shows no focus";
  }
}

namespace {

// Runs an install that puts a filter on the application and hands the
// filter back, so that it goes with the test: the tests after it in this
// process open their windows as they would alone.
std::unique_ptr<QObject> installedFilter(void (*install)()) {
  const QObjectList before = qApp->children();
  install();
  for (QObject* child : qApp->children())
    if (!before.contains(child)) return std::unique_ptr<QObject>(child);
  return nullptr;
}

// The button of that caption in the window.
QAbstractButton* buttonOf(QWidget* window, const QString& caption) {
  for (auto* b : window->findChildren<QAbstractButton*>())
    if (b->text() == caption && b->window() == window) return b;
  return nullptr;
}

// How plainly the control shows that it has the focus: the strongest
// contrast between a pixel of it with the focus and the same pixel once
// the focus has gone to `elsewhere`. Text reads from about 3 up; a faint
// tint stays well below.
double focusMark(QWidget* control, QWidget* elsewhere) {
  if (!controls::testing::focusOn(control)) return 0;
  QApplication::processEvents();
  const QImage focused = control->grab().toImage();
  if (!controls::testing::focusOn(elsewhere)) return 0;
  QApplication::processEvents();
  const QImage plain = control->grab().toImage();
  double strongest = 1;
  for (int y = 0; y < std::min(focused.height(), plain.height()); ++y)
    for (int x = 0; x < std::min(focused.width(), plain.width()); ++x)
      strongest = std::max(strongest, testsupport::ContrastRatio(focused.pixelColor(x, y), plain.pixelColor(x, y)));
  return strongest;
}

struct BlankSides : output::PreviewSource {
  bool imposeSide(engine::ImpositionRun& run, int, int, int) override {
    run.Result.picture = QImage(300, 200, QImage::Format_ARGB32_Premultiplied);
    run.Result.picture.fill(Qt::white);
    return true;
  }
};

// An open job whose links are two pages of a PDF, with the keys of every
// window installed as the program installs them.
struct WindowKeysInJob : ::testing::Test, testsupport::OpenLinkJob {
  std::unique_ptr<QObject> returnKey = installedFilter(ui::InstallReturnPressesFocusedButton);
  std::unique_ptr<QObject> altKeys = installedFilter(ui::InstallAltKeysTypeNothing);
  std::unique_ptr<QObject> tabChain = installedFilter(ui::InstallTabChainByLayout);
  std::unique_ptr<QObject> visibleFocus = installedFilter(ui::InstallVisibleFocus);
  base::FakeFileDialogs dialogs;
  output::ScopedOutputState outputState;
  BlankSides sides;
  ui::QtNoteWindowHooks noteHooks;
  base::MainWindowHooks* previousMainWindow = base::JobWindows::installed().mainWindow;

  WindowKeysInJob() : OpenLinkJob(true) {
    ui::UseProgramStyle();
    QPDF doc;
    doc.emptyPDF();
    for (int i = 0; i < 2; ++i) mediatest::addPage(doc, 200, 300, "0 g 10 10 20 20 re f\n");
    mediatest::writePdf(doc, jobs.filePath("a.pdf"));
    QList<services::LinkRecord> rows = services::ImportLinkPages(jobs.filePath("a.pdf"), 1, 2, 3).rows;
    EXPECT_TRUE(services::SaveLinkRecords(rows, services::FileLinkSaveSources(true, true)));
    support.messages.clear();
  }
  ~WindowKeysInJob() override {
    base::JobWindows::installed().mainWindow = previousMainWindow;
    delete ui::NoteWindow::openInstance();
    delete ui::SignatureSttingsWindow::current();
    delete ui::TemplateWindow::existing();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

// A plain window with a tool button like the preview's zoom buttons, and a
// field to take the focus elsewhere.
std::unique_ptr<QWidget> toolWindow() {
  auto w = std::make_unique<QWidget>();
  auto* layout = new QVBoxLayout(w.get());
  auto* zoom = new QToolButton(w.get());
  zoom->setText(QStringLiteral("Zoom in"));
  zoom->setAutoRaise(true);
  zoom->setFixedSize(16, 16);
  layout->addWidget(zoom);
  layout->addWidget(new QLineEdit(w.get()));
  return w;
}

}  // namespace

// Return, or Enter on the keypad, on a focused button presses that button,
// in the utility windows (plain windows, where Qt lets the key go by) as in
// the dialogs, and on a tool button as on a push button.
TEST_F(WindowKeysInJob, ReturnPressesTheFocusedButtonInEveryWindow) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> make;
    QStringList buttons;
  };
  const Case cases[] = {
      {"Combine PDF", make<ui::CombinePDFWindow>, {"Combine"}},
      {"Split PDF", make<ui::SplitPDFWindow>, {"Select PDF File to Split..", "Split"}},
      {"Rotate PDF", make<ui::RotatePDFWindow>, {"Select PDF File to Rotate..", "Rotate"}},
      {"PDF to image", make<ui::PDFtoImageWindow>, {"Select PDF File to Convert..", "Convert"}},
      // Return pressed Convert wherever the focus was.
      {"Image to PDF", make<ui::ImagetoPDFWindow>, {"Select Image..", "Convert"}},
      {"Start window", make<ui::TemplateWindow>, {"Create New Book Layout..", "Show Example Book"}},
      {"Convert spreads", make<ui::ConvertSpreadstoPagesWindow>, {"Cancel"}},
      {"Tool button", toolWindow, {"Zoom in"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<QWidget> window = c.make();
    ASSERT_TRUE(controls::testing::showActive(window.get()));
    for (const QString& caption : c.buttons) {
      SCOPED_TRACE(caption.toStdString());
      QAbstractButton* button = buttonOf(window.get(), caption);
      ASSERT_TRUE(button);
      ASSERT_TRUE(controls::testing::focusOn(button));
      QSignalSpy pressed(button, &QAbstractButton::clicked);
      QTest::keyClick(button, Qt::Key_Return);
      EXPECT_EQ(pressed.count(), 1);
      if (!window->isVisible()) break;
      ASSERT_TRUE(controls::testing::focusOn(button));
      QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
      EXPECT_EQ(pressed.count(), 2) << "Enter";
    }
    window->hide();
  }
  // Over a choice, Return is still the window's: the bar's OK.
  ui::ConvertSpreadstoPagesWindow spreads;
  ASSERT_TRUE(controls::testing::showActive(&spreads));
  auto* cover = spreads.findChild<QCheckBox*>(QStringLiteral("HasCoverPageCheckBox"));
  ASSERT_TRUE(cover && controls::testing::focusOn(cover));
  QSignalSpy ok(spreads.OKCancelControlSmall1(), &controls::OKCancelControl::OKAction);
  const bool checked = cover->isChecked();
  QTest::keyClick(cover, Qt::Key_Return);
  EXPECT_EQ(ok.count(), 1);
  EXPECT_EQ(cover->isChecked(), checked);
}

// A chord with Alt types nothing into a field, in any window: no letter in
// the note or after a length, no search through a pop-up's items. An access
// key still presses its button, and the keys without Alt type as before.
TEST_F(WindowKeysInJob, AChordWithAltNeverTypesIntoAField) {
  // The note, where Alt+E once wrote over the printer's text.
  support.s().GlobalPreferences->set(QStringLiteral("StickynotesTexts"), settings::Value(QStringLiteral("Proof")));
  base::JobWindows::NoteWindow().Show();
  ui::NoteWindow* note = ui::NoteWindow::openInstance();
  ASSERT_TRUE(note && controls::testing::showActive(note));
  QPlainTextEdit* text = note->TextArea1();
  ASSERT_TRUE(controls::testing::focusOn(text));
  text->moveCursor(QTextCursor::End);
  for (int i = 0; i < 2; ++i) QTest::keyClick(text, Qt::Key_E, Qt::AltModifier);
  EXPECT_EQ(text->toPlainText(), "Proof");
  QTest::keyClick(text, Qt::Key_S);
  EXPECT_EQ(text->toPlainText(), "Proofs");
  EXPECT_EQ(support.s().GlobalPreferences->value("StickynotesTexts").toText(), "Proofs");
  note->close();

  // A length in the book settings; Escape then cancels without a question.
  ui::SignatureSttingsWindow* book = ui::SignatureSttingsWindow::instance();
  ASSERT_TRUE(controls::testing::showActive(book));
  QLineEdit* height = book->field("PageCropHeightField");
  ASSERT_TRUE(height && controls::testing::focusOn(height));
  const QString length = height->text();
  height->end(false);
  QTest::keyClick(height, Qt::Key_O, Qt::AltModifier);
  EXPECT_EQ(height->text(), length);
  support.messages.clear();
  QTest::keyClick(height, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_FALSE(book->isVisible());
  EXPECT_EQ(support.messages.messages(), QStringList());

  // A pop-up that searches its items by what is typed.
  ui::SplitPDFWindow split;
  ASSERT_TRUE(controls::testing::showActive(&split));
  auto* tiles = split.findChild<QComboBox*>(QStringLiteral("SplitMenu"));
  ASSERT_TRUE(tiles && controls::testing::focusOn(tiles));
  tiles->setCurrentIndex(0);
  QTest::keyClick(tiles, Qt::Key_5, Qt::AltModifier);
  EXPECT_EQ(tiles->currentText(), "2");
  QTest::keyClick(tiles, Qt::Key_5);
  EXPECT_EQ(tiles->currentText(), "5");
  split.hide();

  // An editable pop-up, a spin box and a field beside a button whose access
  // key is Alt+K.
  QDialog dialog;
  auto* layout = new QVBoxLayout(&dialog);
  auto* field = new QLineEdit(QStringLiteral("12"), &dialog);
  auto* popup = new QComboBox(&dialog);
  popup->setEditable(true);
  popup->addItems({QStringLiteral("1"), QStringLiteral("2")});
  auto* spin = new QSpinBox(&dialog);
  auto* keep = new QPushButton(QStringLiteral("&Keep"), &dialog);
  for (QWidget* w : std::initializer_list<QWidget*>{field, popup, spin, keep}) layout->addWidget(w);
  ASSERT_TRUE(controls::testing::showActive(&dialog));
  for (QWidget* w : std::initializer_list<QWidget*>{field, popup, spin}) {
    SCOPED_TRACE(w->metaObject()->className());
    ASSERT_TRUE(controls::testing::focusOn(w));
    QLineEdit* line = w == field ? field : w->findChild<QLineEdit*>();
    ASSERT_TRUE(line);
    line->end(false);
    const QString before = line->text();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_7, Qt::AltModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(line->text(), before);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_3);
    EXPECT_EQ(line->text(), before + "3");
  }
  ASSERT_TRUE(controls::testing::focusOn(field));
  QSignalSpy kept(keep, &QAbstractButton::clicked);
  QTest::keyClick(field, Qt::Key_K, Qt::AltModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return kept.count() == 1; }, 2000));
  EXPECT_EQ(field->text(), "123");
}

// Wherever the focus goes it shows plainly: on a list with no row selected
// (an empty one, or after Remove took the rows), and on the preview's small
// zoom and ruler-origin icons, which the style marked with a faint tint.
TEST_F(WindowKeysInJob, TheFocusShowsPlainlyOnAListWithNoSelectionAndOnTheSmallIcons) {
  // Remove in the link setup, pressed from the keys: the focus goes to the
  // list, now without rows.
  {
    ui::LinkWindow links;
    links.Event_Open();
    ASSERT_TRUE(controls::testing::showActive(&links));
    links.LinkListbox()->selectAll();
    controls::CanvasButtonClass* remove = nullptr;
    for (auto* b : links.findChildren<controls::CanvasButtonClass*>())
      if (b->Caption == "Remove") remove = b;
    ASSERT_TRUE(remove && controls::testing::focusOn(remove));
    support.messages.confirmAnswer = true;
    QTest::keyClick(remove, Qt::Key_Return);
    ASSERT_EQ(links.rows().size(), 0);
    ASSERT_EQ(QApplication::focusWidget(), links.LinkListbox());
    EXPECT_GE(focusMark(links.LinkListbox(), links.findChild<QCheckBox*>()), 3) << "after Remove";
  }
  {
    ui::CombinePDFWindow combine;
    ASSERT_TRUE(controls::testing::showActive(&combine));
    ASSERT_EQ(combine.LinkListbox()->topLevelItemCount(), 0);
    EXPECT_EQ(QApplication::focusWidget(), combine.LinkListbox());
    EXPECT_GE(focusMark(combine.LinkListbox(), buttonOf(&combine, "Combine")), 3) << "empty list";
    combine.hide();
  }
  {
    ui::MainWindow main;
    main.setPreviewSource(&sides);
    main.resize(975, 694);
    main.DisplayJob(true);
    ASSERT_TRUE(controls::testing::showActive(&main));
    QWidget* elsewhere = main.control(QStringLiteral("ClosingButton"));
    for (const char* icon : {"SignatureButton111", "SignatureButton11", "SignatureButton1", "CoordinateMenu"}) {
      SCOPED_TRACE(icon);
      QWidget* control = main.control(QString::fromLatin1(icon));
      ASSERT_TRUE(control);
      EXPECT_GE(focusMark(control, elsewhere), 3);
    }
  }
}

// The utility windows open on their settings, and Tab goes from there to the
// page under the preview and the select button, and last to the run's own
// button.
TEST_F(WindowKeysInJob, TheUtilityWindowsOpenOnTheirSettingsAndReachTheirRunButtonLast) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> make;
    const char* first;
    const char* run;
  };
  const Case cases[] = {{"Rotate PDF", make<ui::RotatePDFWindow>, "RotateMenuMenu", "Rotate"},
                        {"Split PDF", make<ui::SplitPDFWindow>, "SplitMenu", "Split"},
                        {"PDF to image", make<ui::PDFtoImageWindow>, "FromTextField", "Convert"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<QWidget> window = c.make();
    ASSERT_TRUE(controls::testing::showActive(window.get()));
    const QList<QWidget*> walk = controls::testing::tabWalk(window.get());
    ASSERT_FALSE(walk.isEmpty());
    const std::string names = controls::testing::namesOf(walk).join(' ').toStdString();
    EXPECT_EQ(walk.front()->objectName(), c.first) << names;
    EXPECT_EQ(walk.back(), buttonOf(window.get(), QString::fromLatin1(c.run))) << names;
    window->hide();
  }
}
