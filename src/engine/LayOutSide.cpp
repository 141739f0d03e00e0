// Laying out one side: the settings of the run, the links and their
// arrangement by imposing style, the link of each page cell, the side's page
// cells, the sheet, and every cell placed on it.

#include "engine/LayOutSide.h"

#include <QFileInfo>
#include <QVector>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "base/ErrorReporting.h"
#include "base/Exceptions.h"
#include "base/Log.h"
#include "engine/CellPlacement.h"
#include "engine/GapLists.h"
#include "engine/ImposeGrid.h"
#include "engine/ImpositionRun.h"
#include "engine/SheetGeometry.h"
#include "engine/SideRequest.h"
#include "platform/pdf/SourceStore.h"
#include "services/LinkChecks.h"
#include "services/LinkStatusCheck.h"
#include "services/PdfQueries.h"
#include "settings/DicData.h"

namespace engine {

namespace {

constexpr qint64 kMaxCells = kMaxCellsPerSide;

// A page cell with no page to place: blank, at its own size.
void blankCell(PlacePDFData& cell, const QString& why, LinkDisplayColor color, qint32 boundingBox, double width,
               double height) {
  cell.PDFFile.clear();
  cell.PDFPagenumber = 1;
  cell.BlankPageUser = false;
  cell.BlankPage = true;
  cell.Errormessages = why;
  cell.LinkDisplayColorCode = color;
  cell.BoundingBoxValue = boundingBox;
  cell.LinkWidth = width;
  cell.LinkHeight = height;
  cell.DynamicPageNumber = 0;
  cell.CreepSpreadNumber = 0;
  cell.LinkPreviewID = -1;
}

// The page numbers and angles of a side's stored cells; empty when the table
// could not be read. A damaged cell is read as leniently as the collating
// page has always read it.
QVector<CollatingCellRow> collatingRows(const JobTables& tables, bool back) {
  QVector<CollatingCellRow> rows;
  for (const StoredCell& cell : tables.cells(back)) {
    const settings::DictionaryRef d = cell.settings ? cell.settings : settings::DecodeDicData(cell.text);
    if (!d) continue;
    rows.push_back({d->value(QStringLiteral("SymbolicPageNumberPopuprowtag")).toInt(),
                    d->value(QStringLiteral("PageRotationAnglePopup")).toInt()});
  }
  return rows;
}

void collatingPage(SideLayout& layout, const JobTables& tables) {
  try {
    const qint32 sides = layout.links.SignaturePerFormPopup;
    const QVector<CollatingCellRow> front = collatingRows(tables, false);
    const QVector<CollatingCellRow> back = sides == 1 ? collatingRows(tables, true) : QVector<CollatingCellRow>();
    layout.collating = engine::GetCollattingPageDetails(front, back, sides, layout.collating.CollatingMarkPageRotation);
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-005"));
  }
}

services::PrintFormLayout printForm(const BookSettings& book) {
  services::PrintFormLayout form;
  form.imposingStyle = qint32(book.Style);
  form.columns = book.HorizontalRepeat;
  form.rows = book.VerticalRepeat;
  form.signaturePerForm = qint32(book.SignaturePerForm);
  form.linksPerForm = book.LinksPerForm;
  return form;
}

// The marks read the preferences; a collating width the user left empty
// keeps its default.
MarkSettings sideMarks(const MarkSettings& preferences) {
  MarkSettings s = preferences;
  if (preferences.CollatingMarkWidthField > 0) s.CollatingMarkWidth = preferences.CollatingMarkWidthField;
  // Slug text below 6 points cannot be read on the press sheet.
  s.SlugFontSize = std::max(6.0, preferences.SlugFontSize);
  return s;
}

bool fail(SideLayout& layout, const LimitProblem& problem) {
  layout.problems.push_back(problem);
  return false;
}

// Why a stored page cell cannot be read, as the printer is told.
LimitProblem unreadableCell(size_t index, bool back, const QString& why) {
  return {QStringLiteral("The page cells of this job are damaged."),
          QStringLiteral("Page cell %1 of the %2 side cannot be read (%3).")
              .arg(index + 1)
              .arg(back ? QStringLiteral("back") : QStringLiteral("front"), why)};
}

// The other side of a two-sided form is judged with the side laid out: a
// page cell or a folding gap damaged there is the form's damage, told as
// soon as either side is shown, not first when the plates are made. Only
// the values are judged; a side whose cells or gaps are missing says so
// when it is laid out itself.
std::optional<LimitProblem> otherSideProblem(const JobTables& tables, bool back, int columns, int rows,
                                             const QString& jobName) {
  const bool other = !back;
  const std::vector<StoredCell>& stored = tables.cells(other);
  const size_t count = std::min(stored.size(), size_t(std::max(0, columns)) * size_t(std::max(0, rows)));
  std::vector<PlacePDFData> cells(count);
  for (size_t i = 0; i < count; ++i) {
    cells[i].DicData = stored[i].settings;
    if (!cells[i].DicData) return unreadableCell(i, other, stored[i].damage);
  }
  const GapLoad gaps = LoadFoldingValues(tables, other, columns, rows, jobName);
  static const std::vector<double> none;
  return CheckLoadedLimits(cells, {}, gaps.lists ? gaps.lists->HorizontalFoldingSpace : none,
                           gaps.lists ? gaps.lists->VerticalFoldingSpace : none, other);
}

}  // namespace

std::optional<ArrangedLinks> LayoutSources::keptLinks(const RunSnapshot&, qint32, qint32) { return std::nullopt; }

void LayoutSources::keepLinks(const RunSnapshot&, qint32, qint32, const ArrangedLinks&) {}

services::LinkFileTest LayoutSources::testLinkFile(const QString& stored, const QString& name, double dateModified,
                                                   bool compareDate) {
  return services::TestLinkFile(stored, name, dateModified, compareDate);
}

qint32 LayoutSources::pageTurn(const QString& file, qint32 page) {
  // The program's store of what was read about each file outlives the
  // layout, so a long book is parsed once and not once per side; the store
  // looks at the file each time and reads a changed one afresh.
  const pdf::SourceStore::Read read = pdf::SourceStore::shared().facts(file);
  if (!read.facts) {
    base::Log::write(QStringLiteral("Page turn: ") + read.problem.value_or(pdf::SourceProblem{}).message);
    return 0;
  }
  const pdf::PageFacts* facts = read.facts->page(page);
  return facts ? facts->rotate : 0;
}

QString LayoutSources::unreadableFile(const QString& file) { return services::ReadLinkedFile(file).problem; }

std::optional<LimitProblem> LayoutSources::runCheck(const RunSnapshot&, const QString&,
                                                    const std::function<std::optional<LimitProblem>()>& check) {
  return check();
}

bool LoadLinkSettings(SideLayout& layout, const LayoutInputs& in) {
  SideLinks& links = layout.links;
  const SideGrid& grid = layout.grid;
  try {
    // Every side of a run reads the same links, arranged the same way: the
    // list is made for the run's first side and kept for the others.
    if (std::optional<ArrangedLinks> kept =
            in.from.keptLinks(in.job, links.PageOrder, links.TotalLinksinaSignatureSet)) {
      links.list = kept->list;
      links.TotalLinksinaJob = kept->TotalLinksinaJob;
      return true;
    }
    links.list.reset();
    auto made = std::make_shared<LinkListClass>();
    const JobTables& tables = in.job.tables;
    if (!tables.LinksRead) throw base::NilObjectException("the job's links could not be read");
    // A batch run sees the links through its own view and never through a
    // rewritten table: sections renumber the rows by their stored order.
    const BatchLinks* batch = in.how.batch && in.how.batch->active() ? in.how.batch : nullptr;
    const bool sections = batch && batch->SectionCount > 0;
    // The linked rows with a link number in link number order, or every row
    // in stored order for sections; each with its place in stored order.
    std::vector<std::pair<int, const LinkRow*>> rows;
    rows.reserve(tables.Links.size());
    for (size_t i = 0; i < tables.Links.size(); ++i) {
      const LinkRow& row = tables.Links[i];
      if (sections || (row.Linked && row.LinkNumber > 0)) rows.emplace_back(int(i) + 1, &row);
    }
    const qint32 order = links.PageOrder;
    if (!sections)
      std::stable_sort(rows.begin(), rows.end(), [order](const auto& a, const auto& b) {
        return order == 0 ? a.second->LinkNumber < b.second->LinkNumber : a.second->LinkNumber > b.second->LinkNumber;
      });
    int count = 0;
    if (!rows.empty()) {
      count = int(rows.size());
      for (const auto& [storedIndex, row] : rows) {
        LinkEntry e;
        e.LinkedFolderItemName = row->Name;
        qint32 linkNumber = row->LinkNumber;
        QString stored = row->FilePath;
        if (batch) {
          bool linked = true;
          batch->apply(storedIndex, linked, linkNumber, stored);
          if (!linked || linkNumber <= 0) continue;
          if (!batch->SourceFile.isEmpty()) e.LinkedFolderItemName = QFileInfo(stored).fileName();
        }
        const double dateModified = row->DateModified;
        const qint32 blank = row->Blankpage;
        if (blank == 1) {
          e.LinkedItemisBlank = true;
          e.LinkedItemisBlankbyUser = true;
          e.LinkError = linktext::intentionallyBlank();
          e.LinkPreviewID = -1;
          e.LinkDisplayColorCode = LinkDisplayColor::BlankByUser;
        } else {
          const bool batchSource = batch && !batch->SourceFile.isEmpty();
          const services::LinkFileTest test =
              in.from.testLinkFile(stored, e.LinkedFolderItemName, dateModified, !batchSource);
          if (test.found()) {
            e.LinkedFolderItem = test.file;
            e.LinkDisplayColorCode = LinkDisplayColor::Linked;
            e.LinkPreviewID = linkNumber;
            if (test.kind == services::LinkFileTest::Modified) e.LinkError = linktext::modified();
            // Judged as the link check judges it: a file that cannot be read
            // is red with its name, whatever its date says.
            if (!in.from.unreadableFile(test.file).isEmpty()) {
              e.LinkError = services::DamagedLinkStatus(test.file);
              e.LinkDisplayColorCode = LinkDisplayColor::Missing;
            }
          } else if (test.kind == services::LinkFileTest::Vanished) {
            e.LinkedItemisBlank = true;
            e.LinkError = linktext::fileNotFound(QFileInfo(test.file).fileName());
            e.LinkDisplayColorCode = LinkDisplayColor::FileVanished;
            e.LinkPreviewID = -1;
          } else {
            e.LinkedFolderItem = stored;
            e.LinkError = linktext::missing();
            e.LinkDisplayColorCode = LinkDisplayColor::Missing;
            e.LinkPreviewID = linkNumber;
          }
        }
        const double width = row->PageWidth;
        const double height = row->PageHeight;
        e.LinkedItemWidth =
            width >= 10 ? width : (grid.BindingAxis != 0 ? grid.CropedHeightMain : grid.CropedWidthMain);
        e.LinkedItemHeight =
            height >= 10 ? height : (grid.BindingAxis != 0 ? grid.CropedWidthMain : grid.CropedHeightMain);
        e.LinkedItemSizeStored = width >= 10 && height >= 10;
        e.LinkedItemBBOX = row->BBox;
        e.LinkedItemPageNumber = row->PageNumber;
        e.PageShiftX = row->PageShiftX;
        e.PageShiftY = row->PageShiftY;
        made->entries.push_back(std::move(e));
      }
      if (sections) {
        count = static_cast<int>(made->entries.size());
        if (order != 0) std::reverse(made->entries.begin(), made->entries.end());
      }
    }
    ArrangeLinks(layout, *made, count);
    links.list = made;
    in.from.keepLinks(in.job, links.PageOrder, links.TotalLinksinaSignatureSet,
                      ArrangedLinks{links.list, links.TotalLinksinaJob});
    return true;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-023"));
    return false;
  }
}

void ArrangeLinks(SideLayout& layout, LinkListClass& links, int loadedCount) {
  SideLinks& l = layout.links;
  const SideGrid& grid = layout.grid;
  const qint64 sets = std::max<qint64>(1, l.TotalLinksinaSignatureSet);
  const qint64 n = loadedCount;
  const qint64 total = std::max<qint64>(sets, ((n + sets - 1) / sets) * sets);
  l.TotalLinksinaJob = static_cast<qint32>(std::min<qint64>(total, std::numeric_limits<qint32>::max()));
  const qint64 t = l.TotalLinksinaJob;
  if (n >= t) return;

  auto filler = [&grid](const QString& text) {
    LinkEntry f;
    f.LinkedItemisBlank = true;
    f.LinkedItemPageNumber = 1;
    f.LinkError = text;
    f.LinkDisplayColorCode = LinkDisplayColor::Filler;
    f.LinkPreviewID = -1;
    f.LinkedItemWidth = grid.BindingAxis == 0 ? grid.CropedWidthMain : grid.CropedHeightMain;
    f.LinkedItemHeight = grid.BindingAxis == 0 ? grid.CropedHeightMain : grid.CropedWidthMain;
    return f;
  };

  std::vector<LinkEntry>& list = links.entries;
  // The same style as the page-to-link calculation, so that the slots the
  // fillers take are the slots the cells read.
  const bool middle = l.PaginationStyle == 0 && l.BindingMethod == 0;
  const bool atEnd = l.PaginationStyle != 0 || l.BindingMethod == 1;
  if (atEnd) {
    while (qint64(list.size()) < t) list.push_back(filler(linktext::notInDatabase()));
  } else if (middle) {
    const qint64 k = t - n;
    const qint64 start = std::max<qint64>(0, qint64(std::trunc(std::floor(t / 2.0) - k / 2.0)));
    const qint64 end = start + k - 1;
    const QString text = n >= 1 ? linktext::autoInserted() : linktext::notInDatabase();
    list.insert(list.begin() + start, size_t(k), filler(text));
    for (qint64 j = end + 1; j < t; ++j) {
      const qint64 c = j - end - 1;
      list[size_t(j)].LinkNote =
          QStringLiteral("Page position moved from %1 to %2").arg(start + c + 1).arg(end + c + 2);
    }
  }
}

qint32 GetCreepSpreadNumber(const SideLayout& layout, const BookSettings& book, qint32 bookPage, qint32 masterPage) {
  SpreadLayout spread;
  spread.BindingMethod = layout.links.BindingMethod;
  spread.TotalLinksinaJob = layout.links.TotalLinksinaJob;
  spread.TotalLinksinaSignatureSet = layout.links.TotalLinksinaSignatureSet;
  spread.RealCreepPagenumberField = book.RealCreepPagenumber;
  spread.SectionCountPopupmenu = book.SectionCountPopupmenu;
  return CreepSpreadNumber(spread, bookPage, masterPage);
}

bool CalculateLinks(const SideLayout& layout, const LayoutInputs& in, PlacePDFData& cell) {
  const SideLinks& l = layout.links;
  const SideGrid& grid = layout.grid;
  try {
    const qint32 p = cell.SymbolicPageNumber;
    const double ownWidth = grid.BindingAxis == 0 ? grid.CropedWidthMain : grid.CropedHeightMain;
    const double ownHeight = grid.BindingAxis == 0 ? grid.CropedHeightMain : grid.CropedWidthMain;
    if (p < 1) {
      blankCell(cell, linktext::noPageNumber(), LinkDisplayColor::NoPageNumber, services::kMediaBoxCode, ownWidth,
                ownHeight);
      return true;
    }

    const qint64 s = l.TotalLinksinaSignatureSet;
    const qint64 j = l.TotalLinksinaJob;
    const qint64 sig = std::max(1, in.side.SignatureNumber);
    qint64 v = 0;
    if (l.PaginationStyle == 1) {
      v = qint64(l.ElapsedPages) + p - 1;
    } else if (l.PaginationStyle == 0) {
      if (l.BindingMethod == 1) {
        v = qint64(l.ElapsedPages) + p - 1;
      } else if (l.BindingMethod == 0) {
        if (p <= s / 2.0) {
          v = qint64(l.ElapsedSaddlePages) + p - 1;
        } else {
          const qint64 k = qint64(std::trunc((sig - 1) * s / 2.0));
          v = j - s + p - 1 - k;
        }
      }
    }

    const std::vector<LinkEntry>& entries = l.entries();
    if (!l.list || v < 0 || v >= qint64(entries.size())) {
      // A page number or signature beyond the job's links: the cell shows
      // that its link is not there, and the side goes on.
      base::Log::write(QStringLiteral("Page cell with master page %1 of signature %2 has no link (index %3)")
                           .arg(p)
                           .arg(sig)
                           .arg(v));
      blankCell(cell, linktext::notInDatabase(), LinkDisplayColor::Filler, 0, ownWidth, ownHeight);
      return true;
    }

    const LinkEntry& e = entries[size_t(v)];
    cell.PDFFile = e.LinkedFolderItem;
    cell.PDFPagenumber = e.LinkedItemPageNumber;
    cell.BlankPageUser = e.LinkedItemisBlankbyUser;
    cell.TemplateShiftX = e.PageShiftX;
    cell.TemplateShiftY = e.PageShiftY;
    if (cell.BlankPageUser) cell.PDFFile.clear();
    cell.BlankPage = e.LinkedItemisBlank;
    cell.Errormessages = e.LinkError;
    cell.LinkNote = e.LinkNote;
    cell.LinkDisplayColorCode = e.LinkDisplayColorCode;
    cell.BoundingBoxValue = e.LinkedItemBBOX;
    cell.LinkWidth = e.LinkedItemWidth;
    cell.LinkHeight = e.LinkedItemHeight;
    // A page that its /Rotate turns a quarter shows its box on end: it is
    // placed as a viewer shows it, at the stored size turned with it. A size
    // that stands in for a missing one is the cell's and stays.
    if (e.LinkedItemSizeStored && !cell.BlankPage && !cell.PDFFile.isEmpty() && QFileInfo(cell.PDFFile).isFile()) {
      const qint32 turn = in.from.pageTurn(cell.PDFFile, cell.PDFPagenumber);
      if (turn == 90 || turn == 270) std::swap(cell.LinkWidth, cell.LinkHeight);
    }
    cell.DynamicPageNumber = qint32(v + 1);
    cell.CreepSpreadNumber = GetCreepSpreadNumber(layout, in.job.book, qint32(v + 1), p);
    cell.LinkPreviewID = in.side.preview() ? e.LinkPreviewID : -1;
    return true;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-001"));
    return false;
  }
}

bool CreateMyDatas(SideLayout& layout, const LayoutInputs& in, int count) {
  try {
    const bool back = in.side.IsBack;
    const std::vector<StoredCell>& rows = in.job.tables.cells(back);
    if (!in.job.tables.cellsRead(back) || rows.empty()) {
      // Said here: an empty preview or a run that stops without a word
      // sends the printer looking in the wrong place.
      return fail(layout, {QStringLiteral("The page cells of this side are missing."),
                           QStringLiteral("The %1 side has no page cells. Apply the book settings again to make new "
                                          "page cells, then assign their page numbers.")
                               .arg(back ? QStringLiteral("back") : QStringLiteral("front"))});
    }
    if (qint64(rows.size()) < count) {
      return fail(layout, {QStringLiteral("The page cells of this side do not match its layout."),
                           QStringLiteral("%1 page cells are stored for a side of %2. Apply the book settings again.")
                               .arg(rows.size())
                               .arg(count)});
    }
    const SideGrid& grid = layout.grid;
    layout.cells.reserve(size_t(std::max(0, count)));
    for (int i = 0; i < count; ++i) {
      PlacePDFData cell;
      const StoredCell& stored = rows[size_t(i)];
      settings::DictionaryRef d = stored.settings;
      // Read as an empty cell it would place a blank page and send the
      // printer to the layout; the cell itself is what is wrong.
      if (!d) return fail(layout, unreadableCell(size_t(i), back, stored.damage));
      auto get = [&d](const QString& key) { return d->value(key); };

      cell.FoldingCrossMark = get(QStringLiteral("FoldingCrossMark")).toBool();
      for (int e = 0; e < 4; ++e) {
        const QString digit = QString::number(e);
        cell.CropMarkHorizontal[size_t(e)] = get(QStringLiteral("HorizontalCropMarkCheck") + digit).toBool();
        cell.CropMarkVertical[size_t(e)] = get(QStringLiteral("VerticalCropMarkCheck") + digit).toBool();
        cell.FoldingMarks[size_t(e)] = get(QStringLiteral("FoldingMarkCheck") + digit).toBool();
        cell.Bleed[size_t(e)] = layout.PageBleed;
        cell.BleedCorrection[size_t(e)] = get(QStringLiteral("PageBleedAdjustmentField") + digit).toDouble();
      }
      cell.BindingSide = get(QStringLiteral("PageBindingSidePopup")).toInt();
      // The cell editor offers 0 to 4 only; anything else counts as none.
      if (cell.BindingSide < 0 || cell.BindingSide > 4) cell.BindingSide = 0;
      if (get(QStringLiteral("RemoveOverLapCheck")).toBool() && cell.BindingSide >= 1) {
        const size_t k = size_t(cell.BindingSide - 1);
        cell.BleedCorrection[k] -= cell.Bleed[k];
      }
      switch (get(QStringLiteral("PageRotationAnglePopup")).toInt()) {
        case 1:
          cell.RotationAngle = 180;
          break;
        case 2:
          cell.RotationAngle = 90;
          break;
        case 3:
          cell.RotationAngle = 270;
          break;
        default:
          cell.RotationAngle = 0;
          break;
      }
      cell.SymbolicPageNumber = get(QStringLiteral("SymbolicPageNumberPopuprowtag")).toInt();
      if (cell.SymbolicPageNumber == layout.collating.CollatingMarkPageNumber) cell.CollattingMark = true;

      if (!CalculateLinks(layout, in, cell)) return false;

      // The creep is applied where the cell is placed, not to its size here.
      cell.CropedWidth = grid.CropedWidthMain;
      cell.CropedHeight = grid.CropedHeightMain;
      cell.DicData = std::move(d);
      layout.cells.push_back(std::move(cell));
    }
    return true;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-005"));
    return false;
  }
}

void PlaceCells(SideLayout& layout, qint32 collatingOffset) {
  const SideGrid& grid = layout.grid;
  const ImposeGrid cells(layout, collatingOffset);
  const int rows = grid.VerticalRepeat, columns = grid.HorizontalRepeat;
  if (qint64(rows) * columns > qint64(layout.cells.size()))
    throw base::OutOfBoundsException("fewer page cells than the sheet has places");
  DataObjectListClass& lists = layout.folds;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      PlacePDFData& cell = layout.cells[size_t(r * columns + c)];
      const GridCellEntries entries = cells.placeCell(cell, r, c);
      for (const GridFoldMarkH& m : entries.FoldMarksH) lists.FoldingMarksHorizontal.push_back({m.X, m.X2, m.Y});
      for (const GridFoldMarkV& m : entries.FoldMarksV) lists.FoldingMarksVertical.push_back({m.X, m.Y, m.Y2});
      if (entries.Cross) lists.FoldingCrosses.push_back({entries.Cross->X, entries.Cross->Y});
      SetPDFDatas(cell, layout);
      SetCoOrdinates(cell, layout);
      lists.Cells.push_back({cell.DynamicPageNumber, r, c});
    }
  }
}

SideLayout LayOutSide(const RunSnapshot& job, const SideRequest& side, const LayoutOptions& how, LayoutSources& from) {
  SideLayout layout;
  try {
    const LayoutInputs in{job, side, how, from};
    const BookSettings& book = job.book;
    layout.SignatureNumber = std::max(1, side.SignatureNumber);
    if (job.settingProblem) {
      fail(layout, *job.settingProblem);
      return layout;
    }
    layout.marks = sideMarks(job.marks);

    SideGrid& grid = layout.grid;
    SideLinks& links = layout.links;
    links.SignaturePerFormPopup = qint32(book.SignaturePerForm);
    grid.BindingAxis = qint32(book.Axis);
    links.PageOrder = qint32(book.PageOrder);
    if (book.Axis != BindingAxis::Vertical) {
      grid.CropedWidthMain = book.PageCropHeight;
      grid.CropedHeightMain = book.PageCropWidth;
      grid.HorizontalScaleMaster = book.PageScaleVertical;
      grid.VerticalScaleMaster = book.PageScaleHorizontal;
    } else {
      grid.CropedWidthMain = book.PageCropWidth;
      grid.CropedHeightMain = book.PageCropHeight;
      grid.HorizontalScaleMaster = book.PageScaleHorizontal;
      grid.VerticalScaleMaster = book.PageScaleVertical;
    }
    const qint64 sides = qint64(links.SignaturePerFormPopup) + 1;
    links.BindingMethod = qint32(book.Binding);
    links.PaginationStyle = qint32(book.Style);
    if (qint64(book.HorizontalRepeat) * book.VerticalRepeat == 1) links.PaginationStyle = 1;
    auto clampCount = [](qint64 v) { return qint32(std::clamp<qint64>(v, 0, kMaxCells * 16)); };
    // The form's links as the signature list and the link check count them,
    // from the stored style: a form the list shows is the form imposed.
    links.TotalLinksinaSignatureSet = clampCount(services::PagesPerForm(printForm(book)));
    links.TotalLinksinaSignature = qint32(links.TotalLinksinaSignatureSet / std::max<qint64>(1, sides));
    links.TotalLinksinaHalfSaddle = links.TotalLinksinaSignatureSet / 2;
    layout.DonotUsePagePreview = job.output.DonotUsePagePreview;

    if (!LoadLinkSettings(layout, in)) return layout;
    layout.creep.CreepMethodPopupmenu = qint32(book.Creeping);
    if (book.Creep) {
      layout.creep.CreepEnabled = true;
      layout.creep.CreepValueMasterNew = book.CreepSingleValue;
      // The preview can show the creep five times over, to be seen at all.
      if (side.preview() && book.ExaggeratedCreepPreview) layout.creep.CreepValueMasterNew *= 5;
    }
    // Both sides' cell tables are read and decoded for this: not on every
    // preview redraw of a job that prints no collating marks.
    if (job.marks.DoCollattingMarkCheckBox) collatingPage(layout, job.tables);
    const qint64 before = qint64(layout.SignatureNumber) - 1;
    if (links.PaginationStyle == 0 && links.BindingMethod == 0)
      links.ElapsedSaddlePages = clampCount(before * links.TotalLinksinaHalfSaddle);
    else if ((links.PaginationStyle == 0 && links.BindingMethod == 1) || links.PaginationStyle == 1)
      links.ElapsedPages = clampCount(before * links.TotalLinksinaSignatureSet);

    // The sheet.
    layout.OutputMethod = qint32(book.Method);
    layout.PageBleed = book.PageBleed;
    // In 64 bits: a damaged index of the largest whole number must not overflow.
    grid.MultiRepeatValueHor = qint32(std::clamp<qint64>(qint64(book.PagerepeatHorizontal) + 1, 1, INT32_MAX));
    grid.MultiRepeatValueVer = qint32(std::clamp<qint64>(qint64(book.PagerepeatVertical) + 1, 1, INT32_MAX));
    const qint64 columns = qint64(book.HorizontalRepeat) * grid.MultiRepeatValueHor;
    const qint64 rows = qint64(book.VerticalRepeat) * grid.MultiRepeatValueVer;
    if (columns < 1 || rows < 1 || columns * rows > kMaxCells) {
      // Each count may be sound and the grid they make, with the page
      // repeats, still too large: the user must be told why the side failed.
      fail(layout, {QStringLiteral("The sheet would have %1 x %2 page cells; a side holds at most %3.")
                        .arg(columns)
                        .arg(rows)
                        .arg(kMaxCells),
                    QStringLiteral("Correct the number of pages across and down, or the page repeats, in the book "
                                   "settings.")});
      return layout;
    }
    grid.HorizontalRepeat = qint32(columns);
    grid.VerticalRepeat = qint32(rows);

    GapLoad gaps =
        LoadFoldingValues(job.tables, side.IsBack, grid.HorizontalRepeat, grid.VerticalRepeat, job.output.JobName);
    if (gaps.problem) layout.problems.push_back(*gaps.problem);
    if (!gaps.lists) return layout;
    grid.HorizontalFoldingSpace = std::move(gaps.lists->HorizontalFoldingSpace);
    grid.VerticalFoldingSpace = std::move(gaps.lists->VerticalFoldingSpace);
    if (!CreateMyDatas(layout, in, grid.HorizontalRepeat * grid.VerticalRepeat)) return layout;
    // Before the sheet is added up: a damaged gap or cell value is named
    // here, not passed on as a sheet of no size.
    const std::optional<LimitProblem> linkValues =
        in.from.runCheck(job, QStringLiteral("links"), [&] { return CheckLinkLimits(links.entries()); });
    if (std::optional<LimitProblem> loaded = CheckLoadedLimits(layout.cells, linkValues, grid.HorizontalFoldingSpace,
                                                               grid.VerticalFoldingSpace, side.IsBack)) {
      fail(layout, *loaded);
      return layout;
    }
    if (links.SignaturePerFormPopup == 1) {
      const QString key = QStringLiteral("other side of %1, %2 x %3")
                              .arg(side.IsBack ? QStringLiteral("back") : QStringLiteral("front"))
                              .arg(grid.HorizontalRepeat)
                              .arg(grid.VerticalRepeat);
      if (std::optional<LimitProblem> other = in.from.runCheck(job, key, [&] {
            return otherSideProblem(job.tables, side.IsBack, grid.HorizontalRepeat, grid.VerticalRepeat,
                                    job.output.JobName);
          })) {
        fail(layout, *other);
        return layout;
      }
    }

    layout.sheet = ComputeSheetLayout(grid, job, side);
    if (std::optional<LimitProblem> tooLarge = CheckSheetLimits(layout.sheet)) {
      fail(layout, *tooLarge);
      return layout;
    }
    layout.hasSheet = true;

    PlaceCells(layout, job.output.CollatingOffsetPopupMenu);
    layout.complete = true;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-007"));
    layout.complete = false;
  }
  return layout;
}

CollatingPage GetCollattingPageDetails(const QVector<CollatingCellRow>& front, const QVector<CollatingCellRow>& back,
                                       int signaturePerFormPopup, int previousRotation) {
  CollatingPage result;
  result.CollatingMarkPageRotation = previousRotation;
  auto scan = [&result](const QVector<CollatingCellRow>& rows) {
    for (const CollatingCellRow& row : rows) {
      if (row.SymbolicPageNumber <= 0) continue;
      result.CollatingMarkPageNumber = std::min(result.CollatingMarkPageNumber, row.SymbolicPageNumber);
      if (result.CollatingMarkPageNumber == row.SymbolicPageNumber)
        result.CollatingMarkPageRotation = row.PageRotationAnglePopup;
    }
  };
  scan(front);
  if (signaturePerFormPopup == 1) scan(back);
  return result;
}

}  // namespace engine
