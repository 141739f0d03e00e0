#pragma once

#include <QString>

namespace base {

// The program's log: every caught failure lands here with its location code,
// on stderr and in the log file in the support folder once that is known.
class Log {
 public:
  // Sets (or, with an empty path, clears) the file that entries are appended to.
  static void setLogFile(const QString& path);
  static QString logFile();
  // Appends one entry, stamped with the time; thread-safe.
  static void write(const QString& entry);
  // Silences stderr output (the tests of hostile input would flood it).
  static void setEchoToStderr(bool echo);
  // The last entry written, for tests.
  static QString lastEntry();
};

}  // namespace base
