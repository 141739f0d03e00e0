#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>
#include <memory>

#include "base/JobState.h"
#include "base/JobWindows.h"
#include "services/WindowsMenu.h"
#include "settings/Store.h"
#include "support/TempSupportFolders.h"
#include "ui/WindowKeys.h"
#include "ui/dialogs/AboutWindow.h"
#include "ui/dialogs/CombinePDFWindow.h"
#include "ui/dialogs/ConvertSpreadstoPagesWindow.h"
#include "ui/dialogs/ImagetoPDFWindow.h"
#include "ui/dialogs/LinkStatusWindow.h"
#include "ui/dialogs/NoteWindow.h"
#include "ui/dialogs/PDFtoImageWindow.h"
#include "ui/dialogs/PaperEditWindow.h"
#include "ui/dialogs/PreferencesWindow.h"
#include "ui/dialogs/RotatePDFWindow.h"
#include "ui/dialogs/SplitPDFWindow.h"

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
