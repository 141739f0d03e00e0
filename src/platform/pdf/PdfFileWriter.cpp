/*
 * Writes the objects reachable from a qpdf document as a new PDF file. Control runs around a
 * queue: numberOf() gives an object its number when it is first met and queues it, and
 * writeQueue() writes queued objects, whose serialising meets further ones. entries_ records where
 * every number ended up, so writeXref() can run only after the queue and the open object stream
 * are emptied. Bytes pass through buffer_ to the sink, and offset() counts both what was flushed
 * and what still waits there.
 */
#include "platform/pdf/PdfFileWriter.h"

#include <zlib.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <charconv>
#include <cstring>
#include <qpdf/Pipeline.hh>

#include "platform/pdf/PdfError.h"

namespace pdf {

namespace {

// 256 KiB: put() flushes before buffer_ would grow past this, and data at least this long skips
// the buffer.
constexpr size_t kChunk = size_t(1) << 18;
// As many objects as one object stream holds: a reader decompresses the
// whole stream to reach one of them.
constexpr int kObjectsPerStream = 100;
// Nesting of direct arrays and dictionaries; qpdf's parser stops far sooner,
// so only a document damaged in memory goes deeper.
constexpr int kMaxDepth = 500;
constexpr size_t kSmallStream = 1024;

// Object number in the high half, generation in the low: object 1, generation 2 gives 0x100000002.
// The casts through 32 bits keep a negative generation from spilling into the object number.
std::uint64_t keyOf(QPDFObjGen og) {
  return (std::uint64_t(std::uint32_t(og.getObj())) << 32) | std::uint32_t(og.getGen());
}

void appendInt(std::string& out, long long value) {
  // The longest value takes 20 characters, 19 digits and a sign, so to_chars() cannot run out of
  // room.
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, size_t(r.ptr - buf));
}

// Characters outside the printable range, delimiters and the escape itself
// are written as #xx.
void appendName(std::string& out, const std::string& name) {
  static const char hex[] = "0123456789ABCDEF";
  out += '/';
  // qpdf's names carry their leading slash; it is skipped here because one was just written, and
  // the loop would turn a second one into #2F.
  for (size_t i = name.empty() || name[0] != '/' ? 0 : 1; i < name.size(); ++i) {
    // Unsigned, so that bytes from 128 up test as above 126 and index the hex digits correctly: a
    // space becomes #20, byte 0xE9 becomes #E9.
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (c < 33 || c > 126 || std::strchr("#()<>[]{}/%", c)) {
      out += '#';
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += char(c);
    }
  }
}

// A literal string: the bytes as they are, with the parentheses, the
// backslash and the line ends escaped (a reader turns a bare line end into
// a newline of its own).
void appendString(std::string& out, const std::string& value) {
  out += '(';
  for (char c : value) {
    // Other bytes go out raw, zero bytes included, so the output has to be handled by its size and
    // not as a C string.
    switch (c) {
      case '(':
      case ')':
      case '\\':
        out += '\\';
        out += c;
        break;
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      default:
        out += c;
    }
  }
  out += ')';
}

// Collects stream data as qpdf hands it over.
class StringPipeline : public Pipeline {
 public:
  // The end of a pipeline chain, with no next stage. It appends to the caller's string, which must
  // outlive it and be cleared beforehand if it is reused.
  explicit StringPipeline(std::string& out) : Pipeline("stream data", nullptr), out_(out) {}
  void write(unsigned char const* data, size_t len) override { out_.append(reinterpret_cast<const char*>(data), len); }
  void finish() override {}

 private:
  std::string& out_;
};

PdfException damaged(const QString& message) { return PdfException(ErrorKind::File, message, codes::kFileFailure); }

// Thrown when the sink answers false, to unwind from any depth of writing. begin(), writePage()
// and finish() turn it into a false result, while a PdfException passes through them.
struct SinkFailed {};

// /Crypt is a filter of encrypted files only: a stream named with it is
// written with the rest of its filters.
void dropCryptFilter(QPDFObjectHandle& filter, QPDFObjectHandle& parms) {
  // Both arguments are changed in place. A filter that ends up null makes writeStream() treat the
  // data as unfiltered.
  if (filter.isNameAndEquals("/Crypt")) {
    filter = QPDFObjectHandle::newNull();
    parms = QPDFObjectHandle::newNull();
    return;
  }
  if (!filter.isArray()) return;
  // Filters and parameters pair up by index, so both lose the same position: [/Crypt /FlateDecode]
  // with [<<...>> null] becomes [/FlateDecode] with [null].
  std::vector<QPDFObjectHandle> filters = filter.getArrayAsVector(), kept, keptParms;
  const std::vector<QPDFObjectHandle> allParms =
      parms.isArray() ? parms.getArrayAsVector() : std::vector<QPDFObjectHandle>();
  bool found = false;
  for (size_t i = 0; i < filters.size(); ++i) {
    if (filters[i].isNameAndEquals("/Crypt")) {
      found = true;
      continue;
    }
    kept.push_back(filters[i]);
    // The parameter array may be shorter than the filter array; filters beyond its end simply have
    // none.
    if (i < allParms.size()) keptParms.push_back(allParms[i]);
  }
  if (!found) return;
  filter = kept.empty() ? QPDFObjectHandle::newNull() : QPDFObjectHandle::newArray(kept);
  if (parms.isArray()) parms = keptParms.empty() ? QPDFObjectHandle::newNull() : QPDFObjectHandle::newArray(keptParms);
}

}  // namespace

// One zlib deflate stream, reset for each piece of data so that its memory is allocated once. `in`
// and `out` must be different strings, since `out` is resized before `in` is read.
class FlateCompressor::State {
 public:
  State(int level, int windowBits, int memLevel) {
    if (deflateInit2(&z_, level, Z_DEFLATED, windowBits, memLevel, Z_DEFAULT_STRATEGY) != Z_OK) throw std::bad_alloc();
  }
  ~State() { deflateEnd(&z_); }
  void compress(const std::string& in, std::string& out) {
    deflateReset(&z_);
    // An estimate that normally fits the whole result in one pass. It is capped at 1 GiB because
    // uLong is 32 bits wide on some platforms; the loop grows the buffer if it falls short.
    out.resize(std::max<size_t>(64, deflateBound(&z_, uLong(std::min<size_t>(in.size(), 1u << 30)))));
    // Set once, as deflate() advances it through the input. next_out is set anew every round,
    // because a resize may move the output.
    z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    size_t inLeft = in.size();
    size_t produced = 0;
    int status = Z_OK;
    while (status != Z_STREAM_END) {
      if (produced == out.size()) out.resize(out.size() * 2);
      // zlib counts in 32-bit uInt, so input and output are offered in slices of at most 1 GiB.
      const uInt takeIn = uInt(std::min<size_t>(inLeft, 1u << 30));
      z_.avail_in = takeIn;
      const uInt room = uInt(std::min<size_t>(out.size() - produced, 1u << 30));
      z_.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
      z_.avail_out = room;
      // Z_FINISH goes with the slice that holds all that is left: 2.5 GiB takes two full slices
      // without it, then the last half with it. Empty input finishes at once and still gives a
      // valid stream.
      status = deflate(&z_, takeIn == inLeft ? Z_FINISH : Z_NO_FLUSH);
      // Z_BUF_ERROR means only that no progress was possible; the next round doubles a full output
      // and goes on.
      if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) throw std::bad_alloc();
      inLeft -= takeIn - z_.avail_in;
      produced += room - z_.avail_out;
    }
    out.resize(produced);
  }

 private:
  z_stream z_{};
};

// Window bits 15 and memory level 8 are zlib's defaults. The storing state gets a 512-byte window
// and the least memory, as it looks for no matches. Both write the zlib wrapper, so /FlateDecode
// describes either result.
FlateCompressor::FlateCompressor(int level)
    : large_(std::make_unique<State>(level, 15, 8)), small_(std::make_unique<State>(Z_NO_COMPRESSION, 9, 1)) {}

// Defined here, where State is complete, as the unique_ptr members need it to delete their
// objects.
FlateCompressor::~FlateCompressor() = default;

// 1023 bytes are stored, 1024 are compressed.
void FlateCompressor::compress(const std::string& in, std::string& out) {
  (in.size() < kSmallStream ? *small_ : *large_).compress(in, out);
}

PdfFileWriter::PdfFileWriter(QPDF& pdf, PdfWriteOptions options, Sink sink)
    : pdf_(pdf), options_(std::move(options)), sink_(std::move(sink)) {
  // put() keeps the buffer within kChunk, so it does not reallocate after this.
  buffer_.reserve(kChunk + 4096);
}

// Nothing is flushed here: bytes still buffered when finish() has not run are dropped.
PdfFileWriter::~PdfFileWriter() = default;

void PdfFileWriter::flush() {
  if (buffer_.empty()) return;
  if (!sink_(buffer_.data(), buffer_.size())) throw SinkFailed();
  // The size moves from buffer_ to flushed_, so offset() gives the same value before and after a
  // flush.
  flushed_ += buffer_.size();
  buffer_.clear();
}

void PdfFileWriter::put(const char* data, size_t size) {
  if (buffer_.size() + size > kChunk) {
    // Earlier bytes must leave first, even when the new data goes straight to the sink, or the
    // file order and the recorded offsets would break.
    flush();
    if (size >= kChunk) {
      // Picture data goes out as it is, not through the buffer.
      if (!sink_(data, size)) throw SinkFailed();
      flushed_ += size;
      return;
    }
  }
  buffer_.append(data, size);
}

int PdfFileWriter::newNumber() {
  // The index in entries_ is the object number. begin() puts the free head at 0, so the first
  // number is 1. The new entry stays marked free until its object is written.
  entries_.emplace_back();
  return int(entries_.size() - 1);
}

int PdfFileWriter::numberOf(QPDFObjectHandle object) {
  // The key below holds no document, so an object of another one could pass for an object of this
  // one with the same number.
  if (object.getOwningQPDF() != &pdf_)
    throw damaged(QStringLiteral("The document refers to an object of another document and cannot be written."));
  const std::uint64_t key = keyOf(object.getObjGen());
  auto found = numbers_.find(key);
  if (found != numbers_.end()) return found->second;
  const int number = newNumber();
  // Recorded before the object is written, so that cycles end: a page leads to its parent and the
  // parent back to the page, which by then is found above. This also queues an object just once.
  numbers_.emplace(key, number);
  (held_.count(key) ? heldQueue_ : queue_).emplace_back(object, number);
  return number;
}

// Also serves stream dictionaries, for which writeStream() passes an edited copy of the entries.
// Keys come out in the map's sorted order.
void PdfFileWriter::appendDictionary(const std::map<std::string, QPDFObjectHandle>& items, std::string& out,
                                     int depth) {
  out += "<<";
  for (auto [key, value] : items) {
    // A null entry is the same as none; a reference is kept even when it
    // leads to nothing.
    if (!value.isIndirect() && value.isNull()) continue;
    appendName(out, key);
    out += ' ';
    serialise(value, out, depth + 1);
  }
  out += ">>";
}

void PdfFileWriter::serialise(QPDFObjectHandle object, std::string& out, int depth) {
  // Depth 0 is the body of the object being written, so it is spelled out although it is indirect
  // itself. Below that an indirect value becomes a reference such as "12 0 R", with generation 0
  // as everything is renumbered. References end the recursion, so depth counts direct nesting
  // alone.
  if (depth > 0 && object.isIndirect()) {
    appendInt(out, numberOf(object));
    out += " 0 R";
    return;
  }
  if (depth > kMaxDepth) throw damaged(QStringLiteral("The document's objects are nested too deeply to be written."));
  switch (object.getTypeCode()) {
    case ::ot_uninitialized:
    case ::ot_null:
      // A null in an array has to be written, or the items after it would shift.
      out += "null";
      return;
    case ::ot_boolean:
      out += object.getBoolValue() ? "true" : "false";
      return;
    case ::ot_integer:
      appendInt(out, object.getIntValue());
      return;
    case ::ot_real:
      // qpdf gives a real as text, so its digits pass through without rounding.
      out += object.getRealValue();
      return;
    case ::ot_name:
      appendName(out, object.getName());
      return;
    case ::ot_string:
      appendString(out, object.getStringValue());
      return;
    case ::ot_array: {
      out += '[';
      bool first = true;
      for (QPDFObjectHandle item : object.getArrayAsVector()) {
        if (!first) out += ' ';
        first = false;
        serialise(item, out, depth + 1);
      }
      out += ']';
      return;
    }
    case ::ot_dictionary:
      appendDictionary(object.getDictAsMap(), out, depth);
      return;
    default:
      // writeObject() takes streams aside before serialising, so they do not belong here; neither
      // do content stream operators.
      throw damaged(QStringLiteral("The document holds an object that cannot be written."));
  }
}

void PdfFileWriter::addToObjectStream(int number, const std::string& body) {
  // The container takes its number with its first object; its own entry is filled in when it is
  // flushed.
  if (streamCount_ == 0) streamNumber_ = newNumber();
  appendInt(streamHeader_, number);
  streamHeader_ += ' ';
  // Offsets count from the first body. Objects 4 and 7 with bodies of 10 and 20 bytes give the
  // header "4 0 7 11 ", the newline after the first body included.
  appendInt(streamHeader_, (long long)streamBody_.size());
  streamHeader_ += ' ';
  // Type 2 names the container and the index within it, so the count must be raised only
  // afterwards.
  entries_[size_t(number)] = {2, std::uint64_t(streamNumber_), std::uint32_t(streamCount_)};
  streamBody_ += body;
  // Keeps neighbours apart: the bodies 12 and 34 would otherwise read as 1234.
  streamBody_ += '\n';
  if (++streamCount_ == kObjectsPerStream) flushObjectStream();
}

void PdfFileWriter::flushObjectStream() {
  if (streamCount_ == 0) return;
  // /First is the length of the header alone, so it is taken before the bodies are joined on.
  const size_t first = streamHeader_.size();
  streamHeader_ += streamBody_;
  compressor_.compress(streamHeader_, packed_);
  entries_[size_t(streamNumber_)] = {1, offset(), 0};
  // text_ may be the very string passed to addToObjectStream() as the body; it can be reused
  // because the body is already copied into streamBody_.
  text_.clear();
  appendInt(text_, streamNumber_);
  text_ += " 0 obj\n<</Type/ObjStm/N ";
  appendInt(text_, streamCount_);
  text_ += "/First ";
  appendInt(text_, (long long)first);
  text_ += "/Filter/FlateDecode/Length ";
  appendInt(text_, (long long)packed_.size());
  text_ += ">>\nstream\n";
  put(text_);
  put(packed_);
  put("\nendstream\nendobj\n", 18);
  streamHeader_.clear();
  streamBody_.clear();
  streamCount_ = 0;
}

void PdfFileWriter::writeObject(QPDFObjectHandle object, int number) {
  // PDF does not allow streams inside object streams, so they are written directly whatever the
  // options say.
  if (object.isStream()) {
    writeStream(object, number);
    return;
  }
  text_.clear();
  // This may number and queue further objects, growing entries_, so no reference into entries_ may
  // be held across it.
  serialise(object, text_, 0);
  if (options_.objectStreams) {
    addToObjectStream(number, text_);
    return;
  }
  // Taken before the first byte is put, as the entry must point at the object's own number.
  entries_[size_t(number)] = {1, offset(), 0};
  std::string head;
  appendInt(head, number);
  head += " 0 obj\n";
  put(head);
  put(text_);
  put("\nendobj\n", 8);
}

void PdfFileWriter::writeStream(QPDFObjectHandle stream, int number) {
  QPDFObjectHandle dict = stream.getDict();
  // A copy of the entries, so the changes below leave the source document's dictionary alone.
  std::map<std::string, QPDFObjectHandle> items = dict.getDictAsMap();
  QPDFObjectHandle filter = items.count("/Filter") ? items["/Filter"] : QPDFObjectHandle::newNull();
  QPDFObjectHandle parms = items.count("/DecodeParms") ? items["/DecodeParms"] : QPDFObjectHandle::newNull();
  dropCryptFilter(filter, parms);

  data_.clear();
  StringPipeline pipe(data_);
  // The data as stored, decrypted.
  if (!stream.pipeStreamData(&pipe, nullptr, 0, qpdf_dl_none, true, false))
    throw damaged(QStringLiteral("The data of a stream the document uses cannot be read."));

  // Streams made without a filter are compressed; XMP metadata stays
  // readable as it is, as readers that scan files for it expect.
  const bool metadata = items.count("/Type") && items["/Type"].isNameAndEquals("/Metadata");
  // Also true for a stream whose sole filter was /Crypt, as its data is now plain.
  const bool pack = filter.isNull() && !metadata;
  const std::string* data = &data_;
  if (pack) {
    compressor_.compress(data_, packed_);
    data = &packed_;
    filter = QPDFObjectHandle::newName("/FlateDecode");
    parms = QPDFObjectHandle::newNull();
  }
  if (filter.isNull())
    items.erase("/Filter");
  else
    items["/Filter"] = filter;
  if (parms.isNull())
    items.erase("/DecodeParms");
  else
    items["/DecodeParms"] = parms;
  // A direct value, replacing the source's length. If that was a reference, its object is not
  // numbered on this stream's account.
  items["/Length"] = QPDFObjectHandle::newInteger((long long)data->size());

  text_.clear();
  appendInt(text_, number);
  text_ += " 0 obj\n";
  appendDictionary(items, text_, 0);
  text_ += "\nstream\n";
  // Serialising the dictionary put no bytes out, so the offset is still that of the object's
  // start.
  entries_[size_t(number)] = {1, offset(), 0};
  put(text_);
  put(*data);
  put("\nendstream\nendobj\n", 18);
}

void PdfFileWriter::writeXref(std::uint64_t rootNumber, int infoNumber) {
  // Both halves of the identifier alike: this is a new file, not an update.
  QCryptographicHash hash(QCryptographicHash::Md5);
  hash.addData(QByteArray::fromStdString(options_.identifierSeed));
  hash.addData(QByteArray::number(QDateTime::currentMSecsSinceEpoch()));
  hash.addData(QByteArray::number(qulonglong(offset())));
  const std::string id = hash.result().toHex().toUpper().toStdString();

  // Entries shared by both forms: the classic trailer dictionary and the dictionary of the xref
  // stream.
  std::string trailer;
  trailer += "/Root ";
  appendInt(trailer, (long long)rootNumber);
  trailer += " 0 R";
  if (infoNumber > 0) {
    trailer += "/Info ";
    appendInt(trailer, infoNumber);
    trailer += " 0 R";
  }
  trailer += "/ID[<" + id + "><" + id + ">]";

  if (!options_.objectStreams) {
    const std::uint64_t at = offset();
    std::string table = "xref\n0 ";
    // Entry 0 is counted too, which makes this the highest number plus one, as /Size requires.
    appendInt(table, (long long)entries_.size());
    table += "\n0000000000 65535 f \n";
    put(table);
    char line[32];
    for (size_t n = 1; n < entries_.size(); ++n) {
      // Every row must be exactly 20 bytes, as readers find a row by multiplying. Offset 15 gives
      // "0000000015 00000 n", then a space and a newline that together make the two-byte line end.
      std::snprintf(line, sizeof line, "%010llu 00000 n \n", (unsigned long long)entries_[n].field2);
      put(line, 20);
    }
    table = "trailer\n<</Size ";
    appendInt(table, (long long)entries_.size());
    table += trailer + ">>\nstartxref\n";
    appendInt(table, (long long)at);
    table += "\n%%EOF\n";
    put(table);
    return;
  }

  // The xref stream is an object as well and lists itself, so it takes its number before the rows
  // and /Size are made.
  const int xrefNumber = newNumber();
  const std::uint64_t at = offset();
  entries_[size_t(xrefNumber)] = {1, at, 0};
  // The fewest bytes that hold the largest second field: 70000 needs 3, so a row is 1 + 3 + 2 = 6
  // bytes.
  int width = 1;
  std::uint64_t largest = at;
  for (const Entry& e : entries_) largest = std::max(largest, e.field2);
  while (width < 8 && (largest >> (8 * width)) != 0) ++width;
  std::string rows;
  rows.reserve(entries_.size() * size_t(3 + width));
  for (size_t n = 0; n < entries_.size(); ++n) {
    const Entry& e = entries_[n];
    rows += char(n == 0 ? 0 : e.type);
    // High byte first: 70000 in three bytes is 01 11 70 in hex.
    for (int b = width - 1; b >= 0; --b) rows += char((e.field2 >> (8 * b)) & 0xff);
    const std::uint32_t third = n == 0 ? 0xffff : e.field3;
    rows += char((third >> 8) & 0xff);
    rows += char(third & 0xff);
  }
  compressor_.compress(rows, packed_);
  std::string head;
  appendInt(head, xrefNumber);
  head += " 0 obj\n<</Type/XRef/Size ";
  appendInt(head, (long long)entries_.size());
  head += "/W[1 ";
  appendInt(head, width);
  head += " 2]" + trailer + "/Filter/FlateDecode/Length ";
  appendInt(head, (long long)packed_.size());
  head += ">>\nstream\n";
  put(head);
  put(packed_);
  std::string tail = "\nendstream\nendobj\nstartxref\n";
  appendInt(tail, (long long)at);
  tail += "\n%%EOF\n";
  put(tail);
}

void PdfFileWriter::holdBack(QPDFObjectHandle object) {
  // numberOf() looks at this mark when it first meets the object, so marking one that is already
  // numbered does not move it to heldQueue_. Direct objects have no number to mark and are
  // ignored.
  if (object.isIndirect()) held_.insert(keyOf(object.getObjGen()));
}

// True means the object's content is settled; its bytes may still wait in the open object stream
// or in buffer_.
bool PdfFileWriter::written(QPDFObjectHandle object) const {
  if (!object.isIndirect()) return false;
  const std::uint64_t key = keyOf(object.getObjGen());
  // Numbered objects are written as soon as they are met, but for those held
  // back and those still queued.
  if (!numbers_.count(key) || held_.count(key)) return false;
  for (const auto& queued : queue_)
    if (queued.first.isInitialized() && queued.first.getObjGen() == object.getObjGen()) return false;
  return true;
}

void PdfFileWriter::writeQueue() {
  // Objects are written in the order they are first met; writing one
  // numbers the objects it refers to and queues them.
  for (size_t i = 0; i < queue_.size(); ++i) {
    // Copied out and reached by index, because writeObject() may append to queue_ and move its
    // elements.
    QPDFObjectHandle object = queue_[i].first;
    const int number = queue_[i].second;
    // Written objects are not needed again: the queue holds no handle
    // longer than it must.
    queue_[i].first = QPDFObjectHandle();
    writeObject(object, number);
  }
  queue_.clear();
}

bool PdfFileWriter::begin() {
  try {
    // Only the entries start afresh; numbers_ and flushed_ are kept, so one writer serves one
    // file.
    entries_.assign(1, Entry{});
    std::string header = "%PDF-";
    // 7 gives "1.7", 1 is raised to "1.3", and 10 or more gives "2.0".
    if (options_.minorVersion >= 10)
      header += "2.0";
    else
      header += "1." + std::to_string(std::max(options_.minorVersion, 3));
    // A comment of bytes above 127, by which tools recognise the file as binary.
    header += "\n%\xbf\xf7\xa2\xfe\n";
    put(header);
    return true;
  } catch (const SinkFailed&) {
    return false;
  }
}

bool PdfFileWriter::writePage(QPDFObjectHandle page) {
  try {
    if (!page.isIndirect()) throw damaged(QStringLiteral("A page of the document cannot be written."));
    // Called for its queueing; a page already numbered adds nothing. The page's /Parent is
    // followed like any reference, so unless the page tree is held back, the first page brings in
    // the other pages too.
    numberOf(page);
    writeQueue();
    return true;
  } catch (const SinkFailed&) {
    return false;
  }
}

bool PdfFileWriter::finish() {
  try {
    // Cleared first, so that objects met from here on go to queue_; heldQueue_ is not looked at
    // again.
    held_.clear();
    for (auto& held : heldQueue_) queue_.push_back(std::move(held));
    heldQueue_.clear();
    QPDFObjectHandle trailer = pdf_.getTrailer();
    QPDFObjectHandle root = trailer.getKey("/Root");
    if (!root.isIndirect() || !root.isDictionary())
      throw damaged(QStringLiteral("The document has no catalog and cannot be written."));
    const int rootNumber = numberOf(root);
    int infoNumber = 0;
    QPDFObjectHandle info = trailer.getKey("/Info");
    if (info.isDictionary()) {
      if (info.isIndirect()) {
        infoNumber = numberOf(info);
      } else {
        // The trailer needs a reference, so a direct dictionary is given a number of its own. It
        // is queued by hand, as it has no source number for numberOf() to look up.
        infoNumber = newNumber();
        queue_.emplace_back(info, infoNumber);
      }
    }
    writeQueue();
    // After the queue, which may still add objects to the stream, and before the cross reference,
    // which needs the stream's offset.
    flushObjectStream();
    writeXref(std::uint64_t(rootNumber), infoNumber);
    flush();
    return true;
  } catch (const SinkFailed&) {
    return false;
  }
}

// Without writePage(), everything is reached from the catalog and the information dictionary in
// finish().
bool PdfFileWriter::write() { return begin() && finish(); }

}  // namespace pdf
