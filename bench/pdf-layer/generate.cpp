// Writes a book of A5 pages, each with text in one embedded font shared by
// all pages, vector art and a JPEG picture of its own.
//
// Usage: qb_bench_pdf_generate <book.pdf> <pages> [mixed|linked|objects|book|manual]
//   mixed: pages of five sizes with a bleed margin round each, and trim,
//   bleed, crop and art boxes and turns on some pages, as a book assembled
//   from several sources has them.
//   linked: the mixed book with 58 links on every page, as a manual has
//   them: to named destinations, to pages directly and to the web.
//   objects: A5 pages each drawn from 48 small forms of its own (symbols,
//   rules, a table's cells), every form an object with its own resources,
//   as a catalogue or a typeset table book has them: many small objects
//   where the plain book has a few large ones.
//   book: made as a real long manual is: the linked book's links and the
//   small forms on every page, and its pages under a tree of several levels
//   of a few kids each, as a typesetter writes it, all in object streams.
//   manual: made to the measure of the long manuals of Debian's TeX
//   documentation (the heaviest of them, at about 80 objects a page):
//   A4 pages of about 10 kB of text set in 9 of a book's 13 fonts, an
//   indirect resource dictionary a page, a picture a page and a running
//   head drawn from one form all pages share, a small figure form on one
//   page in ten; links on 43 pages in a hundred (20 to 60 a page, an index
//   page of 200 to 300 in four of those), nearly all going to named
//   destinations by a direct action, one in a hundred to the web; 18 to 42 destinations
//   a page, each an object of its own, under a name tree of leaves of six;
//   the page tree of fan-out 6 and everything in object streams.

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFNameTreeObjectHelper.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>
#include <string>
#include <vector>

#include "platform/ProgramEntry.h"

namespace {

const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

QByteArray pictureJpeg(int page) {
  QImage image(240, 160, QImage::Format_RGB32);
  QPainter p(&image);
  p.fillRect(image.rect(), QColor::fromHsv((page * 37) % 360, 90, 230));
  p.setPen(QPen(Qt::black, 3));
  for (int i = 0; i < 6; ++i) p.drawEllipse(QPoint(40 + (page * 13 + i * 31) % 160, 80), 20 + i * 4, 14 + i * 3);
  p.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG", 80);
  return bytes;
}

// The picture of page `n`, as an image object.
QPDFObjectHandle picture(QPDF& q, int n) {
  QPDFObjectHandle image = q.newStream(pictureJpeg(n).toStdString());
  QPDFObjectHandle dict = image.getDict();
  dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
  dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
  dict.replaceKey("/Width", QPDFObjectHandle::newInteger(240));
  dict.replaceKey("/Height", QPDFObjectHandle::newInteger(160));
  dict.replaceKey("/ColorSpace", QPDFObjectHandle::newName("/DeviceRGB"));
  dict.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
  dict.replaceKey("/Filter", QPDFObjectHandle::newName("/DCTDecode"));
  return image;
}

// The media box and the other boxes of page `n` of a mixed book.
void mixedBoxes(QPDFObjectHandle page, int n) {
  struct Size {
    double w, h;
  };
  const Size sizes[] = {{419.53, 595.28}, {595.28, 841.89}, {612, 792}, {595.28, 419.53}, {498.9, 708.66}};
  const Size s = sizes[n % 5];
  const double bleed = 9;
  auto rect = [](double l, double b, double r, double t) {
    return QPDFObjectHandle::parse("[" + std::to_string(l) + " " + std::to_string(b) + " " + std::to_string(r) + " " +
                                   std::to_string(t) + "]");
  };
  page.replaceKey("/MediaBox", rect(0, 0, s.w + 2 * bleed, s.h + 2 * bleed));
  if (n % 11 != 0) page.replaceKey("/TrimBox", rect(bleed, bleed, bleed + s.w, bleed + s.h));
  if (n % 3 != 0) page.replaceKey("/BleedBox", rect(bleed / 3, bleed / 3, s.w + bleed * 5 / 3, s.h + bleed * 5 / 3));
  if (n % 4 == 0) page.replaceKey("/CropBox", rect(0, 0, s.w + 2 * bleed, s.h + 2 * bleed));
  if (n % 9 == 0) page.replaceKey("/ArtBox", rect(36, 36, s.w - 36, s.h - 36));
  if (n % 13 == 0) page.replaceKey("/Rotate", QPDFObjectHandle::newInteger(n % 26 == 0 ? 270 : 90));
}

// 58 links down page `n` of `pages`: 24 to named destinations, 24 straight
// to pages, 10 to the web.
void addLinks(QPDF& q, QPDFObjectHandle page, int n, int pages, const std::vector<QPDFObjectHandle>& all) {
  QPDFObjectHandle annots = QPDFObjectHandle::newArray();
  for (int i = 0; i < 58; ++i) {
    const double y = 40 + i * 9;
    QPDFObjectHandle link = QPDFObjectHandle::parse("<< /Type /Annot /Subtype /Link /Border [0 0 0] >>");
    link.replaceKey("/Rect",
                    QPDFObjectHandle::parse("[36 " + std::to_string(y) + " 200 " + std::to_string(y + 8) + "]"));
    const int target = (n * 7 + i * 13) % pages;
    if (i < 24) {
      QPDFObjectHandle action = QPDFObjectHandle::parse("<< /S /GoTo >>");
      action.replaceKey("/D", QPDFObjectHandle::newString("page." + std::to_string(target + 1)));
      link.replaceKey("/A", action);
    } else if (i < 48) {
      link.replaceKey("/Dest",
                      QPDFObjectHandle::newArray({all[size_t(target)], QPDFObjectHandle::newName("/XYZ"),
                                                  QPDFObjectHandle::newInteger(36), QPDFObjectHandle::newInteger(500),
                                                  QPDFObjectHandle::newNull()}));
    } else {
      link.replaceKey("/A", QPDFObjectHandle::parse("<< /S /URI /URI (https://example.com/manual/" + std::to_string(n) +
                                                    "/" + std::to_string(i) + ") >>"));
    }
    annots.appendItem(q.makeIndirectObject(link));
  }
  page.replaceKey("/Annots", annots);
}

// The 48 small forms of page `n`, drawn from its content.
std::string addSmallForms(QPDF& q, QPDFObjectHandle resources, QPDFObjectHandle font, int n) {
  QPDFObjectHandle forms = resources.getKey("/XObject");
  std::string c;
  for (int i = 0; i < 48; ++i) {
    const int shape = (n + i) % 4;
    std::string d = "q " + std::to_string((i % 5) * 0.2) + " 0.4 0.6 rg ";
    if (shape == 0) d += "0 0 20 12 re f ";
    if (shape == 1) d += "10 0 m 20 12 l 0 12 l h f ";
    if (shape == 2) d += "0 6 m 5 0 15 0 20 6 c 15 12 5 12 0 6 c f ";
    if (shape == 3) d += "1 w 0 0 m 20 12 l S 0 12 m 20 0 l S ";
    d += "Q BT /F1 5 Tf 0 g 2 3 Td (" + std::to_string(n * 48 + i) + ") Tj ET\n";
    QPDFObjectHandle form = q.newStream(d);
    QPDFObjectHandle dict = form.getDict();
    dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    dict.replaceKey("/BBox", QPDFObjectHandle::parse("[0 0 20 12]"));
    QPDFObjectHandle own = q.makeIndirectObject(QPDFObjectHandle::newDictionary());
    own.replaceKey("/Font", QPDFObjectHandle::newDictionary());
    own.getKey("/Font").replaceKey("/F1", font);
    dict.replaceKey("/Resources", own);
    const std::string name = "/S" + std::to_string(i);
    forms.replaceKey(name, form);
    c += "q 1 0 0 1 " + std::to_string(36 + (i % 8) * 44) + " " + std::to_string(300 + (i / 8) * 30) + " cm " + name +
         " Do Q\n";
  }
  return c;
}

// Puts the pages under inner nodes of at most `fanout` kids, level over
// level, until the root holds no more than that.
void deepenTree(QPDF& q, int fanout) {
  QPDFObjectHandle root = q.getRoot().getKey("/Pages");
  std::vector<QPDFObjectHandle> level = q.getAllPages();
  std::vector<int> counts(level.size(), 1);
  while (int(level.size()) > fanout) {
    std::vector<QPDFObjectHandle> up;
    std::vector<int> upCounts;
    for (size_t i = 0; i < level.size(); i += size_t(fanout)) {
      QPDFObjectHandle node = q.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Pages >>"));
      QPDFObjectHandle kids = QPDFObjectHandle::newArray();
      int count = 0;
      for (size_t k = i; k < std::min(level.size(), i + size_t(fanout)); ++k) {
        level[k].replaceKey("/Parent", node);
        kids.appendItem(level[k]);
        count += counts[k];
      }
      node.replaceKey("/Kids", kids);
      node.replaceKey("/Count", QPDFObjectHandle::newInteger(count));
      up.push_back(node);
      upCounts.push_back(count);
    }
    level = std::move(up);
    counts = std::move(upCounts);
  }
  QPDFObjectHandle kids = QPDFObjectHandle::newArray();
  for (QPDFObjectHandle& node : level) {
    node.replaceKey("/Parent", root);
    kids.appendItem(node);
  }
  root.replaceKey("/Kids", kids);
  q.updateAllPagesCache();
}

int generate(const char* file, int pages, bool mixed, bool linked, bool objects, bool deep) {
  QFile fontFile(QString::fromLatin1(kFontFile));
  if (!fontFile.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "cannot read %s\n", kFontFile);
    return 1;
  }
  const QByteArray fontBytes = fontFile.readAll();
  QPDF q;
  q.emptyPDF();
  QPDFObjectHandle fontStream = q.newStream(fontBytes.toStdString());
  fontStream.getDict().replaceKey("/Length1", QPDFObjectHandle::newInteger(fontBytes.size()));
  QPDFObjectHandle descriptor = q.makeIndirectObject(QPDFObjectHandle::parse(
      "<< /Type /FontDescriptor /FontName /DejaVuSans /Flags 32 /FontBBox [-1021 -463 1793 1232] /ItalicAngle 0 "
      "/Ascent 928 /Descent -236 /CapHeight 729 /StemV 80 >>"));
  descriptor.replaceKey("/FontFile2", fontStream);
  std::string widths = "[";
  for (int c = 32; c < 127; ++c) widths += std::to_string(c == 32 ? 318 : 560 + (c % 7) * 20) + " ";
  widths += "]";
  QPDFObjectHandle font = q.makeIndirectObject(QPDFObjectHandle::parse(
      "<< /Type /Font /Subtype /TrueType /BaseFont /DejaVuSans /FirstChar 32 /LastChar 126 /Encoding /WinAnsiEncoding "
      "/Widths " + widths + " >>"));
  font.replaceKey("/FontDescriptor", descriptor);

  for (int n = 1; n <= pages; ++n) {
    QPDFObjectHandle image = picture(q, n);

    std::string c = "q 0.2 0.3 0.6 rg 36 520 347.53 30 re f Q\n";
    c += "BT /F1 18 Tf 1 1 1 rg 46 528 Td (Chapter " + std::to_string(1 + n / 20) + ", page " + std::to_string(n) +
         ") Tj ET\n";
    c += "BT /F1 9.5 Tf 12 TL 36 490 Td\n";
    for (int line = 0; line < 24; ++line)
      c += "(Line " + std::to_string(line + 1) + " of page " + std::to_string(n) +
           ": the quick brown fox jumps over the lazy dog again.) '\n";
    c += "ET\n";
    c += "q 0 0 0 1 K 0.75 w 36 60 m 383.53 60 l S 0.1 0.8 0.2 0 k 300 70 60 40 re f Q\n";
    c += "q 200 0 0 133.33 36 80 cm /Im1 Do Q\n";
    c += "BT /F1 8 Tf 0 g 200 40 Td (" + std::to_string(n) + ") Tj ET\n";
    QPDFObjectHandle page = q.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page >>"));
    if (mixed)
      mixedBoxes(page, n);
    else
      page.replaceKey("/MediaBox", QPDFObjectHandle::parse("[0 0 419.53 595.28]"));
    QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
    resources.replaceKey("/Font", QPDFObjectHandle::newDictionary());
    resources.getKey("/Font").replaceKey("/F1", font);
    resources.replaceKey("/XObject", QPDFObjectHandle::newDictionary());
    resources.getKey("/XObject").replaceKey("/Im1", image);
    if (objects) c += addSmallForms(q, resources, font, n);
    page.replaceKey("/Resources", resources);
    page.replaceKey("/Contents", q.newStream(c));
    q.addPage(page, false);
  }
  if (linked) {
    std::vector<QPDFObjectHandle> all = q.getAllPages();
    auto tree = QPDFNameTreeObjectHelper::newEmpty(q);
    for (int n = 0; n < pages; ++n) {
      tree.insert("page." + std::to_string(n + 1),
                  QPDFObjectHandle::newArray(
                      {all[size_t(n)], QPDFObjectHandle::newName("/FitH"), QPDFObjectHandle::newInteger(560)}));
      addLinks(q, all[size_t(n)], n + 1, pages, all);
    }
    QPDFObjectHandle names = QPDFObjectHandle::newDictionary();
    names.replaceKey("/Dests", tree.getObjectHandle());
    q.getRoot().replaceKey("/Names", names);
  }
  if (deep) deepenTree(q, 6);
  QPDFWriter w(q, file);
  w.setObjectStreamMode(qpdf_o_generate);
  w.write();
  return 0;
}


// One font of the manual: a TrueType font over one of the shared font
// files, with its descriptor, widths and Unicode map as objects of their own.
QPDFObjectHandle manualFont(QPDF& q, QPDFObjectHandle file, int n) {
  const std::string name = "/QBManual" + std::to_string(n);
  QPDFObjectHandle descriptor = q.makeIndirectObject(QPDFObjectHandle::parse(
      "<< /Type /FontDescriptor /Flags 32 /FontBBox [-1021 -463 1793 1232] /ItalicAngle 0 /Ascent 928 "
      "/Descent -236 /CapHeight 729 /StemV 80 >>"));
  descriptor.replaceKey("/FontName", QPDFObjectHandle::newName(name));
  descriptor.replaceKey("/FontFile2", file);
  std::string widths = "[";
  for (int c = 32; c < 127; ++c) widths += std::to_string(c == 32 ? 318 : 520 + ((c + n) % 9) * 15) + " ";
  widths += "]";
  std::string cmap =
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /QB" + std::to_string(n) +
      " def 1 begincodespacerange <20> <7E> endcodespacerange 1 beginbfrange <20> <7E> <0020> endbfrange endcmap "
      "CMapName currentdict /CMap defineresource pop end end\n";
  QPDFObjectHandle font = q.makeIndirectObject(QPDFObjectHandle::parse(
      "<< /Type /Font /Subtype /TrueType /FirstChar 32 /LastChar 126 /Encoding /WinAnsiEncoding >>"));
  font.replaceKey("/BaseFont", QPDFObjectHandle::newName(name));
  font.replaceKey("/Widths", q.makeIndirectObject(QPDFObjectHandle::parse(widths)));
  font.replaceKey("/FontDescriptor", descriptor);
  font.replaceKey("/ToUnicode", q.newStream(cmap));
  return font;
}

// A name tree over sorted `names`, leaves of six and nodes of six kids.
QPDFObjectHandle nameTree(QPDF& q, std::vector<std::pair<std::string, QPDFObjectHandle>>& names) {
  std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  struct Node {
    QPDFObjectHandle node;
    std::string first, last;
  };
  auto limits = [](const std::string& a, const std::string& b) {
    return QPDFObjectHandle::newArray({QPDFObjectHandle::newString(a), QPDFObjectHandle::newString(b)});
  };
  std::vector<Node> level;
  for (size_t i = 0; i < names.size(); i += 6) {
    QPDFObjectHandle array = QPDFObjectHandle::newArray();
    const size_t end = std::min(names.size(), i + 6);
    for (size_t k = i; k < end; ++k) {
      array.appendItem(QPDFObjectHandle::newString(names[k].first));
      array.appendItem(names[k].second);
    }
    QPDFObjectHandle leaf = q.makeIndirectObject(QPDFObjectHandle::newDictionary());
    leaf.replaceKey("/Names", array);
    leaf.replaceKey("/Limits", limits(names[i].first, names[end - 1].first));
    level.push_back({leaf, names[i].first, names[end - 1].first});
  }
  while (level.size() > 6) {
    std::vector<Node> up;
    for (size_t i = 0; i < level.size(); i += 6) {
      QPDFObjectHandle kids = QPDFObjectHandle::newArray();
      const size_t end = std::min(level.size(), i + 6);
      for (size_t k = i; k < end; ++k) kids.appendItem(level[k].node);
      QPDFObjectHandle node = q.makeIndirectObject(QPDFObjectHandle::newDictionary());
      node.replaceKey("/Kids", kids);
      node.replaceKey("/Limits", limits(level[i].first, level[end - 1].last));
      up.push_back({node, level[i].first, level[end - 1].last});
    }
    level = std::move(up);
  }
  QPDFObjectHandle kids = QPDFObjectHandle::newArray();
  for (Node& n : level) kids.appendItem(n.node);
  QPDFObjectHandle root = q.makeIndirectObject(QPDFObjectHandle::newDictionary());
  root.replaceKey("/Kids", kids);
  return root;
}

int generateManual(const char* file, int pages) {
  const char* fontFiles[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
                             "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf",
                             "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                             "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"};
  QPDF q;
  q.emptyPDF();
  std::vector<QPDFObjectHandle> files;
  for (const char* path : fontFiles) {
    QFile f(QString::fromLatin1(path));
    if (!f.open(QIODevice::ReadOnly)) {
      std::fprintf(stderr, "cannot read %s\n", path);
      return 1;
    }
    const QByteArray bytes = f.readAll();
    QPDFObjectHandle stream = q.newStream(bytes.toStdString());
    stream.getDict().replaceKey("/Length1", QPDFObjectHandle::newInteger(bytes.size()));
    files.push_back(stream);
  }
  std::vector<QPDFObjectHandle> fonts;
  for (int n = 0; n < 13; ++n) fonts.push_back(manualFont(q, files[size_t(n % 4)], n));

  // The running head every page draws.
  QPDFObjectHandle head = q.newStream(std::string("q 0.2 0.3 0.6 RG 0.8 w 0 2 m 523 2 l S Q BT /F0 8 Tf 0 6 Td "
                                                  "(Reference manual) Tj ET\n"));
  head.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
  head.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
  head.getDict().replaceKey("/BBox", QPDFObjectHandle::parse("[0 0 523 16]"));
  QPDFObjectHandle headResources = QPDFObjectHandle::newDictionary();
  headResources.replaceKey("/Font", QPDFObjectHandle::newDictionary());
  headResources.getKey("/Font").replaceKey("/F0", fonts[0]);
  head.getDict().replaceKey("/Resources", headResources);

  static const char* words[] = {"the",   "macro",  "expands", "to",   "its", "argument", "token",  "list",
                                "which", "is",     "stored",  "in",   "a",   "variable", "when",   "each",
                                "item",  "of",     "the",     "sequence", "has", "been",  "mapped", "over"};
  std::vector<std::pair<std::string, QPDFObjectHandle>> destinations;
  std::vector<int> firstDestination(size_t(pages) + 2, 0);
  for (int n = 1; n <= pages; ++n) {
    QPDFObjectHandle image = picture(q, n);

    QPDFObjectHandle resources = q.makeIndirectObject(QPDFObjectHandle::newDictionary());
    QPDFObjectHandle fontNames = QPDFObjectHandle::newDictionary();
    for (int k = 0; k < 9; ++k) fontNames.replaceKey("/F" + std::to_string(k), fonts[size_t((n + k) % 13)]);
    resources.replaceKey("/Font", fontNames);
    resources.replaceKey("/ProcSet", QPDFObjectHandle::parse("[/PDF /Text /ImageC]"));
    QPDFObjectHandle forms = QPDFObjectHandle::newDictionary();
    forms.replaceKey("/Im1", image);
    forms.replaceKey("/Hd", head);

    std::string c = "q 1 0 0 1 36 800 cm /Hd Do Q\n";
    c += "BT /F1 16 Tf 0 g 36 770 Td (Chapter " + std::to_string(1 + n / 40) + ", page " + std::to_string(n) +
         ") Tj ET\n";
    c += "BT 10.5 TL 36 745 Td\n";
    for (int line = 0; line < 66; ++line) {
      c += "/F" + std::to_string(line % 9) + " 8.5 Tf (";
      for (int w = 0; w < 20; ++w) c += std::string(words[size_t((n * 7 + line * 5 + w) % 24)]) + " ";
      c += std::to_string(line + 1) + ") '\n";
    }
    c += "ET\n";
    c += "q 160 0 0 106.67 400 60 cm /Im1 Do Q\n";
    if (n % 10 == 3) {
      // A small figure of this page's own.
      QPDFObjectHandle figure = q.newStream("q 0.1 0.5 0.3 rg 0 0 60 30 re f 1 w 0 0 m 60 30 l S Q BT /F0 6 Tf 4 "
                                            "12 Td (Figure " + std::to_string(n) + ") Tj ET\n");
      figure.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
      figure.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
      figure.getDict().replaceKey("/BBox", QPDFObjectHandle::parse("[0 0 60 30]"));
      figure.getDict().replaceKey("/Resources", headResources);
      forms.replaceKey("/Fg", figure);
      c += "q 1 0 0 1 300 80 cm /Fg Do Q\n";
    }
    c += "BT /F2 8 Tf 0 g 290 30 Td (" + std::to_string(n) + ") Tj ET\n";
    resources.replaceKey("/XObject", forms);

    QPDFObjectHandle page = q.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page >>"));
    page.replaceKey("/MediaBox", QPDFObjectHandle::parse("[0 0 595.28 841.89]"));
    page.replaceKey("/Resources", resources);
    page.replaceKey("/Contents", q.newStream(c));
    q.addPage(page, false);

    firstDestination[size_t(n)] = int(destinations.size());
    const int count = 18 + (n * 13) % 25;
    for (int d = 0; d < count; ++d) {
      QPDFObjectHandle dest = q.makeIndirectObject(QPDFObjectHandle::newDictionary());
      dest.replaceKey("/D", QPDFObjectHandle::newArray({page, QPDFObjectHandle::newName("/XYZ"),
                                                        QPDFObjectHandle::newInteger(36),
                                                        QPDFObjectHandle::newInteger(760 - d * 20),
                                                        QPDFObjectHandle::newNull()}));
      destinations.emplace_back("item." + std::to_string(n) + "." + std::to_string(d), dest);
    }
  }
  firstDestination.back() = int(destinations.size());

  std::vector<QPDFObjectHandle> all = q.getAllPages();
  for (int n = 1; n <= pages; ++n) {
    if ((n * 7) % 100 >= 43) continue;
    const bool index = (n / 3) % 4 == 1;
    const int count = index ? 200 + (n * 11) % 101 : 20 + (n * 17) % 41;
    QPDFObjectHandle annots = q.makeIndirectObject(QPDFObjectHandle::newArray());
    for (int i = 0; i < count; ++i) {
      const int column = index ? i % 3 : 0;
      const int row = index ? i / 3 : i;
      const double height = 760.0 / (index ? (count + 2) / 3 : count);
      const double y = 40 + row * height;
      QPDFObjectHandle link =
          QPDFObjectHandle::parse("<< /Type /Annot /Subtype /Link /Border [0 0 0] /H /I /C [1 0 0] >>");
      link.replaceKey("/Rect", QPDFObjectHandle::parse("[" + std::to_string(36 + column * 170) + " " +
                                                       std::to_string(y) + " " + std::to_string(190 + column * 170) +
                                                       " " + std::to_string(y + height * 0.8) + "]"));
      if ((n + i) % 100 == 0) {
        link.replaceKey("/A", QPDFObjectHandle::parse("<< /S /URI /URI (https://example.com/manual/" +
                                                      std::to_string(n) + "/" + std::to_string(i) + ") >>"));
      } else {
        const int target = 1 + (n * 31 + i * 97) % pages;
        const int first = firstDestination[size_t(target)];
        const int within = (i * 7) % (firstDestination[size_t(target) + 1] - first);
        QPDFObjectHandle action = QPDFObjectHandle::parse("<< /S /GoTo >>");
        action.replaceKey("/D", QPDFObjectHandle::newString(destinations[size_t(first + within)].first));
        link.replaceKey("/A", action);
      }
      annots.appendItem(q.makeIndirectObject(link));
    }
    all[size_t(n - 1)].replaceKey("/Annots", annots);
  }
  QPDFObjectHandle names = QPDFObjectHandle::newDictionary();
  names.replaceKey("/Dests", nameTree(q, destinations));
  q.getRoot().replaceKey("/Names", names);
  deepenTree(q, 6);
  QPDFWriter w(q, file);
  w.setObjectStreamMode(qpdf_o_generate);
  w.write();
  return 0;
}

}  // namespace

int programMain(int argc, char** argv) {
  QGuiApplication app(argc, argv);  // for the pictures' JPEG encoder
  const std::string shape = argc == 4 ? argv[3] : "";
  if (shape == "manual") return generateManual(argv[1], std::atoi(argv[2]));
  const bool book = shape == "book";
  const bool linked = book || shape == "linked";
  const bool mixed = linked || shape == "mixed";
  const bool objects = book || shape == "objects";
  if (argc != 3 && !mixed && !objects) {
    std::fprintf(stderr, "usage: qb_bench_pdf_generate <book.pdf> <pages> [mixed|linked|objects|book|manual]\n");
    return 2;
  }
  return generate(argv[1], std::atoi(argv[2]), mixed, linked, objects, book);
}
