#pragma once

#include <QImage>
#include <QString>

namespace model {

// The small layout commands of the main window's menus, below the window so
// that they run and are tested without one. Each that changes the layout
// asks CheckForfilelock first; the window redisplays the job afterwards.

// "Set Page Sizes from PDF Link": the page size of the job's first linked,
// non-blank page becomes the book's page size, applied as the book settings'
// OK applies it (its own checks and questions), without the window. False
// when there is no such size, the job is locked, or the apply refused.
bool SetPageSizesFromPDFLink();

// "Swap Paper Turning Style Silently": after the user confirms, work and
// turn becomes work and tumble and any other value work and turn; nothing
// else of the layout changes, page numbers included. False when cancelled.
bool SwapPaperTurningStyle();

// Whether the open job's spreads can be turned into single pages: one side,
// one column and row, and a first front page cell without rotation that has
// a page number. Says why not, and leaves that cell's settings in
// TempDictionary.
bool CheckSpreadtoPageAvailable();

// The name the sheet image is offered under: the job's name and ".jpg".
QString SignatureImageFileName(const QString& jobDocName);
// Writes the side's sheet as the engine drew it, as a JPEG of quality 80.
// False (and a message) when it could not be written; nothing for a null
// picture.
bool SaveSignatureImage(const QImage& sheet, const QString& file);

}  // namespace model
