// Text of PdfDocument: fonts found by name, embedded as subsets, measured and
// written with the same advances.

#include <QDebug>
#include <QFileInfo>
#include <cmath>

#include "platform/pdf/FontFace.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfDocumentMedia.h"
#include "platform/pdf/PdfFormat.h"

namespace pdf {

namespace {

constexpr double kMaxFontSize = 10000;

// Writes the bytes as a PDF hex string, high half first: 0x4F becomes "4F". In this form no byte,
// not even a bracket or backslash, needs escaping. The loop variable is unsigned because a
// negative char would index before the digit table.
std::string hexCodes(const std::string& codes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(codes.size() * 2 + 2);
  out += '<';
  for (unsigned char c : codes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  out += '>';
  return out;
}

}  // namespace

// The state can exist before any font does, since SetTextDrawMode creates it too. That is why the
// methods that need a font test both text_ and current.
PdfTextState& PdfDocument::textState() {
  if (!text_) text_ = std::make_unique<PdfTextState>();
  return *text_;
}

QStringList PdfDocument::fontSubstitutions() const { return text_ ? text_->substitutions : QStringList(); }

int PdfDocument::SetFont(const QString& name, int style, double size, bool embed, int codePage) {
  return SetFontEx(name, style, size, embed, codePage);
}

int PdfDocument::SetFontEx(const QString& name, int style, double size, bool /*embed*/, int codePage) {
  // A font that is not embedded would print in whatever the press's RIP has
  // under that name: fonts are always embedded.
  try {
    if (!HaveOpenDoc())
      return reportError(ErrorKind::Value, QStringLiteral("SetFont: no document is open."), codes::kNoOpenDocument);
    // The finite test is needed for NaN, which would pass both comparisons after it.
    if (!std::isfinite(size) || size <= 0 || size > kMaxFontSize)
      return reportError(ErrorKind::Value, QStringLiteral("SetFont: %1 is not a valid font size.").arg(size),
                         codes::kBadArgument);
    PdfTextState& text = textState();
    const bool bold = (style & kFontBold) != 0;
    const bool italic = (style & kFontItalic) != 0;
    // Requests that differ only in case or outer spaces share one entry. Style bits other than
    // bold and italic are ignored.
    const auto request = std::make_tuple(name.trimmed().toLower(), bold, italic);
    int handle = -1;
    if (auto known = text.byRequest.find(request); known != text.byRequest.end()) {
      handle = known->second;
    } else {
      // The folders are handed to the locator again for each request not yet known, so a folder
      // added in the meantime counts for new names. A request already in byRequest keeps the font
      // it first got. A folder without a matching recursion flag is added as not recursive.
      const QStringList& folders = fontSearchPaths();
      const std::vector<bool>& recursive = fontSearchRecursive();
      for (int i = 0; i < folders.size(); ++i)
        text.locator.addSearchPath(folders[i], size_t(i) < recursive.size() && recursive[size_t(i)]);
      std::optional<FontLocation> location = text.locator.locate(name.trimmed(), bold, italic);
      if (!location)
        return reportError(
            ErrorKind::Font,
            QStringLiteral("The font \"%1\" is not installed, and no font can stand in for it.").arg(name));
      // Keyed by face, not by name: two names that lead to the same file and index share one
      // embedded font.
      const auto key = std::make_pair(QFileInfo(location->path).absoluteFilePath(), location->faceIndex);
      auto found = text.fonts.find(key);
      if (found == text.fonts.end()) {
        std::shared_ptr<FontFace> face;
        try {
          face = loadFace(location->path, location->faceIndex);
        } catch (const FontError& e) {
          return reportError(ErrorKind::Font, QString::fromStdString(e.what()));
        }
        // The map owns the font and handles only points to it. The pointer holds because the font
        // lives on the heap and its entry is not removed while the handles are in use.
        found = text.fonts.emplace(key, std::make_unique<FontResource>(outputPdf(), face)).first;
        text.handles.push_back(found->second.get());
      }
      // The search also covers a face that was embedded earlier under another request, whose
      // handle is then reused.
      for (size_t i = 0; i < text.handles.size(); ++i)
        if (text.handles[i] == found->second.get()) handle = static_cast<int>(i);
      text.byRequest[request] = handle;
      if (location->substituted) {
        const QString note =
            QStringLiteral("%1 -> %2")
                .arg(name.trimmed().isEmpty() ? QStringLiteral("(no name)") : name.trimmed(), location->family);
        // A plain and a bold request for one missing name can give the same note; it is kept and
        // logged once.
        if (!text.substitutions.contains(note)) {
          text.substitutions.append(note);
          qInfo().noquote() << "pdf: font" << name << "is not installed; using" << location->family << "instead";
        }
      }
    }
    // Reached only when a font was found: after a failed lookup or load, the previous font, size
    // and code page stay in force.
    text.current = handle;
    text.size = size;
    text.codePage = fontCodePageFromNumber(codePage);
    return handle;
  } catch (...) {
    return reportCurrentException("SetFont");
  }
}

std::shared_ptr<FontFace> PdfDocument::loadFace(const QString& path, int faceIndex) {
  // Stamped before it is read: a file changed while it is read is read
  // again next time.
  const FileStamp stamp = FileStamp::of(path);
  // A key not seen before gets an empty entry here, which the missing face below marks as still to
  // be loaded.
  KeptFace& kept = keptFaces_[std::make_pair(stamp.path, faceIndex)];
  if (!kept.face || !(kept.stamp == stamp)) {
    // Emptied before loading, so that if the load throws, the outdated face is gone and the next
    // call tries again.
    kept = KeptFace{};
    kept.face = FontFace::load(path, faceIndex);
    kept.stamp = stamp;
  }
  return kept.face;
}

double PdfDocument::GetTextWidth(const QString& value) {
  try {
    if (!text_ || text_->current < 0) {
      reportError(ErrorKind::Value, QStringLiteral("GetTextWidth: no font is set."));
      return 0;
    }
    const PdfTextState& text = *text_;
    // Uses the same code point conversion, face and size as WriteText, so the width fits what is
    // written as long as the code page is the same too. WriteTextAnsi switches it for its own
    // call.
    return text.handles[size_t(text.current)]->face().textWidth(fontCodePoints(value, text.codePage), text.size);
  } catch (...) {
    reportCurrentException("GetTextWidth");
    return 0;
  }
}

bool PdfDocument::WriteText(double x, double y, const QString& value) {
  try {
    if (!requireOpenPage("WriteText")) return false;
    if (!text_ || text_->current < 0) return failBool(ErrorKind::Value, QStringLiteral("WriteText: no font is set."));
    if (!isWritableNumber(x) || !isWritableNumber(y))
      return failBool(ErrorKind::Value,
                      QStringLiteral("WriteText: the position %1, %2 cannot be written.").arg(x).arg(y));
    PdfTextState& text = *text_;
    const std::u32string points = fontCodePoints(value, text.codePage);
    // Empty text is a success and adds neither a font resource nor content to the page.
    if (points.empty()) return true;
    FontResource& font = *text.handles[size_t(text.current)];
    const std::string codes = font.encode(points);
    // The numbers first: one that cannot be written leaves the page as it was.
    std::string size, position;
    appendNumber(size, text.size);
    appendNumber(position, x);
    position += ' ';
    appendNumber(position, toPdfY(y));
    const std::string name = addPageResource("/Font", font.object(), "F");
    const int mode = text.drawMode;
    std::string ops;
    // Modes 0, 2, 4 and 6 fill, 1, 2, 5 and 6 stroke.
    if (mode != 1 && mode != 3 && mode != 5 && mode != 7) ops += fillColorOperators();
    // Mode 2 gets both colours; modes 3 and 7 paint nothing and get neither.
    if (mode == 1 || mode == 2 || mode == 5 || mode == 6) ops += strokeColorOperators();
    // BT resets the text matrix, so Td places the text from the origin and not from the previous
    // text. Tr is written every time because the mode outlasts ET and would otherwise carry over
    // from earlier text.
    ops += "BT\n" + name + " " + size + " Tf " + std::to_string(mode) + " Tr " + position + " Td\n" + hexCodes(codes) +
           " Tj\nET\n";
    return appendContent(ops);
  } catch (...) {
    reportCurrentException("WriteText");
    return false;
  }
}

bool PdfDocument::WriteTextAnsi(double x, double y, const QString& value) {
  // Without a font there is no code page to switch, and WriteText reports the error.
  if (!text_ || text_->current < 0) return WriteText(x, y, value);
  const FontCodePage saved = text_->codePage;
  text_->codePage = FontCodePage::WinAnsi;
  // WriteText turns exceptions into false, so the saved code page is put back after a failure as
  // well.
  const bool ok = WriteText(x, y, value);
  if (text_) text_->codePage = saved;
  return ok;
}

bool PdfDocument::SetTextDrawMode(int mode) {
  if (mode < 0 || mode > 7)
    return failBool(ErrorKind::Value, QStringLiteral("SetTextDrawMode: %1 is not a text draw mode.").arg(mode));
  // May be called before a font is set; SetFontEx leaves the mode alone.
  textState().drawMode = mode;
  return true;
}

// Runs before a page is rendered, over every embedded font. The first one that fails ends the
// loop, and the FontError goes on as a fatal PdfException for the caller to report.
void PdfDocument::finishFonts() {
  if (!text_) return;
  for (auto& entry : text_->fonts) {
    try {
      entry.second->finish();
    } catch (const FontError& e) {
      // The pages refer to the font: without it the file would be broken.
      throw PdfException(ErrorKind::Fatal, QString::fromStdString(e.what()));
    }
  }
}

}  // namespace pdf
