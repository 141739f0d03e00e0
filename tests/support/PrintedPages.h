#pragma once

// What a printer sees of a written sheet: the graphics state each placed
// form finds at its Do, pages rendered alone and on the sheet by two
// renderers, and the comparison of a cell with its page alone. With them
// come a handful of pages shaped as real producers write them.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtPdf/QPdfDocument>
#include <algorithm>
#include <cmath>
#include <map>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <string>
#include <vector>

namespace testsupport {

// ---------------------------------------------------------------------------
// The graphics state at each placement

// A form drawn by a page of a written file, with what of the state it finds
// differs from the state a reader starts a page in ("fill: gray 1").
struct FormPlaced {
  int page = 0;  // from 0
  std::string name;
  QStringList inherited;
};

namespace printed_detail {

inline std::string number(QPDFObjectHandle o) {
  if (!o.isNumber()) return o.unparse();
  const double v = o.getNumericValue();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", std::abs(v) < 1e-9 ? 0.0 : v);
  return buf;
}

inline std::string dash(QPDFObjectHandle array, QPDFObjectHandle phase) {
  std::string s = "[";
  if (array.isArray())
    for (int i = 0; i < array.getArrayNItems(); ++i) s += (i ? " " : "") + number(array.getArrayItem(i));
  return s + "] " + number(phase);
}

// The state as names and values; colours as their space and components.
using State = std::map<std::string, std::string>;

inline const State& initialState() {
  static const State s = {
      {"fill", "/DeviceGray 0"},
      {"stroke", "/DeviceGray 0"},
      {"w", "1"},
      {"J", "0"},
      {"j", "0"},
      {"M", "10"},
      {"d", "[] 0"},
      {"ri", "/RelativeColorimetric"},
      {"Tc", "0"},
      {"Tw", "0"},
      {"Tz", "100"},
      {"TL", "0"},
      {"Tr", "0"},
      {"Ts", "0"},
      {"OP", "false"},
      {"op", "false"},
      {"OPM", "0"},
      {"CA", "1"},
      {"ca", "1"},
      {"BM", "/Normal"},
      {"SMask", "/None"},
      {"AIS", "false"},
      {"TK", "true"},
  };
  return s;
}

// The initial colour of a space set with cs or CS.
inline std::string initialColour(const std::string& space) {
  if (space == "/DeviceGray") return "/DeviceGray 0";
  if (space == "/DeviceRGB") return "/DeviceRGB 0 0 0";
  if (space == "/DeviceCMYK") return "/DeviceCMYK 0 0 0 1";
  return space + " 1";
}

class Reader : public QPDFObjectHandle::ParserCallbacks {
 public:
  Reader(int page, QPDFObjectHandle resources, State state, std::vector<FormPlaced>& found, int depth)
      : page_(page), resources_(resources), state_(std::move(state)), found_(found), depth_(depth) {}

  void handleObject(QPDFObjectHandle o) override {
    if (!o.isOperator()) {
      operands_.push_back(o);
      return;
    }
    apply(o.getOperatorValue());
    operands_.clear();
  }
  void handleEOF() override {}

 private:
  QPDFObjectHandle operand(size_t i) { return i < operands_.size() ? operands_[i] : QPDFObjectHandle::newNull(); }
  std::string numbers() {
    std::string s;
    for (QPDFObjectHandle& o : operands_)
      if (o.isNumber()) s += " " + number(o);
    return s;
  }
  std::string spaceOf(const std::string& colour) const { return colour.substr(0, colour.find(' ')); }

  void apply(const std::string& op) {
    State& s = state_;
    if (op == "q") {
      saved_.push_back(s);
    } else if (op == "Q") {
      if (!saved_.empty()) s = saved_.back(), saved_.pop_back();
    } else if (op == "g" || op == "G") {
      s[op == "g" ? "fill" : "stroke"] = "/DeviceGray" + numbers();
    } else if (op == "rg" || op == "RG") {
      s[op == "rg" ? "fill" : "stroke"] = "/DeviceRGB" + numbers();
    } else if (op == "k" || op == "K") {
      s[op == "k" ? "fill" : "stroke"] = "/DeviceCMYK" + numbers();
    } else if (op == "cs" || op == "CS") {
      s[op == "cs" ? "fill" : "stroke"] = initialColour(operand(0).isName() ? operand(0).getName() : "?");
    } else if (op == "sc" || op == "scn" || op == "SC" || op == "SCN") {
      const std::string key = (op == "sc" || op == "scn") ? "fill" : "stroke";
      s[key] = spaceOf(s[key]) + numbers();
    } else if (op == "w" || op == "J" || op == "j" || op == "M" || op == "Tc" || op == "Tw" || op == "Tz" ||
               op == "TL" || op == "Tr" || op == "Ts") {
      s[op] = number(operand(0));
    } else if (op == "d") {
      s["d"] = dash(operand(0), operand(1));
    } else if (op == "ri") {
      s["ri"] = operand(0).unparse();
    } else if (op == "\"") {
      s["Tw"] = number(operand(0));
      s["Tc"] = number(operand(1));
    } else if (op == "gs") {
      applyExtGState(resource("/ExtGState", operand(0)));
    } else if (op == "Do") {
      placed(operand(0));
    }
  }

  QPDFObjectHandle resource(const char* category, QPDFObjectHandle name) {
    if (!name.isName() || !resources_.isDictionary()) return QPDFObjectHandle::newNull();
    QPDFObjectHandle group = resources_.getKey(category);
    return group.isDictionary() ? group.getKey(name.getName()) : QPDFObjectHandle::newNull();
  }

  void applyExtGState(QPDFObjectHandle gs) {
    if (!gs.isDictionary()) return;
    State& s = state_;
    const std::pair<const char*, const char*> numbers[] = {{"/LW", "w"},    {"/LC", "J"},  {"/LJ", "j"}, {"/ML", "M"},
                                                           {"/OPM", "OPM"}, {"/CA", "CA"}, {"/ca", "ca"}};
    for (const auto& [key, name] : numbers)
      if (gs.hasKey(key)) s[name] = number(gs.getKey(key));
    const std::pair<const char*, const char*> plain[] = {{"/RI", "ri"}, {"/OP", "OP"},   {"/op", "op"},
                                                         {"/BM", "BM"}, {"/AIS", "AIS"}, {"/TK", "TK"}};
    for (const auto& [key, name] : plain)
      if (gs.hasKey(key)) s[name] = gs.getKey(key).unparse();
    // The overprint of strokes stands for fills too when fills have none of their own.
    if (gs.hasKey("/OP") && !gs.hasKey("/op")) s["op"] = s["OP"];
    if (gs.hasKey("/D")) {
      QPDFObjectHandle d = gs.getKey("/D");
      s["d"] = dash(d.isArray() ? d.getArrayItem(0) : d, d.isArray() ? d.getArrayItem(1) : d);
    }
    if (gs.hasKey("/SMask")) {
      QPDFObjectHandle m = gs.getKey("/SMask");
      s["SMask"] = m.isName() ? m.getName() : "a mask";
    }
  }

  void placed(QPDFObjectHandle name) {
    QPDFObjectHandle x = resource("/XObject", name);
    if (!x.isStream()) return;
    QPDFObjectHandle dict = x.getDict();
    if (!dict.getKey("/Subtype").isNameAndEquals("/Form")) return;
    FormPlaced f;
    f.page = page_;
    f.name = name.getName();
    for (const auto& [key, value] : initialState()) {
      const auto at = state_.find(key);
      if (at != state_.end() && at->second != value) f.inherited << QString::fromStdString(key + ": " + at->second);
    }
    // A form without a matrix is the sheet's own drawing stored once: what
    // it places is placed on the sheet.
    if (!dict.hasKey("/Matrix") && depth_ < 8) {
      Reader inner(page_, dict.getKey("/Resources"), state_, found_, depth_ + 1);
      QPDFObjectHandle::parseContentStream(x, &inner);
      return;
    }
    found_.push_back(std::move(f));
  }

  int page_;
  QPDFObjectHandle resources_;
  State state_;
  std::vector<State> saved_;
  std::vector<QPDFObjectHandle> operands_;
  std::vector<FormPlaced>& found_;
  int depth_;
};

}  // namespace printed_detail

// Every form the pages of `file` place, through the sheet's own stored
// drawing, with the state in force at its Do.
inline std::vector<FormPlaced> formsPlaced(const QString& file) {
  const QByteArray name = QFile::encodeName(file);
  QPDF q;
  q.processFile(name.constData());
  std::vector<FormPlaced> found;
  const std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(q).getAllPages();
  for (size_t i = 0; i < pages.size(); ++i) {
    QPDFPageObjectHelper page = pages[i];
    printed_detail::Reader reader(int(i), page.getAttribute("/Resources", false), printed_detail::initialState(), found,
                                  0);
    page.parseContents(&reader);
  }
  return found;
}

// One line for each form of `file` that finds a state a page of its own
// would not start in, naming what it inherits; empty when none does.
inline QStringList inheritedAtPlacements(const QString& file) {
  QStringList lines;
  for (const FormPlaced& f : formsPlaced(file))
    if (!f.inherited.isEmpty())
      lines << QStringLiteral("page %1, %2: %3")
                   .arg(f.page + 1)
                   .arg(QString::fromStdString(f.name), f.inherited.join(QStringLiteral(", ")));
  return lines;
}

// Whether every form the pages of `file` place finds a page's own state;
// when not, which and what they inherit.
inline ::testing::AssertionResult placedInTheirOwnState(const QString& file) {
  const QStringList lines = inheritedAtPlacements(file);
  if (lines.isEmpty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "forms placed in a state of the sheet's own:\n"
                                       << lines.join(QLatin1Char('\n')).toStdString();
}

// ---------------------------------------------------------------------------
// Rendering

enum class Renderer { QtPdf, Poppler };

inline const char* rendererName(Renderer r) { return r == Renderer::QtPdf ? "QtPdf" : "poppler"; }

// Page `page` (from 0) of `file` on white at `scale` pixels per point, from
// its crop box, without its annotations: they are no part of what a sheet
// places.
inline QImage renderOnWhite(Renderer renderer, const QString& file, int page, int scale) {
  if (renderer == Renderer::QtPdf) {
    QPdfDocument doc;
    if (doc.load(file) != QPdfDocument::Error::None) return QImage();
    const QImage image = doc.render(page, (doc.pagePointSize(page) * scale).toSize());
    QImage out(image.size(), QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter(&out).drawImage(0, 0, image);
    return out;
  }
  QTemporaryDir dir;
  const QString prefix = dir.filePath(QStringLiteral("page"));
  QProcess p;
  p.start(QStringLiteral("pdftoppm"),
          {QStringLiteral("-r"), QString::number(72 * scale), QStringLiteral("-f"), QString::number(page + 1),
           QStringLiteral("-l"), QString::number(page + 1), QStringLiteral("-singlefile"), QStringLiteral("-png"),
           QStringLiteral("-hide-annotations"), file, prefix});
  if (!p.waitForFinished(120000) || p.exitCode() != 0) return QImage();
  return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

// ---------------------------------------------------------------------------
// Comparing

// The pixels where `a` and `b` (of one size) differ by more than
// `threshold` in a channel, leaving out those next to an edge in either:
// a rasteriser may put an antialiased edge half a pixel either way. -1 for
// pictures of different sizes.
inline int differingBeyondEdges(const QImage& a, const QImage& b, int threshold = 64) {
  if (a.size() != b.size() || a.isNull()) return -1;
  const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
  const auto channelGap = [](QRgb p, QRgb q) {
    return std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
  };
  const auto nearEdge = [&](const QImage& image, int px, int py) {
    const QRgb centre = image.pixel(px, py);
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int nx = px + dx, ny = py + dy;
        if (nx < 0 || ny < 0 || nx >= image.width() || ny >= image.height()) continue;
        if (channelGap(centre, image.pixel(nx, ny)) > threshold / 2) return true;
      }
    return false;
  };
  int differing = 0;
  for (int py = 0; py < x.height(); ++py)
    for (int px = 0; px < x.width(); ++px)
      if (channelGap(x.pixel(px, py), y.pixel(px, py)) > threshold && !nearEdge(x, px, py) && !nearEdge(y, px, py))
        ++differing;
  return differing;
}

// The pixels of the sheet area `box` (points, y up) of a picture of a sheet
// `sheetHeight` points high at `scale` pixels per point.
inline QImage cellOf(const QImage& sheet, const QRectF& box, double sheetHeight, int scale) {
  const QRect r(int(std::lround(box.left() * scale)), int(std::lround((sheetHeight - box.bottom()) * scale)),
                int(std::lround(box.width() * scale)), int(std::lround(box.height() * scale)));
  return sheet.copy(r);
}

// ---------------------------------------------------------------------------
// Pages as their producers write them

// A page 200 x 200 points as one kind of producer writes it; each paints
// text, fills and strokes big enough to compare beyond their edges.
struct ProducerPage {
  const char* producer;
  std::string content;
  std::string resources;  // a dictionary, with {font} for the font's object
  std::string extra;      // more page entries, with {font} likewise
};

inline const std::vector<ProducerPage>& producerPages() {
  static const std::vector<ProducerPage> pages = {
      // A typesetter's page: text, rules and strokes in whatever the page
      // starts in, no colour chosen, no width set.
      {"default black",
       "BT /F1 40 Tf 16 130 Td (Rules) Tj ET\n"
       "16 100 168 6 re f\n"
       "16 70 m 184 70 l S\n"
       "30 20 m 60 50 l 90 20 l S\n"
       "120 20 50 30 re S\n",
       "<< /Font << /F1 {font} >> >>", ""},
      // An office suite's page: every colour and width its own.
      {"explicit colours",
       "q 0.8 0.1 0.1 rg 16 120 80 60 re f Q\n"
       "q 0.1 0.2 0.9 RG 6 w [12 6] 0 d 16 90 m 184 90 l S Q\n"
       "q 0 0.5 0 rg BT /F1 36 Tf 16 30 Td (Office) Tj ET Q\n",
       "<< /Font << /F1 {font} >> >>", ""},
      // A prepress page in process inks.
      {"CMYK",
       "0 1 1 0 k 16 110 80 70 re f\n"
       "1 0 0 0 K 4 w 110 120 m 184 180 l S\n"
       "0 0 0 1 k BT /F1 36 Tf 16 40 Td (Press) Tj ET\n",
       "<< /Font << /F1 {font} >> >>", ""},
      // A spot ink through a separation space, with its tint.
      {"spot colour",
       "/CS0 cs 1 scn 16 110 168 60 re f\n"
       "/CS0 CS 0.6 SCN 5 w 16 80 m 184 80 l S\n"
       "/CS0 cs 1 scn BT /F1 36 Tf 16 30 Td (Spot) Tj ET\n",
       "<< /Font << /F1 {font} >> /ColorSpace << /CS0 [/Separation /Quire#20Orange /DeviceCMYK "
       "<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [0 0.6 1 0] /N 1 >>] >> >>",
       ""},
      // A page drawn as a transparency group: half-opaque shapes multiplied.
      {"transparency group",
       "/GS1 gs 0.9 0.2 0.2 rg 16 60 110 110 re f\n"
       "0.2 0.2 0.9 rg 74 30 110 110 re f\n"
       "/GS2 gs 0 g BT /F1 30 Tf 20 10 Td (Glass) Tj ET\n",
       "<< /Font << /F1 {font} >> /ExtGState << /GS1 << /Type /ExtGState /ca 0.5 /BM /Multiply >> "
       "/GS2 << /Type /ExtGState /ca 1 /BM /Normal >> >> >>",
       "/Group << /S /Transparency /CS /DeviceRGB /I false /K false >>"},
      // A page with a note, a link and a stamp of its own: what is placed
      // is its content, in the default black.
      {"annotations",
       "BT /F1 40 Tf 16 120 Td (Notes) Tj ET\n"
       "16 40 168 40 re f\n",
       "<< /Font << /F1 {font} >> >>",
       "/Annots [<< /Type /Annot /Subtype /Square /Rect [20 20 180 180] /F 4 /C [1 0 0] /IC [1 0 0] "
       "/AP << /N {square} >> >> << /Type /Annot /Subtype /Link /Rect [16 120 184 160] /Border [0 0 2] "
       "/A << /S /URI /URI (http://localhost/) >> >>]"},
  };
  return pages;
}

inline std::string replaced(std::string text, const std::string& key, const std::string& value) {
  for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
    text.replace(at, key.size(), value);
  return text;
}

// Writes the producers' pages, in the order listed, into one file.
inline QString writeProducerPages(const QString& path) {
  QPDF pdf;
  pdf.emptyPDF();
  QPDFObjectHandle font = pdf.makeIndirectObject(QPDFObjectHandle::parse(
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>"));
  QPDFObjectHandle square = QPDFObjectHandle::newStream(&pdf, "1 0 0 rg 0 0 160 160 re f\n");
  square.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
  square.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
  square.getDict().replaceKey("/BBox", QPDFObjectHandle::parse("[0 0 160 160]"));
  const std::string fontRef = font.unparse(), squareRef = square.unparse();
  for (const ProducerPage& p : producerPages()) {
    QPDFObjectHandle page = QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 200 200] >>");
    page.replaceKey("/Resources", QPDFObjectHandle::parse(&pdf, replaced(p.resources, "{font}", fontRef)));
    page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, p.content));
    if (!p.extra.empty()) {
      QPDFObjectHandle extra = QPDFObjectHandle::parse(
          &pdf, "<< " + replaced(replaced(p.extra, "{font}", fontRef), "{square}", squareRef) + " >>");
      for (const std::string& key : extra.getKeys()) page.replaceKey(key, extra.getKey(key));
    }
    QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(page)), false);
  }
  const QByteArray name = QFile::encodeName(path);
  QPDFWriter writer(pdf, name.constData());
  writer.write();
  return path;
}

}  // namespace testsupport
