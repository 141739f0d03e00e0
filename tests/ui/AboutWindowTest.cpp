/*
 * Checks the about window's single instance, its labels and minimum width, then that a click
 * destroys it and a later request builds another.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QRegularExpression>

#include "ui/dialogs/AboutWindow.h"

namespace {

TEST(AboutWindow, ShowsTheVersionAndClosesOnAClick) {
  QPointer<ui::AboutWindow> window = ui::AboutWindow::instance();
  EXPECT_EQ(ui::AboutWindow::instance(), window.data());  // one at a time
  EXPECT_EQ(window->NameLabel()->text(), "Quirebind");
  EXPECT_TRUE(QRegularExpression("^version \\d+\\.\\d+\\.\\d+$").match(window->Label2()->text()).hasMatch())
      << window->Label2()->text().toStdString();
  window->show();
  EXPECT_GE(window->width(), 285);
  // A click on a label is a click on the background.
  const QPointF at = window->Label3()->geometry().center();
  // The button state is what remains held after the event, hence none on release.
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent click(type, at, window->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(window, &click);
  }
  // No event loop runs here, so the deletion the click posted is carried out by hand; the QPointer
  // then turns null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());
  EXPECT_NE(ui::AboutWindow::instance(), nullptr);
  delete ui::AboutWindow::instance();
}

}  // namespace
