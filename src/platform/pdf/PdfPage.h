#pragma once

// One page of a PDF as the layer reads and sets it: its boxes, what it
// inherits through the page tree, and its turn. A small handle over the
// page's dictionary that owns nothing, so that a page of the output
// document, a page of an import file and the facts the source store keeps
// of a page are all read one way.

#include <optional>
#include <qpdf/QPDFObjectHandle.hh>
#include <string>
#include <utility>

#include "platform/pdf/PdfTypes.h"

namespace pdf {

// A real page tree is a handful of levels deep; a file that goes deeper is
// looping or hostile.
constexpr int kMaxPageTreeDepth = 64;

// The page dictionary key of a box number ("/MediaBox" for kMediaBox); null
// for a number that names no box.
const char* boxKey(int box);
// The box's name in a message ("media" for kMediaBox).
const char* boxName(int box);

class PdfPage {
 public:
  explicit PdfPage(QPDFObjectHandle page) : page_(std::move(page)) {}

  const QPDFObjectHandle& object() const { return page_; }

  // A page attribute looked up through the page tree, loops guarded.
  QPDFObjectHandle inherited(const std::string& key) const;
  // The box; media and crop inherit, the others do not. Nothing when the
  // page does not define it or `box` names no box. A media box whose
  // numbers are written with exponents is read as the size it names only
  // when that is beyond any page, so that the page is refused as too large.
  std::optional<PdfRect> box(int box) const;
  // The /Rotate, normalised to 0, 90, 180 or 270 (clockwise).
  int rotation() const;

  // Sets `box` (a number that names a box) to `r`.
  void setBox(int box, const PdfRect& r);
  // Makes the media box `value` wide (or, with `width` false, high), its
  // lower-left corner kept. `ownArray`: the page's media box is an array of
  // its own, from 0,0, and only its one number changes. A page without a
  // media box starts from `fallback`.
  void setMediaSide(double value, bool width, bool ownArray, const PdfRect& fallback);
  // Gives this page the crop, bleed, trim and art boxes `from` has, cut to
  // `media` (the media box of `from`) and turned `clockwise` (0, 90, 180 or
  // 270) with the media box moved to 0,0. A box that `from` lacks, or that
  // is empty once cut, is left as this page has it.
  void takeTurnedBoxes(const PdfPage& from, const PdfRect& media, int clockwise);

 private:
  // qpdf reads a dictionary through calls that are not const.
  mutable QPDFObjectHandle page_;
};

// `r` reaching no further than `media`, as a viewer shows a box.
PdfRect cutToMedia(const PdfRect& r, const PdfRect& media);

// A point of a page whose media box is `m`, once the page is turned
// `clockwise` degrees and its media box moved to 0,0.
void turnPoint(const PdfRect& m, int clockwise, double x, double y, double& outX, double& outY);
PdfRect turnRect(const PdfRect& m, int clockwise, const PdfRect& r);

// A number of a dictionary (a box, a form's matrix) under the bound that
// content streams keep; throws for one that cannot be written.
QPDFObjectHandle numberObject(double v);
QPDFObjectHandle rectObject(const PdfRect& r);

}  // namespace pdf
