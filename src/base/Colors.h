#pragma once

#include <QColor>
#include <QString>
#include <QVector>
#include <array>

namespace base {

// A PDF colour as the marks and colour bars hand it to the PDF layer: cyan in
// bits 24-31, magenta 16-23, yellow 8-15, black 0-7, each 0 (no ink) to 255
// (full ink).
using PackedCMYK = quint32;
PackedCMYK PackCMYK(int c, int m, int y, int k);
int CyanOf(PackedCMYK v);
int MagentaOf(PackedCMYK v);
int YellowOf(PackedCMYK v);
int BlackOf(PackedCMYK v);

// A screen colour given in cyan, magenta and yellow fractions (0 to 1).
QColor CMYColor(double c, double m, double y);

// What the screen shows for a packed CMYK ink at `tintPercent`: each of cyan,
// magenta and yellow takes its own amount plus the black, cut at full ink.
// The preview shows every CMYK ink through this one formula.
QColor CMYKScreenColor(PackedCMYK packed, double tintPercent = 100);

// The fixed colours of the interface, the sheet preview and the printed
// marks. Every colour is zero (black on screen, no ink) until SetupColors.
struct Colors {
  Colors() { LinkDisplayColors.fill(QColor(0, 0, 0)); }

  // Interface.
  QColor SheetPreviewBackColor{0, 0, 0};
  QColor FrameGrey{0, 0, 0};
  QColor ButtonGrey175{0, 0, 0};
  QColor NoteYellow{0, 0, 0};
  QColor ButtonGrey212{0, 0, 0};
  QColor ButtonGrey202{0, 0, 0};
  QColor PreviewFrameGrey{0, 0, 0};
  QColor ButtonGrey160{0, 0, 0};
  QColor WindowBackColor{0, 0, 0};
  QColor MainWindowBackColor{0, 0, 0};

  // Marks in the output PDF.
  PackedCMYK PdfWhite = 0;
  PackedCMYK PdfRegistration = 0;
  PackedCMYK PdfCyan100 = 0, PdfCyan70 = 0, PdfCyan40 = 0;
  PackedCMYK PdfMagenta100 = 0, PdfMagenta70 = 0, PdfMagenta40 = 0;
  PackedCMYK PdfYellow100 = 0, PdfYellow70 = 0, PdfYellow40 = 0;
  PackedCMYK PdfBlack100 = 0, PdfBlack70 = 0, PdfBlack40 = 0;
  PackedCMYK PdfGreyBalance70 = 0;
  PackedCMYK PdfCyanMagenta = 0, PdfCyanYellow = 0, PdfMagentaYellow = 0;

  // Preview and controls.
  QColor RotationBackColor{0, 0, 0};
  std::array<QColor, 7> LinkDisplayColors;  // codes -1 to 5
  QColor PageFrameColor{0, 0, 0};
  QColor TextShapeOrange{0, 0, 0};
  QColor ScreenWhite{0, 0, 0};
  QColor SheetPreviewLight{0, 0, 0};
  QColor SheetPreviewShade{0, 0, 0};
  QColor PreviewCyan100{0, 0, 0}, PreviewCyan70{0, 0, 0}, PreviewCyan40{0, 0, 0};
  QColor PreviewMagenta100{0, 0, 0}, PreviewMagenta70{0, 0, 0}, PreviewMagenta40{0, 0, 0};
  QColor PreviewYellow100{0, 0, 0}, PreviewYellow70{0, 0, 0}, PreviewYellow40{0, 0, 0};
  QColor PreviewBlack100{0, 0, 0}, PreviewBlack70{0, 0, 0}, PreviewBlack40{0, 0, 0};
  QColor PreviewCyanMagenta{0, 0, 0}, PreviewCyanYellow{0, 0, 0}, PreviewMagentaYellow{0, 0, 0};

  // The fill of a page cell in the preview by its link colour code; any code
  // outside -1 to 5 gets the colour of 5.
  QColor LinkDisplayColor(int code) const;
};

// The program's colours, kept in the application context. Written once at
// start-up by SetupColors, read after.
Colors& AppColors();

void SetupColors();
void SetupInterfaceColors();
void SetupMarkColors();

// One patch of a colour bar: its label and its colour.
struct PdfBarPatch {
  QString label;
  PackedCMYK color;
};
struct PreviewBarPatch {
  QString label;
  QColor color;
};
// C, 70, 40, M, 70, 40, Y, 70, 40, K, 70, 40, CMY70, CM, CY, MY.
QVector<PdfBarPatch> PdfColorBarPatches();
// The same without CMY70.
QVector<PreviewBarPatch> PreviewColorBarPatches();
// 100, 70, 40.
QVector<PreviewBarPatch> PreviewGreyBarPatches();

}  // namespace base
