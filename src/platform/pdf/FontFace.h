#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>

namespace pdf {

// A font that cannot be found, read or embedded. The document turns it into a
// font error for its handler.
class FontError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Metrics of a face in PDF glyph space (1000 units per em), as a font
// descriptor wants them.
struct FontMetrics {
  double ascent = 0;
  double descent = 0;
  double capHeight = 0;
  double italicAngle = 0;
  double bbox[4] = {0, 0, 0, 0};
  bool fixedPitch = false;
  bool italic = false;
  bool bold = false;
  bool serif = false;
};

// One TrueType face loaded from a file: its bytes (the subsetter needs them),
// its character map and its advances. Widths come from the unscaled advances,
// so what GetTextWidth measures is exactly what the /W array tells a viewer.
class FontFace {
 public:
  // Throws FontError when the file is missing, not a font, or not TrueType
  // outlines (CFF-flavoured OpenType cannot go into a FontFile2 stream).
  static std::shared_ptr<FontFace> load(const QString& path, int faceIndex = 0);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  const QString& path() const { return path_; }
  int faceIndex() const { return faceIndex_; }
  const QByteArray& data() const { return data_; }
  QString familyName() const;
  std::string postScriptName() const;
  int unitsPerEm() const { return unitsPerEm_; }
  unsigned glyphCount() const;

  // 0 (the .notdef glyph) when the face has no glyph for the character.
  unsigned glyphIndex(char32_t c) const;
  // Unscaled advance width in font units.
  int advance(unsigned glyph) const;
  // Advance in PDF glyph space (1000 per em).
  double advance1000(unsigned glyph) const { return advance(glyph) * 1000.0 / unitsPerEm_; }
  // Width in points of a text set at `size` points, without kerning: the text
  // is written with a plain Tj, so this is what the page shows.
  double textWidth(const std::u32string& text, double size) const;

  FontMetrics metrics() const;

 private:
  FontFace() = default;
  struct Library;
  QString path_;
  int faceIndex_ = 0;
  QByteArray data_;
  std::unique_ptr<Library> ft_;
  int unitsPerEm_ = 1000;
  mutable std::unordered_map<unsigned, int> advances_;
};

}  // namespace pdf
