/*
 * Checks the path from an exception to its code text and log entry, and from an operation key and
 * number to the message shown. The error location is kept per thread, and messages are caught by a
 * fake service that takes effect by being constructed.
 */
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <thread>

#include "base/ErrorReporting.h"
#include "base/Exceptions.h"
#include "base/Log.h"
#include "base/MessageService.h"

using namespace base;

namespace {
// Wraps a default-constructed exception without throwing it. Cases that need a constructor
// argument call std::make_exception_ptr themselves.
template <typename E>
std::exception_ptr make() {
  return std::make_exception_ptr(E());
}
}  // namespace

TEST(ErrorReporting, CodeTextPerKind) {
  // Standard exceptions share codes with the program's own kinds, such as std::out_of_range with
  // OutOfBoundsException. A thrown int and a null pointer must fall through to E-012 as well.
  struct Case {
    std::exception_ptr e;
    const char* code;
  } cases[] = {
      {make<TypeMismatchException>(), "E-001 Error(Type Mismatched)"},
      {make<NilObjectException>(), "E-002 Error (Nil Object)"},
      {make<IllegalCastException>(), "E-003 Error (Illegal Casting)"},
      {make<std::bad_cast>(), "E-003 Error (Illegal Casting)"},
      {make<KeyNotFoundException>(), "E-004 Error(No Key Found)"},
      {make<OutOfBoundsException>(), "E-005 Error(Out of Bounds)"},
      {std::make_exception_ptr(std::out_of_range("x")), "E-005 Error(Out of Bounds)"},
      {make<std::bad_alloc>(), "E-006 Error (Out of Memory)"},
      {make<RegExSearchPatternException>(), "E-008 Error"},
      {make<RegExException>(), "E-007 Error"},
      {make<ShellNotRunningException>(), "E-009 Error (No Shell)"},
      {make<StackOverflowException>(), "E-010 Error (Overflow)"},
      {make<UnsupportedFormatException>(), "E-011 Error (UnSupported Format)"},
      {make<RuntimeException>(), "E-012 Error (Unknown)"},
      {std::make_exception_ptr(std::runtime_error("x")), "E-012 Error (Unknown)"},
      {std::make_exception_ptr(42), "E-012 Error (Unknown)"},
      {nullptr, "E-012 Error (Unknown)"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExceptionCodeText(c.e).toStdString(), c.code);
}

TEST(ErrorReporting, HandleExceptionLogsLocationCodeAndMessage) {
  try {
    throw NilObjectException("the job database is gone");
  } catch (...) {
    // Gets no exception as an argument and picks up the one being handled, so it has to be called
    // from inside a catch block.
    HandleExceptionAt(QStringLiteral("Global Engine-010"));
  }
  const QString entry = Log::lastEntry();
  EXPECT_TRUE(entry.startsWith(QStringLiteral("Global Engine-010 | E-002 Error (Nil Object)"))) << entry.toStdString();
  EXPECT_TRUE(entry.contains(QStringLiteral("the job database is gone")));
  EXPECT_EQ(ErrorLocation(), QStringLiteral("Global Engine-010"));
}

TEST(ErrorReporting, LocationIsPerThread) {
  SetErrorLocation(QStringLiteral("Main Engine-001"));
  std::thread worker([] { SetErrorLocation(QStringLiteral("Worker Engine-002")); });
  // Joining first makes sure the worker has set its location before this thread reads its own.
  worker.join();
  EXPECT_EQ(ErrorLocation(), QStringLiteral("Main Engine-001"));
}

TEST(ErrorReporting, OperationErrors) {
  // The explanation is the operation's base number, a dot and the number passed: 1200 with 2 gives
  // "1200.2", and -1 gives "2100.-1". Some numbers add a line of detail after a line break.
  struct Case {
    const char* key;
    int number;
    const char* message;
    QString explanation;
  } cases[] = {
      {"loadfoldingvalues", 2, "Error on Loading Database", QStringLiteral("1200.2")},
      {"ImpositionError", 0, "Error on Imposition", QStringLiteral("1900.0") + LineBreak() + "No job present!"},
      {"OutputSettings", 1, "Error on Signature page number",
       QStringLiteral("2000.1") + LineBreak() + "Illegal Signature number"},
      {"PreferenceError", -1, "Illegal Value Error", QStringLiteral("2100.-1")},
  };
  for (const Case& c : cases) {
    // A new fake for each case starts with an empty list, so the count below covers this case
    // alone.
    FakeMessageService messages;
    ShowOperationError(QString::fromLatin1(c.key), c.number);
    // Stops here when nothing was shown, since the next lines index the first message.
    ASSERT_EQ(messages.shown.size(), 1) << c.key;
    EXPECT_EQ(messages.shown[0].message.toStdString(), c.message);
    EXPECT_EQ(messages.shown[0].explanation, c.explanation);
  }
  FakeMessageService messages;
  // An unknown key is ignored without showing a message.
  ShowOperationError(QStringLiteral("Not an operation at all"), 3);
  EXPECT_TRUE(messages.shown.isEmpty());
}
