/*
 * Packs four ink amounts into one 32-bit value, turns inks into screen colours, and fills and
 * serves the colour set that the interface, preview and printed marks read. The set lives in the
 * current application context, so SetupColors has to run once in each fresh context before the
 * values mean anything. The bar functions read that set and return finished lists of label and
 * colour. Ink for the PDF and colour for the screen are kept as separate fields and set
 * separately.
 */
#include "base/Colors.h"

#include <QtGlobal>

#include "base/AppContext.h"
#include "base/ErrorReporting.h"

namespace base {

// Clamping comes before the shifts because an amount above 255 would spill into the neighbouring
// ink and a negative one would set high bits. PackCMYK(300, 0, -5, 16) gives 0xFF000010. The
// unsigned type lets full cyan occupy the top byte without overflowing a signed int.
PackedCMYK PackCMYK(int c, int m, int y, int k) {
  auto clamp = [](int v) { return quint32(qBound(0, v, 255)); };
  return (clamp(c) << 24) | (clamp(m) << 16) | (clamp(y) << 8) | clamp(k);
}

int CyanOf(PackedCMYK v) { return int((v >> 24) & 0xFF); }
int MagentaOf(PackedCMYK v) { return int((v >> 16) & 0xFF); }
int YellowOf(PackedCMYK v) { return int((v >> 8) & 0xFF); }
int BlackOf(PackedCMYK v) { return int(v & 0xFF); }

// Ink takes light away, so each fraction is inverted: cyan lowers red, magenta green, yellow blue.
// CMYColor(0.4, 0.6, 0) gives red 153, green 102, blue 255. Fractions outside 0 to 1 end at 0 or
// 255.
QColor CMYColor(double c, double m, double y) {
  auto channel = [](double f) { return qBound(0, qRound(255.0 * (1.0 - f)), 255); };
  return QColor(channel(c), channel(m), channel(y));
}

QColor CMYKScreenColor(PackedCMYK packed, double tintPercent) {
  const double f = tintPercent / 100.0 / 255.0;
  const int k = BlackOf(packed);
  // The tint scales the ink and the black before the cut at 1. Cyan 178 with black 102 sums to
  // 280: at 100 percent it is cut to full and red becomes 0, at 50 percent it is 140 of 255 and
  // red becomes 115.
  auto ink = [f, k](int amount) { return qBound(0.0, f * amount + f * k, 1.0); };
  return CMYColor(ink(CyanOf(packed)), ink(MagentaOf(packed)), ink(YellowOf(packed)));
}

QColor Colors::LinkDisplayColor(int code) const {
  // The range check must precede the index: codes start at -1, so -1 reads entry 0 and 5 reads
  // entry 6. A code of 9 becomes 5, and -2 does too instead of wrapping to a huge index.
  if (code < -1 || code > 5) code = 5;
  return LinkDisplayColors[size_t(code + 1)];
}

// Gives the context's own set, made zeroed on first use, or the one installed over it. Throws
// NilObjectException when no context is current. Don't keep the reference beyond the life of the
// context.
Colors& AppColors() { return AppContext::current().slot<Colors>().get(); }

void SetupColors() {
  SetupInterfaceColors();
  SetupMarkColors();
}

// Has no handler of its own, so an exception from AppColors reaches the caller, unlike in
// SetupMarkColors.
void SetupInterfaceColors() {
  Colors& c = AppColors();
  c.SheetPreviewBackColor = QColor(86, 157, 213);
  c.FrameGrey = QColor(115, 115, 115);
  c.ButtonGrey175 = QColor(175, 175, 175);
  c.NoteYellow = QColor(252, 255, 194);
  c.ButtonGrey212 = QColor(212, 212, 212);
  c.ButtonGrey202 = QColor(202, 202, 202);
  c.PreviewFrameGrey = QColor(180, 180, 180);
  c.ButtonGrey160 = QColor(160, 160, 160);
  c.WindowBackColor = QColor(240, 240, 240);
  c.MainWindowBackColor = QColor(175, 186, 207);
}

void SetupMarkColors() {
  try {
    Colors& c = AppColors();
    // 178 and 102 are the 70 % and 40 % tints of full ink (255).
    c.PdfWhite = PackCMYK(0, 0, 0, 0);
    // Full amounts of the four inks, so that the mark appears on every separation.
    c.PdfRegistration = PackCMYK(255, 255, 255, 255);
    c.PdfCyan100 = PackCMYK(255, 0, 0, 0);
    c.PdfCyan70 = PackCMYK(178, 0, 0, 0);
    c.PdfCyan40 = PackCMYK(102, 0, 0, 0);
    c.PdfMagenta100 = PackCMYK(0, 255, 0, 0);
    c.PdfMagenta70 = PackCMYK(0, 178, 0, 0);
    c.PdfMagenta40 = PackCMYK(0, 102, 0, 0);
    c.PdfYellow100 = PackCMYK(0, 0, 255, 0);
    c.PdfYellow70 = PackCMYK(0, 0, 178, 0);
    c.PdfYellow40 = PackCMYK(0, 0, 102, 0);
    c.PdfBlack100 = PackCMYK(0, 0, 0, 255);
    c.PdfBlack70 = PackCMYK(0, 0, 0, 178);
    c.PdfBlack40 = PackCMYK(0, 0, 0, 102);
    c.PdfGreyBalance70 = PackCMYK(178, 178, 178, 0);
    c.PdfCyanMagenta = PackCMYK(255, 255, 0, 0);
    c.PdfCyanYellow = PackCMYK(255, 0, 255, 0);
    c.PdfMagentaYellow = PackCMYK(0, 255, 255, 0);

    c.RotationBackColor = QColor(150, 150, 150);
    // The order is the code order: the first entry belongs to code -1, the last to code 5 and to
    // codes out of range.
    c.LinkDisplayColors = {QColor(176, 210, 226), QColor(192, 223, 213), QColor(204, 204, 204), QColor(234, 210, 194),
                           QColor(233, 220, 190), QColor(208, 200, 216), QColor(255, 211, 129)};
    c.PageFrameColor = CMYColor(0.4, 0.6, 0);
    c.TextShapeOrange = CMYColor(0, 0.5, 1);
    c.ScreenWhite = CMYColor(0, 0, 0);
    c.SheetPreviewLight = CMYColor(0.07, 0.06, 0.05);
    c.SheetPreviewShade = CMYColor(0.14, 0.14, 0.13);
    // The preview values are chosen on their own and don't follow the packed inks above.
    // PreviewCyan100 is (0, 172, 236), while CMYKScreenColor would turn PdfCyan100 into (0, 255,
    // 255), so changing one leaves the other as it was.
    c.PreviewCyan100 = QColor(0, 172, 236);
    c.PreviewCyan70 = CMYColor(0.7, 0.2, 0);
    c.PreviewCyan40 = CMYColor(0.3, 0.05, 0);
    c.PreviewMagenta100 = QColor(202, 0, 136);
    c.PreviewMagenta70 = CMYColor(0.1, 0.7, 0);
    c.PreviewMagenta40 = CMYColor(0.1, 0.4, 0);
    c.PreviewYellow100 = CMYColor(0, 0, 1);
    c.PreviewYellow70 = CMYColor(0, 0, 0.7);
    c.PreviewYellow40 = CMYColor(0, 0, 0.4);
    c.PreviewBlack100 = QColor(30, 30, 30);
    c.PreviewBlack70 = CMYColor(0.7, 0.7, 0.7);
    c.PreviewBlack40 = CMYColor(0.4, 0.4, 0.4);
    c.PreviewCyanMagenta = CMYColor(1, 0.7, 0.2);
    c.PreviewCyanYellow = CMYColor(1, 0.3, 1);
    c.PreviewMagentaYellow = CMYColor(0, 1, 1);
  } catch (...) {
    HandleExceptionAt(QStringLiteral("Color Engine-001"));
  }
}

// The labels 70 and 40 repeat, so a patch is told apart by its position: each tint follows its
// full ink. The colours are copied at the call, and a list made before SetupMarkColors holds
// zeros.
QVector<PdfBarPatch> PdfColorBarPatches() {
  const Colors& c = AppColors();
  const QString p70 = QStringLiteral("70"), p40 = QStringLiteral("40");
  return {{QStringLiteral("C"), c.PdfCyan100},
          {p70, c.PdfCyan70},
          {p40, c.PdfCyan40},
          {QStringLiteral("M"), c.PdfMagenta100},
          {p70, c.PdfMagenta70},
          {p40, c.PdfMagenta40},
          {QStringLiteral("Y"), c.PdfYellow100},
          {p70, c.PdfYellow70},
          {p40, c.PdfYellow40},
          {QStringLiteral("K"), c.PdfBlack100},
          {p70, c.PdfBlack70},
          {p40, c.PdfBlack40},
          {QStringLiteral("CMY70"), c.PdfGreyBalance70},
          {QStringLiteral("CM"), c.PdfCyanMagenta},
          {QStringLiteral("CY"), c.PdfCyanYellow},
          {QStringLiteral("MY"), c.PdfMagentaYellow}};
}

// Positions 0 to 11 match PdfColorBarPatches; after that they differ by one, with CM at 12 here
// and at 13 there.
QVector<PreviewBarPatch> PreviewColorBarPatches() {
  const Colors& c = AppColors();
  const QString p70 = QStringLiteral("70"), p40 = QStringLiteral("40");
  return {{QStringLiteral("C"), c.PreviewCyan100},
          {p70, c.PreviewCyan70},
          {p40, c.PreviewCyan40},
          {QStringLiteral("M"), c.PreviewMagenta100},
          {p70, c.PreviewMagenta70},
          {p40, c.PreviewMagenta40},
          {QStringLiteral("Y"), c.PreviewYellow100},
          {p70, c.PreviewYellow70},
          {p40, c.PreviewYellow40},
          {QStringLiteral("K"), c.PreviewBlack100},
          {p70, c.PreviewBlack70},
          {p40, c.PreviewBlack40},
          {QStringLiteral("CM"), c.PreviewCyanMagenta},
          {QStringLiteral("CY"), c.PreviewCyanYellow},
          {QStringLiteral("MY"), c.PreviewMagentaYellow}};
}

// The same three colours as the black group of PreviewColorBarPatches, but full black is labelled
// 100 instead of K.
QVector<PreviewBarPatch> PreviewGreyBarPatches() {
  const Colors& c = AppColors();
  return {{QStringLiteral("100"), c.PreviewBlack100},
          {QStringLiteral("70"), c.PreviewBlack70},
          {QStringLiteral("40"), c.PreviewBlack40}};
}

}  // namespace base
