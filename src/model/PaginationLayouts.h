#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

#include "model/PageNumberGridModule.h"
#include "settings/RecordSet.h"

namespace model {

// What the pagination window lists and checks of the stored pagination
// layouts, apart from its controls.

// The current row of an AutoPageNumbers record set.
PaginationLayout PaginationLayoutFromRow(const settings::RecordSet& rows);

// The layouts offered: enabled rows of AutoPageNumbers for that many pages
// per form, in the order the database gives them; with a job type, only the
// rows of that type. None when the user database could not be read (the
// user has been told).
std::optional<QList<PaginationLayout>> ReadLayoutsForPages(qint32 pagesPerForm, std::optional<qint32> jobType);

// The open job's layout as the window compares it: sides 0 one, 1 two.
struct JobLayout {
  qint32 sides = 0;
  qint32 imposingStyle = 0;
  qint32 columns = 0;
  qint32 rows = 0;
  qint32 bindingAxis = 0;
  qint32 paperTurning = 0;
};
// The job's values as SignatureSettings held them when the window opened.
JobLayout JobLayoutFromTempSettings();

struct LayoutListRow {
  QString text;
  qint32 id = 0;
};
struct LayoutListing {
  QList<LayoutListRow> rows;  // never more than two
  int selected = -1;          // -1 for an empty list
};

// The rows of the orientation list. For a new book every fitting layout of
// the page count and job type, the last default one selected. For the open
// job only layouts of its sides and job type; a later row that differs from
// the job in nothing but paper turning is starred, the layout chosen before
// (chosenID; 0 for none) is ticked and selected.
LayoutListing ListLayoutsForNewBook(const QList<PaginationLayout>& layouts);
LayoutListing ListLayoutsForJob(const QList<PaginationLayout>& layouts, const JobLayout& job, qint32 jobType,
                                qint32 chosenID);

// The lines naming what of the job a layout does not match, each followed by
// a line break, then an empty line and the closing sentence; empty when the
// layout matches.
QString LayoutMismatchMessage(const PaginationLayout& layout, const JobLayout& job);

// How the user's choice of sides and paper turning adapts a layout, and what
// that does to its two pictures and the user's column and row counts.
struct PreviewAdaptation {
  bool UserEdited = false;
  qint32 UserPaperTurningMethod = 0;
  enum class Pictures {
    AsLoaded,
    SideBySide,      // front at the left, back at its right, as one front
    BackAboveFront,  // back turned upside down above the front, as one front
    TurnBack,        // the back turned upside down
  };
  Pictures pictures = Pictures::AsLoaded;
  // The user's counts when the two sides became one; none: left as they are.
  std::optional<qint32> userColumns;
  std::optional<qint32> userRows;
};
// layoutSides/userSides: 0 one side, 1 two; turnings 0 turn, 1 tumble.
PreviewAdaptation AdaptPreview(qint32 layoutSides, qint32 layoutTurning, qint32 userSides, qint32 userTurning,
                               bool frontPicture, bool backPicture, qint32 columns, qint32 rows);

// A layout's two preview pictures as the adaptation shows them: after a
// combination the front holds both sides and the back is none; a turn
// stands the back on its head. A combination needs both pictures.
struct LayoutPictures {
  QImage front;
  QImage back;
};
void AdaptPictures(LayoutPictures& pictures, PreviewAdaptation::Pictures how);

}  // namespace model
