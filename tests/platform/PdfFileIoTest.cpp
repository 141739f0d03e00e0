#include <gtest/gtest.h>

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <qpdf/FileInputSource.hh>
#include <qpdf/QPDF.hh>

#include "platform/PdfTestSupport.h"
#include "platform/pdf/PdfError.h"
#include "platform/pdf/PdfFileInput.h"
#include "platform/pdf/PdfFileWriter.h"

using namespace pdf;

namespace {

std::string writeToString(QPDF& pdf, const PdfWriteOptions& options) {
  std::string bytes;
  const bool ok = PdfFileWriter(pdf, options, [&](const char* data, size_t size) {
                    bytes.append(data, size);
                    return true;
                  }).write();
  EXPECT_TRUE(ok);
  return bytes;
}

QString saveBytes(const QTemporaryDir& dir, const QString& name, const std::string& bytes) {
  const QString file = dir.filePath(name);
  QFile f(file);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes.data(), qint64(bytes.size()));
  return file;
}

}  // namespace

// The window serves what the file holds, read by read, for every mix of
// seeks, reads across the window's edges, line-end searches and unreads: the
// parser's view of the file is the one qpdf's own file source gives.
TEST(PdfFileInput, ReadsWhatQpdfsFileSourceReads) {
  QTemporaryDir dir;
  std::string bytes;
  QRandomGenerator random(7);
  // Text with line ends of every kind, some of them in runs, and binary data.
  static const char* pieces[] = {"obj", "\r\n", "\n", "\r", "\r\n\r\n", "stream", "\n\n\r", "xyz"};
  while (bytes.size() < 5000) {
    if (random.bounded(4) == 0)
      for (int i = 0; i < 40; ++i) bytes += char(random.bounded(256));
    else
      bytes += pieces[random.bounded(8)];
  }
  bytes += "trailing line without an end";
  const std::string path = QFile::encodeName(saveBytes(dir, "data.bin", bytes)).toStdString();

  for (size_t window : {size_t(64), size_t(1000), BlockFileInput::kDefaultWindow}) {
    SCOPED_TRACE(window);
    BlockFileInput ours(path, window);
    FileInputSource theirs;
    theirs.setFilename(path.c_str());
    char a[3000], b[3000];
    for (int step = 0; step < 3000; ++step) {
      SCOPED_TRACE(step);
      switch (random.bounded(5)) {
        case 0: {
          const qpdf_offset_t to = random.bounded(int(bytes.size()) + 1);
          ours.seek(to, SEEK_SET);
          theirs.seek(to, SEEK_SET);
          break;
        }
        case 1: {
          const int back = random.bounded(30);
          ours.seek(-back, SEEK_END);
          theirs.seek(-back, SEEK_END);
          break;
        }
        case 2: {
          const size_t length = size_t(random.bounded(random.bounded(10) == 0 ? 3000 : 200));
          const size_t got = ours.read(a, length);
          ASSERT_EQ(got, theirs.read(b, length));
          ASSERT_EQ(std::string(a, got), std::string(b, got));
          ASSERT_EQ(ours.getLastOffset(), theirs.getLastOffset());
          break;
        }
        case 3:
          ASSERT_EQ(ours.findAndSkipNextEOL(), theirs.findAndSkipNextEOL());
          break;
        default:
          if (ours.tell() > 0 && ours.tell() <= qpdf_offset_t(bytes.size())) {
            ours.unreadCh('x');
            theirs.unreadCh(bytes[size_t(theirs.tell() - 1)]);
          }
      }
      ASSERT_EQ(ours.tell(), theirs.tell());
    }
  }
  EXPECT_THROW(BlockFileInput(path + ".missing"), std::runtime_error);
}

// The writer's objects read back as they were: names and strings with the
// characters that need escaping, numbers, nested containers, a reference
// to nothing and the document information, with and without object
// streams. Streams made without a filter are compressed, filtered ones keep
// their stored bytes, metadata stays readable and the /Crypt filter of an
// encrypted file gives way to the compression of the data it marked.
TEST(PdfFileWriter, WritesWhatItIsGivenInBothLayouts) {
  QTemporaryDir dir;
  const std::string binary("\x00\xff(\\)\r\n\t\xfe\xff", 11);
  const std::string text = "BT /F1 12 Tf (Hello) Tj ET\n";
  // Data stored with a filter: the writer is to pass it on untouched.
  const std::string flated = "stored bytes, not really compressed";
  struct Case {
    const char* name;
    PdfWriteOptions options;
    const char* header;
  } cases[] = {{"object streams", {7, true, "seed"}, "%PDF-1.7\n"}, {"xref table", {4, false, "seed"}, "%PDF-1.4\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QPDF pdf;
    pdf.emptyPDF();
    QPDFObjectHandle page =
        pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 200.5 -3] /Resources << >> >>"));
    QPDFObjectHandle plain = pdf.newStream(text);
    page.replaceKey("/Contents", plain);
    QPDFObjectHandle odd = QPDFObjectHandle::newDictionary();
    odd.replaceKey("/A B#(/)", QPDFObjectHandle::newName("/x y#z"));
    odd.replaceKey("/Bytes", QPDFObjectHandle::newString(binary));
    odd.replaceKey("/Nested", QPDFObjectHandle::parse("[1 [2.25 [-3 true false null]] << /K /V >>]"));
    odd.replaceKey("/Dangling", pdf.getObject(999, 0));
    odd.replaceKey("/Gone", QPDFObjectHandle::newNull());
    page.replaceKey("/Odd", pdf.makeIndirectObject(odd));
    QPDFObjectHandle stored = pdf.newStream();
    stored.replaceStreamData(flated, QPDFObjectHandle::newName("/FlateDecode"), QPDFObjectHandle::newNull());
    page.replaceKey("/Stored", stored);
    QPDFObjectHandle metadata = pdf.newStream("<x:xmpmeta/>");
    metadata.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/Metadata"));
    page.replaceKey("/Meta", metadata);
    QPDFObjectHandle crypt = pdf.newStream();
    crypt.replaceStreamData("identity", QPDFObjectHandle::parse("[/Crypt]"), QPDFObjectHandle::parse("[null]"));
    page.replaceKey("/Crypted", crypt);
    pdf.addPage(page, false);
    // Document information held directly in the trailer still becomes an object.
    pdf.getTrailer().replaceKey("/Info", QPDFObjectHandle::parse("<< /Title (Sheet \\(1\\)) >>"));

    const std::string bytes = writeToString(pdf, c.options);
    EXPECT_EQ(bytes.substr(0, 9), c.header);
    EXPECT_EQ(bytes.find("/ObjStm") != std::string::npos, c.options.objectStreams);
    EXPECT_NE(bytes.find("<x:xmpmeta/>"), std::string::npos);
    EXPECT_NE(bytes.find(flated), std::string::npos);
    const QString file = saveBytes(dir, QString::fromLatin1(c.name) + ".pdf", bytes);
    QString check;
    EXPECT_TRUE(qpdfCheckClean(file, &check)) << check.toStdString();

    QPDF back;
    back.processMemoryFile("back", bytes.data(), bytes.size());
    ASSERT_EQ(back.getAllPages().size(), 1u);
    QPDFObjectHandle p = back.getAllPages().front();
    EXPECT_EQ(p.getKey("/MediaBox").unparse(), "[ 0 0 200.5 -3 ]");
    QPDFObjectHandle o = p.getKey("/Odd");
    EXPECT_TRUE(o.getKey("/A B#(/)").isNameAndEquals("/x y#z"));
    EXPECT_EQ(o.getKey("/Bytes").getStringValue(), binary);
    EXPECT_EQ(o.getKey("/Nested").unparse(), "[ 1 [ 2.25 [ -3 true false null ] ] << /K /V >> ]");
    EXPECT_TRUE(o.getKey("/Dangling").isNull());
    EXPECT_FALSE(o.hasKey("/Gone"));
    QPDFObjectHandle contents = p.getKey("/Contents");
    EXPECT_TRUE(contents.getDict().getKey("/Filter").isNameAndEquals("/FlateDecode"));
    EXPECT_EQ(contents.getStreamData()->getSize(), text.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(contents.getStreamData()->getBuffer()), text.size()), text);
    const auto raw = p.getKey("/Stored").getRawStreamData();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(raw->getBuffer()), raw->getSize()), flated);
    EXPECT_FALSE(p.getKey("/Meta").getDict().hasKey("/Filter"));
    QPDFObjectHandle crypted = p.getKey("/Crypted");
    EXPECT_TRUE(crypted.getDict().getKey("/Filter").isNameAndEquals("/FlateDecode"));
    EXPECT_FALSE(crypted.getDict().hasKey("/DecodeParms"));
    const auto identity = crypted.getStreamData();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(identity->getBuffer()), identity->getSize()), "identity");
    EXPECT_EQ(back.getTrailer().getKey("/Info").getKey("/Title").getStringValue(), "Sheet (1)");
    EXPECT_TRUE(back.getTrailer().getKey("/Info").isIndirect());
    EXPECT_TRUE(back.getTrailer().getKey("/ID").isArray());
  }
}

// A sink that refuses data stops the writing at once and the writer says
// so, instead of going on to write the rest of the file into nothing.
TEST(PdfFileWriter, StopsOnARefusingSink) {
  QPDF pdf;
  pdf.emptyPDF();
  QPDFObjectHandle page = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 10 10] >>"));
  // Incompressible data, several of the writer's pieces long.
  std::string noise(1 << 20, '\0');
  QRandomGenerator random(3);
  for (char& ch : noise) ch = char(random.bounded(256));
  page.replaceKey("/Contents", pdf.newStream(noise));
  pdf.addPage(page, false);
  int calls = 0;
  EXPECT_FALSE(PdfFileWriter(pdf, {}, [&](const char*, size_t) {
                 ++calls;
                 return false;
               }).write());
  EXPECT_EQ(calls, 1);
}
