#include "platform/pdf/PdfPageTemplate.h"

#include <zlib.h>

#include <QFileInfo>
#include <algorithm>
#include <qpdf/Buffer.hh>
#include <qpdf/Pipeline.hh>
#include <utility>
#include <vector>

#include "platform/pdf/PdfFormat.h"
#include "platform/pdf/PdfImportSource.h"
#include "platform/pdf/PdfPage.h"

namespace pdf {

namespace {

constexpr size_t kMaxMergedContent = kMaxPageContentBytes;

// Page contents decoded into one string, stopping at kMaxMergedContent. The
// stream data comes straight from the decoder, and the string is sized for
// the whole contents before any of them is decoded into it (a string that
// doubles as it fills holds half as much again while it moves, and leaves
// the allocator every smaller buffer it had), so the memory spent is what the
// page holds, never more than the bound.
class BoundedBuffer : public Pipeline {
 public:
  // `out` null: the bytes are counted and dropped.
  explicit BoundedBuffer(std::string* out) : Pipeline("bounded buffer", nullptr), out_(out) {}
  void write(unsigned char const* data, size_t len) override {
    if (len > kMaxMergedContent - size_) {
      full_ = true;
      throw PdfException(ErrorKind::File, QStringLiteral("A page's contents are too large to import."));
    }
    size_ += len;
    if (len > 0) last_ = char(data[len - 1]);
    if (out_) out_->append(reinterpret_cast<const char*>(data), len);
  }
  void finish() override {}
  size_t size() const { return size_; }
  // The last byte written, 0 before any.
  char last() const { return last_; }
  // Where the buffer stands, to go back to when what followed is written
  // again another way.
  struct Mark {
    size_t size = 0;
    char last = 0;
  };
  Mark mark() const { return {size_, last_}; }
  void rewind(const Mark& m) {
    size_ = m.size;
    last_ = m.last;
    if (out_) out_->resize(m.size);
  }
  // The contents went past the bound (qpdf takes the throw as a failed decoding).
  bool full() const { return full_; }

 private:
  std::string* out_;
  size_t size_ = 0;
  char last_ = 0;
  bool full_ = false;
};

// Whether the stream's data is Flate alone, with nothing to undo after it.
bool flateAlone(QPDFObjectHandle stream) {
  QPDFObjectHandle filter = stream.getDict().getKey("/Filter");
  if (filter.isArray() && filter.getArrayNItems() == 1) filter = filter.getArrayItem(0);
  QPDFObjectHandle parms = stream.getDict().getKey("/DecodeParms");
  if (parms.isArray() && parms.getArrayNItems() == 1) parms = parms.getArrayItem(0);
  return (filter.isNameAndEquals("/FlateDecode") || filter.isNameAndEquals("/Fl")) &&
         (parms.isNull() || (parms.isDictionary() && parms.getKeys().empty()));
}

// What inflates of Flate data before it breaks off, into `sink`: qpdf's
// decoder keeps back what it inflated in the call that met the fault,
// which for a page's contents is most or all of what decodes.
void inflateUntilBroken(const unsigned char* raw, size_t size, BoundedBuffer& sink) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return;
  z.next_in = const_cast<Bytef*>(raw);
  z.avail_in = uInt(std::min<size_t>(size, 0x7fffffff));
  unsigned char buffer[1 << 16];
  try {
    for (;;) {
      z.next_out = buffer;
      z.avail_out = sizeof buffer;
      const int status = inflate(&z, Z_NO_FLUSH);
      const size_t made = sizeof buffer - z.avail_out;
      if (made > 0) sink.write(buffer, made);
      if (status != Z_OK) break;
    }
  } catch (...) {
    inflateEnd(&z);
    throw;
  }
  inflateEnd(&z);
}

// A foreign object copied into `out`: indirect objects through qpdf's
// copier, direct arrays and dictionaries rebuilt around copies of their
// members. qpdf copies only indirect objects, and making a direct one
// indirect in a file read from disk walks that file's whole object table,
// once for every page imported.
QPDFObjectHandle copyForeign(QPDF& out, QPDFObjectHandle object, int depth = 0) {
  if (object.isIndirect()) return out.copyForeignObject(object);
  // The parser nests direct objects only so deep; more is a damaged file.
  if (depth > 100)
    throw PdfException(ErrorKind::File, QStringLiteral("A page's resources are nested too deeply to import."),
                       codes::kFileFailure);
  if (object.isArray()) {
    std::vector<QPDFObjectHandle> items;
    for (QPDFObjectHandle item : object.getArrayAsVector()) items.push_back(copyForeign(out, item, depth + 1));
    return QPDFObjectHandle::newArray(items);
  }
  if (object.isDictionary()) {
    QPDFObjectHandle copy = QPDFObjectHandle::newDictionary();
    for (const auto& [key, value] : object.ditems()) copy.replaceKey(key, copyForeign(out, value, depth + 1));
    return copy;
  }
  return object.shallowCopy();
}

}  // namespace

std::string DecodedPageContents(QPDFObjectHandle contents, int pageNumber, const QString& file, bool partial) {
  const auto fileName = [&] { return QFileInfo(file).fileName(); };
  std::string data;
  if (!contents.isArray() && !contents.isStream()) return data;
  // The streams decoded one after the other, with a line break between two
  // so that an operator cannot run into the next stream's first token:
  // first only counted, so that a page past the bound is refused before
  // its contents take any memory, then into a string of their size.
  std::vector<QPDFObjectHandle> streams;
  if (contents.isStream())
    streams.push_back(contents);
  else
    for (QPDFObjectHandle stream : contents.getArrayAsVector())
      if (stream.isStream()) streams.push_back(stream);
  const auto decodeAll = [&](BoundedBuffer& sink) {
    for (QPDFObjectHandle& stream : streams) {
      bool decoded = false;
      BoundedBuffer::Mark start;
      try {
        if (sink.size() > 0 && sink.last() != '\n') sink.write(reinterpret_cast<const unsigned char*>("\n"), 1);
        start = sink.mark();
        decoded = stream.pipeStreamData(&sink, 0, qpdf_dl_specialized, true, false);
      } catch (const PdfException&) {
      }
      if (!decoded && partial && !sink.full() && flateAlone(stream)) {
        sink.rewind(start);
        try {
          const std::shared_ptr<Buffer> raw = stream.getRawStreamData();
          inflateUntilBroken(raw->getBuffer(), raw->getSize(), sink);
        } catch (const std::bad_alloc&) {
          throw;
        } catch (const std::exception&) {
          // Data that cannot even be read as stored gives what it gave.
        }
      }
      if (sink.full())
        throw PdfException(ErrorKind::File,
                           QStringLiteral("The contents of page %1 of \"%2\" are too large to import.")
                               .arg(pageNumber)
                               .arg(fileName()),
                           codes::kFileFailure);
      if (!decoded && !partial)
        throw PdfException(
            ErrorKind::File,
            QStringLiteral("The contents of page %1 of \"%2\" cannot be decoded.").arg(pageNumber).arg(fileName()),
            codes::kFileFailure)
            .at(file, pageNumber, PdfObjectRef{stream.getObjectID(), stream.getGeneration()});
    }
  };
  BoundedBuffer counter(nullptr);
  decodeAll(counter);
  data.reserve(counter.size());
  BoundedBuffer sink(&data);
  decodeAll(sink);
  return data;
}

PageTemplate ImportPageTemplate(PdfImportSource& source, int pageNumber, int box, const TemplateCopying& copying) {
  QPDFObjectHandle page = source.page(pageNumber);
  const auto fileName = [&] { return QFileInfo(source.path()).fileName(); };
  if (!boxKey(box))
    throw PdfException(ErrorKind::Value, QStringLiteral("Unknown page box %1.").arg(box), codes::kBadArgument);
  std::optional<PdfRect> media = PdfPage(page).box(kMediaBox);
  if (!media)
    throw PdfException(ErrorKind::File,
                       QStringLiteral("Page %1 of \"%2\" has no media box.").arg(pageNumber).arg(fileName()),
                       codes::kFileFailure);
  std::optional<PdfRect> r = PdfPage(page).box(box);
  if (!r)
    throw PdfException(
        ErrorKind::Value,
        QStringLiteral("Page %1 of \"%2\" has no %3 box.").arg(pageNumber).arg(fileName(), QLatin1String(boxName(box))),
        codes::kBadArgument);
  // Boxes reach no further than the media box.
  const PdfRect b = cutToMedia(*r, *media);
  if (const QString why = PageBoxProblem(box, pageNumber, fileName(), b); !why.isEmpty())
    throw PdfException(ErrorKind::Value, why, codes::kBadArgument);

  const bool inPlace = copying.inPlace;
  const bool streamed = bool(copying.copy);
  QPDF& out = copying.out;
  const auto take = [&](QPDFObjectHandle object) {
    if (streamed) return copying.copy(object);
    if (!inPlace) return copyForeign(out, object);
    return object.isIndirect() ? object : object.shallowCopy();
  };
  QPDFObjectHandle contents = page.getKey("/Contents");
  QPDFObjectHandle resources = PdfPage(page).inherited("/Resources");
  QPDFObjectHandle group = page.getKey("/Group");
  QPDFObjectHandle form;
  bool ownData = false;  // the form's data was made here, not read from a file
  const bool decode = copying.decodeContents || !contents.isStream();
  if (!decode && streamed) {
    // Its data as stored, still compressed, in a form of its own: a stream
    // two pages share makes a form for each, as below.
    // Listed as soon as it is made: a page whose copy fails part way is
    // taken back whole.
    form = out.newStream();
    copying.unwritten->push_back(form);
    form.replaceStreamData(contents.getRawStreamData(), copying.copy(contents.getDict().getKey("/Filter")),
                           copying.copy(contents.getDict().getKey("/DecodeParms")));
    ownData = true;
  } else if (!decode) {
    // The page's one content stream becomes the form as it is: its data stays
    // compressed and is copied when the output is written.
    QPDFObjectHandle copy = inPlace ? contents : out.copyForeignObject(contents);
    const auto og = std::make_pair(copy.getObjectID(), copy.getGeneration());
    if (copying.formStreams.count(og)) {
      form = out.newStream();
      form.replaceStreamData(copy.getRawStreamData(), copy.getDict().getKey("/Filter"),
                             copy.getDict().getKey("/DecodeParms"));
      ownData = true;
    } else {
      form = copy;
      copying.formStreams[og] = 1;
    }
  } else {
    const std::string data = DecodedPageContents(contents, pageNumber, source.path(), copying.decodeContents);
    form = out.newStream(data);
    ownData = true;
    if (streamed) copying.unwritten->push_back(form);
  }
  QPDFObjectHandle dict = form.getDict();
  dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
  dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
  dict.replaceKey("/FormType", QPDFObjectHandle::newInteger(1));
  dict.replaceKey("/BBox", rectObject(b));
  const int rotate = PdfPage(page).rotation();
  double m[6];
  double w = b.width(), h = b.height();
  switch (rotate) {
    case 90:
      m[0] = 0, m[1] = -1, m[2] = 1, m[3] = 0, m[4] = -b.Bottom, m[5] = b.Right, std::swap(w, h);
      break;
    case 180:
      m[0] = -1, m[1] = 0, m[2] = 0, m[3] = -1, m[4] = b.Right, m[5] = b.Top;
      break;
    case 270:
      m[0] = 0, m[1] = 1, m[2] = -1, m[3] = 0, m[4] = b.Top, m[5] = -b.Left, std::swap(w, h);
      break;
    default:
      m[0] = 1, m[1] = 0, m[2] = 0, m[3] = 1, m[4] = -b.Left, m[5] = -b.Bottom;
      break;
  }
  dict.replaceKey("/Matrix", QPDFObjectHandle::newArray({numberObject(m[0]), numberObject(m[1]), numberObject(m[2]),
                                                         numberObject(m[3]), numberObject(m[4]), numberObject(m[5])}));
  // Copied resources are made indirect, so that the writer can pack them into
  // an object stream (a stream's own dictionary is always written
  // uncompressed). Taken in place they stay as the source wrote them: one
  // object fewer per page for the writer.
  QPDFObjectHandle formResources = take(resources.isDictionary() ? resources : QPDFObjectHandle::newDictionary());
  if (!inPlace && !formResources.isIndirect()) {
    formResources = out.makeIndirectObject(formResources);
    if (streamed) copying.unwritten->push_back(formResources);
  }
  dict.replaceKey("/Resources", formResources);
  // A page drawn as a transparency group stays one.
  if (group.isDictionary())
    dict.replaceKey("/Group", take(group));
  else
    dict.removeKey("/Group");
  return {form, w, h, ownData};
}

QString PageBoxProblem(int box, int pageNumber, const QString& fileName, const PdfRect& cut) {
  const char* name = boxKey(box) ? boxName(box) : "page";
  if (!(cut.width() >= 0.01 && cut.height() >= 0.01))
    return QStringLiteral("The %1 box of page %2 of \"%3\" is empty.")
        .arg(QLatin1String(name))
        .arg(pageNumber)
        .arg(fileName);
  // No real page is larger; a box beyond it is damage, and would put
  // numbers no reader takes into the form placing it.
  // A box cut to the media box is larger only where the media box is: the
  // page itself is too large, and is told as every route tells it.
  if (cut.width() > kMaxPageSide || cut.height() > kMaxPageSide)
    return PageSizeSentence(pageNumber, fileName, cut.width(), cut.height());
  return QString();
}

QString PageSizeSentence(int pageNumber, const QString& fileName, double width, double height) {
  return QStringLiteral("Page %1 of \"%2\" is %3 x %4 pt: a PDF page is at least 1 pt and at most %5 pt on a side.")
      .arg(pageNumber)
      .arg(fileName, QString::number(width, 'g', 12), QString::number(height, 'g', 12),
           QString::number(kMaxPageSide, 'g', 12));
}

}  // namespace pdf
