// Makes PDFs whose one page inflates far beyond any real page, and runs one
// of them through the import or the preview rendering, so that the peak
// memory of each path can be measured from outside (bench/page-bomb/run).
//
// Usage: qb_bench_page_bomb make <kind> <file.pdf> <inflated MiB>
//          kind: spaces (one content stream of blanks), hex (the same as hex
//          text), split (the blanks in two streams), drawing (painting operators), text (shown strings),
//          image (a picture's pixels), form (painting in a form XObject)
//        qb_bench_page_bomb import <file.pdf> <out.pdf>
//        qb_bench_page_bomb render <file.pdf>

#include <QCoreApplication>
#include <QImage>
#include <QString>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>
#include <string>

#include "base/AppContext.h"
#include "platform/MediaTestSupport.h"
#include "platform/ProgramEntry.h"
#include "platform/pdf/PdfDocument.h"
#include "services/PageRasteriser.h"

namespace {

QPDFObjectHandle flateStream(QPDF& pdf, const std::string& pattern, size_t bytes) {
  QPDFObjectHandle s = QPDFObjectHandle::newStream(&pdf);
  s.replaceStreamData(mediatest::deflatedRepeat(pattern, bytes), QPDFObjectHandle::newName("/FlateDecode"),
                      QPDFObjectHandle::newNull());
  return s;
}

int make(const std::string& kind, const char* file, size_t mib) {
  const size_t bytes = mib << 20;
  QPDF pdf;
  pdf.emptyPDF();
  QPDFObjectHandle page =
      pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 200 200] /Resources << >> >>"));
  if (kind == "spaces") {
    page.replaceKey("/Contents", flateStream(pdf, " ", bytes));
  } else if (kind == "hex") {
    // Deflated, then written as hex: a writer that recompresses what is not
    // Flate alone would inflate it whole.
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (unsigned char c : mediatest::deflatedRepeat(" ", bytes)) hex += digits[c >> 4], hex += digits[c & 15];
    hex += '>';
    QPDFObjectHandle s = QPDFObjectHandle::newStream(&pdf);
    s.replaceStreamData(hex, QPDFObjectHandle::parse("[/ASCIIHexDecode /FlateDecode]"), QPDFObjectHandle::newNull());
    page.replaceKey("/Contents", s);
  } else if (kind == "split") {
    page.replaceKey("/Contents",
                    QPDFObjectHandle::newArray({flateStream(pdf, " ", bytes / 2), flateStream(pdf, " ", bytes / 2)}));
  } else if (kind == "drawing") {
    page.replaceKey("/Contents", flateStream(pdf, "0 0 m 1 1 l S\n", bytes));
  } else if (kind == "text") {
    page.getKey("/Resources")
        .replaceKey("/Font",
                    QPDFObjectHandle::parse("<< /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >>"));
    QPDFObjectHandle text = flateStream(pdf, "(" + std::string(1000, 'a') + ") Tj\n", bytes);
    page.replaceKey("/Contents", QPDFObjectHandle::newArray({QPDFObjectHandle::newStream(&pdf, "BT /F1 1 Tf\n"), text,
                                                             QPDFObjectHandle::newStream(&pdf, "ET\n")}));
  } else if (kind == "image") {
    // A square RGB image whose pixels inflate to `bytes`.
    const int side = int(std::sqrt(double(bytes) / 3));
    QPDFObjectHandle image = flateStream(pdf, std::string(1, '\0'), size_t(side) * side * 3);
    QPDFObjectHandle dict = image.getDict();
    dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
    dict.replaceKey("/Width", QPDFObjectHandle::newInteger(side));
    dict.replaceKey("/Height", QPDFObjectHandle::newInteger(side));
    dict.replaceKey("/ColorSpace", QPDFObjectHandle::newName("/DeviceRGB"));
    dict.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
    page.getKey("/Resources").replaceKey("/XObject", QPDFObjectHandle::parse("<< >>"));
    page.getKey("/Resources").getKey("/XObject").replaceKey("/Im0", image);
    page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, "q 200 0 0 200 0 0 cm /Im0 Do Q\n"));
  } else if (kind == "form") {
    QPDFObjectHandle form = flateStream(pdf, "0 0 m 1 1 l S\n", bytes);
    form.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    form.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    form.getDict().replaceKey("/BBox", QPDFObjectHandle::parse("[0 0 200 200]"));
    page.getKey("/Resources").replaceKey("/XObject", QPDFObjectHandle::parse("<< >>"));
    page.getKey("/Resources").getKey("/XObject").replaceKey("/Fm0", form);
    page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, "/Fm0 Do\n"));
  } else {
    std::fprintf(stderr, "unknown kind %s\n", kind.c_str());
    return 2;
  }
  pdf.addPage(page, false);
  // Every stream as it was made, filters and all.
  QPDFWriter writer(pdf, file);
  writer.setCompressStreams(false);
  writer.setDecodeLevel(qpdf_dl_none);
  writer.write();
  return 0;
}

int import(const QString& in, const QString& out) {
  pdf::PdfDocument doc;
  doc.setErrorHandler(
      [](const pdf::PdfError& e) { std::printf("%s error: %s\n", pdf::errorKindName(e.kind), qPrintable(e.message)); });
  doc.CreateNewPDF(out);
  doc.Append();
  if (doc.OpenImportFile(in, 0, QString()) < 0) return 1;
  const int handle = doc.ImportPage(1);
  if (handle >= 0) doc.PlaceTemplateEx(handle, 0, 0, 0, 0);
  std::printf("import %s\n", doc.CloseFile() && handle >= 0 ? "written" : "refused");
  return 0;
}

int render(const QString& in) {
  QString problem;
  const QImage picture = services::RenderPDFPageToPicture(in, 1, &problem);
  if (!problem.isEmpty()) std::printf("%s\n", qPrintable(problem));
  std::printf("render %s\n", picture.isNull() ? "refused" : "made a picture");
  return 0;
}

}  // namespace

int programMain(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  base::ScopedContext context;
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "make" && argc == 5) return make(argv[2], argv[3], std::stoul(argv[4]));
  if (mode == "import" && argc == 4) return import(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
  if (mode == "render" && argc == 3) return render(QString::fromLocal8Bit(argv[2]));
  std::fprintf(stderr, "usage: %s make <kind> <file.pdf> <MiB> | import <file.pdf> <out.pdf> | render <file.pdf>\n",
               argv[0]);
  return 2;
}
