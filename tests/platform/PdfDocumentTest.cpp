#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include "platform/PdfTestSupport.h"
#include "platform/pdf/DeferredRelease.h"
#include "platform/pdf/PdfDocument.h"
#include "support/FullDisk.h"
#include "support/HostilePdfs.h"

using namespace pdf;

namespace {

QByteArray readAll(const QString& file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& file, const QByteArray& bytes) {
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// A document whose drawing hits a fatal error part-way, as an allocation
// failure deep in the layer would.
class FailingDocument : public PdfDocument {
 public:
  void failFatally() { reportError(ErrorKind::Fatal, "simulated failure"); }
  int runOutOfMemory() {
    try {
      throw std::bad_alloc();
    } catch (...) {
      return reportCurrentException("ImportPage");
    }
  }
};

QString makePage(const QTemporaryDir& dir, const QString& name, double w, double h) {
  const QString file = dir.filePath(name);
  PdfDocument doc;
  EXPECT_TRUE(doc.CreateNewPDF(file));
  doc.Append();
  doc.SetPageWidth(w);
  doc.SetPageHeight(h);
  doc.SetFillColor(0);
  doc.Rectangle(0, 0, w / 2, h / 2, kPathFill);
  EXPECT_TRUE(doc.CloseFile());
  return file;
}

// Writes `q` to `file` with its objects in object streams, as long manuals
// are written.
void writeInObjectStreams(QPDF& q, const QString& file) {
  const std::string name = file.toStdString();
  QPDFWriter w(q, name.c_str());
  w.setObjectStreamMode(qpdf_o_generate);
  w.write();
}

// Places each page of `source` alone on a page of `out` and lets it go once
// its page has ended, as tiling does, and checks that nothing was told and
// `out` is clean; with `boxFirst`, the page's media box is read before the
// page is taken in.
void placeEachLettingGo(const QString& source, const QString& out, int pages, bool boxFirst) {
  PdfDocument doc;
  ErrorLog log(doc);
  ASSERT_TRUE(doc.CreateNewPDF(out));
  ASSERT_TRUE(doc.WritePagesAsTheyEnd());
  ASSERT_GE(doc.OpenImportFile(source, 0, QString()), 0);
  for (int page = 1; page <= pages; ++page) {
    SCOPED_TRACE(page);
    if (boxFirst) {
      ASSERT_TRUE(doc.GetInBBox(page, kMediaBox).has_value()) << log.text().toStdString();
    }
    const int templ = doc.ImportPage(page);
    ASSERT_GE(templ, 0) << log.text().toStdString();
    ASSERT_TRUE(doc.Append());
    ASSERT_TRUE(doc.PlaceTemplateEx(templ, 0, 0, 0, 0));
    ASSERT_TRUE(doc.EndPage());
    ASSERT_TRUE(doc.ReleaseImportedPagesThrough(page)) << log.text().toStdString();
  }
  ASSERT_TRUE(doc.CloseFile()) << log.text().toStdString();
  EXPECT_TRUE(log.errors.empty()) << log.text().toStdString();
  ASSERT_TRUE(qpdfCheckClean(out));
}

std::string decoded(QPDFObjectHandle stream) {
  std::shared_ptr<Buffer> data = stream.getStreamData(qpdf_dl_generalized);
  return std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
}

// The form each page of `out` places, where `out` places each of the
// `pages` pages of `source` alone, once it is checked to draw what its page
// drew; `q` and `original` hold the two files read.
std::vector<QPDFObjectHandle> placedAsDrawn(const QString& out, const QString& source, int pages, QPDF& q,
                                            QPDF& original) {
  const std::string name = out.toStdString(), from = source.toStdString();
  q.processFile(name.c_str());
  original.processFile(from.c_str());
  std::vector<QPDFObjectHandle> all = q.getAllPages(), originals = original.getAllPages(), placed;
  EXPECT_EQ(all.size(), size_t(pages));
  EXPECT_EQ(originals.size(), size_t(pages));
  for (size_t page = 0; page < all.size() && page < originals.size(); ++page) {
    SCOPED_TRACE(page + 1);
    QPDFObjectHandle xobjects = all[page].getKey("/Resources").getKey("/XObject");
    EXPECT_EQ(xobjects.getKeys().size(), 1u);
    QPDFObjectHandle form = xobjects.getKeys().empty() ? QPDFObjectHandle::newNull()
                                                       : xobjects.getKey(*xobjects.getKeys().begin());
    EXPECT_TRUE(form.isStream());
    if (form.isStream()) EXPECT_EQ(decoded(form), decoded(originals[page].getKey("/Contents")));
    placed.push_back(form);
  }
  placed.resize(size_t(pages), QPDFObjectHandle::newNull());
  return placed;
}

int countForms(const QString& file) {
  const std::string name = file.toStdString();
  QPDF q;
  q.processFile(name.c_str());
  int forms = 0;
  for (auto& obj : q.getAllObjects())
    if (obj.isStream() && obj.getDict().getKey("/Subtype").isNameAndEquals("/Form")) ++forms;
  return forms;
}

}  // namespace

// Nothing appears under the target name until the document is complete: not
// when it is abandoned, not after a fatal error (an older file there stays as
// it was), not when its folder went away.
TEST(PdfDocumentOutput, FailedOrAbandonedDocumentLeavesNoFile) {
  QTemporaryDir dir;
  const QString abandoned = dir.filePath("abandoned.pdf");
  {
    PdfDocument doc;
    ASSERT_TRUE(doc.CreateNewPDF(abandoned));
    doc.Append();
    doc.Rectangle(0, 0, 10, 10, kPathFill);
    ASSERT_TRUE(doc.FreePDF());
  }
  {
    PdfDocument doc;
    ASSERT_TRUE(doc.CreateNewPDF(abandoned));
    doc.Append();
  }  // destroyed without CloseFile
  EXPECT_FALSE(QFile::exists(abandoned));

  const QString existing = dir.filePath("existing.pdf");
  writeBytes(existing, "previous output");
  FailingDocument failing;
  ErrorLog log(failing);
  ASSERT_TRUE(failing.CreateNewPDF(existing));
  failing.Append();
  failing.failFatally();
  EXPECT_TRUE(failing.hasFailed());
  EXPECT_FALSE(failing.CloseFile());
  EXPECT_TRUE(log.has(ErrorKind::File));
  EXPECT_EQ(readAll(existing), QByteArray("previous output"));
  EXPECT_FALSE(failing.HaveOpenDoc());

  QDir sub(dir.filePath("gone"));
  ASSERT_TRUE(sub.mkpath("."));
  const QString orphan = sub.filePath("orphan.pdf");
  PdfDocument doc;
  ErrorLog log2(doc);
  ASSERT_TRUE(doc.CreateNewPDF(orphan));
  doc.Append();
  ASSERT_TRUE(sub.removeRecursively());
  EXPECT_FALSE(doc.CloseFile());
  EXPECT_TRUE(log2.has(ErrorKind::File));
  EXPECT_FALSE(QFile::exists(orphan));
  EXPECT_TRUE(QDir(dir.path()).entryList({"*orphan*"}, QDir::Files | QDir::Hidden).isEmpty());

  PdfDocument nowhere;
  ErrorLog log3(nowhere);
  EXPECT_FALSE(nowhere.CreateNewPDF(dir.filePath("no/such/folder/out.pdf")));
  EXPECT_TRUE(log3.has(ErrorKind::File));
  EXPECT_FALSE(nowhere.HaveOpenDoc());
}

// The disk fills while the document is written. A small document goes out
// in one write at the end; a large one fails after its first part has
// reached the disk. Either way the earlier file
// under the name stays, no temporary file is left, and the error says why.
TEST(PdfDocumentOutput, FullDiskKeepsTheEarlierFileAndSaysSo) {
  QTemporaryDir dir;
  const QString noise = dir.filePath("noise.png");
  {
    // Random pixels do not compress: the document is several of its writes long.
    QImage picture(600, 600, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, QRandomGenerator::global()->generate());
    ASSERT_TRUE(picture.save(noise));
  }
  const struct {
    const char* name;
    bool large;
    qint64 room;
    bool pagesAsTheyEnd;
  } cases[] = {{"small document, no room", false, 0, false},
               {"large document, room for its first part", true, 100000, false},
               {"pages written as they end, the disk full at the first", true, 100000, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString target = dir.filePath("out.pdf");
    writeBytes(target, "previous output");
    testsupport::FullDisk disk(c.room);
    ASSERT_TRUE(disk.available());
    PdfDocument doc;
    ErrorLog log(doc);
    ASSERT_TRUE(doc.CreateNewPDF(target));
    if (c.pagesAsTheyEnd) ASSERT_TRUE(doc.WritePagesAsTheyEnd());
    doc.Append();
    doc.Rectangle(0, 0, 10, 10, kPathFill);
    if (c.large) {
      ASSERT_GE(doc.InsertImageEx(0, 0, 400, 400, noise, 1), 0) << log.text().toStdString();
    }
    // Pages after the failed one are made as usual; the failure waits for
    // CloseFile.
    if (c.pagesAsTheyEnd)
      for (int page = 0; page < 3; ++page) {
        ASSERT_TRUE(doc.Append());
        doc.Rectangle(0, 0, 10, 10, kPathFill);
      }
    EXPECT_FALSE(doc.CloseFile());
    EXPECT_TRUE(log.has(ErrorKind::File));
    EXPECT_TRUE(log.text().contains("The disk is full")) << log.text().toStdString();
    EXPECT_EQ(readAll(target), QByteArray("previous output"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"noise.png", "out.pdf"}));
    EXPECT_FALSE(doc.HaveOpenDoc());
  }
  // With room again the same document is written in place of the earlier one.
  PdfDocument doc;
  ASSERT_TRUE(doc.CreateNewPDF(dir.filePath("out.pdf")));
  doc.Append();
  doc.InsertImageEx(0, 0, 400, 400, noise, 1);
  ASSERT_TRUE(doc.CloseFile());
  EXPECT_TRUE(qpdfCheckClean(dir.filePath("out.pdf")));
}

// A document whose pages go to the file as they end is the document written
// whole at the end: the same pages, boxes and pixels, text in a font whose
// subset is known only at the end, one colour space and mark shared by every
// page, and two source pages sharing one content stream, each source page let
// go once its pages are out (the stream the next page shares stays). A page
// written cannot be opened again, nor a page let go placed or imported again.
TEST(PdfDocumentOutput, PagesWrittenAsTheyEndMakeTheSameDocument) {
  QTemporaryDir dir;
  const QString plain = dir.filePath("plain.pdf");
  {
    PdfDocument doc;
    ASSERT_TRUE(doc.CreateNewPDF(plain));
    for (double w : {300.0, 200.0, 250.0}) {
      doc.Append();
      doc.SetPageWidth(w);
      doc.SetPageHeight(400);
      doc.SetFillColor(0);
      doc.Rectangle(10, 10, w / 2, 200, kPathFill);
    }
    ASSERT_TRUE(doc.CloseFile());
  }
  const QString source = dir.filePath("source.pdf");
  editPdf(plain, source, [](QPDF& q) {
    std::vector<QPDFObjectHandle> pages = q.getAllPages();
    pages.at(2).replaceKey("/Contents", pages.at(1).getKey("/Contents"));
  });
  const QString mark = makePage(dir, "mark.pdf", 20, 20);

  const auto build = [&](const QString& out, bool asTheyEnd) {
    PdfDocument doc;
    ErrorLog log(doc);
    EXPECT_TRUE(doc.CreateNewPDF(out));
    EXPECT_TRUE(doc.BuildOnImportFile(source));
    EXPECT_GE(doc.OpenImportFile(mark, 0, QString()), 0);
    const int markHandle = doc.ImportPage(1);
    EXPECT_GE(doc.OpenImportFile(source, 0, QString()), 0);
    const int registration = doc.CreateSeparationCS("All", kDeviceGray, 0, 0);
    if (asTheyEnd) EXPECT_TRUE(doc.WritePagesAsTheyEnd());
    int first = -1;
    for (int page = 1; page <= 3; ++page) {
      const int templ = doc.ImportPage(page);
      if (page == 1) first = templ;
      for (int half = 0; half < 2; ++half) {
        doc.Append();
        doc.SetPageWidth(doc.GetTemplWidth(templ) / 2 + 40);
        doc.SetPageHeight(doc.GetTemplHeight(templ) + 40);
        doc.PlaceTemplateEx(templ, 20 - half * doc.GetTemplWidth(templ) / 2, 20, 0, 0);
        doc.PlaceTemplateEx(markHandle, 2, 2, 16, 16);
        doc.SetExtColorSpace(registration);
        doc.SetFillColor(255);
        doc.SetFont("Liberation Sans", 0, 8, true, 39);
        doc.WriteText(24, 6, QStringLiteral("Page %1 part %2").arg(page).arg(half + 1));
        doc.EndPage();
      }
      if (asTheyEnd) EXPECT_TRUE(doc.ReleaseImportedPagesThrough(page));
    }
    doc.Append();
    doc.PlaceTemplateEx(markHandle, 0, 0, 0, 0);
    if (asTheyEnd) {
      EXPECT_EQ(doc.GetPageCount(), 7);
      EXPECT_FALSE(doc.PlaceTemplateEx(first, 0, 0, 0, 0)) << "a template of a page let go";
      EXPECT_LT(doc.ImportPage(1), 0);
      EXPECT_LT(doc.ImportPageAsPage(1), 0);
      EXPECT_FALSE(doc.ReleaseImportedPagesThrough(3)) << "with a page open";
      doc.EndPage();
      EXPECT_FALSE(doc.EditPage(1));
      EXPECT_EQ(log.errors.size(), 5u) << log.text().toStdString();
      log.errors.clear();
    }
    EXPECT_TRUE(doc.CloseFile());
    EXPECT_TRUE(log.errors.empty()) << log.text().toStdString();
  };
  const QString whole = dir.filePath("whole.pdf"), asTheyEnd = dir.filePath("as they end.pdf");
  build(whole, false);
  build(asTheyEnd, true);
  ASSERT_TRUE(qpdfCheckClean(asTheyEnd));
  const std::string a = whole.toStdString(), b = asTheyEnd.toStdString();
  QPDF qa, qb;
  qa.processFile(a.c_str());
  qb.processFile(b.c_str());
  ASSERT_EQ(qb.getAllPages().size(), 7u);
  ASSERT_EQ(qa.getAllPages().size(), 7u);
  for (int page = 0; page < 7; ++page) {
    SCOPED_TRACE(page + 1);
    QPDFObjectHandle pa = qa.getAllPages()[size_t(page)], pb = qb.getAllPages()[size_t(page)];
    EXPECT_EQ(pa.getKey("/MediaBox").unparse(), pb.getKey("/MediaBox").unparse());
    const QImage expected = renderPage(whole, page, 2);
    EXPECT_FALSE(expected.isNull());
    EXPECT_EQ(renderPage(asTheyEnd, page, 2), expected);
    // Not a blank page: the source's art, the mark and the text are there.
    EXPECT_FALSE(grayRegion(expected, 0, 200).isEmpty());
  }
}

// A long book in object streams whose pages share a font (with a stream of
// its own) and a form, and two pages far apart one content stream, copied
// page by page into a document written as its pages end and let go as it
// goes: the source is parsed anew on the way, and every shared object is
// still written once and whole, each page's form holds its page's drawing.
// A source changed on disk part way is not parsed anew: that is told, and
// the pages still come out whole.
TEST(PdfDocumentOutput, PagesCopiedAsTheyEndKeepSharedObjectsWholeAcrossReadings) {
  QTemporaryDir dir;
  const QString source = dir.filePath("book.pdf");
  constexpr int kPages = 300;
  {
    QPDF q;
    q.emptyPDF();
    QPDFObjectHandle font =
        q.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"));
    font.replaceKey("/ToUnicode", q.newStream("/CIDInit /ProcSet findresource begin end"));
    QPDFObjectHandle form = q.newStream("0 0 20 20 re f");
    form.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    form.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    form.getDict().replaceKey("/BBox", QPDFObjectHandle::parse("[0 0 20 20]"));
    std::vector<QPDFObjectHandle> contents;
    for (int n = 1; n <= kPages; ++n) {
      QPDFObjectHandle page = q.makeIndirectObject(QPDFObjectHandle::parse(
          "<< /Type /Page /MediaBox [0 0 200 300] /Resources << /Font << >> /XObject << >> >> >>"));
      page.getKey("/Resources").getKey("/Font").replaceKey("/F1", font);
      page.getKey("/Resources").getKey("/XObject").replaceKey("/X1", form);
      contents.push_back(
          q.newStream("BT /F1 12 Tf 10 10 Td (Page " + std::to_string(n) + ") Tj ET q 1 0 0 1 50 50 cm /X1 Do Q"));
      page.replaceKey("/Contents", n == 280 ? contents[2] : contents.back());
      q.addPage(page, false);
    }
    writeInObjectStreams(q, source);
  }
  for (const bool changed : {false, true}) {
    SCOPED_TRACE(changed ? "source changed part way" : "source as it was");
    const QString out = dir.filePath(changed ? "changed.pdf" : "tiles.pdf");
    PdfDocument doc;
    ErrorLog log(doc);
    ASSERT_TRUE(doc.CreateNewPDF(out));
    ASSERT_TRUE(doc.WritePagesAsTheyEnd());
    ASSERT_GE(doc.OpenImportFile(source, 0, QString()), 0);
    bool allLetGo = true;
    for (int page = 1; page <= kPages; ++page) {
      const int templ = doc.ImportPage(page);
      ASSERT_GE(templ, 0) << log.text().toStdString();
      ASSERT_TRUE(doc.Append());
      ASSERT_TRUE(doc.PlaceTemplateEx(templ, 0, 0, 0, 0));
      ASSERT_TRUE(doc.EndPage());
      allLetGo = doc.ReleaseImportedPagesThrough(page) && allLetGo;
      if (changed && page == 20) {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
      }
    }
    EXPECT_EQ(allLetGo, !changed);
    EXPECT_EQ(log.errors.size(), changed ? 1u : 0u) << log.text().toStdString();
    EXPECT_EQ(log.text().contains("changed while it was read"), changed) << log.text().toStdString();
    ASSERT_TRUE(doc.CloseFile()) << log.text().toStdString();
    ASSERT_TRUE(qpdfCheckClean(out));

    QPDF q, original;
    std::vector<QPDFObjectHandle> placedForms;
    ASSERT_NO_FATAL_FAILURE(placedForms = placedAsDrawn(out, source, kPages, q, original));
    for (int page = 0; page < kPages; ++page) {
      SCOPED_TRACE(page + 1);
      QPDFObjectHandle placed = placedForms[size_t(page)];
      QPDFObjectHandle resources = placed.getDict().getKey("/Resources");
      EXPECT_TRUE(resources.getKey("/Font").getKey("/F1").getKey("/BaseFont").isNameAndEquals("/Helvetica"));
      EXPECT_EQ(decoded(resources.getKey("/XObject").getKey("/X1")), "0 0 20 20 re f");
    }
    int fonts = 0, sharedForms = 0;
    for (QPDFObjectHandle object : q.getAllObjects()) {
      if (object.isDictionary() && object.getKey("/Type").isNameAndEquals("/Font")) ++fonts;
      if (object.isStream() && object.getDict().getKey("/BBox").unparse() == "[ 0 0 20 20 ]") ++sharedForms;
    }
    EXPECT_EQ(fonts, 1);
    EXPECT_EQ(sharedForms, 1);
  }
}

// Copied page by page and let go as it goes, a book's links are dropped
// from what is read of it; what a damaged first page lists among its links
// but only the pages after it draw with (a font, a form) is not an
// annotation and stays, so every later page keeps it.
TEST(PdfDocumentOutput, PagesLetGoDropOnlyTheirAnnotations) {
  QTemporaryDir dir;
  const QString source = dir.filePath("linked.pdf");
  constexpr int kPages = 40;
  {
    QPDF q;
    q.emptyPDF();
    QPDFObjectHandle font = q.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"));
    // No /Type: only its lack of a rectangle tells it from a link.
    QPDFObjectHandle later = q.makeIndirectObject(QPDFObjectHandle::parse("<< /Subtype /Type1 /BaseFont /Courier >>"));
    QPDFObjectHandle form = q.newStream("0 0 20 20 re f");
    form.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    form.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    form.getDict().replaceKey("/BBox", QPDFObjectHandle::parse("[0 0 20 20]"));
    for (int n = 1; n <= kPages; ++n) {
      QPDFObjectHandle page = q.makeIndirectObject(QPDFObjectHandle::parse(
          "<< /Type /Page /MediaBox [0 0 200 300] /Resources << /Font << >> /XObject << >> >> >>"));
      page.getKey("/Resources").getKey("/Font").replaceKey("/F1", font);
      if (n > 1) page.getKey("/Resources").getKey("/Font").replaceKey("/F2", later);
      if (n > 1) page.getKey("/Resources").getKey("/XObject").replaceKey("/X1", form);
      QPDFObjectHandle annots = QPDFObjectHandle::newArray();
      annots.appendItem(q.makeIndirectObject(QPDFObjectHandle::parse(
          "<< /Type /Annot /Subtype /Link /Rect [10 10 50 20] /A << /S /URI /URI (https://example.com/) >> >>")));
      if (n == 1) {
        annots.appendItem(later);
        annots.appendItem(form);
      }
      page.replaceKey("/Annots", annots);
      page.replaceKey("/Contents",
                      q.newStream("BT /F1 12 Tf 10 10 Td (Page " + std::to_string(n) + ") Tj ET /X1 Do"));
      q.addPage(page, false);
    }
    writeInObjectStreams(q, source);
  }
  const QString out = dir.filePath("tiles.pdf");
  ASSERT_NO_FATAL_FAILURE(placeEachLettingGo(source, out, kPages, false));
  const std::string name = out.toStdString();
  QPDF q;
  q.processFile(name.c_str());
  std::vector<QPDFObjectHandle> pages = q.getAllPages();
  ASSERT_EQ(pages.size(), size_t(kPages));
  for (int page = 0; page < kPages; ++page) {
    SCOPED_TRACE(page + 1);
    QPDFObjectHandle xobjects = pages[size_t(page)].getKey("/Resources").getKey("/XObject");
    ASSERT_EQ(xobjects.getKeys().size(), 1u);
    QPDFObjectHandle resources = xobjects.getKey(*xobjects.getKeys().begin()).getDict().getKey("/Resources");
    EXPECT_TRUE(resources.getKey("/Font").getKey("/F1").getKey("/BaseFont").isNameAndEquals("/Helvetica"));
    if (page == 0) continue;
    EXPECT_TRUE(resources.getKey("/Font").getKey("/F2").getKey("/BaseFont").isNameAndEquals("/Courier"));
    EXPECT_TRUE(resources.getKey("/XObject").getKey("/X1").isStream());
  }
}

// Copied page by page and let go as it goes, what a page brought goes from
// what is read of the source, while what a later page reads for itself is
// among it: page 2's contents are a form page 1 draws, page 3's media box
// is that form's box, page 4's resources are the form's own. Each later page
// still comes out whole: its drawing, its size, its font.
TEST(PdfDocumentOutput, PagesLetGoKeepWhatLaterPagesReadThemselves) {
  QTemporaryDir dir;
  const QString source = dir.filePath("shared.pdf");
  constexpr int kPages = 6;
  {
    QPDF q;
    q.emptyPDF();
    QPDFObjectHandle font =
        q.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"));
    QPDFObjectHandle resources = q.makeIndirectObject(QPDFObjectHandle::parse("<< /Font << >> >>"));
    resources.getKey("/Font").replaceKey("/F1", font);
    QPDFObjectHandle box = q.makeIndirectObject(QPDFObjectHandle::parse("[0 0 150 250]"));
    QPDFObjectHandle form = q.newStream("BT /F1 9 Tf 2 2 Td (form) Tj ET");
    form.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    form.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    form.getDict().replaceKey("/BBox", box);
    form.getDict().replaceKey("/Resources", resources);
    QPDFObjectHandle second = q.newStream("BT /F1 12 Tf 10 10 Td (Page 2) Tj ET");
    second.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    second.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    second.getDict().replaceKey("/BBox", QPDFObjectHandle::parse("[0 0 200 300]"));
    for (int n = 1; n <= kPages; ++n) {
      QPDFObjectHandle page = q.makeIndirectObject(QPDFObjectHandle::parse(
          "<< /Type /Page /MediaBox [0 0 200 300] /Resources << /Font << >> /XObject << >> >> >>"));
      page.getKey("/Resources").getKey("/Font").replaceKey("/F1", font);
      if (n == 1) {
        page.getKey("/Resources").getKey("/XObject").replaceKey("/X1", form);
        page.getKey("/Resources").getKey("/XObject").replaceKey("/X2", second);
      }
      if (n == 3) page.replaceKey("/MediaBox", box);
      if (n == 4) page.replaceKey("/Resources", resources);
      page.replaceKey("/Contents", n == 2 ? second
                                          : q.newStream("BT /F1 12 Tf 10 10 Td (Page " + std::to_string(n) +
                                                        ") Tj ET" + (n == 1 ? " /X1 Do /X2 Do" : "")));
      q.addPage(page, false);
    }
    writeInObjectStreams(q, source);
  }
  const QString out = dir.filePath("tiles.pdf");
  ASSERT_NO_FATAL_FAILURE(placeEachLettingGo(source, out, kPages, true));
  QPDF q, original;
  std::vector<QPDFObjectHandle> placedForms;
  ASSERT_NO_FATAL_FAILURE(placedForms = placedAsDrawn(out, source, kPages, q, original));
  for (int page = 0; page < kPages; ++page) {
    SCOPED_TRACE(page + 1);
    QPDFObjectHandle placed = placedForms[size_t(page)];
    EXPECT_EQ(placed.getDict().getKey("/BBox").unparse(), page == 2 ? "[ 0 0 150 250 ]" : "[ 0 0 200 300 ]");
    QPDFObjectHandle resources = placed.getDict().getKey("/Resources");
    EXPECT_TRUE(resources.getKey("/Font").getKey("/F1").getKey("/BaseFont").isNameAndEquals("/Helvetica"));
  }
}

// A run that writes a file per side keeps what it parsed: the second file
// takes its pages from the source read for the first, even once the source's
// file is gone, and a source opened new beside it keeps its own pages apart.
TEST(PdfDocumentOutput, SourcesKeptBetweenDocumentsAreParsedOnce) {
  QTemporaryDir dir;
  const QString tall = makePage(dir, "tall.pdf", 200, 300);
  const QString wide = makePage(dir, "wide.pdf", 300, 100);
  struct Case {
    bool keep;
    bool secondImports;
  };
  for (const Case c : {Case{true, true}, Case{false, false}}) {
    SCOPED_TRACE(c.keep);
    const QString kept = dir.filePath(c.keep ? "kept.pdf" : "dropped.pdf");
    ASSERT_TRUE(QFile::copy(tall, kept));
    PdfDocument doc;
    ErrorLog log(doc);
    doc.KeepSourcesBetweenDocuments(c.keep);
    for (int file = 1; file <= 2; ++file) {
      const QString out = dir.filePath(QStringLiteral("side %1 %2.pdf").arg(file).arg(c.keep));
      ASSERT_TRUE(doc.CreateNewPDF(out));
      doc.Append();
      const bool opened = doc.OpenImportFile(kept, 0, QString()) >= 0;
      ASSERT_EQ(opened, file == 1 || c.secondImports);
      if (opened) doc.PlaceTemplateEx(doc.ImportPage(1), 0, 0, 0, 0);
      if (file == 2) {
        ASSERT_GE(doc.OpenImportFile(wide, 0, QString()), 0);
        doc.PlaceTemplateEx(doc.ImportPage(1), 0, 400, 0, 0);
      }
      doc.EndPage();
      ASSERT_TRUE(doc.CloseFile());
      EXPECT_TRUE(qpdfCheckClean(out));
      // Gone after the first file: only a kept parse can serve the second.
      if (file == 1) {
        ASSERT_TRUE(QFile::remove(kept));
      } else {
        EXPECT_EQ(countForms(out), c.keep ? 2 : 1);
      }
    }
  }
}

// A page (a blank page, a mark) placed on many sheets is one form in the file,
// and importing it again after reopening its file gives the same template.
TEST(PdfDocumentOutput, PagePlacedOnManySheetsIsStoredOnce) {
  QTemporaryDir dir;
  const QString blank = makePage(dir, "blank.pdf", 200, 300);
  const QString mark = makePage(dir, "mark.pdf", 20, 20);
  const QString out = dir.filePath("sheets.pdf");
  PdfDocument doc;
  ErrorLog log(doc);
  ASSERT_TRUE(doc.CreateNewPDF());
  ASSERT_TRUE(doc.OpenOutputFile(out));
  int first = -1, firstMark = -1;
  for (int sheet = 0; sheet < 5; ++sheet) {
    doc.Append();
    doc.CloseImportFile();
    ASSERT_GE(doc.OpenImportFile(blank, 0, QString()), 0);
    const int h = doc.ImportPage(1);
    if (first < 0) first = h;
    EXPECT_EQ(h, first);
    doc.PlaceTemplateEx(h, 0, 0, 0, 0);
    doc.PlaceTemplateEx(h, 200, 0, 0, 0);
    ASSERT_GE(doc.OpenImportFile(mark, 0, QString()), 0);
    const int m = doc.ImportPage(1);
    if (firstMark < 0) firstMark = m;
    EXPECT_EQ(m, firstMark);
    doc.PlaceTemplateEx(m, 10, 10, 40, 40);
    doc.EndPage();
  }
  ASSERT_TRUE(doc.CloseFile());
  EXPECT_TRUE(log.errors.empty()) << log.text().toStdString();
  EXPECT_TRUE(qpdfCheckClean(out));
  EXPECT_EQ(countForms(out), 2);
  // Written with object streams.
  EXPECT_TRUE(readAll(out).contains("/ObjStm"));
}

// Pages appended from a file keep their own boxes, inherited ones included,
// and a page imported onto an empty page gives it its size.
TEST(PdfDocumentOutput, ImportedPagesKeepTheirSizes) {
  QTemporaryDir dir;
  const QString plain = makePage(dir, "plain.pdf", 300, 500);
  const QString inherited = dir.filePath("inherited.pdf");
  editPdf(plain, inherited, [](QPDF& q) {
    QPDFObjectHandle page = q.getAllPages().front();
    page.removeKey("/MediaBox");
    q.getRoot().getKey("/Pages").replaceKey("/MediaBox", QPDFObjectHandle::parse("[0 0 250 350]"));
    q.getRoot().getKey("/Pages").replaceKey("/CropBox", QPDFObjectHandle::parse("[5 5 245 345]"));
    q.getRoot().getKey("/Pages").replaceKey("/TrimBox", QPDFObjectHandle::parse("[9 9 241 341]"));
  });
  PdfDocument doc;
  ErrorLog log(doc);
  ASSERT_TRUE(doc.CreateNewPDF());
  doc.SetImportFlags(0x80000000);
  ASSERT_GE(doc.OpenImportFile(inherited, 0, QString()), 0);
  EXPECT_EQ(doc.GetInBBox(1, kMediaBox), (PdfRect{0, 0, 250, 350}));
  EXPECT_EQ(doc.GetInBBox(1, kCropBox), (PdfRect{5, 5, 245, 345}));
  EXPECT_FALSE(doc.GetInBBox(1, kTrimBox));  // the trim box does not inherit
  ASSERT_EQ(doc.ImportPDFFile(1, 1.0, 1.0), 1);
  ASSERT_GE(doc.OpenImportFile(plain, 0, QString()), 0);
  ASSERT_EQ(doc.ImportPDFFile(1, 1.0, 1.0), 1);  // in front of the first
  ASSERT_EQ(doc.GetPageCount(), 2);
  ASSERT_TRUE(doc.EditPage(1));
  EXPECT_EQ(doc.GetBBox(kMediaBox), (PdfRect{0, 0, 300, 500}));
  ASSERT_TRUE(doc.EditPage(2));
  EXPECT_EQ(doc.GetBBox(kMediaBox), (PdfRect{0, 0, 250, 350}));
  EXPECT_EQ(doc.GetBBox(kCropBox), (PdfRect{5, 5, 245, 345}));
  doc.EndPage();

  doc.Append();
  ASSERT_GE(doc.ImportPageEx(1, 1.0, 1.0), 0);
  doc.EndPage();
  EXPECT_EQ(doc.GetPage(3)->BBox(kMediaBox), (PdfRect{0, 0, 300, 500}));
  EXPECT_TRUE(log.errors.empty()) << log.text().toStdString();
}

// A document built inside its source writes only what its pages reach: not
// the source's catalog, outline, document information or encryption. Pages
// the source inherits from its page tree keep their boxes, and a page taken
// whole twice gets two page objects.
TEST(PdfDocumentOutput, BuiltInsideItsSourceWritesOnlyWhatItsPagesReach) {
  QTemporaryDir dir;
  const QString plain = dir.filePath("plain.pdf");
  {
    PdfDocument doc;
    ASSERT_TRUE(doc.CreateNewPDF(plain));
    for (double w : {300.0, 200.0}) {
      doc.Append();
      doc.SetPageWidth(w);
      doc.SetPageHeight(500);
      doc.SetFillColor(0);
      doc.Rectangle(0, 0, w / 2, 250, kPathFill);
    }
    ASSERT_TRUE(doc.CloseFile());
  }
  const QString source = dir.filePath("source.pdf");
  {
    const std::string from = plain.toStdString(), to = source.toStdString();
    QPDF q;
    q.processFile(from.c_str());
    QPDFObjectHandle second = q.getAllPages().at(1);
    second.removeKey("/MediaBox");
    q.getRoot().getKey("/Pages").replaceKey("/MediaBox", QPDFObjectHandle::parse("[0 0 250 350]"));
    q.getRoot().replaceKey("/Outlines",
                           q.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Outlines /Count 0 >>")));
    QPDFObjectHandle info = q.makeIndirectObject(QPDFObjectHandle::parse("<< /Title (Secret plans) >>"));
    q.getTrailer().replaceKey("/Info", info);
    QPDFWriter w(q, to.c_str());
    w.setR6EncryptionParameters("", "owner", true, true, true, true, true, true, qpdf_r3p_full, true);
    w.write();
  }

  const QString out = dir.filePath("out.pdf");
  PdfDocument doc;
  ErrorLog log(doc);
  ASSERT_TRUE(doc.CreateNewPDF(out));
  EXPECT_FALSE(doc.BuildOnImportFile(dir.filePath("missing.pdf")));
  // A tree that lists itself would take the push of inherited attributes
  // down with it: refused, and the document stays free to build on another.
  EXPECT_FALSE(doc.BuildOnImportFile(testsupport::branchLoopPdf(dir.filePath("loop.pdf"))));
  ASSERT_TRUE(doc.BuildOnImportFile(source));
  EXPECT_FALSE(doc.BuildOnImportFile(source));  // only a new document
  ASSERT_GE(doc.OpenImportFile(source, 0, QString()), 0);
  const int first = doc.ImportPage(1);
  ASSERT_GE(first, 0);
  doc.Append();
  doc.SetPageWidth(500);
  doc.SetPageHeight(300);
  doc.RotateCoords(90, 0, 0);
  doc.PlaceTemplateEx(first, 0, -500, 0, 0);
  doc.EndPage();
  EXPECT_EQ(doc.ImportPageAsPage(2), 2);
  EXPECT_EQ(doc.ImportPageAsPage(2), 3);
  ASSERT_TRUE(doc.CloseFile());
  EXPECT_TRUE(log.errors.empty()) << log.text().toStdString();

  EXPECT_TRUE(qpdfCheckClean(out));
  const std::string name = out.toStdString();
  QPDF q;
  q.processFile(name.c_str());
  EXPECT_FALSE(q.isEncrypted());
  EXPECT_FALSE(q.getTrailer().hasKey("/Info"));
  EXPECT_FALSE(q.getRoot().hasKey("/Outlines"));
  EXPECT_FALSE(readAll(out).contains("Secret"));
  std::vector<QPDFObjectHandle> pages = q.getAllPages();
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(pages[0].getKey("/MediaBox").unparseResolved(), "[ 0 0 500 300 ]");
  EXPECT_EQ(pages[1].getKey("/MediaBox").unparseResolved(), "[ 0 0 250 350 ]");
  EXPECT_NE(pages[1].getObjGen(), pages[2].getObjGen());
  // Turned a quarter left, the black lower-left quarter of the source's first
  // page fills the new page's lower-right quarter.
  const QImage turned = renderPage(out, 0);
  const QRect black = grayRegion(turned, 0, 60);
  EXPECT_NEAR(black.left(), turned.width() / 2, 2);
  EXPECT_NEAR(black.top(), turned.height() / 2, 2);
}

// Document-level settings: information, trapping, viewer preferences, layout,
// an output intent whose N and alternate come from the profile's header, and
// a refused profile that is no ICC profile.
TEST(PdfDocumentOutput, DocumentSettingsAndOutputIntent) {
  QTemporaryDir dir;
  QByteArray icc(200, '\0');
  icc[3] = char(200);
  icc.replace(16, 4, "CMYK");
  icc.replace(36, 4, "acsp");
  const QString profile = dir.filePath("Press.icc");
  writeBytes(profile, icc);
  const QString bogus = dir.filePath("bogus.icc");
  writeBytes(bogus, QByteArray(200, 'x'));

  const QString out = dir.filePath("settings.pdf");
  PdfDocument doc;
  ErrorLog log(doc);
  ASSERT_TRUE(doc.CreateNewPDF(out));
  doc.Append();
  EXPECT_TRUE(doc.SetDocInfo(kInfoTitle, QString::fromUtf8("Sheet 1 – Front")));
  EXPECT_TRUE(doc.SetTrapped(false));
  EXPECT_TRUE(doc.SetViewerPreferences(kVpDisplayDocTitle, 0));
  EXPECT_TRUE(doc.SetPageLayout(0));
  EXPECT_TRUE(doc.SetPageMode(0));
  EXPECT_GE(doc.TextAnnot(10, 770, 300, 150, "Notes from me", "Check the spine.", 0, true), 0);
  EXPECT_TRUE(doc.AddOutputIntent(profile));
  EXPECT_FALSE(doc.AddOutputIntent(bogus));
  EXPECT_EQ(log.errors.size(), 1u);
  EXPECT_TRUE(doc.SetPDFVersion(4));
  ASSERT_TRUE(doc.CloseFile());
  EXPECT_TRUE(qpdfCheckClean(out));

  const std::string name = out.toStdString();
  QPDF q;
  q.processFile(name.c_str());
  QPDFObjectHandle info = q.getTrailer().getKey("/Info");
  EXPECT_EQ(info.getKey("/Title").getUTF8Value(), "Sheet 1 – Front");
  EXPECT_TRUE(info.getKey("/Trapped").isNameAndEquals("/False"));
  QPDFObjectHandle root = q.getRoot();
  EXPECT_TRUE(root.getKey("/ViewerPreferences").getKey("/DisplayDocTitle").getBoolValue());
  EXPECT_TRUE(root.getKey("/PageLayout").isNameAndEquals("/SinglePage"));
  QPDFObjectHandle dest = root.getKey("/OutputIntents").getArrayItem(0).getKey("/DestOutputProfile");
  EXPECT_EQ(dest.getDict().getKey("/N").getIntValue(), 4);
  EXPECT_TRUE(dest.getDict().getKey("/Alternate").isNameAndEquals("/DeviceCMYK"));
  // PDF 1.4 was asked for: no object streams, which that version lacks.
  EXPECT_EQ(q.getPDFVersion(), "1.4");
  EXPECT_FALSE(readAll(out).contains("/ObjStm"));
  // The note stays on the page even though its box was given partly above it.
  QPDFObjectHandle page = q.getAllPages().front();
  QPDFObjectHandle popup = page.getKey("/Annots").getArrayItem(1);
  EXPECT_LE(popup.getKey("/Rect").getArrayItem(3).getNumericValue(), 841.89 + 1e-6);
}

// Interactive leftovers of imported pages are removed on request.
TEST(PdfDocumentOutput, DeleteAcroFormAndJavaScripts) {
  QTemporaryDir dir;
  const QString plain = makePage(dir, "plain.pdf", 100, 100);
  const QString form = dir.filePath("form.pdf");
  editPdf(plain, form, [](QPDF& q) {
    QPDFObjectHandle page = q.getAllPages().front();
    QPDFObjectHandle widget = q.makeIndirectObject(
        QPDFObjectHandle::parse("<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /Rect [0 0 50 20] "
                                "/AA << /F << /S /JavaScript /JS (app.alert(1)) >> >> >>"));
    page.replaceKey("/Annots", QPDFObjectHandle::newArray({widget}));
    page.replaceKey("/AA", QPDFObjectHandle::parse("<< /O << /S /JavaScript /JS (app.alert(2)) >> >>"));
    q.getRoot().replaceKey("/AcroForm", QPDFObjectHandle::newDictionary());
    q.getRoot().getKey("/AcroForm").replaceKey("/Fields", QPDFObjectHandle::newArray({widget}));
  });
  const QString out = dir.filePath("flat.pdf");
  PdfDocument doc;
  ASSERT_TRUE(doc.CreateNewPDF(out));
  ASSERT_GE(doc.OpenImportFile(form, 0, QString()), 0);
  ASSERT_EQ(doc.ImportPDFFile(1, 1, 1), 1);
  EXPECT_TRUE(doc.DeleteJavaScripts());
  EXPECT_TRUE(doc.DeleteAcroForm());
  ASSERT_TRUE(doc.CloseFile());
  EXPECT_TRUE(qpdfCheckClean(out));
  const std::string name = out.toStdString();
  QPDF q;
  q.processFile(name.c_str());
  EXPECT_FALSE(q.getRoot().hasKey("/AcroForm"));
  QPDFObjectHandle page = q.getAllPages().front();
  EXPECT_FALSE(page.hasKey("/Annots"));
  EXPECT_FALSE(page.hasKey("/AA"));
}

// Running out of memory inside an operation answers the code callers test
// for, as a fatal error that keeps the document from being written.
TEST(PdfDocumentOutput, OutOfMemoryIsReportedWithItsCode) {
  QTemporaryDir dir;
  const QString out = dir.filePath("oom.pdf");
  FailingDocument doc;
  ErrorLog log(doc);
  ASSERT_TRUE(doc.CreateNewPDF(out));
  doc.Append();
  EXPECT_EQ(doc.runOutOfMemory(), codes::kOutOfMemory);
  EXPECT_EQ(codes::kOutOfMemory, int(0xBFFFFEF7));
  ASSERT_EQ(log.errors.size(), 1u);
  EXPECT_EQ(log.errors[0].kind, ErrorKind::Fatal);
  EXPECT_EQ(log.errors[0].code, codes::kOutOfMemory);
  EXPECT_FALSE(doc.CloseFile());
  EXPECT_FALSE(QFile::exists(out));
}

// A book linking more files than are kept open at once: the later files are
// reopened on every read, and every page still reaches the output.
int pdfPageCount(const QString& file) {
  QPDF q;
  q.processFile(file.toStdString().c_str());
  return int(q.getAllPages().size());
}

// Open descriptors of this process that name `file`.
int openHandles(const QString& file) {
  const QString target = QFileInfo(file).canonicalFilePath();
  int count = 0;
  for (QDirIterator it("/proc/self/fd", QDir::System | QDir::Files); it.hasNext();)
    if (QFileInfo(it.next()).symLinkTarget() == target) ++count;
  return count;
}

// A large document is freed on the release thread: its file is complete when
// CloseFile returns, and its source is closed once the release is done. A
// small one, and a source kept for the next document, are freed or kept
// where they were.
TEST(PdfDocumentOutput, LargeDocumentsAreFreedAfterTheirFileIsWritten) {
  QTemporaryDir dir;
  struct Case {
    const char* name;
    int pages;
    bool keep;
    bool laterRelease;
  };
  for (const Case c : {Case{"large.pdf", 120, false, true}, Case{"small.pdf", 3, false, false},
                       Case{"kept.pdf", 120, true, false}}) {
    SCOPED_TRACE(c.name);
    const QString source = dir.filePath(c.name);
    {
      PdfDocument doc;
      ASSERT_TRUE(doc.CreateNewPDF(source));
      for (int page = 0; page < c.pages; ++page) {
        doc.Append();
        doc.SetPageWidth(100 + page);
      }
      ASSERT_TRUE(doc.CloseFile());
    }
    WaitForReleases();
    PdfDocument doc;
    ErrorLog log(doc);
    doc.KeepSourcesBetweenDocuments(c.keep);
    for (int round = 1; round <= (c.keep ? 2 : 1); ++round) {
      const QString out = dir.filePath(QStringLiteral("out %1 %2").arg(round).arg(c.name));
      ASSERT_TRUE(doc.CreateNewPDF(out));
      ASSERT_GE(doc.OpenImportFile(source, 0, QString()), 0);
      for (int page = 1; page <= c.pages; ++page) {
        doc.Append();
        ASSERT_TRUE(doc.PlaceTemplateEx(doc.ImportPage(page), 0, 0, 0, 0));
      }
      if (round == 1) {
        ASSERT_EQ(openHandles(source), 1);
      }
      ASSERT_TRUE(doc.CloseFile());
      EXPECT_TRUE(qpdfCheckClean(out));
      EXPECT_EQ(pdfPageCount(out), c.pages);
      if (round == 2) break;
      if (!c.laterRelease) {
        EXPECT_EQ(openHandles(source), c.keep ? 1 : 0);
      }
      WaitForReleases();
      EXPECT_EQ(openHandles(source), c.keep ? 1 : 0);
      // Gone from the disk: only the kept parse can serve the second round.
      if (c.keep) {
        ASSERT_TRUE(QFile::remove(source));
      }
    }
    EXPECT_TRUE(log.errors.empty()) << log.text().toStdString();
  }
}

TEST(PdfDocumentOutput, ManyLinkedFiles) {
  QTemporaryDir dir;
  std::vector<QString> files;
  for (int i = 0; i < 70; ++i) files.push_back(makePage(dir, QStringLiteral("link%1.pdf").arg(i), 100 + i, 100));
  const QString out = dir.filePath("many.pdf");
  PdfDocument doc;
  ErrorLog log(doc);
  ASSERT_TRUE(doc.CreateNewPDF(out));
  for (const QString& file : files) {
    doc.Append();
    ASSERT_GE(doc.OpenImportFile(file, 0, QString()), 0);
    ASSERT_TRUE(doc.PlaceTemplateEx(doc.ImportPage(1), 0, 0, 0, 0));
    doc.CloseImportFile();
  }
  ASSERT_TRUE(doc.CloseFile());
  EXPECT_TRUE(log.errors.empty()) << log.text().toStdString();
  EXPECT_TRUE(qpdfCheckClean(out));
  EXPECT_EQ(countForms(out), 70);
  // The last page's black quarter came from the 70th file.
  const QImage last = renderPage(out, 69);
  EXPECT_LT(qGray(last.pixel(5, last.height() - 5)), 60);
}
