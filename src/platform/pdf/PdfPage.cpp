#include "platform/pdf/PdfPage.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/pdf/PdfFormat.h"

namespace pdf {

const char* boxKey(int box) {
  switch (box) {
    case kArtBox:
      return "/ArtBox";
    case kBleedBox:
      return "/BleedBox";
    case kCropBox:
      return "/CropBox";
    case kTrimBox:
      return "/TrimBox";
    case kMediaBox:
      return "/MediaBox";
    default:
      return nullptr;
  }
}

const char* boxName(int box) {
  switch (box) {
    case kArtBox:
      return "art";
    case kBleedBox:
      return "bleed";
    case kCropBox:
      return "crop";
    case kTrimBox:
      return "trim";
    case kMediaBox:
      return "media";
    default:
      return "unknown";
  }
}

QPDFObjectHandle PdfPage::inherited(const std::string& key) const {
  // The depth bound alone stops a loop in the tree.
  QPDFObjectHandle node = page_;
  for (int depth = 0; depth < kMaxPageTreeDepth && node.isDictionary(); ++depth) {
    QPDFObjectHandle value = node.getKey(key);
    if (!value.isNull()) return value;
    node = node.getKey("/Parent");
  }
  return QPDFObjectHandle::newNull();
}

namespace {

// A box item that qpdf read as a word: PDF numbers have no exponent, so
// "1e30" reaches us as the string it was parsed into. Whole words only.
bool exponentNumber(QPDFObjectHandle item, double& v) {
  if (!item.isString()) return false;
  const std::string text = item.getStringValue();
  if (text.empty() || text.size() > 64 || text.find_first_of("eE") == std::string::npos) return false;
  // from_chars keeps to the C locale's point, whatever the user's locale;
  // it takes no plus sign.
  const char* begin = text.data() + (text[0] == '+' ? 1 : 0);
  const char* end = text.data() + text.size();
  const std::from_chars_result r = std::from_chars(begin, end, v);
  return r.ec == std::errc() && r.ptr == end && std::isfinite(v);
}

}  // namespace

std::optional<PdfRect> PdfPage::box(int box) const {
  const char* key = boxKey(box);
  if (!key || !page_.isDictionary()) return std::nullopt;
  QPDFObjectHandle value = (box == kMediaBox || box == kCropBox) ? inherited(key) : page_.getKey(key);
  if (!value.isArray() || value.getArrayNItems() != 4) return std::nullopt;
  double v[4];
  bool written = false;  // a number of it came with an exponent
  for (int i = 0; i < 4; ++i) {
    QPDFObjectHandle item = value.getArrayItem(i);
    if (item.getValueAsNumber(v[i]) && std::isfinite(v[i])) continue;
    if (box != kMediaBox || !exponentNumber(item, v[i])) return std::nullopt;
    written = true;
  }
  PdfRect r{std::min(v[0], v[2]), std::min(v[1], v[3]), std::max(v[0], v[2]), std::max(v[1], v[3])};
  // A media box written as "[0 0 1e30 1e30]" is meant as a size beyond any
  // page, and is refused as that rather than as a page without a size. One
  // whose exponents name a size a page can have stays no box, as it is to
  // every reader that keeps to PDF's numbers: the page is refused as before,
  // and nothing is read one way here and another by the renderer.
  if (written && r.width() <= kMaxPageSide && r.height() <= kMaxPageSide) return std::nullopt;
  return r;
}

int PdfPage::rotation() const {
  QPDFObjectHandle r = inherited("/Rotate");
  long long angle = 0;
  if (r.isInteger())
    angle = r.getIntValue();
  else if (r.isReal())
    angle = std::llround(r.getNumericValue());
  angle %= 360;
  if (angle < 0) angle += 360;
  return int(angle / 90) * 90;  // only right angles are meaningful
}

void PdfPage::setBox(int box, const PdfRect& r) { page_.replaceKey(boxKey(box), rectObject(r)); }

void PdfPage::setMediaSide(double value, bool width, bool ownArray, const PdfRect& fallback) {
  if (ownArray) {
    // A page made here holds a media box array of its own, from 0,0: change
    // the one number.
    page_.getKey("/MediaBox").setArrayItem(width ? 2 : 3, numberObject(value));
    return;
  }
  auto media = box(kMediaBox).value_or(fallback);
  if (width)
    media.Right = media.Left + value;
  else
    media.Top = media.Bottom + value;
  page_.replaceKey("/MediaBox", rectObject(media));
}

void PdfPage::takeTurnedBoxes(const PdfPage& from, const PdfRect& media, int clockwise) {
  for (int box : {kCropBox, kBleedBox, kTrimBox, kArtBox}) {
    // Only the boxes the page has: the others default to the media box or
    // the crop box, as they did on the page. A box reaches no further than
    // the media box, as a viewer shows it.
    std::optional<PdfRect> r = from.box(box);
    if (!r) continue;
    const PdfRect b = cutToMedia(*r, media);
    if (b.width() < 0.01 || b.height() < 0.01) continue;
    page_.replaceKey(boxKey(box), rectObject(turnRect(media, clockwise, b)));
  }
}

PdfRect cutToMedia(const PdfRect& r, const PdfRect& media) {
  return {std::max(r.Left, media.Left), std::max(r.Bottom, media.Bottom), std::min(r.Right, media.Right),
          std::min(r.Top, media.Top)};
}

void turnPoint(const PdfRect& m, int clockwise, double x, double y, double& outX, double& outY) {
  switch (clockwise) {
    case 90:
      outX = y - m.Bottom, outY = m.Right - x;
      break;
    case 180:
      outX = m.Right - x, outY = m.Top - y;
      break;
    case 270:
      outX = m.Top - y, outY = x - m.Left;
      break;
    default:
      outX = x - m.Left, outY = y - m.Bottom;
  }
}

PdfRect turnRect(const PdfRect& m, int clockwise, const PdfRect& r) {
  double x0, y0, x1, y1;
  turnPoint(m, clockwise, r.Left, r.Bottom, x0, y0);
  turnPoint(m, clockwise, r.Right, r.Top, x1, y1);
  return {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
}

QPDFObjectHandle numberObject(double v) {
  if (!isWritableNumber(v)) throw unwritableNumber(v);
  if (std::fabs(v - std::round(v)) < 1e-9) return QPDFObjectHandle::newInteger((long long)std::llround(v));
  // Six decimals, trailing zeros dropped, written here: qpdf's own double
  // formatting goes through a string stream, and a run of many pages sets
  // several boxes and matrices on each.
  std::string text;
  if (!appendFixed(text, v, 6)) throw unwritableNumber(v);
  return QPDFObjectHandle::newReal(text);
}

QPDFObjectHandle rectObject(const PdfRect& r) {
  return QPDFObjectHandle::newArray(
      {numberObject(r.Left), numberObject(r.Bottom), numberObject(r.Right), numberObject(r.Top)});
}

}  // namespace pdf
