#pragma once

// A side's geometry, laid out from what the run read of the job: the grid of
// page cells with its gaps, the sheet, the links the cells read, the creep,
// the marks' values and every cell placed. No PDF document, no store and no
// job state: what the layout needs that is not a plain value it asks of its
// sources, and what stops a side comes back as problems on the value.
//
// LayOutSide (LayOutSide.h) makes it; the engine then opens its page and
// draws the value; the preview and the output read the same value.

#include <QString>
#include <QtGlobal>
#include <memory>
#include <optional>
#include <vector>

#include "engine/CreepValues.h"
#include "engine/DataObjectListClass.h"
#include "engine/LimitProblem.h"
#include "engine/LinkListClass.h"
#include "engine/MarkValues.h"
#include "engine/PlacePDFData.h"
#include "engine/SheetLayout.h"

namespace engine {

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
  const std::vector<LinkEntry>& entries() const {
    static const std::vector<LinkEntry> none;
    return list ? list->entries : none;
  }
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

}  // namespace engine
