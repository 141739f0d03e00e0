#pragma once

#include <map>
#include <memory>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <string>

#include "platform/pdf/FontFace.h"

namespace pdf {

// One TrueType face embedded in one output document as a Type0 font with
// Identity-H encoding. Text is encoded as the face's own glyph ids, so pages
// can be written before the set of used glyphs is known; the subset (only
// the glyphs used, by HarfBuzz) is built by finish(), and a CIDToGIDMap
// leads each original glyph id to its place in the subset. Widths and a
// ToUnicode map go with it so that the text stays searchable.
class FontResource {
 public:
  FontResource(QPDF& pdf, std::shared_ptr<FontFace> face);

  // The indirect font dictionary that page resources refer to. It is filled
  // by finish(); before that it is an empty dictionary.
  QPDFObjectHandle object() const { return font_; }
  const FontFace& face() const { return *face_; }
  const std::shared_ptr<FontFace>& sharedFace() const { return face_; }

  // The two-byte codes of the text in this font, recording the glyphs used.
  // Control characters are dropped; a character the face lacks becomes the
  // .notdef glyph (the document measures and writes the same characters).
  std::string encode(const std::u32string& text);
  bool used() const { return !used_.empty(); }

  // Builds the subset from the glyphs used so far and fills the font
  // objects. Can be called again after more text was written: the objects
  // are refilled in place. A face the subsetter refuses is embedded whole.
  void finish();

 private:
  QPDF& pdf_;
  std::shared_ptr<FontFace> face_;
  std::map<unsigned, char32_t> used_;  // glyph id -> first character drawn with it
  size_t finishedCount_ = 0;
  QPDFObjectHandle font_;
  QPDFObjectHandle cidFont_;
  QPDFObjectHandle descriptor_;
  QPDFObjectHandle fontFile_;
  QPDFObjectHandle cidToGid_;
  QPDFObjectHandle toUnicode_;
};

}  // namespace pdf
