/*
 * Checks the shared colour table before and after SetupColors: ink amounts of the packed CMYK
 * marks, patch lists and screen colours. The table is program-wide, so each test first resets it
 * through a guard object.
 */
#include <gtest/gtest.h>

#include "base/Colors.h"

using namespace base;

namespace {
// Resets on both ends, so a test neither inherits colours nor leaves its own behind, even when an
// assertion returns early.
struct FreshColors {
  FreshColors() { AppColors() = Colors(); }
  ~FreshColors() { AppColors() = Colors(); }
};
}  // namespace

TEST(Colors, EverythingIsZeroBeforeSetup) {
  FreshColors fresh;
  EXPECT_EQ(AppColors().FrameGrey, QColor(0, 0, 0));
  EXPECT_EQ(AppColors().PdfRegistration, 0u);
  EXPECT_EQ(AppColors().LinkDisplayColor(2), QColor(0, 0, 0));
}

TEST(Colors, MarkColoursCarryTheirInk) {
  FreshColors fresh;
  SetupColors();
  const Colors& c = AppColors();
  // Inks run from 0 to 255 and fractions are cut off: 70 percent is 178.5 and gives 178, while 40
  // percent is exactly 102.
  struct Case {
    PackedCMYK v;
    int cyan, magenta, yellow, black;
  } cases[] = {
      {c.PdfWhite, 0, 0, 0, 0},
      {c.PdfRegistration, 255, 255, 255, 255},
      {c.PdfCyan70, 178, 0, 0, 0},
      {c.PdfMagenta40, 0, 102, 0, 0},
      {c.PdfBlack70, 0, 0, 0, 178},
      {c.PdfGreyBalance70, 178, 178, 178, 0},
      {c.PdfMagentaYellow, 0, 255, 255, 0},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(CyanOf(k.v), k.cyan);
    EXPECT_EQ(MagentaOf(k.v), k.magenta);
    EXPECT_EQ(YellowOf(k.v), k.yellow);
    EXPECT_EQ(BlackOf(k.v), k.black);
  }
  const QVector<PdfBarPatch> bar = PdfColorBarPatches();
  ASSERT_EQ(bar.size(), 16);
  EXPECT_EQ(bar[12].label, QStringLiteral("CMY70"));
  EXPECT_EQ(PreviewColorBarPatches().size(), 15);
}

TEST(Colors, ScreenColours) {
  FreshColors fresh;
  SetupColors();
  const Colors& c = AppColors();
  EXPECT_EQ(c.SheetPreviewBackColor, QColor(86, 157, 213));
  EXPECT_EQ(c.MainWindowBackColor, QColor(175, 186, 207));
  // Each channel is 255 times one minus its ink: 0.6 gives 153, 0.4 gives 102 and 1 gives 255.
  EXPECT_EQ(c.PageFrameColor, QColor(153, 102, 255));  // CMY 0.4, 0.6, 0
  EXPECT_EQ(c.PreviewBlack40, QColor(153, 153, 153));
  EXPECT_EQ(c.PreviewCyan100, QColor(0, 172, 236));
  // Link colours: codes -1 to 5, anything else like 5.
  EXPECT_EQ(c.LinkDisplayColor(-1), QColor(176, 210, 226));
  EXPECT_EQ(c.LinkDisplayColor(3), QColor(233, 220, 190));
  EXPECT_EQ(c.LinkDisplayColor(5), QColor(255, 211, 129));
  EXPECT_EQ(c.LinkDisplayColor(6), QColor(255, 211, 129));
  EXPECT_EQ(c.LinkDisplayColor(-7), QColor(255, 211, 129));
}
