#pragma once

// A side's geometry, laid out from what the run read of the job: the grid of
// page cells with its gaps, the sheet, the links the cells read, the creep,
// the marks' values and every cell placed. No PDF document, no store and no
// job state: what the layout needs that is not a plain value it asks of its
// sources, and what stops a side comes back as problems on the value.
//
// The engine lays a side out, then opens its page and draws the value; the
// preview and the output read the same value.

#include <QString>
#include <QtGlobal>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Creep.h"
#include "engine/DataObjectListClass.h"
#include "engine/ImpositionLimits.h"
#include "engine/LinkListClass.h"
#include "engine/MarkValues.h"
#include "engine/PlacePDFData.h"
#include "engine/SheetGeometry.h"
#include "services/LinkFileTest.h"

namespace engine {

struct BatchLinks;
struct BookSettings;
struct RunSnapshot;
struct SideRequest;

// The grid of page cells: columns and rows with their page repeats, the gaps
// between them and the page each cell holds before bleed, in sheet points.
struct SideGrid {
  // Columns and rows on the sheet, page repeats included.
  qint32 HorizontalRepeat = 1;
  qint32 VerticalRepeat = 1;
  // How many times each page repeats across and down.
  qint32 MultiRepeatValueHor = 1;
  qint32 MultiRepeatValueVer = 1;
  // HorizontalRepeat + 1 entries: left of column k; VerticalRepeat + 1:
  // below row j. The first and last entries are the sheet edges.
  std::vector<double> VerticalFoldingSpace;
  std::vector<double> HorizontalFoldingSpace;
  // The trimmed page on the sheet, turned with the binding axis.
  double CropedWidthMain = 0;
  double CropedHeightMain = 0;
  // Percent; exchanged with the binding axis as the page size is.
  double HorizontalScaleMaster = 100;
  double VerticalScaleMaster = 100;
  qint32 BindingAxis = 0;
};

// The links of the run in book order, as the side's cells read them.
struct ArrangedLinks {
  std::shared_ptr<const LinkListClass> list;
  // The link slots of the job: whole signature sets.
  qint32 TotalLinksinaJob = 0;
};

// How the cells' page numbers reach the links: the pagination and the
// form's link counts.
struct SideLinks {
  qint32 SignaturePerFormPopup = 0;  // 0 one side, 1 front and back
  qint32 BindingMethod = 0;          // 0 saddle stitch, 1 perfect binding
  qint32 PaginationStyle = 0;        // 0 automatic, 1 manual
  qint32 PageOrder = 0;              // 0 left to right, 1 right to left
  qint32 TotalLinksinaSignature = 0;
  qint32 TotalLinksinaSignatureSet = 0;
  qint32 TotalLinksinaHalfSaddle = 0;
  qint32 TotalLinksinaJob = 0;
  // Book pages of the signatures before this one.
  qint32 ElapsedPages = 0;
  qint32 ElapsedSaddlePages = 0;
  std::shared_ptr<const LinkListClass> list;
  const std::vector<LinkEntry>& entries() const;
};

struct SideLayout {
  SideGrid grid;
  SheetLayout sheet;
  SideLinks links;
  CreepParameters creep;
  // The side's mark values as the marks read them: the preferences with
  // their lengths and the defaults of fields left empty.
  MarkSettings marks;
  // The cell that carries the collating mark: its master page number (0
  // when the side draws no collating marks) and turn.
  CollatingPage collating{0, 0};
  // Every cell in walk order (rows from the bottom, columns from the left),
  // placed: crop box, clip, template box, turn and creep shift.
  std::vector<PlacePDFData> cells;
  // The fold marks and crosses of the grid, and each cell's pick row.
  DataObjectListClass folds;
  // 0 digital print or film, 1 computer to plate.
  qint32 OutputMethod = 0;
  double PageBleed = 0;
  // The preview shows a linked page's colour and not its thumbnail.
  bool DonotUsePagePreview = false;
  // The signature the side belongs to, from 1.
  qint32 SignatureNumber = 1;

  // Why the side cannot be drawn, or what the user must know about it.
  std::vector<LimitProblem> problems;
  // The sheet is laid out: plate, paper and block are known.
  bool hasSheet = false;
  // Every step succeeded: the side can be drawn.
  bool complete = false;
};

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
};

// What the steps of a layout read besides the layout being made.
struct LayoutInputs {
  const RunSnapshot& job;
  const SideRequest& side;
  const LayoutOptions& how;
  LayoutSources& from;
};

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
