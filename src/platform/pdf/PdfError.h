#pragma once

#include <QString>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

namespace pdf {

// The kinds of failure a document reports to its error handler. The values
// are bit flags so that a handler that tests flags (warning before syntax
// before value ...) can keep doing so; a single error carries exactly one.
enum class ErrorKind : std::uint32_t {
  Warning = 0x02000000,
  Syntax = 0x04000000,
  Value = 0x08000000,
  Font = 0x10000000,
  Fatal = 0x20000000,
  File = 0x40000000,
};

// Result codes that callers test for. Operations returning a handle or a
// count return one of these (all negative) when they fail.
namespace codes {
constexpr int kGeneralFailure = -1;
constexpr int kNoOpenDocument = -2;
constexpr int kNoImportFile = -3;
constexpr int kBadArgument = -4;
constexpr int kFileFailure = -5;
constexpr int kPasswordRequired = -6;
// A file was not written because the disk was full: nothing after it can be
// written either.
constexpr int kDiskFull = -7;
// Out of memory: the imposition checks for exactly this value (0xBFFFFEF7)
// and tells the user to switch to disk-based output.
constexpr int kOutOfMemory = -1073742089;
}  // namespace codes

// An indirect object of a file, by number and generation; number 0 is none.
struct PdfObjectRef {
  int number = 0;
  int generation = 0;
  bool known() const { return number > 0; }
  bool operator==(const PdfObjectRef& o) const { return number == o.number && generation == o.generation; }
};

// One failure as the handler sees it, and where it was met as far as the
// layer knows: the file (its path as the layer was given it), the page of
// that file (from 1; 0 for none) and the object. `message` says what went
// wrong; the program words the place with it (services::PdfErrorText).
struct PdfError {
  ErrorKind kind = ErrorKind::Value;
  int code = codes::kGeneralFailure;
  QString message;
  QString file;
  int page = 0;
  PdfObjectRef object;
};

// Thrown inside the layer; the public operations catch it at their boundary,
// hand it to the error handler and return their failure value.
class PdfException : public std::runtime_error {
 public:
  PdfException(ErrorKind kind, const QString& message, int code = codes::kGeneralFailure)
      : std::runtime_error(message.toStdString()), error_{kind, code, message, QString(), 0, PdfObjectRef{}} {}
  explicit PdfException(PdfError error) : std::runtime_error(error.message.toStdString()), error_(std::move(error)) {}
  const PdfError& error() const { return error_; }

  // The place where it was met, filled in on the way out by the callers
  // that know it: what an inner call already said is kept.
  PdfException& at(const QString& file, int page = 0, PdfObjectRef object = {}) {
    if (error_.file.isEmpty()) error_.file = file;
    if (error_.page == 0) error_.page = page;
    if (!error_.object.known()) error_.object = object;
    return *this;
  }

 private:
  PdfError error_;
};

// The object a qpdf message names ("object 12 0", "12 0 R" ...): its first
// two numbers; none when it names none (the trailer, a cross-reference
// stream without a number).
inline PdfObjectRef objectNamed(const std::string& text) {
  PdfObjectRef ref;
  size_t i = text.find_first_of("0123456789");
  if (i == std::string::npos) return ref;
  size_t end = text.find_first_not_of("0123456789", i);
  if (end == std::string::npos || end - i > 9 || text[end] != ' ') return ref;
  const int number = std::stoi(text.substr(i, end - i));
  const size_t g = end + 1;
  const size_t gEnd = text.find_first_not_of("0123456789", g);
  const size_t digits = (gEnd == std::string::npos ? text.size() : gEnd) - g;
  if (digits == 0 || digits > 5) return ref;
  ref.number = number;
  ref.generation = std::stoi(text.substr(g, digits));
  return ref;
}

inline const char* errorKindName(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::Warning: return "warning";
    case ErrorKind::Syntax: return "syntax";
    case ErrorKind::Value: return "value";
    case ErrorKind::Font: return "font";
    case ErrorKind::Fatal: return "fatal";
    case ErrorKind::File: return "file";
  }
  return "error";
}

}  // namespace pdf
