#pragma once

// Pins what a side gives today: its recorded drawing calls, the page of the
// written PDF and the preview picture, each as a file beside the test. With
// QB_WRITE_GOLDEN=1 set the test writes the files; otherwise it compares and
// names the first line (or pixel) that differs.

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <qpdf/Pl_String.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <set>
#include <string>
#include <vector>

#include "engine/RecordingSheetDevice.h"

namespace testsupport {

inline bool writingGolden() { return qEnvironmentVariable("QB_WRITE_GOLDEN") == QLatin1String("1"); }

// A coordinate to a thousandth of a point, so that noise below that does not
// count and "-0" is "0".
inline QString goldenNumber(double v) {
  double r = std::round(v * 1000) / 1000;
  if (r == 0) r = 0;
  return QString::number(r, 'f', 3);
}

inline QString goldenRect(const QRectF& r) {
  return QStringLiteral("[%1 %2 %3 %4]")
      .arg(goldenNumber(r.x()), goldenNumber(r.y()), goldenNumber(r.width()), goldenNumber(r.height()));
}

inline QString goldenInk(const engine::Ink& ink) {
  static const char* spaces[] = {"gray", "rgb", "cmyk", "reg", "sep"};
  QString s = QString::fromLatin1(spaces[int(ink.space)]) + QLatin1Char(':') + QString::number(ink.value, 16);
  if (ink.space == engine::Ink::Space::Separation)
    s += QStringLiteral("/h%1/%2").arg(ink.separationHandle).arg(ink.separationScreen.name(QColor::HexArgb));
  return s;
}

// Texts that carry the moment or the program's version are shown with a
// placeholder; their width then varies with the digits, so it is left out.
struct GoldenTextFilter {
  QStringList moments;  // the date-times the run may have printed
  QString version;
  QString operator()(QString text, bool* changed = nullptr) const {
    const QString before = text;
    for (const QString& m : moments)
      if (!m.isEmpty()) text.replace(m, QStringLiteral("<when>"));
    if (!version.isEmpty()) text.replace(version, QStringLiteral("<version>"));
    if (changed) *changed = text != before;
    return text;
  }
};

// One line per call, in the order drawn.
inline QStringList goldenCalls(const std::vector<engine::DeviceCall>& calls, const GoldenTextFilter& filter) {
  using Kind = engine::DeviceCall::Kind;
  static const char* kinds[] = {"line", "rect", "place", "text", "region"};
  static const char* audiences[] = {"both", "press", "preview"};
  static const char* paints[] = {"stroke", "fill", "fillstroke"};
  QStringList out;
  for (const engine::DeviceCall& c : calls) {
    const engine::DeviceState& st = c.state;
    QString s = QStringLiteral("%1 tag=%2 %3 s=%4 f=%5 w=%6 ")
                    .arg(QString::fromLatin1(kinds[int(c.kind)]))
                    .arg(st.tag)
                    .arg(QString::fromLatin1(audiences[int(st.audience)]), goldenInk(st.stroke), goldenInk(st.fill),
                         goldenNumber(st.lineWidth));
    switch (c.kind) {
      case Kind::Line:
        s += QStringLiteral("%1,%2 %3,%4")
                 .arg(goldenNumber(c.line.x1()), goldenNumber(c.line.y1()), goldenNumber(c.line.x2()),
                      goldenNumber(c.line.y2()));
        break;
      case Kind::Rectangle:
        s += goldenRect(c.rect) + QLatin1Char(' ') + QString::fromLatin1(paints[int(c.paint)]);
        break;
      case Kind::Region:
        s += goldenRect(c.rect);
        break;
      case Kind::Place: {
        const engine::Placement& p = c.placement;
        s += QStringLiteral("box=%1 rot=%2 clip=%3 tpl=%4 pic=%5")
                 .arg(goldenRect(p.box), goldenNumber(p.rotation), p.clip ? goldenRect(*p.clip) : QStringLiteral("-"))
                 .arg(p.pdfTemplate)
                 .arg(p.picture.isNull() ? QStringLiteral("-")
                                         : QStringLiteral("%1x%2").arg(p.picture.width()).arg(p.picture.height()));
        if (p.source)
          s += QStringLiteral(" src=%1#%2/%3")
                   .arg(QFileInfo(p.source->file).fileName())
                   .arg(p.source->page)
                   .arg(p.source->box);
        if (p.dimmed) s += QStringLiteral(" dimmed");
        break;
      }
      case Kind::Text: {
        const engine::TextRun& t = c.text;
        bool varies = false;
        const QString text = filter(t.text, &varies);
        s += QStringLiteral("at=%1,%2 font=%3 size=%4 cp=%5%6 rot=%7 width=%8 \"%9\"")
                 .arg(goldenNumber(t.origin.x()), goldenNumber(t.origin.y()), t.font, goldenNumber(t.size))
                 .arg(t.codePage)
                 .arg(t.ansi ? QStringLiteral(" ansi") : QString(), goldenNumber(t.rotation),
                      varies ? QStringLiteral("*") : goldenNumber(t.width), text);
        break;
      }
    }
    out << s;
  }
  return out;
}

namespace golden_detail {

inline std::string md5(const std::string& bytes) {
  return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Md5).toHex().toStdString();
}

inline bool printable(const std::string& bytes) {
  for (unsigned char c : bytes)
    if (c < 9 || (c > 13 && c < 32) || c > 126) return false;
  return true;
}

// Hex strings in content are glyph codes of font subsets, numbered as the
// side's texts first use them; the recording pins the texts themselves.
inline std::string withoutGlyphCodes(const std::string& content) {
  static const QRegularExpression hex(QStringLiteral("<[0-9A-Fa-f]*>"));
  return QString::fromStdString(content).replace(hex, QStringLiteral("<..>")).toStdString();
}

// An object with its references followed, dictionaries in key order, without
// object numbers, dates or lengths; a font by its kind and name alone (a
// subset's tag and widths follow the glyphs used), a stream's data by its
// text when it is short and printable, by its size and digest otherwise.
inline void describe(QPDFObjectHandle o, int depth, const std::string& indent, std::string& out) {
  if (depth > 12) {
    out += "...";
    return;
  }
  if (o.isArray()) {
    out += "[";
    for (int i = 0; i < o.getArrayNItems(); ++i) {
      if (i) out += " ";
      describe(o.getArrayItem(i), depth + 1, indent, out);
    }
    out += "]";
    return;
  }
  if (o.isDictionary() || o.isStream()) {
    QPDFObjectHandle d = o.isStream() ? o.getDict() : o;
    if (d.getKey("/Type").isName() && d.getKey("/Type").getName() == "/Font") {
      std::string base = d.getKey("/BaseFont").isName() ? d.getKey("/BaseFont").getName() : "?";
      if (base.size() > 8 && base[7] == '+') base = "/" + base.substr(8);
      out += "font " + (d.getKey("/Subtype").isName() ? d.getKey("/Subtype").getName() : "?") + " " + base;
      return;
    }
    static const std::set<std::string> skipped = {"/Parent", "/P",      "/M",  "/CreationDate", "/ModDate",
                                                  "/NM",     "/Length", "/DL", "/Contents"};
    out += "<<";
    std::vector<std::string> keys;
    for (const std::string& k : d.getKeys()) keys.push_back(k);
    std::sort(keys.begin(), keys.end());
    for (const std::string& k : keys) {
      if (skipped.count(k)) continue;
      out += "\n" + indent + "  " + k + " ";
      describe(d.getKey(k), depth + 1, indent + "  ", out);
    }
    out += "\n" + indent + ">>";
    if (o.isStream()) {
      const bool image = d.getKey("/Subtype").isName() && d.getKey("/Subtype").getName() == "/Image";
      if (image) {
        out += " image-data";
      } else {
        std::string data;
        try {
          auto bytes = o.getStreamData(qpdf_dl_generalized);
          data.assign(reinterpret_cast<const char*>(bytes->getBuffer()), bytes->getSize());
        } catch (...) {
          data = "<undecodable>";
        }
        if (data.size() <= 4000 && printable(data))
          out += " stream\n" + withoutGlyphCodes(data) + "\n" + indent + "endstream";
        else
          out += " stream " + std::to_string(data.size()) + " bytes md5 " + md5(data);
      }
    }
    return;
  }
  out += o.unparse();
}

}  // namespace golden_detail

// Page `index` (from 0) of a written file: its boxes and other entries, its
// resources described, and its content.
inline QStringList goldenPdfPage(const QString& file, int index) {
  const std::string name = QFile::encodeName(file).toStdString();
  QPDF q;
  q.processFile(name.c_str());
  const std::vector<QPDFObjectHandle> pages = q.getAllPages();
  if (size_t(index) >= pages.size()) return {QStringLiteral("no page %1 of %2").arg(index).arg(pages.size())};
  QPDFPageObjectHelper page(pages[size_t(index)]);
  std::string out = "page " + std::to_string(index + 1) + " of " + std::to_string(pages.size()) + "\n";
  QPDFObjectHandle dict = page.getObjectHandle();
  std::vector<std::string> keys;
  for (const std::string& k : dict.getKeys()) keys.push_back(k);
  std::sort(keys.begin(), keys.end());
  for (const std::string& k : keys) {
    if (k == "/Parent" || k == "/Contents" || k == "/Resources") continue;
    out += k + " ";
    golden_detail::describe(dict.getKey(k), 0, "", out);
    out += "\n";
  }
  out += "/Resources ";
  golden_detail::describe(page.getAttribute("/Resources", false), 0, "", out);
  out += "\ncontent\n";
  std::string content;
  Pl_String sink("content", nullptr, content);
  page.pipeContents(&sink);
  out += golden_detail::withoutGlyphCodes(content);
  return QString::fromStdString(out).split(QLatin1Char('\n'));
}

// Compares `lines` with the golden file `path`, or writes it.
inline void expectGoldenText(const QString& path, const QStringList& lines) {
  const QString text = lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
  if (writingGolden()) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(text.toUtf8());
    return;
  }
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly))
      << "no golden file " << path.toStdString() << "; run once with QB_WRITE_GOLDEN=1 to write it";
  const QStringList want = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
  const QStringList got = text.split(QLatin1Char('\n'));
  for (int i = 0; i < std::max(want.size(), got.size()); ++i) {
    const QString w = i < want.size() ? want[i] : QStringLiteral("<end>");
    const QString g = i < got.size() ? got[i] : QStringLiteral("<end>");
    if (w != g) {
      ADD_FAILURE() << QFileInfo(path).fileName().toStdString() << " line " << i + 1
                    << " differs\n  golden: " << w.toStdString() << "\n  now:    " << g.toStdString();
      return;
    }
  }
}

// Compares a picture with the golden PNG `path` pixel by pixel, or writes it.
inline void expectGoldenPicture(const QString& path, const QImage& picture) {
  const QImage got = picture.convertToFormat(QImage::Format_ARGB32);
  if (writingGolden()) {
    QDir().mkpath(QFileInfo(path).path());
    ASSERT_TRUE(got.save(path, "PNG")) << path.toStdString();
    return;
  }
  QImage want;
  ASSERT_TRUE(want.load(path)) << "no golden picture " << path.toStdString()
                               << "; run once with QB_WRITE_GOLDEN=1 to write it";
  want = want.convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(got.size(), want.size()) << QFileInfo(path).fileName().toStdString();
  for (int y = 0; y < got.height(); ++y)
    for (int x = 0; x < got.width(); ++x)
      if (got.pixel(x, y) != want.pixel(x, y)) {
        ADD_FAILURE() << QFileInfo(path).fileName().toStdString() << " differs first at pixel " << x << ", " << y
                      << ": golden #" << std::hex << want.pixel(x, y) << ", now #" << got.pixel(x, y);
        return;
      }
}

}  // namespace testsupport
