#pragma once

#include <QSizeF>
#include <QString>
#include <optional>

namespace pdf {
class PdfDocument;
}

namespace services {

// Whether the page open in the document defines a box, by the program's box
// numbers: 0 art, 1 bleed, 2 crop, 3 media, 4 trim (the order of the box
// pop-ups). Any other index is False.
bool HasPageBox(const pdf::PdfDocument& engine, int boxIndex);

// The size in points of a page (from 1) of a PDF file: its trim box, else the
// first of crop, bleed and media box it defines. Nothing when the file cannot
// be read or has no such page.
std::optional<QSizeF> GetPDFPageSize(const QString& file, int pageNumber);

// Writes the document information that every PDF of the program carries:
// creator, the job's name as subject and title, producer, the user's name
// and the program's version as author; viewers show the title.
void PDFProducerText(pdf::PdfDocument& engine);

// "4.2": the version text in the author entry.
QString ShortVersionText();

}  // namespace services
