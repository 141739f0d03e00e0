#pragma once

#include <QImage>
#include <QString>

namespace services {

// Page `pageNumber` (from 1) of a PDF file as a picture for previews: one
// pixel per point, the size of the page's media box, white where the page
// draws nothing (a page too large for a sane allocation comes out smaller).
// A null picture when the file has no such page, cannot be read, or does not
// render (a page that would take the renderer more memory than a real page
// ever needs is not rendered); why is logged, and given in `problem` when
// the caller asks.
QImage RenderPDFPageToPicture(const QString& file, int pageNumber, QString* problem = nullptr);

}  // namespace services
