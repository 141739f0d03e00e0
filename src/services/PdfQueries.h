#pragma once

#include <QSizeF>
#include <QString>
#include <optional>

#include "platform/pdf/PdfError.h"
#include "platform/pdf/PdfTypes.h"

namespace pdf {
class PdfDocument;
}

namespace services {

// Page boxes as the program numbers them: the link table's BBox column, the
// page-box pop-ups and HasPageBox. The PDF layer numbers trim and media the
// other way round; LibraryPageBox translates.
enum PageBoxCode : int { kArtBoxCode = 0, kBleedBoxCode = 1, kCropBoxCode = 2, kMediaBoxCode = 3, kTrimBoxCode = 4 };

// The PDF layer's box for a program box code; nothing for a code outside 0 to 4.
std::optional<int> LibraryPageBox(int boxCode);

// Whether the page open in the document defines a box, by the program's box
// numbers: 0 art, 1 bleed, 2 crop, 3 media, 4 trim (the order of the box
// pop-ups). Any other index is False.
bool HasPageBox(const pdf::PdfDocument& engine, int boxIndex);

// Why a page of `width` x `height` points cannot be a book's page, naming
// the page and its file; empty when it can. Every route that takes a page
// from a file asks this one check.
QString UnusablePageSize(const QString& file, int pageNumber, double width, double height);
// The same of a page's box as read from the file; a page without one has no
// size at all.
QString UnusablePageBox(const QString& file, int pageNumber, const std::optional<pdf::PdfRect>& box);

// A complaint of the PDF layer as the user reads it, its kind in front:
// "File error: The PDF file "a.pdf" is password protected ...". Every route
// that reads a file the user chose words the file's faults with it, so that
// one fault reads alike wherever it is met.
QString PdfErrorText(const pdf::PdfError& error);
// The same without its kind: the fault with the place it was met in, when
// the layer knows one its message does not name already:
// "Page 3 of "a.pdf" (object 12 0): invalid stream data".
QString PdfErrorMessage(const pdf::PdfError& error);

// The size in points of a page (from 1) of a PDF file: its trim box, else the
// first of crop, bleed and media box it defines. Nothing when the file cannot
// be read, has no such page or no box that reads as numbers, and nothing when
// the box is empty or larger than a PDF page can be: `problem` then says
// why, naming the file. A file that was damaged and repaired while it was
// read gives its size and, in `note`, the repair, for the user to check.
std::optional<QSizeF> GetPDFPageSize(const QString& file, int pageNumber, QString* problem = nullptr,
                                     QString* note = nullptr);

// The page count of a PDF file, or nothing when it cannot be read. The
// reader's own errors are not shown: the caller says what the missing count
// means.
std::optional<int> ReadPdfPageCount(const QString& file);

// Writes the document information that every PDF of the program carries:
// creator, the job's name as subject and title, producer, the user's name
// and the program's version as author; viewers show the title.
void PDFProducerText(pdf::PdfDocument& engine);

// "4.2": the version text in the author entry.
QString ShortVersionText();

}  // namespace services
