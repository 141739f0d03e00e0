/*
 * Keeps the fill and stroke colour chosen by the caller and turns it into PDF content operators.
 * Setters only change gs_; operators are written when emitPaintState finds a difference from what
 * the open page last received, or when a caller asks for them as text. Separation and DeviceN
 * spaces live in colorSpaces_, filled by creating a space or by scanning page resources, and a
 * handle is a position in that table. Entries are therefore only appended here, so handles already
 * given out keep their meaning.
 */
#include <qpdf/QPDFObjectHandle.hh>

#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfFormat.h"
#include "platform/pdf/PdfImportSource.h"

namespace pdf {

namespace {

// Colour spaces and forms nest a few levels in real files; deeper is hostile.
constexpr int kMaxResourceDepth = 32;
// Marks an emitted colour as unknown.
constexpr int kUnknownSpace = -2;

// Builds the lookup key for a space found in a file. An indirect object is identified by number
// and generation, such as "obj:12/0"; a direct one has no identity, so its full text stands in and
// equal direct arrays share one key.
std::string objectKey(QPDFObjectHandle h) {
  if (h.isIndirect()) return "obj:" + std::to_string(h.getObjectID()) + "/" + std::to_string(h.getGeneration());
  return "direct:" + h.unparse();
}

// Skips the leading slash that getName() includes, so "/Gold" gives "Gold". Anything but a name
// gives an empty string, which registerColorSpace treats as no colorant.
QString colorantName(QPDFObjectHandle name) {
  if (!name.isName()) return QString();
  return QString::fromUtf8(name.getName().c_str() + 1);
}

// Maps 0..255 to 0..1, so 255 gives 1 and 51 gives 0.2. The mask lets callers pass a packed colour
// shifted right without clearing the higher bytes. The trailing space separates the next component
// or operator.
void appendComponent(std::string& out, int byte) {
  appendNumber(out, double(byte & 0xFF) / 255.0);
  out += ' ';
}

}  // namespace

// Both setters check the same range, so a bad space fails at the fill step with one error and
// leaves the stroke untouched.
bool PdfDocument::SetColorSpace(int space) { return SetFillColorSpace(space) && SetStrokeColorSpace(space); }

// Leaves fill.value as it is: a value set earlier is read again under the new space's byte layout.
bool PdfDocument::SetFillColorSpace(int space) {
  if (space < kDeviceRGB || space > kDeviceGray)
    return failBool(ErrorKind::Value, QStringLiteral("SetFillColorSpace: unknown colour space %1.").arg(space));
  gs_.fill.space = space;
  // colorOperators looks at the handle only when no device space matches, but emitPaintState
  // compares it too, so a stale handle would cause needless operators.
  gs_.fill.extHandle = -1;
  return true;
}

bool PdfDocument::SetStrokeColorSpace(int space) {
  if (space < kDeviceRGB || space > kDeviceGray)
    return failBool(ErrorKind::Value, QStringLiteral("SetStrokeColorSpace: unknown colour space %1.").arg(space));
  gs_.stroke.space = space;
  gs_.stroke.extHandle = -1;
  return true;
}

bool PdfDocument::SetExtColorSpace(int handle) { return SetExtFillColorSpace(handle) && SetExtStrokeColorSpace(handle); }

bool PdfDocument::SetExtFillColorSpace(int handle) {
  if (handle < 0 || handle >= int(colorSpaces_.size()))
    return failBool(ErrorKind::Value, QStringLiteral("SetExtColorSpace: %1 is not a colour space.").arg(handle));
  // -1 matches no device case in colorOperators, which then falls through to the handle.
  gs_.fill.space = -1;
  gs_.fill.extHandle = handle;
  // As a PDF reader does on selecting the space: its initial colour, full
  // tint. Text and marks drawn right after (slug lines, tile marks) print in
  // the registration colour instead of tint 0, which shows nothing.
  gs_.fill.value = 255;
  return true;
}

bool PdfDocument::SetExtStrokeColorSpace(int handle) {
  if (handle < 0 || handle >= int(colorSpaces_.size()))
    return failBool(ErrorKind::Value, QStringLiteral("SetExtColorSpace: %1 is not a colour space.").arg(handle));
  gs_.stroke.space = -1;
  gs_.stroke.extHandle = handle;
  gs_.stroke.value = 255;
  return true;
}

// The value is stored unchecked and decoded only on output, according to the space then in force.
// Call it after SetExtFillColorSpace, which overwrites the value with 255.
bool PdfDocument::SetFillColor(std::uint32_t color) {
  gs_.fill.value = color;
  return true;
}

bool PdfDocument::SetStrokeColor(std::uint32_t color) {
  gs_.stroke.value = color;
  return true;
}

bool PdfDocument::SetColors(std::uint32_t color) {
  gs_.fill.value = color;
  gs_.stroke.value = color;
  return true;
}

// Returns the handle of the first entry with this key, or -1.
int PdfDocument::findColorSpace(const std::string& key) const {
  for (size_t i = 0; i < colorSpaces_.size(); ++i)
    if (colorSpaces_[i].key == key) return int(i);
  return -1;
}

// Returns the handle of a one-colorant space. Repeating the same name, alternate and colour
// returns the existing handle, while a different colour under the same name makes a separate
// entry.
int PdfDocument::CreateSeparationCS(const QString& colorant, int alternate, int, std::uint32_t color) {
  try {
    requireDocument("CreateSeparationCS");
    if (colorant.isEmpty())
      return reportError(ErrorKind::Value, QStringLiteral("CreateSeparationCS: the colorant has no name."), codes::kBadArgument);
    if (alternate < kDeviceRGB || alternate > kDeviceGray)
      return reportError(ErrorKind::Value, QStringLiteral("CreateSeparationCS: unknown alternate space %1.").arg(alternate),
                         codes::kBadArgument);
    const std::string key =
        "created:" + colorant.toStdString() + ":" + std::to_string(alternate) + ":" + std::to_string(color);
    const int existing = findColorSpace(key);
    if (existing >= 0) {
      // The space may have been created while another page was open, so the current page must
      // record it as well for GetPageColorSpaces to list it.
      if (currentPage_) currentPage_->askedSpaces.insert(existing);
      return existing;
    }
    // Tint 0 is no ink, tint 1 the alternate colour given.
    std::string c0, c1, space;
    switch (alternate) {
      case kDeviceRGB:
        space = "/DeviceRGB";
        c0 = "1 1 1";
        // Red sits in the lowest byte: 0x0000FF gives the components 1 0 0.
        appendComponent(c1, int(color)), appendComponent(c1, int(color >> 8)), appendComponent(c1, int(color >> 16));
        break;
      case kDeviceCMYK:
        space = "/DeviceCMYK";
        c0 = "0 0 0 0";
        appendComponent(c1, CofCMYK(color)), appendComponent(c1, MofCMYK(color)), appendComponent(c1, YofCMYK(color)),
            appendComponent(c1, KofCMYK(color));
        break;
      default:
        space = "/DeviceGray";
        c0 = "1";
        appendComponent(c1, int(color));
        break;
    }
    // With exponent 1 the tint runs linearly from C0 to C1. For an RGB alternate of 1 0 0, tint
    // 0.5 gives 1 0.5 0.5.
    QPDFObjectHandle function = QPDFObjectHandle::parse("<< /FunctionType 2 /Domain [0 1] /C0 [" + c0 + "] /C1 [" + c1 +
                                                        "] /N 1 >>");
    QPDFObjectHandle cs = QPDFObjectHandle::newArray(
        {QPDFObjectHandle::newName("/Separation"), QPDFObjectHandle::newName("/" + colorant.toStdString()),
         QPDFObjectHandle::newName(space), out_->makeIndirectObject(function)});
    // An indirect object gives the space an identity, by which registerColorSpace recognises it
    // when a scan meets it in page resources.
    cs = out_->makeIndirectObject(cs);
    ColorSpaceEntry entry;
    entry.space = cs;
    entry.info.Type = kCsSeparation;
    entry.info.Colorants = QStringList{colorant};
    entry.key = key;
    colorSpaces_.push_back(entry);
    const int handle = int(colorSpaces_.size()) - 1;
    if (currentPage_) currentPage_->askedSpaces.insert(handle);
    return handle;
  } catch (...) {
    return reportCurrentException("CreateSeparationCS");
  }
}

// Returns the handle for a Separation or DeviceN space, adding an entry if it is new, or -1 for
// other input, including plain names and null. Callers can thus pass a looked-up key without
// checking it first.
int PdfDocument::registerColorSpace(QPDFObjectHandle space) {
  if (!space.isArray() || space.getArrayNItems() < 2) return -1;
  QPDFObjectHandle family = space.getArrayItem(0);
  // These wrap another space in their second item, so [/Indexed [/Separation /Gold ...] ...]
  // registers the inner Separation.
  if (family.isNameAndEquals("/Indexed") || family.isNameAndEquals("/Pattern"))
    return registerColorSpace(space.getArrayItem(1));
  PdfColorSpaceInfo info;
  if (family.isNameAndEquals("/Separation")) {
    info.Type = kCsSeparation;
    const QString name = colorantName(space.getArrayItem(1));
    // None is the reserved colorant that leaves no marks, so a space made of nothing else is not
    // listed.
    if (name.isEmpty() || name == QLatin1String("None")) return -1;
    info.Colorants << name;
  } else if (family.isNameAndEquals("/DeviceN")) {
    info.Type = kCsDeviceN;
    QPDFObjectHandle names = space.getArrayItem(1);
    if (!names.isArray()) return -1;
    for (QPDFObjectHandle n : names.getArrayAsVector()) {
      const QString name = colorantName(n);
      if (!name.isEmpty() && name != QLatin1String("None")) info.Colorants << name;
    }
    if (info.Colorants.isEmpty()) return -1;
  } else {
    return -1;
  }
  const std::string key = objectKey(space);
  if (const int known = findColorSpace(key); known >= 0) return known;
  // Spaces from CreateSeparationCS carry a "created:" key, which never equals an object key.
  // Comparing object identity keeps a scan from listing them a second time.
  for (size_t i = 0; i < colorSpaces_.size(); ++i) {
    const ColorSpaceEntry& e = colorSpaces_[i];
    if (e.space.isIndirect() && space.isIndirect() && e.space.getObjGen() == space.getObjGen()) return int(i);
  }
  ColorSpaceEntry entry;
  // A direct array gets its own object so that pages can refer to it. The key was taken from the
  // original text, so the same direct array met later still finds this entry.
  entry.space = space.isIndirect() ? space : out_->makeIndirectObject(space.shallowCopy());
  entry.info = info;
  entry.key = key;
  colorSpaces_.push_back(entry);
  return int(colorSpaces_.size()) - 1;
}

// Registers the spaces reachable from a resource dictionary and, when found is given, collects
// their handles. The seen set ends cycles among indirect objects and avoids repeated work; the
// depth limit bounds the recursion besides.
void PdfDocument::scanResources(QPDFObjectHandle resources, std::set<QPDFObjGen>& seen, int depth,
                                std::set<int>* found) {
  if (!resources.isDictionary() || depth > kMaxResourceDepth) return;
  if (resources.isIndirect() && !seen.insert(resources.getObjGen()).second) return;
  const auto note = [&](QPDFObjectHandle cs) {
    const int handle = registerColorSpace(cs);
    if (found && handle >= 0) found->insert(handle);
  };
  QPDFObjectHandle spaces = resources.getKey("/ColorSpace");
  if (spaces.isDictionary())
    for (auto [name, cs] : spaces.ditems()) note(cs);
  QPDFObjectHandle xobjects = resources.getKey("/XObject");
  if (xobjects.isDictionary()) {
    for (auto [name, x] : xobjects.ditems()) {
      if (!x.isStream()) continue;
      // Streams are always indirect in PDF, so the object id can be used without the check that
      // patterns need below.
      if (!seen.insert(x.getObjGen()).second) continue;
      QPDFObjectHandle dict = x.getDict();
      // Forms bring their own resources and are searched in turn; for other streams, such as
      // images, only their own colour space counts.
      if (dict.getKey("/Subtype").isNameAndEquals("/Form"))
        scanResources(dict.getKey("/Resources"), seen, depth + 1, found);
      else
        note(dict.getKey("/ColorSpace"));
    }
  }
  const auto scanShading = [&](QPDFObjectHandle shading) {
    // Mesh shadings are streams that keep the colour space in their dictionary, while simpler
    // shadings are plain dictionaries.
    if (shading.isStream()) shading = shading.getDict();
    if (shading.isDictionary()) note(shading.getKey("/ColorSpace"));
  };
  QPDFObjectHandle shadings = resources.getKey("/Shading");
  if (shadings.isDictionary())
    for (auto [name, sh] : shadings.ditems()) scanShading(sh);
  QPDFObjectHandle patterns = resources.getKey("/Pattern");
  if (patterns.isDictionary()) {
    for (auto [name, pat] : patterns.ditems()) {
      if (pat.isIndirect() && !seen.insert(pat.getObjGen()).second) continue;
      // A tiling pattern is a stream with resources, a shading pattern a dictionary with a
      // shading. Both keys are tried, since a missing one yields null and is ignored.
      QPDFObjectHandle dict = pat.isStream() ? pat.getDict() : pat;
      if (!dict.isDictionary()) continue;
      scanShading(dict.getKey("/Shading"));
      scanResources(dict.getKey("/Resources"), seen, depth + 1, found);
    }
  }
}

// One seen set serves the whole document, so resources shared between pages are read once.
void PdfDocument::scanColorSpaces() {
  std::set<QPDFObjGen> seen;
  for (QPDFObjectHandle page : out_->getAllPages()) {
    scanResources(PdfPage(page).inherited("/Resources"), seen, 0);
  }
}

// Scans again on each call to pick up spaces added since; known ones keep their handles. If the
// scan throws, the error is reported and the count reached so far is returned.
int PdfDocument::GetColorSpaceCount() {
  try {
    if (!out_) return 0;
    scanColorSpaces();
    return int(colorSpaces_.size());
  } catch (...) {
    reportCurrentException("GetColorSpaceCount");
    return int(colorSpaces_.size());
  }
}

// Joins the spaces requested while this page was open with those its resources reach, in ascending
// order without duplicates. The seen set is fresh, because one shared with other pages would hide
// common resources. After an exception the handles gathered so far are returned.
std::vector<int> PdfDocument::GetPageColorSpaces() {
  std::set<int> found;
  try {
    if (!out_ || !currentPage_) return {};
    found = currentPage_->askedSpaces;
    std::set<QPDFObjGen> seen;
    scanResources(PdfPage(currentPage_->page).inherited("/Resources"), seen, 0, &found);
  } catch (...) {
    reportCurrentException("GetPageColorSpaces");
  }
  return std::vector<int>(found.begin(), found.end());
}

std::optional<PdfColorSpaceInfo> PdfDocument::GetColorSpaceObj(int handle) {
  if (handle < 0 || handle >= int(colorSpaces_.size())) {
    reportError(ErrorKind::Value, QStringLiteral("GetColorSpaceObj: %1 is not a colour space.").arg(handle),
                codes::kBadArgument);
    return std::nullopt;
  }
  return colorSpaces_[size_t(handle)].info;
}

// Writes the operators for one colour, lower case for fill and upper case for stroke. An extended
// space is also added to the current page's resources, so a page must be open. An invalid handle
// gives an empty string.
std::string PdfDocument::colorOperators(const ColorState& color, bool fill) {
  std::string out;
  const int v = int(color.value);
  switch (color.space) {
    case kDeviceGray:
      appendComponent(out, v);
      out += fill ? "g\n" : "G\n";
      return out;
    case kDeviceRGB:
      appendComponent(out, v), appendComponent(out, v >> 8), appendComponent(out, v >> 16);
      out += fill ? "rg\n" : "RG\n";
      return out;
    case kDeviceCMYK:
      appendComponent(out, CofCMYK(color.value)), appendComponent(out, MofCMYK(color.value)),
          appendComponent(out, YofCMYK(color.value)), appendComponent(out, KofCMYK(color.value));
      out += fill ? "k\n" : "K\n";
      return out;
    default: break;
  }
  if (color.extHandle < 0 || color.extHandle >= int(colorSpaces_.size())) return out;
  const ColorSpaceEntry& entry = colorSpaces_[size_t(color.extHandle)];
  out += addPageResource("/ColorSpace", entry.space, "CS");
  out += fill ? " cs " : " CS ";
  // One tint for every colorant of the space.
  for (int i = 0; i < std::max(1, entry.info.ColorantsCount()); ++i) appendComponent(out, v);
  out += fill ? "scn\n" : "SCN\n";
  return out;
}

std::string PdfDocument::fillColorOperators() {
  if (!currentPage_) return std::string();
  // The caller may emit these inside its own q/Q: whatever the stream then has
  // in force is unknown, so the next painting sets its colour again.
  currentPage_->emitted.fill.space = kUnknownSpace;
  return colorOperators(gs_.fill, true);
}

// Forgets the recorded stroke colour for the same reason as the fill version; the recorded line
// width stays, as no width is written here.
std::string PdfDocument::strokeColorOperators() {
  if (!currentPage_) return std::string();
  currentPage_->emitted.stroke.space = kUnknownSpace;
  return colorOperators(gs_.stroke, false);
}

// Brings the page content up to date before painting and needs an open page, as currentPage_ is
// not checked. Code that writes colour operators into the content by another route must mark the
// emitted colour unknown, or a needed change would be skipped.
void PdfDocument::emitPaintState(bool fill, bool stroke) {
  OpenPage& p = *currentPage_;
  const auto differs = [](const ColorState& a, const ColorState& b) {
    // Extended spaces all share space -1, so only the handle tells two of them apart.
    return a.space != b.space || a.extHandle != b.extHandle || a.value != b.value;
  };
  if (fill && differs(gs_.fill, p.emitted.fill)) {
    p.content += colorOperators(gs_.fill, true);
    p.emitted.fill = gs_.fill;
  }
  if (stroke) {
    if (differs(gs_.stroke, p.emitted.stroke)) {
      p.content += colorOperators(gs_.stroke, false);
      p.emitted.stroke = gs_.stroke;
    }
    if (gs_.lineWidth != p.emitted.lineWidth) {
      appendNumber(p.content, gs_.lineWidth);
      p.content += " w\n";
      p.emitted.lineWidth = gs_.lineWidth;
    }
  }
}

}  // namespace pdf
