#pragma once

#include <QString>
#include <exception>

namespace base {

// The location code of the failure about to be reported ("Dict Engine-003").
// One per thread: the PDF utilities and downloads catch failures on workers,
// and a worker must not overwrite the code of a report on the GUI thread.
QString& ErrorLocation();
void SetErrorLocation(const QString& code);

// The coded text of an exception's kind: "E-002 Error (Nil Object)" and so on.
QString ExceptionCodeText(std::exception_ptr e);

// Composes ErrorLocation, LineBreak and the coded text, writes the report and
// the exception's own message to the log, and passes the report to ReportError.
// The failure ends here; the caller returns its failure result.
void HandleException(std::exception_ptr e = std::current_exception());

// Convenience for the common catch handler: store the code, then handle.
void HandleExceptionAt(const QString& location, std::exception_ptr e = std::current_exception());

// The single point where error reports could reach the user. The delivered
// build shows nothing (ShowErrorReports is off), but every report is logged.
void ReportError(const QString& text);

// Numbered error messages of named operations ("1200." "Error on Loading
// Database"); shown through the message service.
void ShowOperationError(const QString& operationKey, int number);

// Build-time switch of ReportError's display.
constexpr bool ShowErrorReports = false;

// The line separator of multi-line texts. The original platform joined lines
// with a carriage return; on this platform it is a line feed.
const QString& LineBreak();
// The field separator of built-in tables.
const QString& TabText();

}  // namespace base
