#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "WidgetInput.h"
#include "controls/TabChain.h"
#include "controls/canvas/CanvasButtonClass.h"
#include "controls/containers/OKCancelControl.h"

using namespace controls;
using controls::testing::mouseOnly;
using controls::testing::namesOf;
using controls::testing::tabReachable;
using controls::testing::tabWalk;

namespace {

template <class W>
W* named(const char* name, W* w) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

}  // namespace

// Built in an order unlike the layout, with the tab chain left as the widgets
// were made (the OK/Cancel bar last, fields of a row right to left, a group
// beside a column of buttons): Tab follows the layout, a group whole where it
// stands, a tab page after its tab bar, and the bar Cancel then OK.
TEST(TabChain, FollowsTheLayoutGroupByGroup) {
  QDialog dialog;
  KeepTabChainByLayout(&dialog);
  auto* bar = named("Bar", new OKCancelControlSmall);
  auto* save = named("Save", new QPushButton(QStringLiteral("Save")));
  auto* right = named("Right", new QLineEdit);
  auto* left = named("Left", new QLineEdit);
  auto* group = named("Group", new QGroupBox(QStringLiteral("Marks")));
  auto* second = named("Second", new QCheckBox(QStringLiteral("Second")));
  auto* first = named("First", new QCheckBox(QStringLiteral("First")));
  auto* inGroup = new QVBoxLayout(group);
  inGroup->addWidget(first);
  inGroup->addWidget(second);
  inGroup->addStretch(1);
  auto* down = named("Down", new QPushButton(QStringLiteral("Down")));
  auto* up = named("Up", new QPushButton(QStringLiteral("Up")));
  auto* tabs = named("Tabs", new QTabWidget);
  auto* back = new QWidget;
  auto* hiddenField = named("OnBackPage", new QLineEdit(back));
  (new QVBoxLayout(back))->addWidget(hiddenField);
  auto* front = new QWidget;
  auto* frontField = named("OnFrontPage", new QLineEdit);
  (new QVBoxLayout(front))->addWidget(frontField);
  tabs->addTab(front, QStringLiteral("Front"));
  tabs->addTab(back, QStringLiteral("Back"));

  auto* grid = new QGridLayout(&dialog);
  grid->addWidget(left, 0, 0);
  grid->addWidget(right, 0, 1);
  grid->addWidget(group, 1, 0, 3, 1);
  grid->addWidget(up, 1, 1);
  grid->addWidget(down, 2, 1);
  grid->addWidget(tabs, 4, 0, 1, 2);
  auto* foot = new QHBoxLayout;
  foot->addWidget(save);
  foot->addStretch(1);
  foot->addWidget(bar);
  grid->addLayout(foot, 5, 0, 1, 2);
  grid->setRowMinimumHeight(3, 60);

  dialog.show();
  ASSERT_TRUE(controls::testing::focusOn(left));
  const QStringList walk = namesOf(tabWalk(&dialog));
  EXPECT_EQ(walk.join(' ').toStdString(),
            "Left Right First Second Up Down qt_tabwidget_tabbar OnFrontPage Save CancelButton OKButton");
  EXPECT_EQ(walk.size(), tabReachable(&dialog).size());

  // The page behind comes in the same place once it is in front; a control
  // that appears later takes its place in the layout.
  tabs->setCurrentIndex(1);
  second->hide();
  ASSERT_TRUE(controls::testing::focusOn(left));
  EXPECT_EQ(namesOf(tabWalk(&dialog)).join(' ').toStdString(),
            "Left Right First Up Down qt_tabwidget_tabbar OnBackPage Save CancelButton OKButton");
  second->show();
  ASSERT_TRUE(controls::testing::focusOn(first));
  controls::testing::key(first, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), second);
}

// Boxes placed by hand around a picture, with a taller control beside a
// column: read by rows, a control beside a taller one in that one's row.
TEST(TabChain, PlacedByHandReadsByRows) {
  QWidget window;
  const struct {
    const char* name;
    QRect place;
  } boxes[] = {{"c", {150, 60, 20, 20}}, {"a", {10, 10, 20, 20}},   {"list", {10, 40, 100, 120}},
               {"b", {100, 14, 20, 20}}, {"d", {150, 120, 20, 20}}, {"e", {10, 200, 20, 20}}};
  for (const auto& b : boxes) {
    auto* box = named(b.name, new QCheckBox(&window));
    box->setGeometry(b.place);
  }
  EXPECT_EQ(namesOf(TabChainByLayout(&window)).join(' ').toStdString(), "a b list c d e");
}

// A control a click presses but Tab passes by is found; one that cannot be
// pressed now, or only shows, is not.
TEST(TabChain, FindsWhatOnlyTheMouseReaches) {
  QDialog dialog;
  auto* layout = new QVBoxLayout(&dialog);
  auto* box = named("Box", new QCheckBox(QStringLiteral("Box")));
  auto* canvasButton = named("CanvasButton", new CanvasButtonClass);
  auto* picker = named("Picker", new QTreeWidget);
  auto* shown = named("Shown", new QTreeWidget);
  shown->setSelectionMode(QAbstractItemView::NoSelection);
  auto* off = named("Off", new QPushButton(QStringLiteral("Off")));
  off->setEnabled(false);
  auto* reached = named("Reached", new QPushButton(QStringLiteral("Reached")));
  for (QWidget* w : std::initializer_list<QWidget*>{box, canvasButton, picker, shown, off, reached}) {
    layout->addWidget(w);
    if (w != reached) w->setFocusPolicy(Qt::NoFocus);
  }
  dialog.show();
  EXPECT_EQ(namesOf(mouseOnly(&dialog)).join(' ').toStdString(), "Box CanvasButton Picker");
  for (QWidget* w : std::initializer_list<QWidget*>{box, canvasButton, picker}) w->setFocusPolicy(Qt::StrongFocus);
  EXPECT_TRUE(mouseOnly(&dialog).isEmpty());
}

// A window that has not put its focus anywhere opens on its first control as
// one reads, not on the control made first; a window that chose where its
// focus starts keeps that choice.
TEST(TabChain, AWindowOpensOnItsFirstControlAsOneReadsUnlessItChoseAnother) {
  for (const bool chosen : {false, true}) {
    SCOPED_TRACE(chosen);
    QDialog dialog;
    KeepTabChainByLayout(&dialog);
    auto* run = named("Run", new QPushButton(QStringLiteral("Run"), &dialog));
    auto* setting = named("Setting", new QLineEdit(&dialog));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(setting);
    layout->addWidget(run);
    if (chosen) run->setFocus();
    ASSERT_TRUE(controls::testing::showActive(&dialog));
    EXPECT_EQ(namesOf({QApplication::focusWidget()}), QStringList{chosen ? "Run" : "Setting"});
    EXPECT_EQ(namesOf(tabWalk(&dialog)), chosen ? (QStringList{"Run", "Setting"}) : (QStringList{"Setting", "Run"}));
  }
}
