#pragma once

// PDF files a printer may be handed that no route may take as sound: pages
// of no size or beyond any press, a box of 1e30, a page that paints past
// any renderer's memory, a cross-reference table qpdf must rebuild, one it
// cannot, a password, a page tree that holds itself, and no bytes at all;
// and pages whose contents do not decode, do not read as drawing, or are a
// number. Each maker writes one file of two pages (where the file has pages)
// and returns its path; `hostilePdfs` makes the whole set in a folder, named
// for what is wrong, for table tests of every route that takes a file, and
// `unprintablePagePdfs` those whose page will not print whole.

#include <QDir>
#include <QFile>
#include <QString>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>
#include <string>
#include <vector>

#include "platform/MediaTestSupport.h"

namespace testsupport {

namespace hostile {

inline void write(QPDF& pdf, const QString& path, bool objectStreams = true) {
  const QByteArray name = QFile::encodeName(path);
  QPDFWriter writer(pdf, name.constData());
  // The bomb's stream stays deflated as made; the rest are small.
  writer.setDecodeLevel(qpdf_dl_none);
  writer.setObjectStreamMode(objectStreams ? qpdf_o_generate : qpdf_o_disable);
  writer.write();
}

inline void addPages(QPDF& pdf, int pages, const std::string& mediaBox) {
  for (int i = 0; i < pages; ++i) {
    QPDFObjectHandle page = pdf.makeIndirectObject(
        QPDFObjectHandle::parse("<< /Type /Page /MediaBox " + mediaBox + " /Resources << >> >>"));
    page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, "0 g 10 10 20 20 re f\n"));
    pdf.addPage(page, false);
  }
}

}  // namespace hostile

// A sound file of `pages` pages of `width` x `height` points.
inline QString soundPdf(const QString& path, int pages = 2, double width = 200, double height = 300) {
  QPDF pdf;
  pdf.emptyPDF();
  hostile::addPages(pdf, pages,
                    "[0 0 " + QString::number(width, 'g', 17).toStdString() + " " +
                        QString::number(height, 'g', 17).toStdString() + "]");
  hostile::write(pdf, path, false);
  return path;
}

// Two pages whose media box is `side` x `side` points: 0 for a page of no
// size, 144000 for one ten times a PDF page's largest side.
inline QString squarePagePdf(const QString& path, double side) { return soundPdf(path, 2, side, side); }

// Two pages whose media box is 1e30 points on a side, written as a person
// or a careless program writes it: "[0 0 1e30 1e30]". PDF numbers have no
// exponent, so qpdf reads those two as words.
inline QString hugeBoxPdf(const QString& path) {
  QPDF pdf;
  pdf.emptyPDF();
  hostile::addPages(pdf, 2, "[0 0 1 1]");
  const QPDFObjectHandle huge = QPDFObjectHandle::newReal("1e30");
  for (QPDFObjectHandle page : pdf.getAllPages())
    page.replaceKey("/MediaBox", QPDFObjectHandle::newArray(
                                     {QPDFObjectHandle::newInteger(0), QPDFObjectHandle::newInteger(0), huge, huge}));
  hostile::write(pdf, path);
  return path;
}

// Two pages of sound size whose first page's contents paint a line 2.8
// million times: a little over a megabyte on disk, beyond the renderer's
// memory bound inflated.
inline QString bombPdf(const QString& path) {
  QPDF pdf;
  pdf.emptyPDF();
  hostile::addPages(pdf, 2, "[0 0 200 300]");
  QPDFObjectHandle stream = QPDFObjectHandle::newStream(&pdf);
  stream.replaceStreamData(mediatest::deflatedRepeat("0 0 m 1 1 l S\n", size_t(40) << 20),
                           QPDFObjectHandle::newName("/FlateDecode"), QPDFObjectHandle::newNull());
  QPDFObjectHandle first = pdf.getAllPages().front();
  first.replaceKey("/Contents", stream);
  hostile::write(pdf, path);
  return path;
}

// A sound two-page file whose "startxref" points at nothing: qpdf rebuilds
// the table from the objects and reads every page, with a warning.
inline QString repairableXrefPdf(const QString& path) {
  soundPdf(path);
  QByteArray bytes = mediatest::readAll(path);
  const int at = bytes.lastIndexOf("startxref");
  if (at >= 0) bytes = bytes.left(at) + "startxref\n999999\n%%EOF\n";
  mediatest::writeAll(path, bytes);
  return path;
}

// A file cut off after its header and first object: no table, no trailer
// and no page left to rebuild them from.
inline QString unrepairableXrefPdf(const QString& path) {
  soundPdf(path);
  mediatest::writeAll(path, mediatest::readAll(path).left(120));
  return path;
}

// A sound two-page file that opens only with the password "secret".
inline QString encryptedPdf(const QString& path) {
  QPDF pdf;
  pdf.emptyPDF();
  hostile::addPages(pdf, 2, "[0 0 200 300]");
  const QByteArray name = QFile::encodeName(path);
  QPDFWriter writer(pdf, name.constData());
  writer.setR6EncryptionParameters("secret", "owner", true, true, true, true, true, true, qpdf_r3p_full, true);
  writer.write();
  return path;
}

// A page tree whose root lists itself among its kids, and whose first page
// is its own parent.
inline QString pageLoopPdf(const QString& path) {
  QPDF pdf;
  pdf.emptyPDF();
  hostile::addPages(pdf, 2, "[0 0 200 300]");
  QPDFObjectHandle pages = pdf.getRoot().getKey("/Pages");
  QPDFObjectHandle first = pdf.getAllPages().front();
  first.replaceKey("/Parent", first);
  pages.getKey("/Kids").appendItem(pages);
  hostile::write(pdf, path, false);
  return path;
}

// No bytes at all, under a PDF's name.
inline QString emptyPdf(const QString& path) {
  mediatest::writeAll(path, QByteArray());
  return path;
}

// Files that open and whose first page is sound, but whose second page is
// damaged: its contents cut off with the end of the file, one of its
// content streams not inflatable, its contents an object the file does not
// hold where its table says, and its branch of the page tree holding itself.
namespace hostile {

// The offset of "N 0 obj" of the object whose dictionary holds `key`, -1
// when there is none.
inline int objectStart(const QByteArray& bytes, const QByteArray& key) {
  const int at = bytes.indexOf(key);
  return at < 0 ? -1 : bytes.lastIndexOf(" 0 obj", at);
}

}  // namespace hostile

// The second page's content stream cut short: its data ends a few bytes in.
inline QString truncatedPagePdf(const QString& path) {
  QPDF pdf;
  pdf.emptyPDF();
  hostile::addPages(pdf, 2, "[0 0 200 300]");
  QPDFObjectHandle second = pdf.getAllPages().back();
  std::string data;
  for (int i = 0; i < 4000; ++i) data += "0 0 m 100 100 l S\n";
  QPDFObjectHandle stream = QPDFObjectHandle::newStream(&pdf);
  stream.replaceStreamData(mediatest::deflatedRepeat(data, data.size()), QPDFObjectHandle::newName("/FlateDecode"),
                           QPDFObjectHandle::newNull());
  stream.getDict().replaceKey("/QbCut", QPDFObjectHandle::newBool(true));
  second.replaceKey("/Contents", stream);
  hostile::write(pdf, path, false);
  QByteArray bytes = mediatest::readAll(path);
  // The stream's data cut short a little after its start: what follows in
  // the file moves up, and the table points past the objects it names.
  const int start = bytes.indexOf("stream", bytes.indexOf("/QbCut"));
  const int end = bytes.indexOf("endstream", start);
  if (start >= 0 && end > start + 60) bytes.remove(start + 40, end - start - 40);
  mediatest::writeAll(path, bytes);
  return path;
}

// The second page's contents in two streams, the second of which claims
// Flate compression over bytes that are not.
inline QString brokenContentPdf(const QString& path) {
  QPDF pdf;
  pdf.emptyPDF();
  hostile::addPages(pdf, 2, "[0 0 200 300]");
  QPDFObjectHandle second = pdf.getAllPages().back();
  QPDFObjectHandle good = QPDFObjectHandle::newStream(&pdf, "0 g\n");
  QPDFObjectHandle bad = QPDFObjectHandle::newStream(&pdf);
  bad.replaceStreamData("these bytes were never deflated", QPDFObjectHandle::newName("/FlateDecode"),
                        QPDFObjectHandle::newNull());
  second.replaceKey("/Contents", QPDFObjectHandle::newArray({good, bad}));
  hostile::write(pdf, path, false);
  return path;
}

// The second page's content stream is not where the table says: the bytes
// there are no object.
inline QString missingObjectPdf(const QString& path) {
  QPDF pdf;
  pdf.emptyPDF();
  hostile::addPages(pdf, 2, "[0 0 200 300]");
  QPDFObjectHandle second = pdf.getAllPages().back();
  second.getKey("/Contents").getDict().replaceKey("/QbGone", QPDFObjectHandle::newBool(true));
  hostile::write(pdf, path, false);
  QByteArray bytes = mediatest::readAll(path);
  // Its "N 0 obj" made "N 0 xyz", so that neither the table nor a rebuilt
  // one finds it.
  const int at = hostile::objectStart(bytes, "/QbGone");
  if (at >= 0) bytes.replace(at + 3, 3, "xyz");
  mediatest::writeAll(path, bytes);
  return path;
}

// The second page sits under a branch of the page tree that lists itself
// among its kids; the root's count still adds up.
inline QString branchLoopPdf(const QString& path) {
  QPDF pdf;
  pdf.emptyPDF();
  hostile::addPages(pdf, 2, "[0 0 200 300]");
  QPDFObjectHandle root = pdf.getRoot().getKey("/Pages");
  QPDFObjectHandle first = pdf.getAllPages().front();
  QPDFObjectHandle branch = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Pages /Count 1 >>"));
  branch.replaceKey("/Parent", root);
  branch.replaceKey("/Kids", QPDFObjectHandle::newArray({branch}));
  root.replaceKey("/Kids", QPDFObjectHandle::newArray({first, branch}));
  hostile::write(pdf, path, false);
  return path;
}

// Two pages whose tree counts three: the second page sits under a branch
// that counts two pages and holds one, so the root's count adds up and the
// third page it counts is found missing only when it is looked up.
inline QString shortCountPdf(const QString& path) {
  QPDF pdf;
  pdf.emptyPDF();
  hostile::addPages(pdf, 2, "[0 0 200 300]");
  QPDFObjectHandle root = pdf.getRoot().getKey("/Pages");
  const std::vector<QPDFObjectHandle> pages = pdf.getAllPages();
  QPDFObjectHandle branch = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Pages /Count 2 >>"));
  branch.replaceKey("/Parent", root);
  branch.replaceKey("/Kids", QPDFObjectHandle::newArray({pages[1]}));
  QPDFObjectHandle second = pages[1];
  second.replaceKey("/Parent", branch);
  root.replaceKey("/Kids", QPDFObjectHandle::newArray({pages[0], branch}));
  root.replaceKey("/Count", QPDFObjectHandle::newInteger(3));
  hostile::write(pdf, path, false);
  return path;
}

struct HostilePdf {
  QString kind;  // what is wrong, and the file's name without ".pdf"
  QString file;
};

// Every kind above in `folder`, in the order of the makers.
inline std::vector<HostilePdf> hostilePdfs(const QDir& folder) {
  const auto at = [&folder](const char* kind) { return folder.filePath(QString::fromLatin1(kind) + ".pdf"); };
  return {
      {"zero-page", squarePagePdf(at("zero-page"), 0)},
      {"huge-page", squarePagePdf(at("huge-page"), 144000)},
      {"1e30-box", hugeBoxPdf(at("1e30-box"))},
      {"bomb", bombPdf(at("bomb"))},
      {"repairable-xref", repairableXrefPdf(at("repairable-xref"))},
      {"unrepairable-xref", unrepairableXrefPdf(at("unrepairable-xref"))},
      {"encrypted", encryptedPdf(at("encrypted"))},
      {"page-loop", pageLoopPdf(at("page-loop"))},
      {"empty", emptyPdf(at("empty"))},
  };
}

// Every kind of damaged second page above in `folder`.
inline std::vector<HostilePdf> damagedPagePdfs(const QDir& folder) {
  const auto at = [&folder](const char* kind) { return folder.filePath(QString::fromLatin1(kind) + ".pdf"); };
  return {
      {"truncated-page", truncatedPagePdf(at("truncated-page"))},
      {"broken-content", brokenContentPdf(at("broken-content"))},
      {"missing-object", missingObjectPdf(at("missing-object"))},
      {"branch-loop", branchLoopPdf(at("branch-loop"))},
  };
}

// Files that open and whose pages all have a sound size, but one of whose
// pages holds contents that will not print whole: a content stream whose
// Flate data breaks off in the middle, contents that do not read as
// drawing, contents that are a number, and the bomb above. Each names the
// page that is so.
struct UnprintablePage {
  QString kind;  // what is wrong, and the file's name without ".pdf"
  QString file;
  int page = 0;
};

namespace hostile {

// What the broken Flate stream holds before its break: a grey square
// first, then strokes, so that what decodes of it draws.
inline const std::string& brokenFlateDrawing() {
  static const std::string drawing = [] {
    std::string d = "0.5 g 20 20 100 100 re f\n";
    for (int i = 0; i < 3000; ++i) d += "0 0 m " + std::to_string(i % 200) + " 300 l S\n";
    return d;
  }();
  return drawing;
}

// Two sound pages, the second of whose contents `change` makes damaged.
template <class Change>
QString withSecondPage(const QString& path, Change change) {
  QPDF pdf;
  pdf.emptyPDF();
  addPages(pdf, 2, "[0 0 200 300]");
  change(pdf, pdf.getAllPages().back());
  write(pdf, path, false);
  return path;
}

}  // namespace hostile

// Deflated data that breaks off after `kept`: the compressor's output for
// it, flushed to a byte, then a block of a type no inflater knows (the
// bits 1 1 1) and bytes that follow it. Every reader decodes `kept` and
// stops there.
inline std::string deflatedThenBroken(const std::string& kept) {
  z_stream z{};
  deflateInit(&z, Z_BEST_SPEED);
  std::string out;
  char buffer[1 << 16];
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(kept.data()));
  z.avail_in = uInt(kept.size());
  do {
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = sizeof buffer;
    deflate(&z, Z_SYNC_FLUSH);
    out.append(buffer, sizeof buffer - z.avail_out);
  } while (z.avail_out == 0);
  deflateEnd(&z);
  return out + "\x07 and what was never compressed";
}

// The second page's one content stream, whose Flate data breaks off a
// third of the way into its drawing.
inline QString brokenFlatePdf(const QString& path) {
  return hostile::withSecondPage(path, [](QPDF& pdf, QPDFObjectHandle page) {
    const std::string& drawing = hostile::brokenFlateDrawing();
    QPDFObjectHandle stream = QPDFObjectHandle::newStream(&pdf);
    stream.replaceStreamData(deflatedThenBroken(drawing.substr(0, drawing.size() / 3)),
                             QPDFObjectHandle::newName("/FlateDecode"), QPDFObjectHandle::newNull());
    page.replaceKey("/Contents", stream);
  });
}

// The second page's contents close a string never opened and open one never
// closed.
inline QString unparsableContentPdf(const QString& path) {
  return hostile::withSecondPage(path, [](QPDF& pdf, QPDFObjectHandle page) {
    page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, "0 g 10 10 m 50 50 l S ) ] (never closed 20 20 l"));
  });
}

// The second page's contents are the number 5.
inline QString numberContentsPdf(const QString& path) {
  return hostile::withSecondPage(
      path, [](QPDF&, QPDFObjectHandle page) { page.replaceKey("/Contents", QPDFObjectHandle::newInteger(5)); });
}

inline std::vector<UnprintablePage> unprintablePagePdfs(const QDir& folder) {
  const auto at = [&folder](const char* kind) { return folder.filePath(QString::fromLatin1(kind) + ".pdf"); };
  return {
      {"broken-flate", brokenFlatePdf(at("broken-flate")), 2},
      {"unparsable-content", unparsableContentPdf(at("unparsable-content")), 2},
      {"number-contents", numberContentsPdf(at("number-contents")), 2},
      {"bomb", bombPdf(at("bomb")), 1},
  };
}

}  // namespace testsupport
