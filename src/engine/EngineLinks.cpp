// Links and page cells of one side: the link list, its arrangement by
// imposing style, the link of each page cell and the side's page cells.

#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <limits>

#include "base/ErrorReporting.h"
#include "base/Exceptions.h"
#include "base/Log.h"
#include "engine/Creep.h"
#include "engine/MyDynapdfMBS.h"
#include "services/LinkFileTest.h"
#include "services/PdfQueries.h"
#include "settings/DicData.h"

namespace engine {

namespace {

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

}  // namespace

services::LinkFileTest MyDynapdfMBS::testLinkFile(const QString& stored, const QString& name, double dateModified,
                                                  bool compareDate) {
  // Every side of a run reads every link: each file is looked for once per
  // engine, which a one-file run keeps from its first side to its last.
  // A date that is not a number cannot be ordered as a key: looked up afresh.
  if (std::isnan(dateModified)) return services::TestLinkFile(stored, name, dateModified, compareDate);
  const auto key = std::make_tuple(stored, name, dateModified, compareDate);
  auto it = linkTests_.find(key);
  if (it == linkTests_.end())
    it = linkTests_.emplace(key, services::TestLinkFile(stored, name, dateModified, compareDate)).first;
  return it->second;
}

bool MyDynapdfMBS::LoadLinkSettings() {
  try {
    // Every side of a run reads the same links, arranged the same way: the
    // list is made for the run's first side and kept for the others.
    const std::shared_ptr<const RunSnapshot> source = Run ? Run->Request.job : nullptr;
    if (source && MyLinkList && linksOf_ == source && linksOrder_ == PageOrder &&
        linksPerSet_ == TotalLinksinaSignatureSet)
      return true;
    linksOf_.reset();
    thumbnails_.clear();
    MyLinkList = std::make_unique<LinkListClass>();
    const JobTables& tables = job().tables;
    if (!tables.LinksRead) throw base::NilObjectException("the job's links could not be read");
    // A batch run sees the links through its own view and never through a
    // rewritten table: sections renumber the rows by their stored order.
    const BatchLinks* batch = Run && Run->Links.active() ? &Run->Links : nullptr;
    const bool sections = batch && batch->SectionCount > 0;
    // The linked rows with a link number in link number order, or every row
    // in stored order for sections; each with its place in stored order.
    std::vector<std::pair<int, const LinkRow*>> rows;
    rows.reserve(tables.Links.size());
    for (size_t i = 0; i < tables.Links.size(); ++i) {
      const LinkRow& row = tables.Links[i];
      if (sections || (row.Linked && row.LinkNumber > 0)) rows.emplace_back(int(i) + 1, &row);
    }
    if (!sections)
      std::stable_sort(rows.begin(), rows.end(), [this](const auto& a, const auto& b) {
        return PageOrder == 0 ? a.second->LinkNumber < b.second->LinkNumber
                              : a.second->LinkNumber > b.second->LinkNumber;
      });
    MyLinkList = std::make_unique<LinkListClass>();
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
          const services::LinkFileTest test = testLinkFile(stored, e.LinkedFolderItemName, dateModified, !batchSource);
          if (test.found()) {
            e.LinkedFolderItem = test.file;
            e.LinkDisplayColorCode = LinkDisplayColor::Linked;
            e.LinkPreviewID = linkNumber;
            if (test.kind == services::LinkFileTest::Modified) e.LinkError = linktext::modified();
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
        e.LinkedItemWidth = width >= 10 ? width : (BindingAxis != 0 ? CropedHeightMain : CropedWidthMain);
        e.LinkedItemHeight = height >= 10 ? height : (BindingAxis != 0 ? CropedWidthMain : CropedHeightMain);
        e.LinkedItemSizeStored = width >= 10 && height >= 10;
        e.LinkedItemBBOX = row->BBox;
        e.LinkedItemPageNumber = row->PageNumber;
        e.PageShiftX = row->PageShiftX;
        e.PageShiftY = row->PageShiftY;
        MyLinkList->entries.push_back(std::move(e));
      }
      if (sections) {
        count = static_cast<int>(MyLinkList->entries.size());
        if (PageOrder != 0) std::reverse(MyLinkList->entries.begin(), MyLinkList->entries.end());
      }
    }
    ArrangeLinks(count);
    linksOf_ = source;
    linksOrder_ = PageOrder;
    linksPerSet_ = TotalLinksinaSignatureSet;
    return true;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-023"));
    return false;
  }
}

void MyDynapdfMBS::ArrangeLinks(int loadedCount) {
  if (!MyLinkList) MyLinkList = std::make_unique<LinkListClass>();
  const qint64 sets = std::max<qint64>(1, TotalLinksinaSignatureSet);
  const qint64 n = loadedCount;
  const qint64 total = std::max<qint64>(sets, ((n + sets - 1) / sets) * sets);
  TotalLinksinaJob = static_cast<qint32>(std::min<qint64>(total, std::numeric_limits<qint32>::max()));
  const qint64 t = TotalLinksinaJob;
  if (n >= t) return;

  auto filler = [this](const QString& text) {
    LinkEntry f;
    f.LinkedItemisBlank = true;
    f.LinkedItemPageNumber = 1;
    f.LinkError = text;
    f.LinkDisplayColorCode = LinkDisplayColor::Filler;
    f.LinkPreviewID = -1;
    f.LinkedItemWidth = BindingAxis == 0 ? CropedWidthMain : CropedHeightMain;
    f.LinkedItemHeight = BindingAxis == 0 ? CropedHeightMain : CropedWidthMain;
    return f;
  };

  std::vector<LinkEntry>& list = MyLinkList->entries;
  // The same style as the page-to-link calculation, so that the slots the
  // fillers take are the slots the cells read.
  const bool middle = PaginationStyle == 0 && BindingMethod == 0;
  const bool atEnd = PaginationStyle != 0 || BindingMethod == 1;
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

qint32 MyDynapdfMBS::GetCreepSpreadNumber(qint32 bookPage, qint32 masterPage) {
  SpreadLayout layout;
  layout.BindingMethod = BindingMethod;
  layout.TotalLinksinaJob = TotalLinksinaJob;
  layout.TotalLinksinaSignatureSet = TotalLinksinaSignatureSet;
  layout.RealCreepPagenumberField = job().book.RealCreepPagenumber;
  layout.SectionCountPopupmenu = job().book.SectionCountPopupmenu;
  return CreepSpreadNumber(layout, bookPage, masterPage);
}

bool MyDynapdfMBS::CalculateLinks() {
  try {
    if (!TempMyPDFdata) throw base::NilObjectException("no page cell is being built");
    PlacePDFData& cell = *TempMyPDFdata;
    const qint32 p = cell.SymbolicPageNumber;
    const double ownWidth = BindingAxis == 0 ? CropedWidthMain : CropedHeightMain;
    const double ownHeight = BindingAxis == 0 ? CropedHeightMain : CropedWidthMain;
    if (p < 1) {
      blankCell(cell, linktext::noPageNumber(), LinkDisplayColor::NoPageNumber, services::kMediaBoxCode, ownWidth,
                ownHeight);
      return true;
    }

    const qint64 s = TotalLinksinaSignatureSet;
    const qint64 j = TotalLinksinaJob;
    const qint64 sig = ImposedSignatureNumber();
    qint64 v = 0;
    if (PaginationStyle == 1) {
      v = qint64(ElapsedPages) + p - 1;
    } else if (PaginationStyle == 0) {
      if (BindingMethod == 1) {
        v = qint64(ElapsedPages) + p - 1;
      } else if (BindingMethod == 0) {
        if (p <= s / 2.0) {
          v = qint64(ElapsedSaddlePages) + p - 1;
        } else {
          const qint64 k = qint64(std::trunc((sig - 1) * s / 2.0));
          v = j - s + p - 1 - k;
        }
      }
    }

    if (!MyLinkList || v < 0 || v >= MyLinkList->size()) {
      // A page number or signature beyond the job's links: the cell shows
      // that its link is not there, and the side goes on.
      base::Log::write(QStringLiteral("Page cell with master page %1 of signature %2 has no link (index %3)")
                           .arg(p)
                           .arg(sig)
                           .arg(v));
      blankCell(cell, linktext::notInDatabase(), LinkDisplayColor::Filler, 0, ownWidth, ownHeight);
      return true;
    }

    const LinkEntry& e = MyLinkList->entries[size_t(v)];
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
      const qint32 turn = LinkedPageRotation(cell.PDFFile, cell.PDFPagenumber);
      if (turn == 90 || turn == 270) std::swap(cell.LinkWidth, cell.LinkHeight);
    }
    cell.DynamicPageNumber = qint32(v + 1);
    cell.CreepSpreadNumber = GetCreepSpreadNumber(qint32(v + 1), p);
    cell.LinkPreviewID = drawPreview() ? e.LinkPreviewID : -1;
    return true;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-001"));
    return false;
  }
}

bool MyDynapdfMBS::CreateMyDatas(int count) {
  try {
    const bool back = request().IsBack;
    const std::vector<QString>& rows = job().tables.cells(back);
    if (!job().tables.cellsRead(back) || rows.empty()) {
      // Said here: an empty preview or a run that stops without a word
      // sends the printer looking in the wrong place.
      record(QStringLiteral("The page cells of this side are missing."),
             QStringLiteral("The %1 side has no page cells. Apply the book settings again to make new page cells, "
                            "then assign their page numbers.")
                 .arg(back ? QStringLiteral("back") : QStringLiteral("front")));
      return false;
    }
    if (qint64(rows.size()) < count) {
      record(QStringLiteral("The page cells of this side do not match its layout."),
             QStringLiteral("%1 page cells are stored for a side of %2. Apply the book settings again.")
                 .arg(rows.size())
                 .arg(count));
      return false;
    }
    for (int i = 0; i < count; ++i) {
      TempMyPDFdata = std::make_unique<PlacePDFData>();
      PlacePDFData& cell = *TempMyPDFdata;
      QString why;
      settings::DictionaryRef d = settings::DecodeStoredDicData(rows[size_t(i)], &why);
      if (!d) {
        // Read as an empty cell it would place a blank page and send the
        // printer to the layout; the cell itself is what is wrong.
        record(QStringLiteral("The page cells of this job are damaged."),
               QStringLiteral("Page cell %1 of the %2 side cannot be read (%3).")
                   .arg(i + 1)
                   .arg(back ? QStringLiteral("back") : QStringLiteral("front"), why));
        sideFailed_ = true;
        TempMyPDFdata.reset();
        return false;
      }
      auto get = [&d](const QString& key) { return d->value(key); };

      cell.FoldingCrossMark = get(QStringLiteral("FoldingCrossMark")).toBool();
      for (int e = 0; e < 4; ++e) {
        const QString digit = QString::number(e);
        cell.CropMarkHorizontal[size_t(e)] = get(QStringLiteral("HorizontalCropMarkCheck") + digit).toBool();
        cell.CropMarkVertical[size_t(e)] = get(QStringLiteral("VerticalCropMarkCheck") + digit).toBool();
        cell.FoldingMarks[size_t(e)] = get(QStringLiteral("FoldingMarkCheck") + digit).toBool();
        cell.Bleed[size_t(e)] = PageBleed;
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
      if (cell.SymbolicPageNumber == CollatingMarkPageNumber) cell.CollattingMark = true;

      if (!CalculateLinks()) {
        sideFailed_ = true;
        TempMyPDFdata.reset();
        return false;
      }

      // The creep is applied where the cell is placed, not to its size here.
      cell.CropedWidth = CropedWidthMain;
      cell.CropedHeight = CropedHeightMain;
      cell.DicData = d;
      MyDatas.push_back(std::move(cell));
      TempMyPDFdata.reset();
    }
    return true;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-005"));
    TempMyPDFdata.reset();
    return false;
  }
}

}  // namespace engine
