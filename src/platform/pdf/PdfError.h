#pragma once

#include <QString>

#include <cstdint>
#include <stdexcept>
#include <string>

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

// One failure as the handler sees it.
struct PdfError {
  ErrorKind kind = ErrorKind::Value;
  int code = codes::kGeneralFailure;
  QString message;
};

// Thrown inside the layer; the public operations catch it at their boundary,
// hand it to the error handler and return their failure value.
class PdfException : public std::runtime_error {
 public:
  PdfException(ErrorKind kind, const QString& message, int code = codes::kGeneralFailure)
      : std::runtime_error(message.toStdString()), error_{kind, code, message} {}
  const PdfError& error() const { return error_; }

 private:
  PdfError error_;
};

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
