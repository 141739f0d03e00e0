/*
 * Loads a TrueType face from a file through FreeType and answers questions about its names,
 * glyphs, widths and metrics. Loading either yields a face with outlines and a nonzero em size or
 * throws FontError, and the other methods rely on that without checking again. Text is measured by
 * mapping each character to a glyph and adding up advances in font units, which are scaled only at
 * the end.
 */
#include "platform/pdf/FontFace.h"

#include <ft2build.h>

#include <QFile>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H
#include FT_ADVANCES_H

namespace pdf {

// Fonts bigger than this are not fonts a mark or a slug line would use; the
// limit keeps a hostile file from being read whole into memory.
static constexpr qint64 kMaxFontFileBytes = 64 * 1024 * 1024;

// Owns the FreeType handles. The face goes before the library it belongs to, and the null checks
// let a load that failed halfway be cleaned up the same way.
struct FontFace::Library {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  ~Library() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

std::shared_ptr<FontFace> FontFace::load(const QString& path, int faceIndex) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw FontError("The font file \"" + path.toStdString() + "\" cannot be opened.");
  // Checked before readAll, so that an oversized file is refused without being read.
  if (file.size() > kMaxFontFileBytes) throw FontError("The font file \"" + path.toStdString() + "\" is too large.");
  std::shared_ptr<FontFace> font(new FontFace);
  font->path_ = path;
  font->faceIndex_ = faceIndex;
  // FreeType does not copy a memory face's bytes, so data_ has to stay unchanged for as long as
  // the face is open.
  font->data_ = file.readAll();
  font->ft_ = std::make_unique<Library>();
  if (FT_Init_FreeType(&font->ft_->library) != 0) throw FontError("The font engine cannot start.");
  if (FT_New_Memory_Face(font->ft_->library, reinterpret_cast<const FT_Byte*>(font->data_.constData()),
                         static_cast<FT_Long>(font->data_.size()), faceIndex, &font->ft_->face) != 0)
    throw FontError("The file \"" + path.toStdString() + "\" is not a font that can be read.");
  FT_Face face = font->ft_->face;
  FT_ULong glyfLength = 0;
  // With no buffer given, the call only reports the table's length. An OpenType font with CFF
  // outlines passes the SFNT test but has no glyf table, so it is refused here.
  if (!FT_IS_SFNT(face) || FT_Load_Sfnt_Table(face, TTAG_glyf, 0, nullptr, &glyfLength) != 0 || glyfLength == 0)
    throw FontError("The font \"" + path.toStdString() + "\" has no TrueType outlines and cannot be embedded.");
  // textWidth and metrics divide by this value.
  if (face->units_per_EM == 0) throw FontError("The font \"" + path.toStdString() + "\" is damaged.");
  font->unitsPerEm_ = face->units_per_EM;
  // glyphIndex passes Unicode code points, so the lookup has to go through the Unicode character
  // map.
  FT_Select_Charmap(face, FT_ENCODING_UNICODE);
  return font;
}

// Defined here, where Library is a complete type, so that destroying ft_ can run its destructor.
FontFace::~FontFace() = default;

QString FontFace::familyName() const {
  return ft_->face->family_name ? QString::fromUtf8(ft_->face->family_name) : QString();
}

// Drops spaces, non-ASCII bytes, PDF delimiters and "#", which starts an escape in a PDF name:
// "Foo (Bold)" becomes "FooBold". The result is never empty.
std::string FontFace::postScriptName() const {
  const char* name = FT_Get_Postscript_Name(ft_->face);
  std::string result;
  // A PDF name is safest with plain ASCII letters and digits.
  for (const char* p = name ? name : ""; *p; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c > 0x20 && c < 0x7f && c != '/' && c != '(' && c != ')' && c != '<' && c != '>' && c != '[' && c != ']' &&
        c != '{' && c != '}' && c != '%' && c != '#')
      result += static_cast<char>(c);
  }
  if (result.empty()) result = "Font";
  return result;
}

unsigned FontFace::glyphCount() const { return static_cast<unsigned>(ft_->face->num_glyphs); }

// Gives 0, the missing-glyph index, for a character the face does not map.
unsigned FontFace::glyphIndex(char32_t c) const { return FT_Get_Char_Index(ft_->face, c); }

// Returns the advance in font units and remembers it per glyph. A failed lookup counts as 0 and is
// remembered too. Though const, the method writes to advances_, so threads sharing a face must
// take turns.
int FontFace::advance(unsigned glyph) const {
  auto it = advances_.find(glyph);
  if (it != advances_.end()) return it->second;
  FT_Fixed value = 0;
  // Unscaled advances come back as whole font units rather than 16.16 fixed point, so a plain cast
  // is enough.
  if (FT_Get_Advance(ft_->face, glyph, FT_LOAD_NO_SCALE, &value) != 0) value = 0;
  int result = static_cast<int>(value);
  advances_.emplace(glyph, result);
  return result;
}

// Adds advances without kerning and scales the sum once: 3072 units at size 10 in a 2048-unit em
// make 15.
double FontFace::textWidth(const std::u32string& text, double size) const {
  long long units = 0;
  for (char32_t c : text) units += advance(glyphIndex(c));
  return static_cast<double>(units) * size / unitsPerEm_;
}

FontMetrics FontFace::metrics() const {
  FT_Face face = ft_->face;
  // Brings lengths to 1000 units per em, as PDF font descriptors expect: 1536 in a 2048-unit em
  // becomes 750.
  const double scale = 1000.0 / unitsPerEm_;
  FontMetrics m;
  m.ascent = face->ascender * scale;
  m.descent = face->descender * scale;
  m.bbox[0] = face->bbox.xMin * scale;
  m.bbox[1] = face->bbox.yMin * scale;
  m.bbox[2] = face->bbox.xMax * scale;
  m.bbox[3] = face->bbox.yMax * scale;
  // Stands in when the OS/2 table gives no cap height.
  m.capHeight = m.ascent;
  if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2))) {
    // The cap height field exists only from version 2 of the table on.
    if (os2->version >= 2 && os2->sCapHeight > 0) m.capHeight = os2->sCapHeight * scale;
    if (os2->sTypoAscender > 0 && face->ascender == 0) m.ascent = os2->sTypoAscender * scale;
    // IBM family class 1-7 and 10 are the serif classes.
    int familyClass = (os2->sFamilyClass >> 8) & 0xff;
    // The class is the high byte of sFamilyClass: 0x0502 gives 5, a serif face, and 0x0800 gives
    // 8, which is not.
    m.serif = (familyClass >= 1 && familyClass <= 7) || familyClass == 10;
  }
  // The angle is 16.16 fixed point, so -786432 reads as -12 degrees.
  if (auto* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST)))
    m.italicAngle = static_cast<double>(post->italicAngle) / 65536.0;
  m.fixedPitch = FT_IS_FIXED_WIDTH(face);
  m.italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
  m.bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
  return m;
}

}  // namespace pdf
