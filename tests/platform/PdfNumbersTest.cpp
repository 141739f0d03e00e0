#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <iomanip>
#include <limits>
#include <regex>

#include "platform/MediaTestSupport.h"
#include "platform/PdfTestSupport.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfFormat.h"

using namespace pdf;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
const double kHostile[] = {1e308, -1e308, kNaN, kInf, -kInf, 1e19, 1e57, 2147483648.0};

std::string written(double v) {
  std::string out;
  appendNumber(out, v);
  return out;
}

}  // namespace

// Fixed point with at most five decimals, never an exponent, up to the
// largest integer every reader takes; beyond it the number is refused, not
// written.
TEST(PdfNumbers, FixedPointWithinTheBoundOrRefused) {
  const std::pair<double, const char*> cases[] = {
      {0, "0"},
      {-0.0, "0"},
      {-0.000001, "0"},
      {1.5, "1.5"},
      {-12.25, "-12.25"},
      {0.123456, "0.12346"},
      {14400, "14400"},
      {16777215, "16777215"},
      {2147483647, "2147483647"},
      {-2147483647, "-2147483647"},
      {2147483646.5, "2147483646.5"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(written(value), text) << value;
  for (double v : kHostile) {
    SCOPED_TRACE(v);
    std::string out = "kept";
    try {
      appendNumber(out, v);
      ADD_FAILURE() << "written as " << out;
    } catch (const PdfException& e) {
      EXPECT_EQ(e.error().kind, ErrorKind::Value);
      EXPECT_FALSE(e.error().message.isEmpty());
    }
    EXPECT_EQ(out, "kept");
  }
}

// The quick formatting of page-sized numbers writes exactly what the exact
// one writes, ties and their neighbours included, at each precision used.
TEST(PdfNumbers, QuickFormattingMatchesTheExactOne) {
  const auto exact = [](double v, int decimals) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    std::string text(buf, r.ptr);
    while (text.find('.') != std::string::npos && (text.back() == '0' || text.back() == '.')) {
      const bool point = text.back() == '.';
      text.pop_back();
      if (point) break;
    }
    return text == "-0" ? std::string("0") : text;
  };
  std::vector<double> values = {0.5, 2.5, 1e-5, 5e-6, 0.000015, 0.0000250001, 123456.789015, 999999.9999995,
                                -0.0000049, -1.000005, 841.889999, 595.2755905511812};
  std::uint64_t seed = 12345;
  for (int i = 0; i < 20000; ++i) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    const double unit = double(seed >> 11) / double(1ULL << 53);
    // Page sizes and positions, fine fractions, and values beyond the quick range.
    const double scale = (i % 3 == 0) ? 1e3 : (i % 3 == 1) ? 1.0 : 5e7;
    values.push_back((unit - 0.5) * 2 * scale);
    // Exact ties of five and six decimals.
    values.push_back(double(std::int64_t(seed % 2000000) - 1000000) / 1e5 + 5e-6);
  }
  for (int decimals : {5, 6})
    for (double v : values) {
      std::string out;
      ASSERT_TRUE(appendFixed(out, v, decimals));
      ASSERT_EQ(out, exact(v, decimals)) << std::setprecision(17) << v << " at " << decimals;
    }
}

// Every drawing call given a number no reader takes fails with a value
// error and leaves the page as it was; what the document holds afterwards
// is written and passes qpdf's check.
TEST(PdfNumbers, HostileNumbersFailTheDrawingCall) {
  QTemporaryDir dir;
  const QString art = dir.filePath("art.pdf");
  {
    QPDF pdf;
    pdf.emptyPDF();
    mediatest::addPage(pdf, 100, 100, "10 10 20 20 re f\n");
    mediatest::writePdf(pdf, art);
  }
  const QString out = dir.filePath("out.pdf");
  PdfDocument doc;
  ErrorLog log(doc);
  ASSERT_TRUE(doc.CreateNewPDF(out));
  doc.Append();
  ASSERT_TRUE(doc.SetPageWidth(600));
  ASSERT_TRUE(doc.SetPageHeight(600));
  ASSERT_GE(doc.OpenImportFile(art, 0, QString()), 0);
  const int art1 = doc.ImportPage(1);
  ASSERT_GE(art1, 0);
  ASSERT_TRUE(doc.SetFont("DejaVu Sans", 0, 10, true, 39) >= 0) << log.text().toStdString();
  for (double h : kHostile) {
    SCOPED_TRACE(h);
    const std::pair<const char*, std::function<bool()>> calls[] = {
        {"MoveTo", [&] { return doc.MoveTo(h, 0); }},
        {"LineTo", [&] { return doc.MoveTo(0, 0) && doc.LineTo(0, h); }},
        {"Rectangle", [&] { return doc.Rectangle(0, 0, h, 10, kPathFill); }},
        {"PlaceTemplateEx", [&] { return doc.PlaceTemplateEx(art1, h, 0, 100, 100); }},
        {"RotateCoords", [&] { return doc.RotateCoords(90, h, 0); }},
        {"SetLineWidth", [&] { return doc.SetLineWidth(h); }},
        {"SetBBox", [&] { return doc.SetBBox(kTrimBox, 0, 0, h, 100); }},
        {"TextAnnot", [&] { return doc.TextAnnot(h, 0, 50, 50, "a", "b", 0, false) >= 0; }},
        {"WriteText", [&] { return doc.WriteText(h, 10, "x"); }},
    };
    for (const auto& [name, call] : calls) {
      SCOPED_TRACE(name);
      log.errors.clear();
      EXPECT_FALSE(call());
      ASSERT_EQ(log.errors.size(), 1u) << log.text().toStdString();
      EXPECT_EQ(log.errors[0].kind, ErrorKind::Value);
    }
    doc.ClosePath(kPathNoPaint);
  }
  // Numbers that are sound on their own but not once turned into the page's
  // space: top-down y measured from a media box top far up.
  log.errors.clear();
  ASSERT_TRUE(doc.SetBBox(kMediaBox, 0, 0, 600, 2e9));
  ASSERT_TRUE(doc.SetPageCoords(1));
  EXPECT_FALSE(doc.MoveTo(0, -2e9));
  EXPECT_TRUE(log.has(ErrorKind::Value)) << log.text().toStdString();
  ASSERT_TRUE(doc.SetPageCoords(0));
  ASSERT_TRUE(doc.SetBBox(kMediaBox, 0, 0, 600, 600));

  // A large number that is still a number is written as one.
  log.errors.clear();
  EXPECT_TRUE(doc.Rectangle(16777215, 0, 10, 10, kPathFill));
  EXPECT_TRUE(doc.Rectangle(10, 10, 50, 50, kPathFill));
  ASSERT_TRUE(doc.CloseFile()) << log.text().toStdString();
  EXPECT_TRUE(log.errors.empty()) << log.text().toStdString();
  QString check;
  EXPECT_TRUE(qpdfCheckClean(out, &check)) << check.toStdString();
  const std::string content = pageContent(out, 0);
  EXPECT_NE(content.find("16777215 0 10 10 re"), std::string::npos) << content;
  EXPECT_FALSE(std::regex_search(content, std::regex("[0-9.][eE][-+0-9]"))) << content;  // no exponent
}
