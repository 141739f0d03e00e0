#pragma once

#include <stdexcept>
#include <string>

namespace base {

// The failure kinds that the error reporter tells apart. Code anywhere in the
// program throws these (or standard exceptions, which map onto them) and the
// routine's catch handler hands them to HandleException.
class RuntimeException : public std::runtime_error {
 public:
  explicit RuntimeException(const std::string& what = "runtime failure") : std::runtime_error(what) {}
};

#define QB_DECLARE_EXCEPTION(Name, Base, Default)                    \
  class Name : public Base {                                         \
   public:                                                           \
    explicit Name(const std::string& what = Default) : Base(what) {} \
  };

QB_DECLARE_EXCEPTION(TypeMismatchException, RuntimeException, "type mismatch")
QB_DECLARE_EXCEPTION(NilObjectException, RuntimeException, "nil object")
QB_DECLARE_EXCEPTION(IllegalCastException, RuntimeException, "illegal cast")
QB_DECLARE_EXCEPTION(KeyNotFoundException, RuntimeException, "key not found")
QB_DECLARE_EXCEPTION(OutOfBoundsException, RuntimeException, "out of bounds")
QB_DECLARE_EXCEPTION(OutOfMemoryException, RuntimeException, "out of memory")
QB_DECLARE_EXCEPTION(RegExException, RuntimeException, "regular expression failure")
QB_DECLARE_EXCEPTION(RegExSearchPatternException, RegExException, "bad search pattern")
QB_DECLARE_EXCEPTION(ShellNotRunningException, RuntimeException, "shell not running")
QB_DECLARE_EXCEPTION(StackOverflowException, RuntimeException, "stack overflow")
QB_DECLARE_EXCEPTION(UnsupportedFormatException, RuntimeException, "unsupported format")
// A file or database operation that failed; carries the operating system's or
// library's own message.
QB_DECLARE_EXCEPTION(IOException, RuntimeException, "input/output failure")

#undef QB_DECLARE_EXCEPTION

}  // namespace base
