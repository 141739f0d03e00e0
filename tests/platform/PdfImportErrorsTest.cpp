#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <map>
#include <qpdf/QPDFObjectHandle.hh>

#include "MediaTestSupport.h"
#include "platform/PdfTestSupport.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPageTemplate.h"
#include "support/HostilePdfs.h"

using namespace pdf;

namespace {

QString makeTwoPagePdf(const QTemporaryDir& dir) {
  const QString file = dir.filePath("good.pdf");
  PdfDocument doc;
  EXPECT_TRUE(doc.CreateNewPDF(file));
  for (int i = 0; i < 2; ++i) {
    doc.Append();
    doc.SetPageWidth(300);
    doc.SetPageHeight(400);
    doc.SetFillColor(128);
    doc.Rectangle(10, 10, 100, 100, kPathFill);
  }
  EXPECT_TRUE(doc.CloseFile());
  return file;
}

void writeBytes(const QString& file, const QByteArray& bytes) {
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

}  // namespace

// Files a user may link that cannot be used: each gives a file error with a
// message, a negative result, no open import and no crash; later calls that
// need the import fail cleanly too.
TEST(PdfImportErrors, UnusableFilesGiveFileErrors) {
  QTemporaryDir dir;
  const QString good = makeTwoPagePdf(dir);
  QFile src(good);
  ASSERT_TRUE(src.open(QIODevice::ReadOnly));
  const QByteArray bytes = src.readAll();

  const QString encrypted = dir.filePath("encrypted.pdf");
  QProcess qpdf;
  qpdf.start("qpdf", {"--encrypt", "secret", "owner", "256", "--", good, encrypted});
  ASSERT_TRUE(qpdf.waitForFinished());
  ASSERT_EQ(qpdf.exitCode(), 0);
  const QString truncated = dir.filePath("truncated.pdf");
  writeBytes(truncated, bytes.left(120));
  const QString text = dir.filePath("notes.pdf");
  writeBytes(text, "These are not the pages you are looking for.\n");
  const QString empty = dir.filePath("empty.pdf");
  writeBytes(empty, QByteArray());

  struct Case {
    QString file;
    QString messagePart;
  };
  const Case cases[] = {{encrypted, "password"},
                        {truncated, "truncated.pdf"},
                        {text, "not a PDF"},
                        {empty, "not a PDF"},
                        {dir.filePath("missing.pdf"), "does not exist"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    PdfDocument doc;
    ErrorLog log(doc);
    ASSERT_TRUE(doc.CreateNewPDF());
    EXPECT_LT(doc.OpenImportFile(c.file, 0, QString()), 0);
    ASSERT_EQ(log.errors.size(), 1u) << log.text().toStdString();
    EXPECT_EQ(log.errors[0].kind, ErrorKind::File);
    EXPECT_TRUE(log.errors[0].message.contains(c.messagePart)) << log.text().toStdString();
    EXPECT_EQ(doc.GetInPageCount(), 0);
    EXPECT_FALSE(doc.GetInBBox(1, kMediaBox));
    EXPECT_LT(doc.ImportPage(1), 0);
    EXPECT_LT(doc.ImportPDFFile(1, 1, 1), 0);
  }
}

// A page too large, however its size is written, is refused as too large in
// the one sentence every route gives for it.
TEST(PdfImportErrors, APageTooLargeIsToldAsTooLarge) {
  QTemporaryDir dir;
  for (const QString& file : {testsupport::hugeBoxPdf(dir.filePath("1e30-box.pdf")),
                              testsupport::squarePagePdf(dir.filePath("huge-page.pdf"), 144000)}) {
    SCOPED_TRACE(file.toStdString());
    PdfDocument doc;
    ErrorLog log(doc);
    ASSERT_TRUE(doc.CreateNewPDF());
    ASSERT_GE(doc.OpenImportFile(file, 0, QString()), 0);
    const std::optional<PdfRect> box = doc.GetInBBox(1, kMediaBox);
    ASSERT_TRUE(box);
    EXPECT_LT(doc.ImportPage(1), 0);
    ASSERT_FALSE(log.errors.empty());
    EXPECT_EQ(log.errors.back().message, PageSizeSentence(1, QFileInfo(file).fileName(), box->width(), box->height()));
    EXPECT_TRUE(log.errors.back().message.endsWith("pt: a PDF page is at least 1 pt and at most 14400 pt on a side."))
        << log.text().toStdString();
  }
}

// The same encrypted file opens with its password, and a failed open does not
// leave the previous import file selected.
TEST(PdfImportErrors, PasswordOpensAndFailureClearsTheImport) {
  QTemporaryDir dir;
  const QString good = makeTwoPagePdf(dir);
  const QString encrypted = dir.filePath("encrypted.pdf");
  QProcess qpdf;
  qpdf.start("qpdf", {"--encrypt", "secret", "owner", "256", "--", good, encrypted});
  ASSERT_TRUE(qpdf.waitForFinished());
  const QString out = dir.filePath("out.pdf");
  PdfDocument doc;
  ErrorLog log(doc);
  ASSERT_TRUE(doc.CreateNewPDF(out));
  doc.Append();
  ASSERT_GE(doc.OpenImportFile(encrypted, 0, "secret"), 0);
  EXPECT_EQ(doc.GetInPageCount(), 2);
  const int page = doc.ImportPage(2);
  ASSERT_GE(page, 0);
  EXPECT_TRUE(doc.PlaceTemplateEx(page, 0, 0, 0, 0));
  EXPECT_TRUE(log.errors.empty()) << log.text().toStdString();
  // The same file without its password fails, and the page already taken
  // from it is still written.
  EXPECT_LT(doc.OpenImportFile(encrypted, 0, QString()), 0);
  // Opened again with the owner password: a source of its own, and the first
  // one stays readable for the page placed from it.
  ASSERT_GE(doc.OpenImportFile(encrypted, 1, "owner"), 0);
  EXPECT_TRUE(doc.PlaceTemplateEx(doc.ImportPage(1), 100, 0, 0, 0));
  EXPECT_EQ(log.errors.size(), 1u) << log.text().toStdString();
  EXPECT_LT(doc.OpenImportFile(dir.filePath("missing.pdf"), 0, QString()), 0);
  EXPECT_EQ(doc.GetInPageCount(), 0);
  EXPECT_EQ(doc.ImportPage(1), codes::kNoImportFile);
  ASSERT_TRUE(doc.CloseFile());
  EXPECT_TRUE(qpdfCheckClean(out));
}

// A file cut off in the middle is either repaired (with a warning that says
// so) or refused; either way every page that opens can be imported and the
// output is sound.
TEST(PdfImportErrors, DamagedFileIsRepairedWithWarningOrRefused) {
  QTemporaryDir dir;
  const QString good = makeTwoPagePdf(dir);
  QFile src(good);
  ASSERT_TRUE(src.open(QIODevice::ReadOnly));
  const QByteArray bytes = src.readAll();
  const QString damaged = dir.filePath("damaged.pdf");
  writeBytes(damaged, bytes.left(bytes.size() * 2 / 3));
  const QString out = dir.filePath("out.pdf");

  PdfDocument doc;
  ErrorLog log(doc);
  ASSERT_TRUE(doc.CreateNewPDF(out));
  const int opened = doc.OpenImportFile(damaged, 0, QString());
  ASSERT_EQ(log.errors.size(), 1u) << log.text().toStdString();
  if (opened >= 0) {
    EXPECT_EQ(log.errors[0].kind, ErrorKind::Warning);
    for (int p = 1; p <= doc.GetInPageCount(); ++p) {
      doc.Append();
      doc.ImportPageEx(p, 1, 1);
    }
  } else {
    EXPECT_EQ(log.errors[0].kind, ErrorKind::File);
    doc.Append();
  }
  ASSERT_TRUE(doc.CloseFile());
  EXPECT_TRUE(qpdfCheckClean(out));
}

// Hostile structures: a page tree that loops, a page whose box is nonsense
// and contents that inflate far beyond any real page. Each ends in a clear
// error or a sound page, never a hang or a crash.
TEST(PdfImportErrors, HostileStructures) {
  QTemporaryDir dir;
  const QString good = makeTwoPagePdf(dir);
  const QString looped = dir.filePath("looped.pdf");
  editPdf(good, looped, [](QPDF& q) {
    QPDFObjectHandle page = q.getAllPages().front();
    QPDFObjectHandle pages = q.getRoot().getKey("/Pages");
    page.replaceKey("/Parent", page);  // a page that is its own parent
    page.removeKey("/MediaBox");
    pages.getKey("/Kids").appendItem(pages);  // a tree that contains itself
  });
  const QString nonsense = dir.filePath("nonsense.pdf");
  editPdf(good, nonsense, [](QPDF& q) {
    QPDFObjectHandle page = q.getAllPages().front();
    page.replaceKey("/MediaBox", QPDFObjectHandle::parse("[0 0 (wide) /tall]"));
    page.replaceKey("/Rotate", QPDFObjectHandle::newInteger(-999999999));
  });
  // Two content streams of zeros that inflate to over 256 MB together.
  const QString bomb = dir.filePath("bomb.pdf");
  editPdf(good, bomb, [](QPDF& q) {
    QPDFObjectHandle page = q.getAllPages().front();
    std::string zeros(size_t(140) << 20, ' ');
    QPDFObjectHandle a = q.newStream(zeros);
    QPDFObjectHandle b = q.newStream(zeros);
    page.replaceKey("/Contents", QPDFObjectHandle::newArray({a, b}));
  });

  for (const QString& file : {looped, nonsense, bomb}) {
    SCOPED_TRACE(file.toStdString());
    const QString out = dir.filePath("out.pdf");
    PdfDocument doc;
    ErrorLog log(doc);
    ASSERT_TRUE(doc.CreateNewPDF(out));
    doc.Append();
    if (doc.OpenImportFile(file, 0, QString()) >= 0) {
      for (int p = 1; p <= doc.GetInPageCount(); ++p) {
        doc.GetInBBox(p, kMediaBox);
        const int t = doc.ImportPage(p);
        if (t >= 0) doc.PlaceTemplateEx(t, 0, 0, 0, 0);
      }
    }
    EXPECT_FALSE(log.errors.empty());
    if (qEnvironmentVariableIsSet("QB_TEST_LOG")) qInfo("%s", qPrintable(log.text()));
    for (const auto& e : log.errors) EXPECT_FALSE(e.message.isEmpty());
    ASSERT_TRUE(doc.CloseFile()) << log.text().toStdString();
    EXPECT_TRUE(qpdfCheckClean(out));
  }
}

// A page whose contents come in several streams: past the bound together,
// however each is filtered, it is refused with its message and the output
// stays sound; within it, the streams are joined in order, with a line break
// between two only where the first does not end in one.
TEST(PdfImportErrors, SplitContentsAreBoundedTogether) {
  QTemporaryDir dir;
  const QString good = makeTwoPagePdf(dir);
  const size_t half = size_t(160) << 20;
  struct Case {
    const char* name;
    std::vector<std::string> streams;  // deflated when longer than 100 bytes
    const char* joined;                // the imported form's contents; null: refused
  };
  const std::vector<Case> cases = {
      {"deflated halves", {std::string(half, ' '), std::string(half, ' ')}, nullptr},
      {"joined", {"0 0 m", "1 1 l S\n", "q", "Q"}, "0 0 m\n1 1 l S\nq\nQ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString in = dir.filePath("split.pdf");
    editPdf(good, in, [&](QPDF& q) {
      QPDFObjectHandle page = q.getAllPages().front();
      QPDFObjectHandle streams = QPDFObjectHandle::newArray();
      for (const std::string& data : c.streams) {
        QPDFObjectHandle s = QPDFObjectHandle::newStream(&q);
        if (data.size() > 100)
          s.replaceStreamData(mediatest::deflatedRepeat(data.substr(0, 1), data.size()),
                              QPDFObjectHandle::newName("/FlateDecode"), QPDFObjectHandle::newNull());
        else
          s.replaceStreamData(data, QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
        streams.appendItem(s);
      }
      page.replaceKey("/Contents", streams);
    });
    const QString out = dir.filePath("out.pdf");
    PdfDocument doc;
    ErrorLog log(doc);
    ASSERT_TRUE(doc.CreateNewPDF(out));
    doc.Append();
    ASSERT_GE(doc.OpenImportFile(in, 0, QString()), 0) << log.text().toStdString();
    const int t = doc.ImportPage(1);
    if (t >= 0) doc.PlaceTemplateEx(t, 0, 0, 0, 0);
    ASSERT_TRUE(doc.CloseFile()) << log.text().toStdString();
    EXPECT_TRUE(qpdfCheckClean(out));
    if (!c.joined) {
      EXPECT_LT(t, 0);
      ASSERT_EQ(log.errors.size(), 1u) << log.text().toStdString();
      EXPECT_EQ(log.errors[0].kind, ErrorKind::File);
      EXPECT_EQ(log.errors[0].message, "The contents of page 1 of \"split.pdf\" are too large to import.");
      continue;
    }
    ASSERT_GE(t, 0) << log.text().toStdString();
    QPDF written;
    written.processFile(out.toLocal8Bit().constData());
    QPDFObjectHandle page = written.getAllPages().front();
    QPDFObjectHandle xobjects = page.getKey("/Resources").getKey("/XObject");
    ASSERT_TRUE(xobjects.isDictionary());
    ASSERT_EQ(xobjects.getKeys().size(), 1u);
    const std::shared_ptr<Buffer> data = xobjects.getKey(*xobjects.getKeys().begin()).getStreamData();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize()), c.joined);
  }
}

// A page that is damaged in a file that opens is told with the file, the
// page and the object it was met in, by both copiers; the sound first page
// is taken and the output stays sound. A repair qpdf made on the way (the
// contents cut short, or not where the table says), and contents taken as
// far as they decode, are told as a warning of that page, naming the
// damaged stream, not the page object.
TEST(PdfImportErrors, DamagedPagesTellTheirFilePageAndObject) {
  QTemporaryDir dir;
  const std::map<QString, ErrorKind> kindOfPage2 = {{"truncated-page", ErrorKind::Warning},
                                                    {"broken-content", ErrorKind::Warning},
                                                    {"missing-object", ErrorKind::Warning}};
  for (bool streamed : {false, true}) {
    for (const testsupport::HostilePdf& h : testsupport::damagedPagePdfs(QDir(dir.path()))) {
      SCOPED_TRACE((h.kind + (streamed ? " streamed" : "")).toStdString());
      const QString out = dir.filePath("out.pdf");
      PdfDocument doc;
      ErrorLog log(doc);
      ASSERT_TRUE(doc.CreateNewPDF(out));
      if (streamed) ASSERT_TRUE(doc.WritePagesAsTheyEnd());
      ASSERT_GE(doc.OpenImportFile(h.file, 0, QString()), 0) << log.text().toStdString();
      ASSERT_EQ(doc.GetInPageCount(), 2);
      const size_t opened = log.errors.size();  // a repair of the file as it opens names no page
      for (int p = 1; p <= 2; ++p) {
        doc.Append();
        doc.ImportPageEx(p, 1, 1);
        doc.EndPage();
      }
      ASSERT_TRUE(doc.CloseFile()) << log.text().toStdString();
      EXPECT_TRUE(qpdfCheckClean(out));

      const PdfError* second = nullptr;
      for (size_t i = opened; i < log.errors.size(); ++i) {
        const PdfError& e = log.errors[i];
        EXPECT_EQ(e.file, h.file) << e.message.toStdString();
        EXPECT_TRUE(e.page == 1 || e.page == 2) << e.message.toStdString();
        if (e.page == 2 && !second) second = &e;
      }
      ASSERT_TRUE(second) << log.text().toStdString();
      // A loop of the tree stops the page's import, or, once qpdf has cut it
      // off walking the tree for the first page, leaves no second page.
      if (h.kind == "branch-loop") {
        EXPECT_NE(second->kind, ErrorKind::Warning) << second->message.toStdString();
        continue;  // not found in the tree: no object to name
      }
      EXPECT_EQ(second->kind, kindOfPage2.at(h.kind)) << second->message.toStdString();
      EXPECT_TRUE(second->object.known()) << second->message.toStdString();
      if (second->kind == ErrorKind::Warning) {
        // The damaged content stream, not the page that holds it.
        QPDF q;
        q.setAttemptRecovery(true);
        q.setSuppressWarnings(true);
        q.processFile(QFile::encodeName(h.file).constData());
        EXPECT_NE(second->object.number, q.getAllPages().back().getObjectID());
      }
    }
  }
}

// The object of a qpdf message is read from what qpdf says of it.
TEST(PdfImportErrors, ObjectNamedByQpdf) {
  const struct {
    const char* text;
    int number, generation;
  } cases[] = {{"object 12 0", 12, 0}, {"12 3 R", 12, 3}, {"object 7 0, offset 99", 7, 0},
               {"trailer", 0, 0},      {"", 0, 0},        {"object 5", 0, 0}};
  for (const auto& c : cases) {
    const PdfObjectRef ref = objectNamed(c.text);
    EXPECT_EQ(ref.number, c.number) << c.text;
    EXPECT_EQ(ref.generation, c.generation) << c.text;
  }
}
