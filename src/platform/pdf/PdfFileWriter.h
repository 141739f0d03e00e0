#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace pdf {

// Flate-compresses stream data with deflate states kept from one stream to
// the next: setting one up costs more than compressing a page's few hundred
// bytes of operators. Data under a kilobyte (a tile's clip, form and marks;
// a turned page's matrix) is stored in the flate format without compressing
// it: building the code tables for it costs twenty times as much as storing
// it, to save a hundred bytes. Larger data is compressed at level 5 unless
// told otherwise, within a tenth of a percent of level 6's size on a sheet's
// operators in two thirds of the time.
class FlateCompressor {
 public:
  // `level` is zlib's, for data of a kilobyte and more.
  explicit FlateCompressor(int level = 5);
  ~FlateCompressor();
  FlateCompressor(const FlateCompressor&) = delete;
  FlateCompressor& operator=(const FlateCompressor&) = delete;
  // `out` is replaced by the compressed data.
  void compress(const std::string& in, std::string& out);

 private:
  class State;
  std::unique_ptr<State> large_;
  std::unique_ptr<State> small_;
};

struct PdfWriteOptions {
  // The minor number of "1.x"; 10 writes "2.0".
  int minorVersion = 7;
  // Non-stream objects packed into compressed object streams, with an xref
  // stream (PDF 1.5 and later); otherwise a classic xref table.
  bool objectStreams = true;
  // Mixed into the file identifier, so that two files written in the same
  // second get different ones.
  std::string identifierSeed;
};

// Writes a document qpdf holds in memory as a new PDF file, in one pass over
// the objects its catalog and information dictionary reach, renumbered from
// 1 in the order they are met (a page's objects follow one another, so the
// sources are read in the order they lie on disk).
//
// Streams the document made without a filter are compressed here, with one
// compressor kept for the whole file; streams already filtered keep their
// data as it is stored (decrypted when the source was encrypted: the output
// is never encrypted). The bytes go to `sink` in large pieces; a sink that
// answers false stops the writing and write() answers false. Damage found on
// the way (stream data that cannot be read, an object of another document)
// throws.
class PdfFileWriter {
 public:
  using Sink = std::function<bool(const char* data, size_t size)>;
  PdfFileWriter(QPDF& pdf, PdfWriteOptions options, Sink sink);
  ~PdfFileWriter();
  PdfFileWriter(const PdfFileWriter&) = delete;
  PdfFileWriter& operator=(const PdfFileWriter&) = delete;

  bool write();

  // The same file written page by page, so that a page's objects can be let
  // go once it is out: begin() writes the header; writePage() writes a page
  // and whatever it reaches that is not yet written, except the objects held
  // back, which are numbered where met and written by finish(); finish()
  // writes what the catalog reaches that is still unwritten, then the cross
  // reference. An object must not change once written. The header's version
  // is the one the options give at begin().
  bool begin();
  bool writePage(QPDFObjectHandle page);
  // For an object the pages refer to that is filled in only at the end (a
  // font, the page tree). Not for one already written.
  void holdBack(QPDFObjectHandle object);
  // True once `object` is written out; one held back is not, until finish().
  bool written(QPDFObjectHandle object) const;
  bool finish();

 private:
  struct Entry {
    std::uint8_t type = 0;  // 0 free, 1 at an offset, 2 inside an object stream
    std::uint64_t field2 = 0;
    std::uint32_t field3 = 0;
  };

  int numberOf(QPDFObjectHandle object);
  int newNumber();
  void writeObject(QPDFObjectHandle object, int number);
  void writeStream(QPDFObjectHandle stream, int number);
  void serialise(QPDFObjectHandle object, std::string& out, int depth);
  void appendDictionary(const std::map<std::string, QPDFObjectHandle>& items, std::string& out, int depth);
  void addToObjectStream(int number, const std::string& body);
  void flushObjectStream();
  void writeXref(std::uint64_t rootNumber, int infoNumber);
  void put(const char* data, size_t size);
  void put(const std::string& text) { put(text.data(), text.size()); }
  void flush();
  std::uint64_t offset() const { return flushed_ + buffer_.size(); }

  QPDF& pdf_;
  PdfWriteOptions options_;
  Sink sink_;
  std::string buffer_;
  std::uint64_t flushed_ = 0;
  FlateCompressor compressor_;

  std::unordered_map<std::uint64_t, int> numbers_;  // object and generation -> number written
  std::vector<std::pair<QPDFObjectHandle, int>> queue_;
  // Objects held back, and those of them already met, for finish().
  std::unordered_set<std::uint64_t> held_;
  std::vector<std::pair<QPDFObjectHandle, int>> heldQueue_;
  void writeQueue();
  std::vector<Entry> entries_;  // by number; entry 0 is the free head

  // The object stream being filled.
  int streamNumber_ = 0;
  std::string streamHeader_;
  std::string streamBody_;
  int streamCount_ = 0;

  // Scratch, kept for their capacity.
  std::string text_;
  std::string data_;
  std::string packed_;
};

}  // namespace pdf
