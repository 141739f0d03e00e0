/*
 * Drives progress through the free functions in base and checks the window that answers them. The
 * fixture installs a progress service for one test and hangs a view on it, so ShowProgress,
 * UpdateProgress and CloseProgress reach a ui::ProgressWindow fetched through view.window(). That
 * pointer is null once progress is closed and must be fetched again after a close.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

#include "base/Progress.h"
#include "ui/ProgressWindow.h"
#include "ui/WindowAppearance.h"

using namespace base;

namespace {
struct WindowFixture : ::testing::Test {
  ScopedProgressService scoped;
  // The view is built from scoped.service(), so it is declared after scoped and is destroyed
  // before it.
  ui::QtProgressView view{scoped.service()};
};
}  // namespace

TEST_F(WindowFixture, ShowUpdateAndClose) {
  SetProgressMaximum(8);
  SetProgressMessage(QStringLiteral("Imposing side 1 of 8"));
  ShowProgress(1);
  ui::ProgressWindow* w = view.window();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->size(), QSize(404, 103));
  EXPECT_EQ(w->ProgressmessageText()->text(), QStringLiteral("Imposing side 1 of 8"));
  EXPECT_TRUE(w->PushButton1()->isEnabled());
  EXPECT_EQ(w->ProgressCanvas()->Maximum(), 8);
  EXPECT_EQ(w->ProgressCanvas()->Value, 1);

  UpdateProgress(5);
  EXPECT_EQ(w->ProgressCanvas()->Value, 5);
  w->SetWindowProperties(7);  // neither 0 nor 1: unchanged
  EXPECT_TRUE(w->PushButton1()->isEnabled());

  // QPointer turns null if the window is deleted, so the check after CloseProgress can be made
  // whether the window is already gone or only hidden.
  QPointer<ui::ProgressWindow> shown(w);
  CloseProgress();
  EXPECT_EQ(view.window(), nullptr);
  EXPECT_EQ(ProgressValue(), 0);
  // Off the screen, not only forgotten: it would keep the program modal.
  EXPECT_TRUE(shown.isNull() || !shown->isVisible());
}

TEST_F(WindowFixture, BusyBarIsIndeterminateWithCancelDisabled) {
  SetProgressMaximum(12);
  ShowBusyProgress();
  ui::ProgressWindow* w = view.window();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->ProgressCanvas()->Inderminate);
  EXPECT_FALSE(w->PushButton1()->isEnabled());
  CloseProgress();
}

TEST_F(WindowFixture, CancelButtonClosesCancelKeyOnlyFlags) {
  ShowProgress(0);
  ui::ProgressWindow* w = view.window();
  ASSERT_NE(w, nullptr);
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(w, &escape);
  EXPECT_TRUE(ProgressCancelled());
  EXPECT_EQ(view.window(), w);  // still open
  EXPECT_TRUE(w->isVisible());
  EXPECT_FALSE(w->PushButton1()->isEnabled());

  // Showing progress again clears the cancelled flag that Escape set, so the click below has to
  // set it anew.
  ShowProgress(1);
  EXPECT_FALSE(ProgressCancelled());
  view.window()->PushButton1()->click();
  EXPECT_TRUE(ProgressCancelled());
  EXPECT_EQ(view.window(), nullptr);
  // The still-running operation updates an invisible fresh window.
  UpdateProgress(3);
  ASSERT_NE(view.window(), nullptr);
  EXPECT_FALSE(view.window()->isVisible());
  CloseProgress();
  QApplication::processEvents();
}

TEST(WindowAppearance, LeavesTheWindowAsItIs) {
  QWidget w;
  QPalette palette = w.palette();
  // A colour no default palette is likely to have, so a replaced palette would show.
  palette.setColor(QPalette::Window, QColor(1, 2, 3));
  w.setPalette(palette);
  ui::ApplyWindowAppearance(&w);
  EXPECT_EQ(w.palette().color(QPalette::Window), QColor(1, 2, 3));
  EXPECT_FALSE(w.autoFillBackground());
}
