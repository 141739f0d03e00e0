#pragma once

// Laying a side out: from what the run read of the job and the side asked
// for to its SideLayout, by the steps below in the order LayOutSide takes
// them. No PDF document, no store and no job state: what is not a plain
// value comes from the sources.

#include <QString>
#include <QVector>
#include <QtGlobal>
#include <functional>
#include <optional>

#include "engine/ImpositionLimits.h"
#include "engine/SideLayout.h"
#include "services/LinkFileTest.h"

namespace engine {

struct BatchLinks;
struct BookSettings;
struct RunSnapshot;
struct SideRequest;

// What the layout needs of the run beyond the side asked for, whose kind
// says whether it is previewed (its cells then name the thumbnails they
// show, and an exaggerated creep shows) and whether it is a proof (which
// prints the paper, whatever trimming and lay marks ask).
struct LayoutOptions {
  // A batch run's view of the links; null outside a batch.
  const BatchLinks* batch = nullptr;
};

// What the layout reads that is not a plain value. The defaults answer
// without keeping anything: every link file is looked for and the turns
// come from the program's store of what was read about each file.
class LayoutSources {
 public:
  virtual ~LayoutSources() = default;
  // The links an earlier side of the run arranged from the same snapshot,
  // in the same order and signature sets; none to arrange them afresh.
  virtual std::optional<ArrangedLinks> keptLinks(const RunSnapshot& job, qint32 pageOrder, qint32 perSet);
  virtual void keepLinks(const RunSnapshot& job, qint32 pageOrder, qint32 perSet, const ArrangedLinks& links);
  // A link's file as found by its recorded path, name and date.
  virtual services::LinkFileTest testLinkFile(const QString& stored, const QString& name, double dateModified,
                                              bool compareDate);
  // The quarter turn a viewer gives a linked page by its /Rotate (0, 90,
  // 180 or 270); 0 for a file that cannot be read.
  virtual qint32 pageTurn(const QString& file, qint32 page);
  // Why a linked file that is there cannot be read; empty when it can.
  virtual QString unreadableFile(const QString& file);
  // A check that comes out the same for every side of a run made from
  // `job` with the links kept for it (the links' values, the other side's
  // cells), named by `key`: asked once where the run is kept, at every side
  // by default.
  virtual std::optional<LimitProblem> runCheck(const RunSnapshot& job, const QString& key,
                                               const std::function<std::optional<LimitProblem>()>& check);
};

// What the steps of a layout read besides the layout being made.
struct LayoutInputs {
  const RunSnapshot& job;
  const SideRequest& side;
  const LayoutOptions& how;
  LayoutSources& from;
};

// The page numbers and placing angles of one side's cells, for the
// collating page.
struct CollatingCellRow {
  int SymbolicPageNumber = 0;
  int PageRotationAnglePopup = 0;
};
// The lowest positive master page number of the front rows (and the back
// rows of a two-sided form) and the angle of the last cell carrying it. A
// side without rows adds nothing; it does not wipe what the other side found.
CollatingPage GetCollattingPageDetails(const QVector<CollatingCellRow>& front, const QVector<CollatingCellRow>& back,
                                       int signaturePerFormPopup, int previousRotation = 0);

// The side laid out; `problems` says what stopped it when it is not
// complete.
SideLayout LayOutSide(const RunSnapshot& job, const SideRequest& side, const LayoutOptions& how, LayoutSources& from);

// The steps of the layout, in the order it takes them.

// The job's links in book order, filled to whole signature sets, into
// layout.links; false when they could not be read.
bool LoadLinkSettings(SideLayout& layout, const LayoutInputs& in);
// The second phase of the load: fills `list` to whole signature sets by
// the pagination and sets layout.links.TotalLinksinaJob.
void ArrangeLinks(SideLayout& layout, LinkListClass& list, int loadedCount);
// The link of the cell's master page number, and its page's size and turn.
bool CalculateLinks(const SideLayout& layout, const LayoutInputs& in, PlacePDFData& cell);
// The sheet that carries a book page, counted from the outside of its
// section (0 outermost); never negative.
qint32 GetCreepSpreadNumber(const SideLayout& layout, const BookSettings& book, qint32 bookPage, qint32 masterPage);
// The side's first `count` stored cells, each with its link, into
// layout.cells; false with a problem when they cannot be read.
bool CreateMyDatas(SideLayout& layout, const LayoutInputs& in, int count);
// Positions, clips and places every cell, and gathers the grid's fold marks.
void PlaceCells(SideLayout& layout, qint32 collatingOffset);

}  // namespace engine
