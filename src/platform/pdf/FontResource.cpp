#include "platform/pdf/FontResource.h"

#include <hb-subset.h>
#include <hb.h>

#include <QByteArray>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <qpdf/Pl_Buffer.hh>
#include <qpdf/Pl_Flate.hh>
#include <qpdf/QUtil.hh>
#include <vector>

namespace pdf {

namespace {

std::string deflate(const std::string& data) {
  Pl_Buffer buffer("font data");
  Pl_Flate flate("font flate", &buffer, Pl_Flate::a_deflate);
  flate.write(reinterpret_cast<const unsigned char*>(data.data()), data.size());
  flate.finish();
  auto result = buffer.getBufferSharedPointer();
  return std::string(reinterpret_cast<const char*>(result->getBuffer()), result->getSize());
}

std::string hex4(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", value & 0xffffu);
  return text;
}

std::string utf16Hex(char32_t c) {
  if (c < 0x10000) return hex4(c);
  c -= 0x10000;
  return hex4(0xD800 + (c >> 10)) + hex4(0xDC00 + (c & 0x3ff));
}

std::string toUnicodeCMap(const std::map<unsigned, char32_t>& used) {
  std::string text =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  std::vector<std::pair<unsigned, char32_t>> entries;
  for (const auto& [glyph, c] : used)
    if (glyph != 0) entries.emplace_back(glyph, c);
  // A bfchar block holds at most 100 entries.
  for (size_t start = 0; start < entries.size(); start += 100) {
    size_t end = std::min(entries.size(), start + 100);
    text += std::to_string(end - start) + " beginbfchar\n";
    for (size_t i = start; i < end; ++i)
      text += "<" + hex4(entries[i].first) + "> <" + utf16Hex(entries[i].second) + ">\n";
    text += "endbfchar\n";
  }
  text += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
  return text;
}

// Six capital letters that name this subset, taken from the glyphs it holds:
// two subsets of one face in one file get different names.
std::string subsetTag(const std::map<unsigned, char32_t>& used) {
  unsigned long long hash = 1469598103934665603ull;
  for (const auto& entry : used) {
    hash ^= entry.first;
    hash *= 1099511628211ull;
  }
  std::string tag;
  for (int i = 0; i < 6; ++i) {
    tag += static_cast<char>('A' + hash % 26);
    hash /= 26;
  }
  return tag;
}

struct HbDeleter {
  void operator()(hb_blob_t* p) const { hb_blob_destroy(p); }
  void operator()(hb_face_t* p) const { hb_face_destroy(p); }
  void operator()(hb_subset_input_t* p) const { hb_subset_input_destroy(p); }
  void operator()(hb_subset_plan_t* p) const { hb_subset_plan_destroy(p); }
};
template <typename T>
using HbPtr = std::unique_ptr<T, HbDeleter>;

}  // namespace

FontResource::FontResource(QPDF& pdf, std::shared_ptr<FontFace> face) : pdf_(pdf), face_(std::move(face)) {
  font_ = pdf_.makeIndirectObject(QPDFObjectHandle::newDictionary());
}

std::string FontResource::encode(const std::u32string& text) {
  std::string codes;
  codes.reserve(text.size() * 2);
  for (char32_t c : text) {
    if (c < 0x20 || (c >= 0x7f && c < 0xa0)) continue;
    unsigned glyph = face_->glyphIndex(c);
    used_.emplace(glyph, c);
    codes += static_cast<char>((glyph >> 8) & 0xff);
    codes += static_cast<char>(glyph & 0xff);
  }
  return codes;
}

namespace {

// What a subset of a face comes to in a file: its streams compressed, its
// name and the widths of its glyphs as written.
struct FinishedSubset {
  std::string fontFile;  // compressed
  size_t fontLength = 0;
  std::string cidToGid;   // compressed
  std::string toUnicode;  // compressed
  std::string baseName;
  // Runs of consecutive glyph ids: the first id and each glyph's width.
  std::vector<std::pair<unsigned, std::vector<std::string>>> widths;
};

std::shared_ptr<const FinishedSubset> buildSubset(const FontFace& face, const std::map<unsigned, char32_t>& used) {
  const QByteArray& data = face.data();
  HbPtr<hb_blob_t> blob(
      hb_blob_create(data.constData(), static_cast<unsigned>(data.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr));
  HbPtr<hb_face_t> source(hb_face_create(blob.get(), static_cast<unsigned>(face.faceIndex())));
  HbPtr<hb_subset_input_t> input(hb_subset_input_create_or_fail());
  if (!input) throw FontError("Out of memory while embedding a font.");
  hb_set_t* glyphs = hb_subset_input_glyph_set(input.get());
  hb_set_t* unicodes = hb_subset_input_unicode_set(input.get());
  hb_set_add(glyphs, 0);
  for (const auto& [glyph, c] : used) {
    hb_set_add(glyphs, glyph);
    if (glyph != 0) hb_set_add(unicodes, c);
  }
  // The page text addresses glyphs directly: shaping tables and hinting add
  // size and nothing a printed mark needs.
  hb_set_t* dropped = hb_subset_input_set(input.get(), HB_SUBSET_SETS_DROP_TABLE_TAG);
  for (const char* tag :
       {"GSUB", "GPOS", "GDEF", "JSTF", "MATH", "kern", "BASE", "DSIG", "LTSH", "VDMX", "hdmx", "PCLT", "gasp", "FFTM"})
    hb_set_add(dropped, hb_tag_from_string(tag, 4));
  hb_subset_input_set_flags(input.get(), HB_SUBSET_FLAGS_NO_HINTING);

  HbPtr<hb_subset_plan_t> plan(hb_subset_plan_create_or_fail(source.get(), input.get()));
  HbPtr<hb_face_t> subset(plan ? hb_subset_plan_execute_or_fail(plan.get()) : nullptr);
  HbPtr<hb_blob_t> subsetBlob(subset ? hb_face_reference_blob(subset.get()) : nullptr);
  unsigned subsetLength = 0;
  const char* subsetData = subsetBlob ? hb_blob_get_data(subsetBlob.get(), &subsetLength) : nullptr;

  const unsigned maxGlyph = used.rbegin()->first;
  std::string cidMap(2 * (maxGlyph + 1), '\0');
  std::string fontBytes;
  if (subsetData && subsetLength > 0) {
    fontBytes.assign(subsetData, subsetLength);
    const hb_map_t* oldToNew = hb_subset_plan_old_to_new_glyph_mapping(plan.get());
    for (const auto& entry : used) {
      hb_codepoint_t mapped = hb_map_get(oldToNew, entry.first);
      if (mapped == HB_MAP_VALUE_INVALID) mapped = 0;
      cidMap[2 * entry.first] = static_cast<char>((mapped >> 8) & 0xff);
      cidMap[2 * entry.first + 1] = static_cast<char>(mapped & 0xff);
    }
  } else {
    // A face the subsetter cannot take still prints: embed it whole, each
    // glyph at its own id.
    fontBytes.assign(data.constData(), static_cast<size_t>(data.size()));
    for (unsigned glyph = 0; glyph <= maxGlyph; ++glyph) {
      cidMap[2 * glyph] = static_cast<char>((glyph >> 8) & 0xff);
      cidMap[2 * glyph + 1] = static_cast<char>(glyph & 0xff);
    }
  }

  auto done = std::make_shared<FinishedSubset>();
  done->fontFile = deflate(fontBytes);
  done->fontLength = fontBytes.size();
  done->cidToGid = deflate(cidMap);
  done->toUnicode = deflate(toUnicodeCMap(used));
  done->baseName = "/" + subsetTag(used) + "+" + face.postScriptName();
  for (auto it = used.begin(); it != used.end();) {
    std::vector<std::string> run;
    unsigned next = it->first;
    const unsigned first = next;
    while (it != used.end() && it->first == next) {
      run.push_back(QUtil::double_to_string(face.advance1000(it->first), 4, true));
      ++it;
      ++next;
    }
    done->widths.emplace_back(first, std::move(run));
  }
  return done;
}

// Subsets made while the program runs, by face and glyphs: a run writing a
// file per side embeds the slug line's few glyphs in every file, mostly the
// same ones, and subsetting and compressing them each time was a tenth of
// the run. A few are kept; the oldest goes first. A subset is taken again
// only for a face whose bytes compare equal, not for one whose bytes merely
// hash alike: a wrong font in a printer's file is not seen until it is
// printed. Each kept subset holds its face's bytes for that; a face kept
// between documents shares them, so that they cost no copy and compare at
// once.
struct KnownSubset {
  QByteArray faceBytes;
  int faceIndex = 0;
  std::string glyphs;
  std::shared_ptr<const FinishedSubset> subset;
};

std::shared_ptr<const FinishedSubset> knownSubset(const FontFace& face, const std::map<unsigned, char32_t>& used) {
  static std::mutex mutex;
  static std::deque<KnownSubset> known;
  constexpr size_t kKept = 32;
  std::string glyphs;
  glyphs.reserve(used.size() * 8);
  for (const auto& [glyph, c] : used) {
    const unsigned values[2] = {glyph, unsigned(c)};
    glyphs.append(reinterpret_cast<const char*>(values), sizeof values);
  }
  const QByteArray& bytes = face.data();
  const auto sameFace = [&](const KnownSubset& entry) {
    return entry.faceIndex == face.faceIndex() && entry.faceBytes.size() == bytes.size() &&
           (entry.faceBytes.constData() == bytes.constData() ||
            std::memcmp(entry.faceBytes.constData(), bytes.constData(), size_t(bytes.size())) == 0);
  };
  {
    std::lock_guard<std::mutex> lock(mutex);
    for (const KnownSubset& entry : known)
      if (entry.glyphs == glyphs && sameFace(entry)) return entry.subset;
  }
  std::shared_ptr<const FinishedSubset> made = buildSubset(face, used);
  std::lock_guard<std::mutex> lock(mutex);
  known.push_back(KnownSubset{bytes, face.faceIndex(), std::move(glyphs), made});
  if (known.size() > kKept) known.pop_front();
  return made;
}

QPDFObjectHandle compressedStream(QPDF& pdf, const std::string& compressed) {
  QPDFObjectHandle stream = QPDFObjectHandle::newStream(&pdf);
  stream.replaceStreamData(compressed, QPDFObjectHandle::newName("/FlateDecode"), QPDFObjectHandle::newNull());
  return stream;
}

}  // namespace

void FontResource::finish() {
  if (used_.empty() || used_.size() == finishedCount_) return;

  const std::shared_ptr<const FinishedSubset> subset = knownSubset(*face_, used_);
  const std::string& baseName = subset->baseName;
  const FontMetrics m = face_->metrics();

  if (!fontFile_.isInitialized()) {
    fontFile_ = compressedStream(pdf_, subset->fontFile);
    cidToGid_ = compressedStream(pdf_, subset->cidToGid);
    toUnicode_ = compressedStream(pdf_, subset->toUnicode);
    descriptor_ = pdf_.makeIndirectObject(QPDFObjectHandle::newDictionary());
    cidFont_ = pdf_.makeIndirectObject(QPDFObjectHandle::newDictionary());
  } else {
    for (auto [stream, data] :
         {std::make_pair(&fontFile_, &subset->fontFile), std::make_pair(&cidToGid_, &subset->cidToGid),
          std::make_pair(&toUnicode_, &subset->toUnicode)})
      stream->replaceStreamData(*data, QPDFObjectHandle::newName("/FlateDecode"), QPDFObjectHandle::newNull());
  }
  fontFile_.getDict().replaceKey("/Length1", QPDFObjectHandle::newInteger(static_cast<long long>(subset->fontLength)));

  int flags = 4;  // symbolic: the glyphs are addressed by id, not by a standard encoding
  if (m.fixedPitch) flags |= 1;
  if (m.serif) flags |= 2;
  if (m.italic) flags |= 64;
  QPDFObjectHandle bbox = QPDFObjectHandle::newArray();
  for (double v : m.bbox) bbox.appendItem(QPDFObjectHandle::newInteger(static_cast<long long>(v)));
  descriptor_.replaceKey("/Type", QPDFObjectHandle::newName("/FontDescriptor"));
  descriptor_.replaceKey("/FontName", QPDFObjectHandle::newName(baseName));
  descriptor_.replaceKey("/Flags", QPDFObjectHandle::newInteger(flags));
  descriptor_.replaceKey("/FontBBox", bbox);
  descriptor_.replaceKey("/ItalicAngle", QPDFObjectHandle::newReal(m.italicAngle, 2));
  descriptor_.replaceKey("/Ascent", QPDFObjectHandle::newInteger(static_cast<long long>(m.ascent)));
  descriptor_.replaceKey("/Descent", QPDFObjectHandle::newInteger(static_cast<long long>(m.descent)));
  descriptor_.replaceKey("/CapHeight", QPDFObjectHandle::newInteger(static_cast<long long>(m.capHeight)));
  descriptor_.replaceKey("/StemV", QPDFObjectHandle::newInteger(m.bold ? 120 : 80));
  descriptor_.replaceKey("/FontFile2", fontFile_);

  // Widths of the glyphs used, in runs of consecutive ids.
  QPDFObjectHandle widths = QPDFObjectHandle::newArray();
  for (const auto& [first, values] : subset->widths) {
    QPDFObjectHandle run = QPDFObjectHandle::newArray();
    for (const std::string& value : values) run.appendItem(QPDFObjectHandle::newReal(value));
    widths.appendItem(QPDFObjectHandle::newInteger(first));
    widths.appendItem(run);
  }
  QPDFObjectHandle systemInfo = QPDFObjectHandle::newDictionary();
  systemInfo.replaceKey("/Registry", QPDFObjectHandle::newString("Adobe"));
  systemInfo.replaceKey("/Ordering", QPDFObjectHandle::newString("Identity"));
  systemInfo.replaceKey("/Supplement", QPDFObjectHandle::newInteger(0));
  cidFont_.replaceKey("/Type", QPDFObjectHandle::newName("/Font"));
  cidFont_.replaceKey("/Subtype", QPDFObjectHandle::newName("/CIDFontType2"));
  cidFont_.replaceKey("/BaseFont", QPDFObjectHandle::newName(baseName));
  cidFont_.replaceKey("/CIDSystemInfo", systemInfo);
  cidFont_.replaceKey("/FontDescriptor", descriptor_);
  cidFont_.replaceKey("/DW", QPDFObjectHandle::newInteger(static_cast<long long>(face_->advance1000(0))));
  cidFont_.replaceKey("/W", widths);
  cidFont_.replaceKey("/CIDToGIDMap", cidToGid_);

  QPDFObjectHandle descendants = QPDFObjectHandle::newArray();
  descendants.appendItem(cidFont_);
  font_.replaceKey("/Type", QPDFObjectHandle::newName("/Font"));
  font_.replaceKey("/Subtype", QPDFObjectHandle::newName("/Type0"));
  font_.replaceKey("/BaseFont", QPDFObjectHandle::newName(baseName));
  font_.replaceKey("/Encoding", QPDFObjectHandle::newName("/Identity-H"));
  font_.replaceKey("/DescendantFonts", descendants);
  font_.replaceKey("/ToUnicode", toUnicode_);
  finishedCount_ = used_.size();
}

}  // namespace pdf
