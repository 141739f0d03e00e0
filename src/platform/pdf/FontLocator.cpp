#include "platform/pdf/FontLocator.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <map>
#include <memory>
#include <mutex>
#include <tuple>

namespace pdf {

namespace {

struct FcPatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using FcPatternPtr = std::unique_ptr<FcPattern, FcPatternDeleter>;

bool hasTrueTypeOutlines(FT_Face face) {
  FT_ULong length = 0;
  return FT_IS_SFNT(face) && FT_Load_Sfnt_Table(face, TTAG_glyf, 0, nullptr, &length) == 0 && length > 0;
}

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// .ttf, .ttc or .otf, in any case, as the folder scan has always taken them.
bool isFontFileName(const QString& path) {
  for (const char* suffix : {".ttf", ".ttc", ".otf"})
    if (path.endsWith(QLatin1String(suffix), Qt::CaseInsensitive)) return true;
  return false;
}

// Asks fontconfig for its best font for the family and style. Answers only
// fonts with TrueType outlines.
std::optional<FontLocation> fontconfigMatch(const QString& family, bool bold, bool italic) {
  FcPatternPtr pattern(FcPatternCreate());
  if (!pattern) return std::nullopt;
  QByteArray name = family.toUtf8();
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddString(pattern.get(), FC_FONTFORMAT, reinterpret_cast<const FcChar8*>("TrueType"));
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  FcPatternPtr match(FcFontMatch(nullptr, pattern.get(), &result));
  if (!match) return std::nullopt;
  FcChar8* file = nullptr;
  FcChar8* found = nullptr;
  FcChar8* format = nullptr;
  int index = 0;
  int weight = FC_WEIGHT_REGULAR;
  int slant = FC_SLANT_ROMAN;
  if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch) return std::nullopt;
  FcPatternGetInteger(match.get(), FC_INDEX, 0, &index);
  FcPatternGetString(match.get(), FC_FAMILY, 0, &found);
  FcPatternGetInteger(match.get(), FC_WEIGHT, 0, &weight);
  FcPatternGetInteger(match.get(), FC_SLANT, 0, &slant);
  if (FcPatternGetString(match.get(), FC_FONTFORMAT, 0, &format) == FcResultMatch &&
      QByteArray(reinterpret_cast<const char*>(format)) != "TrueType")
    return std::nullopt;
  FontLocation location;
  location.path = QString::fromUtf8(reinterpret_cast<const char*>(file));
  location.faceIndex = index & 0xffff;  // the high bits select a named instance
  location.family = found ? QString::fromUtf8(reinterpret_cast<const char*>(found)) : QString();
  location.bold = weight >= FC_WEIGHT_DEMIBOLD;
  location.italic = slant != FC_SLANT_ROMAN;
  // fontconfig lists every family name of a face; any of them counts.
  location.substituted = true;
  for (int i = 0; FcPatternGetString(match.get(), FC_FAMILY, i, &found) == FcResultMatch; ++i) {
    if (sameName(QString::fromUtf8(reinterpret_cast<const char*>(found)), family)) {
      location.substituted = false;
      location.family = family;
      break;
    }
  }
  return location;
}

// fontconfig's answer, asked once per family and style while the program
// runs: every output document locates its fonts anew, and a run that writes
// a file per side spent more on asking than on drawing the marks.
std::optional<FontLocation> knownFontconfigMatch(const QString& family, bool bold, bool italic) {
  static std::mutex mutex;
  static std::map<std::tuple<QString, bool, bool>, std::optional<FontLocation>> answers;
  const auto key = std::make_tuple(family, bold, italic);
  {
    std::lock_guard<std::mutex> lock(mutex);
    auto known = answers.find(key);
    if (known != answers.end()) return known->second;
  }
  std::optional<FontLocation> answer = fontconfigMatch(family, bold, italic);
  std::lock_guard<std::mutex> lock(mutex);
  answers.emplace(key, answer);
  return answer;
}

}  // namespace

// The faces of one font file as a scan reads them, kept while the file is
// unchanged on disk, so that a folder is read with FreeType once however
// many documents search it.
struct FontLocator::ScannedFile {
  qint64 size = -1;
  qint64 modifiedMs = 0;
  std::vector<Entry> entries;
};

void FontLocator::addSearchPath(const QString& folder, bool recursive) {
  QString clean = QDir::cleanPath(folder);
  if (clean.isEmpty() || paths_.contains(clean)) return;
  paths_.append(clean);
  recursive_.push_back(recursive);
}

void FontLocator::scan(const QString& folder, bool recursive) {
  if (scanned_.contains(folder)) return;
  scanned_.append(folder);
  // The suffixes are told apart here: name filters make the listing compile
  // patterns, and every output document lists the folders again.
  QDirIterator it(folder, QDir::Files, recursive ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
  static std::mutex mutex;
  static std::map<QString, ScannedFile> known;
  FT_Library library = nullptr;
  while (it.hasNext()) {
    QString path = it.next();
    if (!isFontFileName(path)) continue;
    const QFileInfo info = it.fileInfo();
    const qint64 size = info.size(), modifiedMs = info.lastModified().toMSecsSinceEpoch();
    {
      std::lock_guard<std::mutex> lock(mutex);
      auto seen = known.find(path);
      if (seen != known.end() && seen->second.size == size && seen->second.modifiedMs == modifiedMs) {
        entries_.insert(entries_.end(), seen->second.entries.begin(), seen->second.entries.end());
        continue;
      }
    }
    if (!library && FT_Init_FreeType(&library) != 0) return;
    ScannedFile file;
    file.size = size;
    file.modifiedMs = modifiedMs;
    QByteArray local = QFile::encodeName(path);
    FT_Long faces = 1;
    for (FT_Long i = 0; i < faces && i < 64; ++i) {
      FT_Face face = nullptr;
      if (FT_New_Face(library, local.constData(), i, &face) != 0) break;
      faces = face->num_faces;
      if (hasTrueTypeOutlines(face)) {
        Entry e;
        e.path = path;
        e.faceIndex = static_cast<int>(i);
        e.family = face->family_name ? QString::fromUtf8(face->family_name) : QString();
        const char* ps = FT_Get_Postscript_Name(face);
        e.postScriptName = ps ? QString::fromLatin1(ps) : QString();
        e.fileStem = QFileInfo(path).completeBaseName();
        e.bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
        e.italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
        file.entries.push_back(e);
      }
      FT_Done_Face(face);
    }
    entries_.insert(entries_.end(), file.entries.begin(), file.entries.end());
    std::lock_guard<std::mutex> lock(mutex);
    known[path] = std::move(file);
  }
  if (library) FT_Done_FreeType(library);
}

std::optional<FontLocation> FontLocator::fromSearchPaths(const QString& family, bool bold, bool italic) const {
  const Entry* best = nullptr;
  int bestScore = -1;
  for (const Entry& e : entries_) {
    // A file named for the font ("Verdana Bold.ttf" asked as "Verdana Bold")
    // or its PostScript name picks that very face; a family name picks the
    // face of that family whose style fits best.
    if (sameName(e.fileStem, family) || sameName(e.postScriptName, family)) {
      best = &e;
      break;
    }
    if (!sameName(e.family, family)) continue;
    int score = (e.bold == bold ? 2 : 0) + (e.italic == italic ? 1 : 0);
    if (score > bestScore) {
      bestScore = score;
      best = &e;
    }
  }
  if (!best) return std::nullopt;
  FontLocation location;
  location.path = best->path;
  location.faceIndex = best->faceIndex;
  location.family = best->family;
  location.bold = best->bold;
  location.italic = best->italic;
  return location;
}

std::optional<FontLocation> FontLocator::locate(const QString& family, bool bold, bool italic) {
  for (int i = 0; i < paths_.size(); ++i) scan(paths_[i], recursive_[size_t(i)]);
  if (!family.trimmed().isEmpty()) {
    if (auto found = fromSearchPaths(family, bold, italic)) return found;
    // Either the family itself or the system's own stand-in for it (a
    // metric-compatible one where the system knows one), marked as such.
    if (auto system = knownFontconfigMatch(family, bold, italic)) return system;
  }
  for (const char* fallback : {"DejaVu Sans", "Liberation Sans"}) {
    QString name = QString::fromLatin1(fallback);
    std::optional<FontLocation> found = fromSearchPaths(name, bold, italic);
    if (!found) {
      auto system = knownFontconfigMatch(name, bold, italic);
      if (system && !system->substituted) found = system;
    }
    if (found) {
      found->substituted = !sameName(name, family);
      return found;
    }
  }
  return std::nullopt;
}

}  // namespace pdf
