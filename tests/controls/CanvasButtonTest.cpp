#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>

#include "WidgetInput.h"
#include "controls/canvas/CanvasButtonClass.h"
#include "controls/canvas/CanvasIconClass.h"
#include "controls/canvas/ResourcePictures.h"

using namespace controls;
using Press = CanvasButtonGeometry::Press;
using controls::testing::press;
using controls::testing::release;

namespace {
struct Counter {
  int n = 0;
  int count() const { return n; }
};
}  // namespace

TEST(CanvasButtonGeometryTest, MenuZoneAndClickRouting) {
  CanvasButtonGeometry g;
  g.width = 112;
  g.height = 24;
  g.iconWidth = 16;
  g.iconShiftX = 2;
  EXPECT_EQ(g.menuHotX(), 92);
  struct Case {
    int x;
    bool enabled, menu, menuOnly, contextual;
    Press expected;
  } cases[] = {
      {91, true, true, false, false, Press::Pressed},   {92, true, true, false, false, Press::Menu},
      {10, true, true, false, true, Press::Menu},       {10, true, true, true, false, Press::Menu},
      {100, true, false, false, false, Press::Pressed}, {10, false, true, false, false, Press::Ignored},
  };
  for (const Case& c : cases) EXPECT_EQ(g.press(c.x, c.enabled, c.menu, c.menuOnly, c.contextual), c.expected) << c.x;

  CanvasButtonGeometry plain;
  plain.width = 80;
  EXPECT_EQ(plain.menuHotX(), 80);

  g.height = 24;
  for (auto [x, y, acts] :
       {std::tuple{0, 5, false}, {5, 0, false}, {112, 5, false}, {5, 24, false}, {1, 1, true}, {111, 23, true}}) {
    EXPECT_EQ(g.releaseActs(x, y, true), acts) << x << "," << y;
  }
  EXPECT_FALSE(g.releaseActs(5, 5, false));
}

TEST(CanvasButtonGeometryTest, IconAndCaptionPlacement) {
  struct Case {
    int iconW, iconAlign, captionAlign, shiftX, captionShift;
    int iconLeft, captionX;  // caption 20 wide on a 100-wide button
  } cases[] = {
      {16, 0, 0, 2, 3, 7, 26},   // left icon, caption at the offset right of it
      {16, 0, 1, 0, 0, 5, 50},   // centred between icon's right edge and W
      {16, 2, 1, 4, 0, 80, 32},  // right icon: centred in the first W - iconW
      {16, 1, 1, 0, 0, 42, 69},  // centred icon: caption centred right of it
      {0, 0, 1, 0, 0, 0, 40},    // no icon: centred in the whole width
      {0, 0, 0, 0, 7, 0, 7},
  };
  for (const Case& c : cases) {
    CanvasButtonGeometry g;
    g.width = 100;
    g.iconWidth = c.iconW;
    g.iconAlign = c.iconAlign;
    g.captionAlign = c.captionAlign;
    g.iconShiftX = c.shiftX;
    g.captionXShift = c.captionShift;
    EXPECT_EQ(g.iconLeft(), c.iconLeft);
    EXPECT_EQ(g.captionX(20), c.captionX);
  }
}

TEST(CanvasButton, OpeningDefaultsBySize) {
  CanvasButtonClass low;
  low.resize(80, 24);
  Counter opened;
  QObject::connect(&low, &CanvasButtonClass::Open, [&] { ++opened.n; });
  low.Event_Open();
  EXPECT_EQ(opened.count(), 1);
  EXPECT_EQ(low.Caption, QStringLiteral("Caption Not Set"));
  EXPECT_EQ(low.Textsize, 11);
  EXPECT_EQ(low.textBase(), 16);
  EXPECT_EQ(low.TextFont, QStringLiteral("SmallSystem"));
  EXPECT_FALSE(low.Big);

  CanvasButtonClass high;
  high.resize(80, 25);
  QObject::connect(&high, &CanvasButtonClass::Open, [&] {
    high.Big = false;
    high.TextBaseShift = 2;
    high.Caption = QString();
  });
  high.Event_Open();
  EXPECT_TRUE(high.Big);
  EXPECT_EQ(high.Textsize, 13);
  EXPECT_EQ(high.textBase(), 21);
  EXPECT_EQ(high.TextFont, QStringLiteral("System"));

  // Rendering twice gives the same pictures.
  const QImage first = high.pic;
  high.Update();
  EXPECT_EQ(high.pic, first);
}

TEST(CanvasButton, ClicksAndLooks) {
  CanvasButtonClass b;
  b.resize(112, 24);
  b.Event_Open();
  Counter action, menu;
  QObject::connect(&b, &CanvasButtonClass::Action, [&] { ++action.n; });
  QObject::connect(&b, &CanvasButtonClass::DoContextualClick, [&] { ++menu.n; });

  press(&b, QPoint(50, 10));
  EXPECT_EQ(b.backdrop(), b.PicPressed);
  release(&b, QPoint(50, 10));
  EXPECT_EQ(action.count(), 1);
  EXPECT_EQ(b.backdrop(), b.pic);

  // Dragged out: the release shows the normal look and raises nothing.
  press(&b, QPoint(50, 10));
  release(&b, QPoint(150, 10));
  EXPECT_EQ(action.count(), 1);
  EXPECT_EQ(b.backdrop(), b.pic);

  // A menu press with no handler that restores the look: never left pressed.
  b.ContextMenuEnabled = true;
  b.MenuOnly = true;
  b.Update();
  press(&b, QPoint(10, 10));
  EXPECT_EQ(menu.count(), 1);
  EXPECT_EQ(b.backdrop(), b.pic);
  release(&b, QPoint(10, 10));
  EXPECT_EQ(action.count(), 1);

  // A latched button shows its pressed look; disabled it shows the veil.
  b.ContextMenuEnabled = false;
  b.value = true;
  b.Update();
  EXPECT_EQ(b.backdrop(), b.PicPressed);
  b.Enabled(false);
  EXPECT_EQ(b.backdrop(), b.PicDisabled);
  b.Update();
  EXPECT_EQ(b.backdrop(), b.PicPressedDesabled);
  press(&b, QPoint(50, 10));
  release(&b, QPoint(50, 10));
  EXPECT_EQ(action.count(), 1);
}

TEST(CanvasButton, MissingArtworkNeverCrashes) {
  QTemporaryDir empty;
  const QByteArray previous = qgetenv("QB_RESOURCE_DIR");
  qputenv("QB_RESOURCE_DIR", empty.path().toUtf8());
  ResourcePictures::clear();
  {
    CanvasButtonClass b;
    b.resize(60, 24);
    b.ContextMenuEnabled = true;
    b.Event_Open();
    EXPECT_FALSE(b.pic.isNull());
    b.Transperant = true;
    b.Boarder = true;
    b.Update();
    EXPECT_FALSE(b.PicPressed.isNull());
  }
  qputenv("QB_RESOURCE_DIR", previous);
  ResourcePictures::clear();
}

TEST(IconCanvas, ToggleAndPushStates) {
  struct Step {
    bool clickOnly, inside;
    bool before, afterPress, acts, after;
  } steps[] = {
      {false, true, false, true, true, true},     // toggle on
      {false, true, true, false, true, false},    // toggle off
      {false, false, false, true, false, false},  // released outside: cancelled
      {true, true, false, true, true, false},     // push button
      {true, false, false, true, false, false},   // push, released outside
  };
  for (const Step& s : steps) {
    IconCanvasState st;
    st.clickOnly = s.clickOnly;
    st.value = s.before;
    st.press();
    EXPECT_EQ(st.value, s.afterPress);
    EXPECT_EQ(st.release(s.inside), s.acts);
    if (s.acts) st.afterAction();
    EXPECT_EQ(st.value, s.after);
  }
}

TEST(IconCanvas, ActionReadsTheStateAndMaskLeavesSharedPicture) {
  QImage shared(10, 10, QImage::Format_ARGB32);
  shared.fill(Qt::red);
  QImage mask(10, 10, QImage::Format_ARGB32);
  mask.fill(Qt::white);

  CanvasIconClass icon;
  icon.resize(10, 10);
  QObject::connect(&icon, &CanvasIconClass::Open, [&] {
    icon.Icon = shared;
    icon.IconPressed = shared;
    icon.IconMask = mask;
    icon.Clickonly = true;
  });
  icon.Event_Open();
  EXPECT_EQ(qAlpha(icon.Icon.pixel(5, 5)), 0);
  EXPECT_EQ(qAlpha(shared.pixel(5, 5)), 255);

  QList<bool> seen;
  QObject::connect(&icon, &CanvasIconClass::Action, [&] { seen << icon.Value; });
  press(&icon, QPoint(5, 5));
  release(&icon, QPoint(5, 5));
  EXPECT_EQ(seen, QList<bool>{true});
  EXPECT_FALSE(icon.Value);
}

namespace {
// Key down and up as separate events, so a test can look in between.
void keyDown(QWidget* w, int k, bool repeat = false) {
  QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier, QString(), repeat);
  QApplication::sendEvent(w, &e);
}
void keyUp(QWidget* w, int k) {
  QKeyEvent e(QEvent::KeyRelease, k, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}
// Whether the focus ring shows: its dots lie on the line three pixels in.
bool ringShown(QWidget* w) {
  const QImage shot = w->grab().toImage();
  int dark = 0;
  for (int x = 3; x < w->width() - 4; ++x) dark += qGray(shot.pixel(x, 3)) < 60;
  return dark > (w->width() - 7) / 4;
}
}  // namespace

// A canvas button and a canvas icon answer the keyboard as a push button
// does: Tab reaches them, the ring shows it, Space acts on release (pressed
// look while held), Return at once; disabled they take nothing.
TEST(CanvasKeyboard, ButtonTakesTheFocusAndAnswersSpaceAndReturn) {
  QWidget window;
  window.resize(300, 40);
  auto* before = new QLineEdit(&window);
  before->setGeometry(0, 0, 60, 24);
  auto* b = new CanvasButtonClass(&window);
  b->setGeometry(70, 0, 112, 24);
  b->Event_Open();
  Counter action, menu;
  QObject::connect(b, &CanvasButtonClass::Action, [&] { ++action.n; });
  QObject::connect(b, &CanvasButtonClass::DoContextualClick, [&] { ++menu.n; });
  window.show();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(controls::testing::focusOn(before));
  EXPECT_FALSE(ringShown(b));
  controls::testing::key(before, Qt::Key_Tab);
  ASSERT_TRUE(b->hasFocus());
  EXPECT_TRUE(ringShown(b));

  keyDown(b, Qt::Key_Space);
  EXPECT_EQ(b->backdrop(), b->PicPressed);
  keyDown(b, Qt::Key_Space, true);
  EXPECT_EQ(action.count(), 0);
  keyUp(b, Qt::Key_Space);
  EXPECT_EQ(action.count(), 1);
  EXPECT_EQ(b->backdrop(), b->pic);
  controls::testing::key(b, Qt::Key_Return);
  controls::testing::key(b, Qt::Key_Enter);
  EXPECT_EQ(action.count(), 3);

  // Space held while the focus leaves presses nothing.
  keyDown(b, Qt::Key_Space);
  before->setFocus(Qt::TabFocusReason);
  keyUp(b, Qt::Key_Space);
  EXPECT_EQ(action.count(), 3);
  EXPECT_EQ(b->backdrop(), b->pic);
  EXPECT_FALSE(ringShown(b));

  // A button that is all menu opens its menu.
  b->ContextMenuEnabled = b->MenuOnly = true;
  b->Update();
  ASSERT_TRUE(controls::testing::focusOn(b));
  controls::testing::key(b, Qt::Key_Space);
  EXPECT_EQ(menu.count(), 1);
  EXPECT_EQ(action.count(), 3);

  // Disabled: out of the Tab chain and deaf to keys.
  b->MenuOnly = false;
  b->Enabled(false);
  EXPECT_FALSE(controls::testing::focusOn(b));
  controls::testing::key(b, Qt::Key_Return);
  EXPECT_EQ(action.count(), 3);
}

TEST(CanvasKeyboard, IconTogglesAndPushesFromTheKeyboard) {
  struct Case {
    bool clickOnly;
    int keyCode;
    QList<bool> seen;  // Value as each Action reads it
    bool after;
  } cases[] = {
      {false, Qt::Key_Space, {true}, true},
      {false, Qt::Key_Return, {true}, true},
      {true, Qt::Key_Space, {true}, false},
      {true, Qt::Key_Enter, {true}, false},
  };
  for (const Case& c : cases) {
    QWidget window;
    window.resize(60, 40);
    auto* icon = new CanvasIconClass(&window);
    icon->setGeometry(0, 0, 30, 30);
    icon->Clickonly = c.clickOnly;
    icon->Event_Open();
    QList<bool> seen;
    QObject::connect(icon, &CanvasIconClass::Action, [&] { seen << icon->Value; });
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(controls::testing::focusOn(icon));
    EXPECT_TRUE(ringShown(icon));
    keyDown(icon, c.keyCode);
    if (c.keyCode == Qt::Key_Space) EXPECT_TRUE(seen.isEmpty()) << "Space acts on release";
    keyUp(icon, c.keyCode);
    EXPECT_EQ(seen, c.seen) << c.keyCode;
    EXPECT_EQ(icon->Value, c.after) << c.keyCode;
  }

  // A toggle pressed with Space and left by the focus goes back.
  QWidget window;
  auto* other = new QLineEdit(&window);
  auto* icon = new CanvasIconClass(&window);
  icon->setGeometry(0, 30, 30, 30);
  icon->Event_Open();
  int actions = 0;
  QObject::connect(icon, &CanvasIconClass::Action, [&] { ++actions; });
  window.show();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(controls::testing::focusOn(icon));
  keyDown(icon, Qt::Key_Space);
  EXPECT_TRUE(icon->Value);
  other->setFocus(Qt::TabFocusReason);
  keyUp(icon, Qt::Key_Space);
  EXPECT_FALSE(icon->Value);
  EXPECT_EQ(actions, 0);
}

// Every picture the layout window names is shipped, by its file name, and
// a picture that appears after a miss is found on the next call.
TEST(ResourcePictureFiles, TheLayoutWindowsPicturesAreShippedAndAMissIsTriedAgain) {
  ResourcePictures::clear();
  const struct {
    const char* file;
    int width, height;
  } pictures[] = {
      {"createnewSideIcon.png", 16, 16},
      {"icon_Signature_Settings_gray.png", 16, 16},
      {"icon_pdf.png", 16, 16},
      {"icon_Item_Settings.png", 16, 16},
      {"icon_preferences.png", 16, 16},
      {"link_Status Icon_Yellow.png", 16, 16},
      {"printericonimage.png", 16, 16},
      {"BrushedMetalleftpanelgraysmallGrayed.bmp", 155, 374},
      {"quirebindname80.png", 80, 15},
      {"close_deselect_icon.png", 16, 16},
      {"close_icon.png", 16, 16},
      {"close_red_icon.png", 16, 16},
      {"Quirebind55.png", 55, 58},
      {"Quirebind55disabled.png", 55, 58},
      {"unlockpic.png", 20, 22},
      {"lockpic.png", 20, 22},
      {"Noteicon.png", 18, 18},
      {"Noteiconpressed.png", 18, 18},
      {"RotationIcon_leftright_small.png", 30, 20},
      {"RotationIcon_topbottom_small.png", 30, 20},
      {"smallroungicongray.png", 10, 10},
      {"smallroungiconred.png", 10, 10},
      {"smallroungicongreen.png", 10, 10},
      {"icon_signature_list_Icon.png", 16, 16},
      {"icon_signature_list_Icon_Back.png", 16, 16},
      {"GraySpaceIcon.bmp", 19, 12},
      {"colorwarning_icon_error.png", 12, 12},
      {"Zoomfit.png", 16, 16},
      {"zoomfitPressed.png", 16, 16},
      {"ZoomOut.png", 16, 16},
      {"ZoomOutMousePressed.png", 16, 16},
      {"zoomin.png", 16, 16},
      {"zoominPressed.png", 16, 16},
      {"WorkFlow_In_Out_Icon_Out.png", 32, 32},
  };
  for (const auto& p : pictures) {
    const QImage image = ResourcePictures::pictureFile(QString::fromUtf8(p.file));
    EXPECT_EQ(image.size(), QSize(p.width, p.height)) << p.file;
  }
  EXPECT_EQ(ResourcePictures::picture("Zoomfit").size(), QSize(16, 16));
  // The strip beside the signature list is drawn into its own mask.
  EXPECT_TRUE(ResourcePictures::pictureFile("RightShadowStrip.png").hasAlphaChannel());
  EXPECT_TRUE(ResourcePictures::pictureFile("../share/quirebind/Zoomfit.png").isNull());

  QTemporaryDir folder;
  const QByteArray previous = qgetenv("QB_RESOURCE_DIR");
  qputenv("QB_RESOURCE_DIR", folder.path().toUtf8());
  ResourcePictures::clear();
  EXPECT_TRUE(ResourcePictures::pictureFile("lockpic.png").isNull());
  QImage drawn(20, 22, QImage::Format_ARGB32);
  drawn.fill(Qt::red);
  ASSERT_TRUE(drawn.save(folder.filePath("lockpic.png")));
  EXPECT_EQ(ResourcePictures::pictureFile("lockpic.png").size(), QSize(20, 22));
  qputenv("QB_RESOURCE_DIR", previous);
  ResourcePictures::clear();
}
