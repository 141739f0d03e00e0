#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>
#include <map>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include "MediaTestSupport.h"
#include "platform/PdfTestSupport.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfImportSource.h"
#include "platform/pdf/RenderCost.h"
#include "platform/pdf/SourceStore.h"
#include "support/HostilePdfs.h"

using namespace pdf;
using Fault = ContentVerdict::Fault;

namespace {

// What the contents `data` of a page of their own are found to be.
ContentVerdict verdictOf(const std::string& data) {
  QPDF pdf;
  pdf.emptyPDF();
  QPDFObjectHandle page = mediatest::addPage(pdf, 200, 200, data);
  QPDFPageObjectHelper helper(page);
  RenderCost cost;
  cost.page(helper);
  return cost.verdict();
}

const std::map<QString, Fault> kFaultOf = {
    {"broken-flate", Fault::Undecodable},
    {"unparsable-content", Fault::Unparsable},
    {"number-contents", Fault::NotContents},
    {"bomb", Fault::TooCostly},
};

}  // namespace

// Contents as real producers write them read as drawing; what a reader's
// parser stops at, or reads past only by guessing, does not, with what was
// met and where.
TEST(PageContents, WhatDoesNotReadAsDrawingIsToldWithWhereItWasMet) {
  const char* sound[] = {
      "",
      "q 1 0 0 1 10 10 cm 0 g 0 0 50 50 re f Q",
      "BT /F1 12 Tf (a (nested) string with \\) and \\\\) Tj [(A) -20 (B)] TJ ET",
      "BT <48656c6c6f> Tj <48 65 6C 6c 6F> Tj <> Tj ET",
      "/Span << /ActualText (x) /MCID 3 /Lang (en) >> BDC EMC /Artifact << /Type /Pagination >> BDC EMC",
      "% a comment with ) ] > and ( in it\n0 g",
      "BI /W 2 /H 1 /CS /G /BPC 8 /F [/AHx] ID \x29\x5d EI Q",
      "/Name#20with#29 gs [1 2] 0 d [] 0 d",
      "0 g\r\n10 10 m\t20 20 l\fS",
  };
  for (const char* data : sound) {
    SCOPED_TRACE(data);
    const ContentVerdict v = verdictOf(data);
    EXPECT_TRUE(v.sound()) << v.detail.toStdString();
  }
  const std::pair<const char*, const char*> broken[] = {
      {"0 g 10 10 m ) 20 20 l S", "an unexpected \")\" at byte 12"},
      {"0 g ] 10 10 m", "an unexpected \"]\" at byte 4"},
      {"0 g 10 > 10 m", "an unexpected \">\" at byte 7"},
      {"<< /A 1 >> >> BDC", "an unexpected \">>\" at byte 11"},
      {"BT (never closed Tj ET", "a string opened at byte 3 and never closed"},
      {"BT <4142", "a hex string opened at byte 3 and never closed"},
      {"BT <41zz> Tj ET", "a hex string holding what is no hex digit at byte 6"},
      {"[1 2 re] 0 d", "an operator inside an array or a dictionary at byte 7"},
      {"[1 2", "an array never closed"},
      {"/P << /MCID 0 BDC", "an operator inside an array or a dictionary at byte 16"},
  };
  for (const auto& [data, said] : broken) {
    SCOPED_TRACE(data);
    const ContentVerdict v = verdictOf(data);
    EXPECT_EQ(v.fault, Fault::Unparsable);
    EXPECT_EQ(v.detail, QString::fromLatin1(said));
  }
}

// Each kind of page that will not print whole is found by the store's one
// reading of it, told in a sentence naming the page and its file, and read
// through once however often it is asked; the file's sound page is sound.
TEST(PageContents, TheStoreReadsEachPageOnceAndNamesWhatItFound) {
  QTemporaryDir dir;
  SourceStore store;
  for (const testsupport::UnprintablePage& h : testsupport::unprintablePagePdfs(QDir(dir.path()))) {
    SCOPED_TRACE(h.kind.toStdString());
    const long long before = store.contentsRead();
    const std::optional<ContentVerdict> bad = store.pageContent(h.file, h.page);
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->fault, kFaultOf.at(h.kind)) << bad->detail.toStdString();
    const std::optional<ContentVerdict> good = store.pageContent(h.file, 3 - h.page);
    ASSERT_TRUE(good);
    EXPECT_TRUE(good->sound()) << good->detail.toStdString();
    EXPECT_EQ(store.pageContent(h.file, h.page)->fault, bad->fault);
    EXPECT_EQ(store.contentsRead(), before + 2);
    const QString said = ContentProblemText(*bad, h.page, QFileInfo(h.file).fileName());
    EXPECT_TRUE(said.contains(QStringLiteral("age %1 of \"%2.pdf\"").arg(h.page).arg(h.kind))) << said.toStdString();
  }
  // A page past the file has nothing to judge.
  EXPECT_FALSE(store.pageContent(testsupport::soundPdf(dir.filePath("sound.pdf")), 3));
  // A file changed since is read anew: what was said of it before is not
  // said of it now.
  const QString changed = testsupport::numberContentsPdf(dir.filePath("changed.pdf"));
  EXPECT_EQ(store.pageContent(changed, 2)->fault, Fault::NotContents);
  testsupport::soundPdf(changed);
  EXPECT_TRUE(store.pageContent(changed, 2)->sound());
}

// Every way a page is taken into a document (as a template, by either
// copier, built on the file, or as a page of its own) takes a page that
// will not print whole and tells it once as a warning with its file and
// page. Of contents that do not decode the output holds what decodes, so
// that it carries no data a reader cannot decode.
TEST(PageContents, EachWayOfTakingAPageTellsItAndTheTemplateDecodes) {
  QTemporaryDir dir;
  enum class Way { Template, Streamed, BuiltOn, AsPage };
  for (const testsupport::UnprintablePage& h : testsupport::unprintablePagePdfs(QDir(dir.path()))) {
    for (Way way : {Way::Template, Way::Streamed, Way::BuiltOn, Way::AsPage}) {
      SCOPED_TRACE(h.kind.toStdString() + " way " + std::to_string(int(way)));
      const QString out = dir.filePath("out.pdf");
      PdfDocument doc;
      ErrorLog log(doc);
      ASSERT_TRUE(doc.CreateNewPDF(out));
      if (way == Way::Streamed) ASSERT_TRUE(doc.WritePagesAsTheyEnd());
      if (way == Way::BuiltOn) ASSERT_TRUE(doc.BuildOnImportFile(h.file));
      ASSERT_GE(doc.OpenImportFile(h.file, 0, QString()), 0) << log.text().toStdString();
      for (int round = 0; round < 2; ++round) {
        for (int p = 1; p <= 2; ++p) {
          if (way == Way::AsPage) {
            EXPECT_GT(doc.ImportPageAsPage(p), 0) << log.text().toStdString();
          } else {
            doc.Append();
            EXPECT_GE(doc.ImportPageEx(p, 1, 1), 0) << log.text().toStdString();
            doc.EndPage();
          }
        }
      }
      ASSERT_TRUE(doc.CloseFile()) << log.text().toStdString();
      ASSERT_EQ(log.errors.size(), 1u) << log.text().toStdString();
      const PdfError& told = log.errors[0];
      EXPECT_EQ(told.kind, ErrorKind::Warning);
      EXPECT_EQ(told.file, h.file);
      EXPECT_EQ(told.page, h.page);
      EXPECT_TRUE(told.message.contains(QStringLiteral("age %1 of \"%2.pdf\"").arg(h.page).arg(h.kind)))
          << told.message.toStdString();
      EXPECT_EQ(undecodableStreams(out), QStringList());
      // A page taken whole keeps contents that do not read as drawing as
      // they are, which qpdf's check reads as a warning.
      if (way != Way::AsPage || h.kind != "unparsable-content") EXPECT_TRUE(qpdfCheckClean(out));
      if (h.kind == "broken-flate") {
        // What decodes of the stream is the page drawn: its square first.
        QPDF written;
        written.processFile(QFile::encodeName(out).constData());
        std::string drawn;
        for (QPDFObjectHandle object : written.getAllObjects())
          if (object.isStream() && !object.getDict().getKey("/Subtype").isNameAndEquals("/Image")) {
            const std::shared_ptr<Buffer> data = object.getStreamData();
            const std::string text(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
            if (text.find("0.5 g 20 20 100 100 re f") == 0) drawn = text;
          }
        const std::string& drawing = testsupport::hostile::brokenFlateDrawing();
        EXPECT_TRUE(drawn == drawing.substr(0, drawing.size() / 3)) << drawn.size() << " bytes drawn";
      }
    }
  }
}

// A document takes what the program's store knows of a page's contents and
// does not read them through again: told by the store that a sound page
// does not decode, it says so.
TEST(PageContents, ADocumentTakesWhatTheStoreKnows) {
  QTemporaryDir dir;
  const QString file = testsupport::soundPdf(dir.filePath("sound.pdf"));
  SourceStore& store = SourceStore::shared();
  store.forget(file);
  store.keepContent(FileStamp::of(file), 2, ContentVerdict{Fault::Undecodable, QString(), PdfObjectRef{}});
  PdfDocument doc;
  ErrorLog log(doc);
  ASSERT_TRUE(doc.CreateNewPDF(dir.filePath("out.pdf")));
  ASSERT_GE(doc.OpenImportFile(file, 0, QString()), 0);
  for (int p = 1; p <= 2; ++p) {
    doc.Append();
    EXPECT_GE(doc.ImportPageEx(p, 1, 1), 0);
    doc.EndPage();
  }
  EXPECT_TRUE(doc.CloseFile());
  ASSERT_EQ(log.errors.size(), 1u) << log.text().toStdString();
  EXPECT_EQ(log.errors[0].message.toStdString(),
            "The contents of page 2 of \"sound.pdf\" cannot be decoded: the page prints in part or not at all.");
  // What the document read of page 1 the store keeps for the next route.
  EXPECT_TRUE(store.knownContent(FileStamp::of(file), 1).value_or(ContentVerdict{Fault::TooCostly, {}, {}}).sound());
  store.forget(file);
}

// The PDFs of the installed documentation, made by the usual producers, are
// taken into a document, as pages of their own and as templates, with no
// word of their contents: what the contents are judged by tells nothing
// real files hold. Every 16th file of the corpus, where one is installed.
TEST(PageContents, TheInstalledDocumentationIsTakenWithoutAWord) {
  QStringList files;
  QDirIterator found(QStringLiteral("/usr/share/doc"), {QStringLiteral("*.pdf")}, QDir::Files,
                     QDirIterator::Subdirectories);
  while (found.hasNext()) files << found.next();
  if (files.isEmpty()) GTEST_SKIP() << "no PDF under /usr/share/doc";
  files.sort();
  QTemporaryDir dir;
  int pages = 0;
  for (int i = 0; i < files.size(); i += 16) {
    const QString& file = files[i];
    SCOPED_TRACE(file.toStdString());
    for (bool asPages : {false, true}) {
      PdfDocument doc;
      ErrorLog log(doc);
      ASSERT_TRUE(doc.CreateNewPDF(dir.filePath("out.pdf")));
      ASSERT_GE(doc.OpenImportFile(file, 0, QString()), 0) << log.text().toStdString();
      for (int p = 1; p <= doc.GetInPageCount(); ++p) {
        if (asPages) {
          EXPECT_GT(doc.ImportPageAsPage(p), 0);
          continue;
        }
        ++pages;
        doc.Append();
        EXPECT_GE(doc.ImportPageEx(p, 1, 1), 0);
        doc.EndPage();
      }
      EXPECT_TRUE(doc.CloseFile());
      // A file qpdf mends as it reads (a key given twice) is told so, as it
      // always was; nothing else is said.
      for (const PdfError& e : log.errors)
        EXPECT_TRUE(e.kind == ErrorKind::Warning && e.message.contains("repaired")) << e.message.toStdString();
    }
  }
  EXPECT_GT(pages, 0);
}

namespace {

// A book whose pages hold, Flate-compressed by the writer, what a long
// page holds and the faults the lexer must place past the first piece the
// decoder hands it; a page of contents in two streams; one whose stream is
// hex-encoded, which the workers leave to qpdf.
QString longPagesPdf(const QString& path, std::vector<std::string>& contents) {
  std::string filler;
  for (int i = 0; filler.size() < 150000; ++i) filler += "BT /F1 9 Tf (line " + std::to_string(i) + ") Tj ET\n";
  // Hex digits of no pattern, which deflate to more than a worker is handed.
  std::string noise = "BT <";
  unsigned state = 12345;
  while (noise.size() < 3000000) {
    state = state * 1103515245u + 12345u;
    noise += "0123456789abcdef"[(state >> 16) & 15];
  }
  noise += "> Tj ET ) 0 g";
  contents = {filler, filler + "0 g ) 10 10 m", filler + "[1 2 re] 0 d", filler + "BT (never closed Tj ET",
              filler.substr(0, 70001) + " ] 0 g", noise};
  QPDF pdf;
  pdf.emptyPDF();
  for (const std::string& data : contents) mediatest::addPage(pdf, 200, 200, data);
  QPDFObjectHandle split = mediatest::addPage(pdf, 200, 200, "");
  split.replaceKey("/Contents", QPDFObjectHandle::newArray({QPDFObjectHandle::newStream(&pdf, filler + "(open"),
                                                            QPDFObjectHandle::newStream(&pdf, "ed) Tj ) 0 g")}));
  contents.push_back(filler + "(opened) Tj ) 0 g");
  QPDFObjectHandle hex = mediatest::addPage(pdf, 200, 200, "");
  QPDFObjectHandle stream = QPDFObjectHandle::newStream(&pdf);
  stream.replaceStreamData("30206720292031302031302060>", QPDFObjectHandle::newName("/ASCIIHexDecode"),
                           QPDFObjectHandle::newNull());
  hex.replaceKey("/Contents", stream);
  contents.push_back("0 g ) 10 10 `");
  // The writer compresses what has no filter and leaves the hex as it is.
  const QByteArray name = QFile::encodeName(path);
  QPDFWriter writer(pdf, name.constData());
  writer.setDecodeLevel(qpdf_dl_none);
  writer.write();
  return path;
}

void expectSame(const ContentVerdict& found, const ContentVerdict& alone) {
  EXPECT_EQ(found.fault, alone.fault);
  EXPECT_EQ(found.detail, alone.detail);
  EXPECT_EQ(found.stream.number, alone.stream.number);
}

}  // namespace

// A run reads the pages after the one it asks for ahead, on worker threads:
// each page is found as it is read alone, wherever its fault stands in its
// decoded contents, however its streams are split or encoded or however
// large, and what qpdf mended on the way is told with the page it belongs to.
TEST(PageContents, PagesReadAheadAreFoundAsEachReadAlone) {
  QTemporaryDir dir;
  std::vector<QString> files;
  for (const testsupport::UnprintablePage& h : testsupport::unprintablePagePdfs(QDir(dir.path()))) files.push_back(h.file);
  std::vector<std::string> contents;
  files.push_back(longPagesPdf(dir.filePath("long.pdf"), contents));
  for (const QString& file : files) {
    SCOPED_TRACE(file.toStdString());
    PdfImportSource source(1, file, QString(), false);
    QPDF alone;
    alone.processFile(QFile::encodeName(file).constData());
    std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(alone).getAllPages();
    ASSERT_EQ(int(pages.size()), source.pageCount());
    for (int p = 1; p <= source.pageCount(); ++p) {
      SCOPED_TRACE(p);
      const ContentVerdict found = source.readContents(p);
      RenderCost cost;
      cost.page(pages[size_t(p - 1)]);
      expectSame(found, cost.verdict());
    }
  }
  // The faults are where the uncompressed contents have them.
  PdfImportSource source(1, files.back(), QString(), false);
  ASSERT_EQ(source.pageCount(), int(contents.size()));
  for (int p = 1; p <= source.pageCount(); ++p) {
    SCOPED_TRACE(p);
    const ContentVerdict found = source.readContents(p);
    const ContentVerdict uncompressed = verdictOf(contents[size_t(p - 1)]);
    EXPECT_EQ(found.fault, uncompressed.fault);
    EXPECT_EQ(found.detail, uncompressed.detail);
    EXPECT_EQ(found.sound(), p == 1) << found.detail.toStdString();
  }
}
