#pragma once

#include <QString>
#include <QStringList>
#include <cmath>
#include <cstdint>

namespace pdf {

// A page box in points, named the way callers read it.
struct PdfRect {
  double Left = 0;
  double Bottom = 0;
  double Right = 0;
  double Top = 0;
  double width() const { return Right - Left; }
  double height() const { return Top - Bottom; }
  bool operator==(const PdfRect& o) const {
    return Left == o.Left && Bottom == o.Bottom && Right == o.Right && Top == o.Top;
  }
};

// Page boxes by the numbers callers pass.
enum PdfBox : int { kArtBox = 0, kBleedBox = 1, kCropBox = 2, kTrimBox = 3, kMediaBox = 4 };

// Device colour spaces by the numbers callers pass to SetColorSpace and friends.
enum PdfDeviceSpace : int { kDeviceRGB = 0, kDeviceCMYK = 1, kDeviceGray = 2 };

// Types reported for the colour spaces that GetColorSpaceObj lists.
enum PdfColorSpaceType : int { kCsSeparation = 10, kCsDeviceN = 11 };

// Path painting modes of Rectangle, ClosePath and ClipPath.
enum PdfPathMode : int {
  kPathStroke = 1,
  kPathFillStroke = 2,
  kPathFill = 3,
  kPathFillEvenOdd = 4,
  kPathFillStrokeEvenOdd = 5,
  kPathNoPaint = 10,
};

// Clipping rules of ClipPath.
enum PdfClipMode : int { kClipEvenOdd = 0, kClipNonZero = 1 };

// Document information entries of SetDocInfo.
enum PdfDocInfo : int {
  kInfoAuthor = 0,
  kInfoCreator = 1,
  kInfoKeywords = 2,
  kInfoProducer = 3,
  kInfoSubject = 4,
  kInfoTitle = 5
};

// Viewer preference flags of SetViewerPreferences.
enum PdfViewerPref : int {
  kVpHideToolbar = 1,
  kVpHideMenubar = 2,
  kVpHideWindowUI = 4,
  kVpFitWindow = 8,
  kVpCenterWindow = 16,
  kVpDisplayDocTitle = 32,
};

// A colour space of the output document as GetColorSpaceObj describes it.
struct PdfColorSpaceInfo {
  int Type = kCsSeparation;
  QStringList Colorants;
  int ColorantsCount() const { return static_cast<int>(Colorants.size()); }
};

// Font styles of SetFont and SetFontEx, combined by or.
enum PdfFontStyle : int { kFontRegular = 0, kFontItalic = 1, kFontBold = 2 };

// Packed colours. Gray: the low byte, 0 black to 255 white. RGB: red in the
// low byte, then green, then blue. Separation and DeviceN: the low byte is
// the tint, 255 full. CMYK: cyan in the high byte down to black in the low.
constexpr std::uint32_t CMYK(int c, int m, int y, int k) {
  return (std::uint32_t(c & 0xFF) << 24) | (std::uint32_t(m & 0xFF) << 16) | (std::uint32_t(y & 0xFF) << 8) |
         std::uint32_t(k & 0xFF);
}
constexpr int CofCMYK(std::uint32_t v) { return int((v >> 24) & 0xFF); }
constexpr int MofCMYK(std::uint32_t v) { return int((v >> 16) & 0xFF); }
constexpr int YofCMYK(std::uint32_t v) { return int((v >> 8) & 0xFF); }
constexpr int KofCMYK(std::uint32_t v) { return int(v & 0xFF); }
constexpr std::uint32_t PdfRGB(int r, int g, int b) {
  return std::uint32_t(r & 0xFF) | (std::uint32_t(g & 0xFF) << 8) | (std::uint32_t(b & 0xFF) << 16);
}

// The cosine and sine of a turn, exact at right angles so that turned pages
// land on whole points.
inline void TurnCosSin(double degrees, double& c, double& s) {
  const double norm = std::fmod(std::fmod(degrees, 360.0) + 360.0, 360.0);
  if (norm == 0)
    c = 1, s = 0;
  else if (norm == 90)
    c = 0, s = 1;
  else if (norm == 180)
    c = -1, s = 0;
  else if (norm == 270)
    c = 0, s = -1;
  else
    c = std::cos(degrees * M_PI / 180.0), s = std::sin(degrees * M_PI / 180.0);
}

}  // namespace pdf
