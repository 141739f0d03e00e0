/*
 * Answers questions about PDF files, such as a page's size, the page count or whether a box
 * exists, words PDF errors for the user, and fills in the document information of an output file.
 * GetPDFPageSize and ReadPdfPageCount each open the file in a document of their own; the first
 * gathers the errors raised on the way as reasons to give, the second drops them. Failures come
 * back as empty optionals or as sentences, where an empty sentence means there is nothing to
 * object to.
 */
#include "services/PdfQueries.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include "base/ErrorReporting.h"
#include "base/JobState.h"
#include "base/Log.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfFormat.h"
#include "platform/pdf/PdfPageTemplate.h"

namespace services {

namespace {
// Swallows every error report, so a failed read shows only in the result of the call.
class QuietPdfDocument : public pdf::PdfDocument {
 public:
  void onError(const pdf::PdfError&) override {}
};

QString loggedInUserName() {
  // Each output file names its author: the three variables are read, not a
  // copy of the whole environment.
  for (const char* name : {"USER", "LOGNAME", "USERNAME"}) {
    // The first variable that is not empty wins; with none set the name is empty.
    const QString value = qEnvironmentVariable(name);
    if (!value.isEmpty()) return value;
  }
  return QString();
}
}  // namespace

// An unknown code gives no box, which HasPageBox turns into false without asking the document.
std::optional<int> LibraryPageBox(int boxCode) {
  switch (boxCode) {
    case kArtBoxCode:
      return pdf::kArtBox;
    case kBleedBoxCode:
      return pdf::kBleedBox;
    case kCropBoxCode:
      return pdf::kCropBox;
    case kMediaBoxCode:
      return pdf::kMediaBox;
    case kTrimBoxCode:
      return pdf::kTrimBox;
    default:
      return std::nullopt;
  }
}

bool HasPageBox(const pdf::PdfDocument& engine, int boxIndex) {
  try {
    const std::optional<int> box = LibraryPageBox(boxIndex);
    if (!box) return false;
    return engine.GetBBox(*box).has_value();
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Imposition Engine-002"));
    return false;
  }
}

QString UnusablePageSize(const QString& file, int pageNumber, double width, double height) {
  // Asked as a test for good values, so that a NaN, which fails every comparison, is refused. A
  // side of exactly 1 or kMaxPageSide passes.
  if (width >= 1 && height >= 1 && width <= pdf::kMaxPageSide && height <= pdf::kMaxPageSide) return QString();
  return pdf::PageSizeSentence(pageNumber, QFileInfo(file).fileName(), width, height);
}

QString UnusablePageBox(const QString& file, int pageNumber, const std::optional<pdf::PdfRect>& box) {
  if (!box)
    return QStringLiteral("Page %1 of \"%2\" has no page size.").arg(pageNumber).arg(QFileInfo(file).fileName());
  return UnusablePageSize(file, pageNumber, box->width(), box->height());
}

// With page 3 of a.pdf and the message "Bad number" the result is: Page 3 of "a.pdf": Bad number.
// A known object 12 0 adds "(object 12 0)" before the colon. A message that already names the file
// but not the page only gets "Page 3: " in front. An error without a file is returned as it is.
QString PdfErrorMessage(const pdf::PdfError& error) {
  if (error.file.isEmpty()) return error.message;
  const QString name = QFileInfo(error.file).fileName();
  // The layer's own checks word the page and the file into their messages
  // ("Page 3 of "a.pdf" has no media box."); the faults it passes on from
  // the parser are words alone, and take their place in front.
  const bool namesFile = error.message.contains(QLatin1Char('"') + name + QLatin1Char('"'));
  // An error without a page has nothing to name and counts as named. The word boundaries keep
  // "page 30" from passing for page 3.
  const bool namesPage =
      error.page <= 0 ||
      error.message.contains(QRegularExpression(QStringLiteral("\\bpage %1\\b").arg(error.page),
                                                QRegularExpression::CaseInsensitiveOption));
  if (namesFile && namesPage) return error.message;
  if (namesFile) return QStringLiteral("Page %1: ").arg(error.page) + error.message;
  QString where = error.page > 0 ? QStringLiteral("Page %1 of \"%2\"").arg(error.page).arg(name)
                                 : QStringLiteral("\"%1\"").arg(name);
  if (error.object.known())
    where += QStringLiteral(" (object %1 %2)").arg(error.object.number).arg(error.object.generation);
  return where + QStringLiteral(": ") + error.message;
}

QString PdfErrorText(const pdf::PdfError& error) {
  const QString message = PdfErrorMessage(error);
  switch (error.kind) {
    case pdf::ErrorKind::Warning:
      return QStringLiteral("Warning: ") + message;
    case pdf::ErrorKind::Syntax:
      return QStringLiteral("Syntax error!: ") + message;
    case pdf::ErrorKind::Value:
      return QStringLiteral("Value error: ") + message;
    case pdf::ErrorKind::Font:
      return QStringLiteral("TrueType font error!: ") + message;
    case pdf::ErrorKind::File:
      return QStringLiteral("File error: ") + message;
    case pdf::ErrorKind::Fatal:
      return QStringLiteral("Fatal error: ") + message;
  }
  return message;
}

std::optional<QSizeF> GetPDFPageSize(const QString& file, int pageNumber, QString* problem, QString* note) {
  if (problem) problem->clear();
  if (note) note->clear();
  const QString name = QFileInfo(file).fileName();
  // Refusals go through here, so the log and the caller's problem text give the same reason.
  const auto refuse = [&](const QString& why) -> std::optional<QSizeF> {
    base::Log::write(QStringLiteral("Page size: ") + why);
    if (problem) *problem = why;
    return std::nullopt;
  };
  try {
    // Declared before the document, so that they outlive it: its error handler holds references to
    // both.
    QStringList errors;
    QStringList repairs;
    pdf::PdfDocument doc;
    doc.setErrorHandler([&](const pdf::PdfError& e) {
      base::Log::write(QStringLiteral("Page size: ") + QString::fromLatin1(pdf::errorKindName(e.kind)) +
                       QStringLiteral(" - ") + e.message);
      // Warnings are kept apart as repairs for the note; all other kinds may become the reason for
      // a refusal.
      if (e.kind == pdf::ErrorKind::Warning)
        repairs << e.message;
      else
        errors << PdfErrorText(e);
    });
    doc.CreateNewPDF();
    if (doc.OpenImportFile(file, 0, QString()) < 0)
      return refuse(errors.isEmpty() ? QStringLiteral("The PDF file \"%1\" cannot be read.").arg(name) : errors.last());
    // Filled as soon as the file is open, so it holds the repairs made while opening, not warnings
    // raised later when the boxes are read.
    if (note) *note = repairs.join(QLatin1Char('\n'));
    const int pages = doc.GetInPageCount();
    if (pageNumber < 1 || pageNumber > pages)
      return refuse(
          QStringLiteral("Page %1 does not exist in \"%2\" (%3 pages).").arg(pageNumber).arg(name).arg(pages));
    std::optional<QSizeF> size;
    // The first box that can be read decides: a trim box of 420 by 595 wins over a media box of
    // 450 by 625. Errors on the way do not matter once a size is found.
    for (int box : {pdf::kTrimBox, pdf::kCropBox, pdf::kBleedBox, pdf::kMediaBox}) {
      if (const std::optional<pdf::PdfRect> r = doc.GetInBBox(pageNumber, box)) {
        size = QSizeF(r->width(), r->height());
        break;
      }
    }
    // The size is held as plain numbers, so the document can be released before they are checked.
    doc.FreePDF();
    // A box of words where its numbers belong, or none at all: the page
    // has no size to take. A page the file's tree cannot give says so.
    if (!size && !errors.isEmpty()) return refuse(errors.last());
    if (!size)
      return refuse(
          QStringLiteral("Page %1 of \"%2\" has no page box that reads as four numbers.").arg(pageNumber).arg(name));
    // A damaged or made-up box must not become a book's size.
    const QString why = UnusablePageSize(file, pageNumber, size->width(), size->height());
    if (!why.isEmpty()) return refuse(why);
    return size;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Imposition Engine-016"));
    if (note) note->clear();
    return std::nullopt;
  }
}

QString ShortVersionText() { return QStringLiteral("%1.%2").arg(QB_VERSION_MAJOR).arg(QB_VERSION_MINOR); }

// The job name serves as both subject and title, and is empty when there is no job state. An
// exception is reported and goes no further, so the caller carries on with whatever entries were
// set by then.
void PDFProducerText(pdf::PdfDocument& engine) {
  try {
    const base::JobState* state = base::JobState::currentOrNull();
    const QString jobName = state ? state->CurrentJobName : QString();
    engine.SetDocInfo(pdf::kInfoCreator, QStringLiteral("Morvanta PDF library 1.2"));
    engine.SetDocInfo(pdf::kInfoSubject, jobName);
    engine.SetDocInfo(pdf::kInfoProducer, QStringLiteral("KRTX.1.2"));
    engine.SetDocInfo(pdf::kInfoTitle, jobName);
    engine.SetDocInfo(pdf::kInfoAuthor, loggedInUserName() + QStringLiteral(", Quirebind v") + ShortVersionText());
    engine.SetViewerPreferences(pdf::kVpDisplayDocTitle, 0);
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-036"));
  }
}

std::optional<int> ReadPdfPageCount(const QString& file) {
  QuietPdfDocument engine;
  engine.CreateNewPDF();
  if (engine.OpenImportFile(file, 0, QString()) < 0) return std::nullopt;
  const int count = engine.GetInPageCount();
  // A count of zero or less is treated like an unreadable file, so a returned value is at least 1.
  if (count <= 0) return std::nullopt;
  return count;
}

}  // namespace services
