/*
 * Turns a caught exception into a coded report, writes it to the log and, if the build switch is
 * on, shows it. A catch handler stores a location code for its thread, then HandleException joins
 * that code with the text for the exception's kind. ReportError takes ready-made text along the
 * same path. ShowOperationError stands apart: it looks up a fixed table and goes to the message
 * service whatever the switch says.
 */
#include "base/ErrorReporting.h"

#include <QStringList>
#include <new>
#include <regex>
#include <stdexcept>
#include <typeinfo>

#include "base/Exceptions.h"
#include "base/Log.h"
#include "base/MessageService.h"

namespace base {

// The reference belongs to the calling thread and must not be handed to another. The code stays
// until it is overwritten, as reporting doesn't clear it, so set it before each HandleException.
QString& ErrorLocation() {
  thread_local QString location;
  return location;
}

void SetErrorLocation(const QString& code) { ErrorLocation() = code; }

const QString& LineBreak() {
  static const QString text = QStringLiteral("\n");
  return text;
}

const QString& TabText() {
  static const QString text = QStringLiteral("\t");
  return text;
}

namespace {

// The code text and class text of each kind, tested in this order. Standard
// exceptions are mapped onto the kind that means the same.
QString codeFor(std::exception_ptr e) {
  // Rethrowing a null pointer is undefined, and null is what current_exception gives outside a
  // catch handler, so this test must come first.
  if (!e) return QStringLiteral("E-012 Error (Unknown)");
  try {
    // Rethrowing lets the catch clauses sort the exception by type. The program's own kinds derive
    // from std::runtime_error, not from std::bad_cast, std::out_of_range or std::bad_alloc, hence
    // the separate clauses for both families.
    std::rethrow_exception(e);
  } catch (const TypeMismatchException&) {
    return QStringLiteral("E-001 Error(Type Mismatched)");
  } catch (const NilObjectException&) {
    return QStringLiteral("E-002 Error (Nil Object)");
  } catch (const IllegalCastException&) {
    return QStringLiteral("E-003 Error (Illegal Casting)");
  } catch (const std::bad_cast&) {
    return QStringLiteral("E-003 Error (Illegal Casting)");
  } catch (const KeyNotFoundException&) {
    return QStringLiteral("E-004 Error(No Key Found)");
  } catch (const OutOfBoundsException&) {
    return QStringLiteral("E-005 Error(Out of Bounds)");
  } catch (const std::out_of_range&) {
    return QStringLiteral("E-005 Error(Out of Bounds)");
  } catch (const OutOfMemoryException&) {
    return QStringLiteral("E-006 Error (Out of Memory)");
  } catch (const std::bad_alloc&) {
    return QStringLiteral("E-006 Error (Out of Memory)");
  } catch (const RegExSearchPatternException&) {
    // Must stay ahead of RegExException, its base class, or a bad search pattern would be reported
    // as E-007.
    return QStringLiteral("E-008 Error");
  } catch (const RegExException&) {
    return QStringLiteral("E-007 Error");
  } catch (const std::regex_error&) {
    return QStringLiteral("E-007 Error");
  } catch (const ShellNotRunningException&) {
    return QStringLiteral("E-009 Error (No Shell)");
  } catch (const StackOverflowException&) {
    return QStringLiteral("E-010 Error (Overflow)");
  } catch (const UnsupportedFormatException&) {
    return QStringLiteral("E-011 Error (UnSupported Format)");
  } catch (...) {
    // IOException and a plain RuntimeException have no clause above and end here too; only the
    // message in the log then tells them apart.
    return QStringLiteral("E-012 Error (Unknown)");
  }
}

QString messageOf(std::exception_ptr e) {
  if (!e) return QStringLiteral("no exception object");
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    // The text is copied into the QString while the exception is still alive.
    return QString::fromUtf8(ex.what());
  } catch (...) {
    return QStringLiteral("non-standard exception");
  }
}

void display(const QString& text) {
  // This isn't a template, so the branch not taken must still compile.
  if constexpr (ShowErrorReports) {
    ShowMessage(text);
  } else {
    Q_UNUSED(text);
  }
}

}  // namespace

QString ExceptionCodeText(std::exception_ptr e) { return codeFor(e); }

// Gives the log one line and the display two. A default KeyNotFoundException at "Dict Engine-003"
// is logged as "Dict Engine-003 | E-004 Error(No Key Found) | key not found". The replacement
// works on a copy because replace changes its string in place and display needs the line break.
void HandleException(std::exception_ptr e) {
  const QString report = ErrorLocation() + LineBreak() + codeFor(e);
  // The report itself leaves out the exception's message; the log keeps it,
  // since that is what tells a developer what went wrong.
  Log::write(QString(report).replace(LineBreak(), QStringLiteral(" | ")) + QStringLiteral(" | ") + messageOf(e));
  display(report);
}

// The default argument is evaluated at the call, so inside a catch handler it picks up the
// exception being handled.
void HandleExceptionAt(const QString& location, std::exception_ptr e) {
  SetErrorLocation(location);
  HandleException(e);
}

void ReportError(const QString& text) {
  try {
    Log::write(QString(text).replace(LineBreak(), QStringLiteral(" | ")));
    display(text);
  } catch (...) {
    SetErrorLocation(QStringLiteral("Global Engine-005"));
    // Goes to HandleException and not back into ReportError, so a failing log can't cause endless
    // recursion.
    HandleException(std::current_exception());
  }
}

// Key "impositionerror" with number 7 matches without regard to case, shows "Error on Imposition"
// and explains it with "1900.7" and "No job present!" on the next line. The number is appended as
// text, so 12 gives "1900.12". A key that isn't in the table is neither logged nor shown.
void ShowOperationError(const QString& operationKey, int number) {
  struct Row {
    const char* key;
    const char* group;
    const char* message;
    const char* detail;
  };
  static const Row rows[] = {
      {"LoadFoldingValues", "1200.", "Error on Loading Database", nullptr},
      {"TemplateWindow", "1300.", "Error on Loading File", nullptr},
      {"LoadSignatureSettings", "1400.", "Error on Loading Signature", nullptr},
      {"SaveSignatureSettings", "1500.", "Error on Saving Signature", nullptr},
      {"ItemDatabaseConnectionOK", "1600.", "Error on Connecting to Database", nullptr},
      {"Joninfo", "1700.", "Error on Jobinfo", nullptr},
      {"LoadPreferences", "1800.", "Error on Preferences", nullptr},
      {"ImpositionError", "1900.", "Error on Imposition", "No job present!"},
      {"OutputSettings", "2000.", "Error on Signature page number", "Illegal Signature number"},
      {"PreferenceError", "2100.", "Illegal Value Error", nullptr},
  };
  try {
    for (const Row& row : rows) {
      if (operationKey.compare(QLatin1String(row.key), Qt::CaseInsensitive) != 0) continue;
      QString explanation = QLatin1String(row.group) + QString::number(number);
      // A null detail marks a row whose explanation is the number alone.
      if (row.detail) explanation += LineBreak() + QLatin1String(row.detail);
      Log::write(QStringLiteral("Operation error: ") + QLatin1String(row.message) + QStringLiteral(" ") +
                 QString(explanation).replace(LineBreak(), QStringLiteral(" ")));
      ShowMessageWithExplanation(QLatin1String(row.message), explanation);
      return;
    }
  } catch (...) {
    SetErrorLocation(QStringLiteral("Global Engine-014"));
    HandleException(std::current_exception());
  }
}

}  // namespace base
