/*
 * Checks the PDF font code from lookup to finished document: finding a font file by family name,
 * loading it as a face, reducing text to what a code page allows, and writing text with an
 * embedded subset. The document tests encode text into a content stream, put the font object into
 * the page resources, call finish(), save the file, and read it back with pdftotext and a second
 * QPDF. Encoding has to come before finish(), because the subset holds the glyphs of the text
 * encoded so far. The tests share only the path of one installed DejaVu Sans file and write into
 * temporary folders of their own.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <qpdf/QPDF.hh>
#include <set>

#include "MediaTestSupport.h"
#include "platform/pdf/FontCodePage.h"
#include "platform/pdf/FontFace.h"
#include "platform/pdf/FontLocator.h"
#include "platform/pdf/FontResource.h"

using namespace pdf;
using namespace mediatest;

namespace {

// An absolute path, so the tests that copy or load this face need the DejaVu fonts installed at
// exactly this place.
const QString kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Turns encoded text into a PDF hex string, two digits for each byte: the bytes 00 2B become
// <002B>, and empty input becomes <>. Hex avoids the escaping that brackets and backslashes need
// in a literal string.
std::string hex(const std::string& codes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out = "<";
  // The loop variable is unsigned so that a byte such as 0xE4 gives the indexes 14 and 4; a signed
  // char would shift to a negative index.
  for (unsigned char c : codes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out + ">";
}

// Word boxes of pdftotext -bbox: word -> (xMin, xMax).
std::map<QString, std::pair<double, double>> wordBoxes(const QString& pdfPath, const QString& htmlPath) {
  runTool("pdftotext", {"-bbox", pdfPath, htmlPath});
  std::map<QString, std::pair<double, double>> words;
  QRegularExpression word(
      R"re(<word xMin="([0-9.]+)" yMin="[0-9.]+" xMax="([0-9.]+)" yMax="[0-9.]+">([^<]*)</word>)re");
  const QString html = QString::fromUtf8(readAll(htmlPath));
  for (auto it = word.globalMatch(html); it.hasNext();) {
    auto m = it.next();
    // A word that occurs more than once keeps only its last box, so callers should look up words
    // that are unique in the document.
    words[m.captured(3)] = {m.captured(1).toDouble(), m.captured(2).toDouble()};
  }
  return words;
}

}  // namespace

TEST(FontLocator, FindsFontsInSearchPathsAndSubstitutesMissingFamilies) {
  QTemporaryDir folder;
  // The copy still calls itself DejaVu Sans inside, so a hit for Verdana can only come from the
  // file name.
  ASSERT_TRUE(QFile::copy(kDejaVu, folder.filePath("Verdana.ttf")));
  FontLocator withPath;
  withPath.addSearchPath(folder.path());
  // A file named for the font in a search path is that font.
  auto found = withPath.locate("Verdana", false, false);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->path, folder.filePath("Verdana.ttf"));
  EXPECT_FALSE(found->substituted);

  // A font in a subfolder is found only when the folder is searched deeply.
  QTemporaryDir nested;
  QDir(nested.path()).mkdir("sub");
  ASSERT_TRUE(QFile::copy(kDejaVu, nested.filePath("sub/Quirefont.ttf")));
  FontLocator shallow, deep;
  shallow.addSearchPath(nested.path(), false);
  deep.addSearchPath(nested.path(), true);
  // Both lookups return a face, since a miss falls back to a substitute; the substituted flag is
  // what tells the shallow search from the deep one.
  EXPECT_TRUE(shallow.locate("Quirefont", false, false)->substituted);
  EXPECT_FALSE(deep.locate("Quirefont", false, false)->substituted);

  FontLocator system;
  auto dejavu = system.locate("DejaVu Sans", false, false);
  ASSERT_TRUE(dejavu);
  EXPECT_FALSE(dejavu->substituted);
  EXPECT_TRUE(QFile::exists(dejavu->path));

  auto bold = system.locate("DejaVu Sans", true, false);
  ASSERT_TRUE(bold);
  EXPECT_TRUE(bold->bold);
  // A different path shows that bold is a face file of its own and not the regular file with a
  // flag set.
  EXPECT_NE(bold->path, dejavu->path);

  // Not installed: a free TrueType face stands in and says so.
  for (const char* missing : {"Verdana", "Tahoma", "No Such Font At All", ""}) {
    // The list ends with an empty family name, which has to take the same fallback as an unknown
    // one.
    auto stand = system.locate(missing, false, false);
    ASSERT_TRUE(stand) << missing;
    EXPECT_TRUE(stand->substituted) << missing;
    EXPECT_FALSE(stand->family.isEmpty()) << missing;
    // The index goes along with the path because one font file can hold several faces.
    EXPECT_NO_THROW(FontFace::load(stand->path, stand->faceIndex)) << missing;
  }
}

TEST(FontFace, RefusesFilesThatAreNotTrueType) {
  QTemporaryDir folder;
  // Covers both ways to fail, unusable contents and a path with no file; callers get the same
  // FontError for each.
  writeAll(folder.filePath("broken.ttf"), QByteArray("not a font at all"));
  EXPECT_THROW(FontFace::load(folder.filePath("broken.ttf")), FontError);
  EXPECT_THROW(FontFace::load(folder.filePath("missing.ttf")), FontError);
}

TEST(FontCodePage, WindowsAnsiLetsOnlyItsOwnCharactersThrough) {
  struct Case {
    int codePage;
    QString text;
    // Expected text is held as whole code points: U+1F600 takes two QChars in the input but must
    // come out as one element.
    std::u32string expected;
  } cases[] = {
      {2, QString::fromUtf8("A\u00e4\u20ac\u2192"), U"A\u00e4\u20ac?"},
      {2, QString::fromUtf8("\u0160\u2122"), U"\u0160\u2122"},
      {39, QString::fromUtf8("A\u2192\U0001F600"), U"A\u2192\U0001F600"},
  };
  // With number 2 the arrow becomes a question mark while the euro sign, U+0160 and the trademark
  // sign pass; with 39 the arrow and the emoji pass unchanged.
  for (const Case& c : cases)
    EXPECT_EQ(fontCodePoints(c.text, fontCodePageFromNumber(c.codePage)), c.expected) << c.text.toStdString();
  // In Windows-1252 byte 0x80 is the euro sign and 0xE4 is a with diaeresis. The escape \xe4 ends
  // before x only because x is not a hex digit.
  EXPECT_EQ(decodeWindows1252(QByteArray("\x80\xe4x", 3)), QString::fromUtf8("\u20ac\u00e4x"));
}

// The whole path: glyphs written as ids, subset at the end, read back by an
// independent extractor whose word boxes must match our measured widths.
TEST(FontResource, EmbedsASearchableSubsetWhoseWidthsMatchTheMeasure) {
  QTemporaryDir folder;
  QPDF pdf;
  pdf.emptyPDF();
  auto face = FontFace::load(kDejaVu);
  FontResource font(pdf, face);
  // Must equal the 20 in the Tf operators below, or the measured width and the extracted box would
  // differ in scale.
  const double size = 20;
  const std::u32string first = U"Quirebind";
  const std::u32string second = U"\u00c4rger\u20ac";
  std::string content = "BT /F1 20 Tf 10 50 Td " + hex(font.encode(first)) + " Tj ET\n";
  QPDFObjectHandle resources = QPDFObjectHandle::parse("<< /Font << >> >>");
  // The handle enters the resources before any subset exists, so both finish() calls have to fill
  // in this same object for the page to see the result.
  resources.getKey("/Font").replaceKey("/F1", font.object());
  QPDFObjectHandle page = addPage(pdf, 300, 200, content, resources);
  font.finish();  // as a render in the middle of a document would

  // More text after a finish: the subset is rebuilt in place.
  content += "BT /F1 20 Tf 10 120 Td " + hex(font.encode(second)) + " Tj ET\n";
  // The null filter and null parameters mark the new content as plain, uncompressed bytes.
  page.getKey("/Contents").replaceStreamData(content, QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
  font.finish();
  const QString path = folder.filePath("text.pdf");
  writePdf(pdf, path);

  QString check;
  EXPECT_TRUE(qpdfCheckClean(path, &check)) << check.toStdString();
  const QString text = runTool("pdftotext", {path, "-"});
  EXPECT_TRUE(text.contains("Quirebind")) << text.toStdString();
  EXPECT_TRUE(text.contains(QString::fromUtf8("\u00c4rger\u20ac"))) << text.toStdString();

  auto boxes = wordBoxes(path, folder.filePath("words.html"));
  ASSERT_TRUE(boxes.count("Quirebind"));
  EXPECT_NEAR(boxes["Quirebind"].first, 10, 0.01);
  // The box width is in points, so it compares directly with the width measured at size 20.
  EXPECT_NEAR(boxes["Quirebind"].second - boxes["Quirebind"].first, face->textWidth(first, size), 0.01);

  // The embedded program is a subset, far smaller than the source face.
  QPDF back;
  back.processFile(QFile::encodeName(path).constData());
  QPDFObjectHandle type0 = QPDFPageDocumentHelper(back)
                               .getAllPages()[0]
                               .getObjectHandle()
                               .getKey("/Resources")
                               .getKey("/Font")
                               .getKey("/F1");
  EXPECT_EQ(type0.getKey("/Subtype").getName(), "/Type0");
  QPDFObjectHandle descriptor = type0.getKey("/DescendantFonts").getArrayItem(0).getKey("/FontDescriptor");
  const std::string fontName = descriptor.getKey("/FontName").getName();
  // A subset carries a tag of six capitals and a plus sign before the font name, as in
  // /ABCDEF+DejaVuSans.
  EXPECT_TRUE(QRegularExpression("^/[A-Z]{6}\\+DejaVuSans$").match(QString::fromStdString(fontName)).hasMatch())
      << fontName;
  const size_t embedded = descriptor.getKey("/FontFile2").getStreamData()->getSize();
  EXPECT_GT(embedded, 0u);
  // The two strings use eleven distinct characters between them, so a limit of one twentieth of
  // the source file leaves ample room for a real subset but not for the whole face.
  EXPECT_LT(embedded, static_cast<size_t>(QFile(kDejaVu).size() / 20)) << embedded;
}

TEST(FontFace, MeasuresWithUnscaledAdvances) {
  auto face = FontFace::load(kDejaVu);
  const double spaceWidth = face->textWidth(U" ", 10);
  EXPECT_GT(spaceWidth, 2);
  // Trailing spaces count in full, three advances here, and are not trimmed.
  EXPECT_NEAR(face->textWidth(U"a   ", 10), face->textWidth(U"a", 10) + 3 * spaceWidth, 1e-9);
  EXPECT_DOUBLE_EQ(face->textWidth(U"", 10), 0);
  // Widths grow linearly with size, 24 / 10 = 2.4. Advances rounded to whole pixels at each size
  // would miss the 1e-9 tolerance.
  EXPECT_NEAR(face->textWidth(U"abc", 24), 2.4 * face->textWidth(U"abc", 10), 1e-9);
}

// Documents made one after another in one process, each from a face loaded
// afresh: each carries the glyphs of its own text, also when an earlier
// document wrote the same text or other text in the same face.
TEST(FontResource, EachDocumentEmbedsTheGlyphsOfItsOwnText) {
  QTemporaryDir folder;
  // The third text repeats the first after a different one, and the fourth shares many of its
  // characters, so glyphs carried over from an earlier document would show up.
  const std::u32string texts[] = {U"Form 12 (Front)", U"Zygote vex", U"Form 12 (Front)", U"Form 21 (Back)"};
  int n = 0;
  for (const std::u32string& text : texts) {
    SCOPED_TRACE(n);
    QPDF pdf;
    pdf.emptyPDF();
    FontResource font(pdf, FontFace::load(kDejaVu));
    QPDFObjectHandle resources = QPDFObjectHandle::parse("<< /Font << >> >>");
    resources.getKey("/Font").replaceKey("/F1", font.object());
    addPage(pdf, 300, 100, "BT /F1 20 Tf 10 40 Td " + hex(font.encode(text)) + " Tj ET\n", resources);
    font.finish();
    const QString path = folder.filePath(QStringLiteral("text %1.pdf").arg(n++));
    writePdf(pdf, path);
    QString check;
    EXPECT_TRUE(qpdfCheckClean(path, &check)) << check.toStdString();
    const QString expected = QString::fromStdU32String(text);
    // pdftotext ends its output with a line break and a form feed, which trimmed() removes.
    EXPECT_EQ(runTool("pdftotext", {path, "-"}).trimmed(), expected);
    // The widths, and so the glyphs embedded, are those of this text.
    std::set<unsigned> drawn, widths;
    auto face = FontFace::load(kDejaVu);
    // A set, because a repeated character such as the r in Front draws the same glyph and has one
    // width.
    for (char32_t c : text) drawn.insert(face->glyphIndex(c));
    QPDF back;
    back.processFile(QFile::encodeName(path).constData());
    QPDFObjectHandle w = QPDFPageDocumentHelper(back)
                             .getAllPages()[0]
                             .getObjectHandle()
                             .getKey("/Resources")
                             .getKey("/Font")
                             .getKey("/F1")
                             .getKey("/DescendantFonts")
                             .getArrayItem(0)
                             .getKey("/W");
    // Reads the /W form that pairs a first glyph id with an array of widths: [ 5 [ 600 700 ] ]
    // yields the ids 5 and 6.
    for (int i = 0; i + 1 < w.getArrayNItems(); i += 2)
      for (int k = 0; k < w.getArrayItem(i + 1).getArrayNItems(); ++k)
        widths.insert(unsigned(w.getArrayItem(i).getIntValue() + k));
    // Equality works in both directions: a drawn glyph without a width fails, and so does a width
    // for a glyph this text never draws. The ids must be those of the source face, not renumbered.
    EXPECT_EQ(widths, drawn);
  }
}
