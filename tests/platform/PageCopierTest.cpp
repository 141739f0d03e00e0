// The page copier on its own, over a file that counts what it is asked: how
// often it is parsed, and which objects are let go from its parse.

#include <gtest/gtest.h>

#include <memory>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>
#include <set>
#include <string>

#include "platform/pdf/PageCopier.h"
#include "platform/pdf/PdfError.h"

namespace {

using pdf::PageCopier;

// A PDF file held as bytes, parsed from them as the copier asks.
class CountingFile final : public PageCopier::Source {
 public:
  explicit CountingFile(std::string bytes) : bytes_(std::move(bytes)) { parse(); }
  QString fileName() const override { return QStringLiteral("book.pdf"); }
  int pageCount() const override { return int(pages_.size()); }
  QPDFObjectHandle page(int page) const override { return pages_.at(size_t(page - 1)); }
  std::map<QPDFObjGen, QPDFXRefEntry> objectTable() override {
    std::map<QPDFObjGen, QPDFXRefEntry> table = parses_.back()->getXRefTable();
    if (inOneStream) {
      int index = 0;
      for (auto& [object, entry] : table) entry = QPDFXRefEntry(2, kOneStream, index++);
    }
    return table;
  }
  void letGo(QPDFObjGen object) override {
    letGoObjects.insert(object);
    ++objectsLetGo;
    parses_.back()->replaceObject(object, QPDFObjectHandle::newNull());
  }
  void readAnew() override {
    ++readings;
    if (changedOnDisk)
      throw pdf::PdfException(pdf::ErrorKind::File,
                              QStringLiteral("The PDF file \"book.pdf\" changed while it was read."),
                              pdf::codes::kFileFailure);
    parse();
  }
  QPDF& pdf() { return *parses_.back(); }

  int readings = 0;  // parses asked for after the first
  int parsesMade() const { return int(parses_.size()) - 1; }
  int objectsLetGo = 0;
  std::set<QPDFObjGen> letGoObjects;
  bool changedOnDisk = false;
  // The file tells that every object lies in one object stream, which the
  // first page let go reads whole.
  bool inOneStream = false;
  static constexpr int kOneStream = 1 << 20;

 private:
  void parse() {
    auto pdf = std::make_shared<QPDF>();
    pdf->setSuppressWarnings(true);
    pdf->processMemoryFile("book.pdf", bytes_.data(), bytes_.size());
    pages_ = pdf->getAllPages();
    // Earlier parses stay, as the release thread holds them for a while:
    // nothing read from them may still be in use.
    parses_.push_back(std::move(pdf));
  }
  std::string bytes_;
  std::vector<std::shared_ptr<QPDF>> parses_;
  std::vector<QPDFObjectHandle> pages_;
};

// `q` as the bytes of a file, its objects in object streams when asked.
std::string bytesOf(QPDF& q, bool objectStreams) {
  QPDFWriter w(q);
  w.setOutputMemory();
  if (objectStreams) w.setObjectStreamMode(qpdf_o_generate);
  w.write();
  std::shared_ptr<Buffer> buffer(w.getBuffer());
  return std::string(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
}

QPDFObjectHandle addPage(QPDF& q, const std::string& resources) {
  QPDFObjectHandle page = q.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 200 300] >>"));
  page.replaceKey("/Resources", QPDFObjectHandle::parse(resources));
  page.replaceKey("/Contents", q.newStream("0 0 10 10 re f"));
  q.addPage(page, false);
  return page;
}

QPDFObjectHandle formStream(QPDF& q, const std::string& drawing) {
  QPDFObjectHandle form = q.newStream(drawing);
  form.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
  form.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
  form.getDict().replaceKey("/BBox", QPDFObjectHandle::parse("[0 0 20 20]"));
  return form;
}

std::string decoded(QPDFObjectHandle stream) {
  std::shared_ptr<Buffer> data = stream.getStreamData(qpdf_dl_generalized);
  return std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
}

// The output's objects that hold anything.
int objectsHeld(QPDF& out) {
  int held = 0;
  for (QPDFObjectHandle object : out.getAllObjects())
    if (!object.isNull()) ++held;
  return held;
}

// A file whose page 1 draws with a font (its /ToUnicode a stream of its
// own) and a form too deeply nested to copy, page 2 with the form alone,
// page 3 with the font alone. Copying page 1's resources meets the font
// first: the font is filled in, its /ToUnicode not yet, when the form fails.
struct DamagedFormFile {
  std::unique_ptr<CountingFile> file;
  DamagedFormFile() {
    QPDF q;
    q.emptyPDF();
    QPDFObjectHandle font =
        q.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"));
    font.replaceKey("/ToUnicode", q.newStream("/CIDInit /ProcSet findresource begin end"));
    QPDFObjectHandle form = formStream(q, "0 0 20 20 re f");
    std::string nested = "<< >>";
    for (int depth = 0; depth < 120; ++depth) nested = "<< /Deeper " + nested + " >>";
    form.getDict().replaceKey("/Resources", QPDFObjectHandle::parse(nested));
    addPage(q, "<< /Font << >> /XObject << >> >>");
    addPage(q, "<< /XObject << >> >>");
    addPage(q, "<< /Font << >> >>");
    std::vector<QPDFObjectHandle> pages = q.getAllPages();
    pages[0].getKey("/Resources").getKey("/Font").replaceKey("/F1", font);
    pages[0].getKey("/Resources").getKey("/XObject").replaceKey("/X1", form);
    pages[1].getKey("/Resources").getKey("/XObject").replaceKey("/X1", form);
    pages[2].getKey("/Resources").getKey("/Font").replaceKey("/F1", font);
    file = std::make_unique<CountingFile>(bytesOf(q, false));
    parsed = file.get();
  }
  QPDFObjectHandle resources(int page) { return parsed->page(page).getKey("/Resources"); }
  CountingFile* parsed = nullptr;
};

// The font as copied is whole: its name and its /ToUnicode data.
void expectWholeFont(QPDFObjectHandle resources) {
  QPDFObjectHandle font = resources.getKey("/Font").getKey("/F1");
  EXPECT_TRUE(font.getKey("/BaseFont").isNameAndEquals("/Helvetica")) << font.unparse();
  QPDFObjectHandle toUnicode = font.getKey("/ToUnicode");
  ASSERT_TRUE(toUnicode.isStream()) << font.unparse();
  EXPECT_EQ(decoded(toUnicode), "/CIDInit /ProcSet findresource begin end");
}

}  // namespace

// A copy that fails part way keeps none of what it made: the font it had
// filled in and the /ToUnicode it had not are copied whole by the next page
// that takes them, the form it failed on fails again rather than standing
// in half made, and the output holds nothing more than before.
TEST(PageCopier, ACopyThatFailsPartWayKeepsNothingItMade) {
  DamagedFormFile source;
  QPDF out;
  out.emptyPDF();
  PageCopier copier(out, std::move(source.file));
  const int before = objectsHeld(out);
  EXPECT_THROW(copier.copy(source.resources(1)), pdf::PdfException);
  EXPECT_EQ(objectsHeld(out), before);
  EXPECT_TRUE(copier.unwritten().empty());
  EXPECT_THROW(copier.copy(source.resources(2)), pdf::PdfException) << "the form's half-made copy was taken";
  ASSERT_NO_FATAL_FAILURE(expectWholeFont(copier.copy(source.resources(3))));
  // The font and its /ToUnicode, each once.
  EXPECT_EQ(objectsHeld(out), before + 2);
  EXPECT_EQ(copier.unwritten().size(), 2u);
}

// A page whose copy fails part way is taken back whole: what its earlier
// copies made, and what the page made beside them, is emptied, and none of
// it is let go from the parse when the page is let go, so that a later page
// taking the same font copies it whole from the parse.
TEST(PageCopier, APageWhoseCopyFailsIsTakenBackWhole) {
  DamagedFormFile source;
  CountingFile& file = *source.file;
  QPDF out;
  out.emptyPDF();
  PageCopier copier(out, std::move(source.file));
  const int before = objectsHeld(out);
  copier.beginPage();
  ASSERT_NO_FATAL_FAILURE(expectWholeFont(copier.copy(source.resources(3))));
  QPDFObjectHandle made = out.newStream("made for the page");
  copier.unwritten().push_back(made);
  EXPECT_THROW(copier.copy(source.resources(1)), pdf::PdfException);
  copier.takeBackPage();
  EXPECT_EQ(objectsHeld(out), before);
  EXPECT_TRUE(copier.unwritten().empty());
  EXPECT_TRUE(made.isNull());
  copier.releaseThrough(1, false);
  EXPECT_EQ(file.objectsLetGo, 0) << "what the page taken back copied was let go from the parse";
  copier.beginPage();
  ASSERT_NO_FATAL_FAILURE(expectWholeFont(copier.copy(source.resources(3))));
  EXPECT_EQ(objectsHeld(out), before + 2);
}

// What a page copied is let go from the parse once the page is; a page to
// come whose resources were among it is read from one new parse when it is
// asked for, and asking again parses nothing more. A parse others share is
// left whole and never read anew. A file changed on disk is tried once: the
// page asked for again is refused without another try.
TEST(PageCopier, AnObjectDroppedFromTheParseIsReadFromOneNewParse) {
  // Page 1 draws a form whose resources are page 2's; page 3 has its own.
  const auto book = [] {
    QPDF q;
    q.emptyPDF();
    QPDFObjectHandle shared = q.makeIndirectObject(
        QPDFObjectHandle::parse("<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Courier >> >> >>"));
    QPDFObjectHandle form = formStream(q, "BT /F1 8 Tf (x) Tj ET");
    form.getDict().replaceKey("/Resources", shared);
    addPage(q, "<< /XObject << >> >>").getKey("/Resources").getKey("/XObject").replaceKey("/X1", form);
    addPage(q, "<< >>").replaceKey("/Resources", shared);
    addPage(q, "<< /ProcSet [/PDF] >>");
    return std::make_unique<CountingFile>(bytesOf(q, false));
  };
  const struct {
    const char* what;
    bool parseShared;
    bool changedOnDisk;
  } cases[] = {
      {"own parse", false, false},
      {"parse shared", true, false},
      {"changed on disk", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<CountingFile> owned = book();
    CountingFile& file = *owned;
    file.changedOnDisk = c.changedOnDisk;
    QPDF out;
    out.emptyPDF();
    PageCopier copier(out, std::move(owned));
    const QPDFObjGen shared = file.page(2).getKey("/Resources").getObjGen();
    copier.copy(file.page(1).getKey("/Resources"));
    copier.readAgainIfDropped(2);
    EXPECT_EQ(file.readings, 0) << "nothing was dropped yet";
    copier.releaseThrough(1, c.parseShared);
    EXPECT_EQ(file.letGoObjects.count(shared), c.parseShared ? 0u : 1u);
    if (c.parseShared) EXPECT_EQ(file.objectsLetGo, 0);
    EXPECT_EQ(file.page(2).getKey("/Resources").isNull(), !c.parseShared);
    copier.readAgainIfDropped(3);
    EXPECT_EQ(file.readings, 0) << "page 3 reaches nothing dropped";
    if (c.changedOnDisk) {
      EXPECT_THROW(copier.readAgainIfDropped(2), pdf::PdfException);
      try {
        copier.readAgainIfDropped(2);
        ADD_FAILURE() << "a page whose resources went, read from a file that changed";
      } catch (const pdf::PdfException& e) {
        EXPECT_TRUE(e.error().message.contains("changed while it was read")) << e.error().message.toStdString();
      }
      EXPECT_EQ(file.readings, 1) << "a changed file is tried once";
      continue;
    }
    copier.readAgainIfDropped(2);
    EXPECT_EQ(file.parsesMade(), c.parseShared ? 0 : 1);
    copier.readAgainIfDropped(2);
    copier.readAgainIfDropped(3);
    EXPECT_EQ(file.parsesMade(), c.parseShared ? 0 : 1) << "asked again";
    QPDFObjectHandle resources = file.page(2).getKey("/Resources");
    ASSERT_TRUE(resources.isDictionary()) << resources.unparse();
    EXPECT_TRUE(resources.getKey("/Font").getKey("/F1").getKey("/BaseFont").isNameAndEquals("/Courier"));
    // Taken by page 2 now, it is the copy page 1 made.
    QPDFObjectHandle copied = copier.copy(resources);
    EXPECT_TRUE(copied.getKey("/Font").getKey("/F1").getKey("/BaseFont").isNameAndEquals("/Courier"));
  }
}

// Let go page by page, a long book in object streams is parsed anew once,
// half way, where what is left of the streams read has grown; each page's
// font and link are let go from the parse as its page goes. One whose
// streams were all read with its first page holds less as its pages go,
// and is not read anew. A parse others share is never read anew and
// nothing is let go from it.
TEST(PageCopier, ALongBookLetGoPageByPageIsParsedAnewWhereWhatIsLeftGrows) {
  constexpr int kPages = 300;
  std::string bytes;
  {
    QPDF q;
    q.emptyPDF();
    for (int n = 1; n <= kPages; ++n) {
      QPDFObjectHandle page = addPage(q, "<< /Font << >> >>");
      page.getKey("/Resources")
          .getKey("/Font")
          .replaceKey("/F1", q.makeIndirectObject(QPDFObjectHandle::parse(
                                 "<< /Type /Font /Subtype /Type1 /BaseFont /F" + std::to_string(n) + " >>")));
      QPDFObjectHandle annots = QPDFObjectHandle::newArray();
      annots.appendItem(q.makeIndirectObject(QPDFObjectHandle::parse(
          "<< /Type /Annot /Subtype /Link /Rect [10 10 50 20] /A << /S /URI /URI (https://example.com/) >> >>")));
      page.replaceKey("/Annots", annots);
      // What no page takes, as a manual's outline: it stays parsed.
      page.replaceKey("/PieceInfo",
                      q.makeIndirectObject(QPDFObjectHandle::parse("<< /Page " + std::to_string(n) + " >>")));
    }
    bytes = bytesOf(q, true);
  }
  const struct {
    const char* what;
    bool parseShared;
    bool inOneStream;
    int readAt;  // the page let go when the book is read anew, 0 for never
  } cases[] = {
      {"own parse", false, false, kPages / PageCopier::kParsesPerSource},
      {"all read with the first page", false, true, 0},
      {"parse shared", true, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const bool parseShared = c.parseShared;
    auto owned = std::make_unique<CountingFile>(bytes);
    CountingFile& file = *owned;
    file.inOneStream = c.inOneStream;
    QPDF out;
    out.emptyPDF();
    PageCopier copier(out, std::move(owned));
    int links = 0, readAt = 0;
    for (int page = 1; page <= kPages; ++page) {
      copier.readAgainIfDropped(page);
      QPDFObjectHandle copied = copier.copy(file.page(page).getKey("/Resources"));
      ASSERT_TRUE(
          copied.getKey("/Font").getKey("/F1").getKey("/BaseFont").isNameAndEquals("/F" + std::to_string(page)));
      const QPDFObjGen link = file.page(page).getKey("/Annots").getArrayItem(0).getObjGen();
      copier.releaseThrough(page, parseShared);
      links += int(file.letGoObjects.count(link));
      if (file.readings > 0 && readAt == 0) readAt = page;
    }
    EXPECT_EQ(readAt, c.readAt);
    EXPECT_EQ(file.parsesMade(), c.readAt > 0 ? 1 : 0);
    if (parseShared) {
      EXPECT_EQ(file.objectsLetGo, 0);
      continue;
    }
    // Every font, and the links of the pages whose streams were read (here
    // each lies beside its page); nothing else.
    EXPECT_EQ(file.objectsLetGo, kPages + links);
    EXPECT_GT(links, kPages / 2);
  }
}
