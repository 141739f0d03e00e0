#include "EngineFixture.h"
#include "services/LinkStatusCheck.h"
#include "support/SqliteProbe.h"

using namespace engine;
using namespace enginetest;

namespace {

// The list as text: "L3" for the link named L3, "F" for a filler.
QString layout(const LinkListClass& list) {
  QStringList out;
  for (const LinkEntry& e : list.entries)
    out << (e.LinkDisplayColorCode == LinkDisplayColor::Filler ? QStringLiteral("F") : e.LinkedFolderItemName);
  return out.join(',');
}

QString notes(const LinkListClass& list) {
  QStringList out;
  for (int i = 0; i < list.size(); ++i)
    if (!list.entries[size_t(i)].LinkNote.isEmpty())
      out << QString::number(i + 1) + ":" + list.entries[size_t(i)].LinkNote;
  return out.join(';');
}

// The inputs of a layout's steps for one side of `job`.
struct Steps {
  std::shared_ptr<const RunSnapshot> job = std::make_shared<RunSnapshot>();
  SideRequest side;
  LayoutOptions how;
  LayoutSources from;
  LayoutInputs in() {
    side.job = job;
    return LayoutInputs{*job, side, how, from};
  }
};

std::shared_ptr<const LinkListClass> linksOf(std::vector<LinkEntry> entries) {
  auto list = std::make_shared<LinkListClass>();
  list->entries = std::move(entries);
  return list;
}

}  // namespace

TEST(LinkArrangement, FillsWholeSignatureSetsByStyle) {
  struct Case {
    int style, binding, sets, links;
    const char* layout;
    const char* notes;
  };
  const Case cases[] = {
      // Saddle stitching with automatic imposition: the fillers go to the middle.
      {0, 0, 8, 10, "L1,L2,L3,L4,L5,F,F,F,F,F,F,L6,L7,L8,L9,L10",
       "12:Page position moved from 6 to 12;13:Page position moved from 7 to 13;14:Page position moved from 8 to 14;"
       "15:Page position moved from 9 to 15;16:Page position moved from 10 to 16"},
      {0, 0, 8, 11, "L1,L2,L3,L4,L5,F,F,F,F,F,L6,L7,L8,L9,L10,L11", nullptr},
      {0, 0, 8, 16, "L1,L2,L3,L4,L5,L6,L7,L8,L9,L10,L11,L12,L13,L14,L15,L16", ""},
      {0, 0, 8, 1, "F,F,F,F,F,F,F,L1", "8:Page position moved from 1 to 8"},
      {0, 0, 8, 0, "F,F,F,F,F,F,F,F", ""},
      {0, 0, 4, 3, "L1,F,L2,L3", "3:Page position moved from 2 to 3;4:Page position moved from 3 to 4"},
      {0, 0, 3, 2, "F,L1,L2", "2:Page position moved from 1 to 2;3:Page position moved from 2 to 3"},
      {0, 0, 3, 7, "L1,L2,L3,F,F,L4,L5,L6,L7", nullptr},
      // Manual imposition and perfect binding: fillers at the end.
      {1, 0, 8, 3, "L1,L2,L3,F,F,F,F,F", ""},
      {0, 1, 4, 5, "L1,L2,L3,L4,L5,F,F,F", ""},
      // A signature set below 1 counts as 1.
      {1, 0, 0, 2, "L1,L2", ""},
  };
  for (const Case& c : cases) {
    SideLayout side;
    side.links.PaginationStyle = c.style;
    side.links.BindingMethod = c.binding;
    side.links.TotalLinksinaSignatureSet = c.sets;
    side.grid.CropedWidthMain = 300;
    side.grid.CropedHeightMain = 100;
    side.grid.BindingAxis = 1;
    LinkListClass list;
    for (int i = 1; i <= c.links; ++i) {
      LinkEntry e;
      e.LinkedFolderItemName = QStringLiteral("L%1").arg(i);
      e.LinkError = i == 1 ? linktext::modified() : QString();
      list.entries.push_back(e);
    }
    ArrangeLinks(side, list, c.links);
    SCOPED_TRACE(QStringLiteral("style %1 binding %2 S %3 n %4")
                     .arg(c.style)
                     .arg(c.binding)
                     .arg(c.sets)
                     .arg(c.links)
                     .toStdString());
    EXPECT_EQ(layout(list), QString(c.layout));
    EXPECT_EQ(side.links.TotalLinksinaJob, list.size());
    if (c.notes) {
      EXPECT_EQ(notes(list), QString(c.notes));
    }
    for (const LinkEntry& e : list.entries) {
      if (e.LinkDisplayColorCode != LinkDisplayColor::Filler) {
        // A moved link keeps its status apart from its note.
        if (e.LinkedFolderItemName == "L1") {
          EXPECT_EQ(e.LinkError, linktext::modified());
        }
        continue;
      }
      EXPECT_TRUE(e.LinkedItemisBlank);
      EXPECT_FALSE(e.LinkedItemisBlankbyUser);
      EXPECT_EQ(e.LinkError,
                c.style == 0 && c.binding == 0 && c.links > 0 ? linktext::autoInserted() : linktext::notInDatabase());
      // A filler has the book's own page size, whatever the binding axis.
      EXPECT_EQ(e.LinkedItemWidth, 100);
      EXPECT_EQ(e.LinkedItemHeight, 300);
    }
  }
}

// The link each master page number of a cell reaches, by style and signature.
TEST(PageToLink, MapsMasterPagesToBookPages) {
  struct Case {
    int style, binding, sets, job, signature, master;
    int bookPage;  // 0: no link
  };
  const Case cases[] = {
      // Saddle stitch, 16 pages in two signatures of 8.
      {0, 0, 8, 16, 1, 1, 1},
      {0, 0, 8, 16, 1, 4, 4},
      {0, 0, 8, 16, 1, 5, 13},
      {0, 0, 8, 16, 1, 8, 16},
      {0, 0, 8, 16, 2, 1, 5},
      {0, 0, 8, 16, 2, 4, 8},
      {0, 0, 8, 16, 2, 5, 9},
      {0, 0, 8, 16, 2, 8, 12},
      // An odd signature: the half is not a whole number.
      {0, 0, 5, 10, 2, 2, 4},
      {0, 0, 5, 10, 2, 3, 6},
      // Perfect binding and manual imposition take the next S pages.
      {0, 1, 16, 48, 3, 1, 33},
      {0, 1, 16, 48, 3, 16, 48},
      {1, 0, 16, 48, 3, 16, 48},
      {1, 1, 16, 48, 3, 1, 33},
      // Beyond the job's links: the cell shows that its link is not there.
      {0, 1, 16, 48, 4, 1, 0},
      {1, 0, 8, 8, 1, 9, 0},
  };
  for (const Case& c : cases) {
    Steps steps;
    steps.side.SignatureNumber = c.signature;
    SideLayout side;
    side.links.PaginationStyle = c.style;
    side.links.BindingMethod = c.binding;
    side.links.TotalLinksinaSignatureSet = c.sets;
    side.links.TotalLinksinaHalfSaddle = c.sets / 2;
    side.links.ElapsedPages = (c.signature - 1) * c.sets;
    side.links.ElapsedSaddlePages = (c.signature - 1) * (c.sets / 2);
    std::vector<LinkEntry> entries;
    for (int i = 1; i <= c.job; ++i) {
      LinkEntry e;
      e.LinkedFolderItem = QStringLiteral("/book/p%1.pdf").arg(i);
      entries.push_back(e);
    }
    side.links.list = linksOf(entries);
    side.links.TotalLinksinaJob = c.job;
    PlacePDFData cell;
    cell.SymbolicPageNumber = c.master;
    SCOPED_TRACE(QStringLiteral("style %1 binding %2 S %3 sig %4 p %5")
                     .arg(c.style)
                     .arg(c.binding)
                     .arg(c.sets)
                     .arg(c.signature)
                     .arg(c.master)
                     .toStdString());
    ASSERT_TRUE(CalculateLinks(side, steps.in(), cell));
    EXPECT_EQ(cell.DynamicPageNumber, c.bookPage);
    if (c.bookPage > 0) {
      EXPECT_EQ(cell.PDFFile, QStringLiteral("/book/p%1.pdf").arg(c.bookPage));
    } else {
      EXPECT_TRUE(cell.BlankPage);
      EXPECT_TRUE(cell.PDFFile.isEmpty());
      EXPECT_EQ(cell.Errormessages, linktext::notInDatabase());
    }
  }
}

TEST(PageToLink, CellWithoutPageNumberAndUserBlanks) {
  Steps steps;
  SideLayout side;
  side.grid.CropedWidthMain = 300;
  side.grid.CropedHeightMain = 100;
  side.grid.BindingAxis = 1;
  PlacePDFData none;
  none.SymbolicPageNumber = -2;
  // No link list at all: a cell without page number reads none.
  ASSERT_TRUE(CalculateLinks(side, steps.in(), none));
  EXPECT_TRUE(none.BlankPage);
  EXPECT_EQ(none.LinkDisplayColorCode, LinkDisplayColor::NoPageNumber);
  EXPECT_EQ(none.BoundingBoxValue, 3);
  EXPECT_EQ(none.Errormessages, linktext::noPageNumber());
  EXPECT_EQ(none.LinkWidth, 100);
  EXPECT_EQ(none.LinkHeight, 300);

  side.links.PaginationStyle = 1;
  side.links.TotalLinksinaSignatureSet = 2;
  side.links.TotalLinksinaJob = 2;
  LinkEntry blank;
  blank.LinkedFolderItem = "/x.pdf";
  blank.LinkedItemisBlankbyUser = true;
  blank.LinkedItemisBlank = true;
  blank.LinkPreviewID = 7;
  side.links.list = linksOf({blank, blank});
  PlacePDFData cell;
  cell.SymbolicPageNumber = 2;
  // Output runs carry no thumbnail reference.
  steps.side.kind = RunKind::FilePerSide;
  ASSERT_TRUE(CalculateLinks(side, steps.in(), cell));
  EXPECT_TRUE(cell.BlankPageUser);
  EXPECT_TRUE(cell.PDFFile.isEmpty());
  EXPECT_EQ(cell.DynamicPageNumber, 2);
  EXPECT_EQ(cell.LinkPreviewID, -1);
  steps.side.kind = RunKind::Preview;
  ASSERT_TRUE(CalculateLinks(side, steps.in(), cell));
  EXPECT_EQ(cell.LinkPreviewID, 7);
}

// The link steps of a side's layout over the job as it stands.
struct LinkLoading : EngineFixture {
  SideLayout side;
  SideRequest request;
  LayoutOptions how;
  LayoutSources from;
  std::shared_ptr<const RunSnapshot> job;
  // A batch run's view of the links; inactive until a test sets it.
  BatchLinks batch;
  LinkLoading() {
    side.grid.CropedWidthMain = 300;
    side.grid.CropedHeightMain = 100;
    side.links.TotalLinksinaSignatureSet = 1;
    side.links.PaginationStyle = 1;
    how.batch = &batch;
  }
  // The steps' inputs, with the job read as it stands now.
  LayoutInputs read() {
    job = snapshotOfJob();
    request.job = job;
    return LayoutInputs{*job, request, how, from};
  }
  bool load() { return LoadLinkSettings(side, read()); }
  const LinkListClass& links() const {
    static const LinkListClass none;
    return side.links.list ? *side.links.list : none;
  }
};

TEST_F(LinkLoading, FindsChecksAndMarksEachLink) {
  const QString elsewhere = QDir(support.root.path()).filePath("Elsewhere");
  const QString stored = makeFile(elsewhere, "stored.pdf");
  const QString changed = makeFile(elsewhere, "changed.pdf");
  const QString moved = makeFile(QDir(jobFolder).filePath("PDF Links"), "moved.pdf");
  const QString example = makeFile(support.folders().ExampleResourcesFolder, "example.pdf");
  const QString deeper = makeFile(QDir(support.folders().ExampleResourcesFolder).filePath("Sub"), "deeper.pdf");
  makeFile(support.root.path(), "outside.pdf");
  const double storedDate = services::FileModificationSeconds(stored);

  addLink({1, "stored.pdf", stored, 0, 3, 612, 792, storedDate, 2, 5, -6});
  addLink({2, "changed.pdf", changed, 0, 1, 612, 792, services::FileModificationSeconds(changed) + 0.25});
  addLink({3, "moved.pdf", "/gone/moved.pdf", 0, 1, 9.99, 10, services::FileModificationSeconds(moved)});
  addLink({4, "example.pdf", example, 0, 1, 612, 792, 0});
  addLink({5, "deeper.pdf", deeper, 0, 1, 612, 792, 0});
  addLink({6, "nowhere.pdf", "/gone/nowhere.pdf", 0, 1, 612, 792, 0});
  addLink({7, "stored.pdf", stored, 1, 1, 0, 0, storedDate});
  // A name from the job that climbs out of the job's folders is not looked up.
  addLink({8, "../outside.pdf", "/gone/outside.pdf", 0, 1, 612, 792, 0});
  addLink({9, "off.pdf", stored, 0, 1, 612, 792, storedDate, 4, 0, 0, 0});
  addLink({0, "unnumbered.pdf", stored, 0, 1, 612, 792, storedDate});
  // Damaged under the date it was linked with, and damaged since it was
  // linked: red with the file named, as the link check shows them.
  const QString cut = testsupport::unrepairableXrefPdf(QDir(elsewhere).filePath("cut.pdf"));
  const QString loop = testsupport::pageLoopPdf(QDir(elsewhere).filePath("loop.pdf"));
  addLink({10, "cut.pdf", cut, 0, 1, 612, 792, services::FileModificationSeconds(cut)});
  addLink({11, "loop.pdf", loop, 0, 1, 612, 792, services::FileModificationSeconds(loop) - 60});

  ASSERT_TRUE(load());
  const std::vector<LinkEntry>& e = links().entries;
  ASSERT_EQ(e.size(), 10u);
  EXPECT_EQ(side.links.TotalLinksinaJob, 10);
  for (size_t i : {size_t(8), size_t(9)}) {
    const QString file = i == 8 ? cut : loop;
    EXPECT_EQ(e[i].LinkDisplayColorCode, LinkDisplayColor::Missing) << i;
    EXPECT_EQ(e[i].LinkError, services::DamagedLinkStatus(file)) << i;
    EXPECT_EQ(e[i].LinkedFolderItem, file) << i;
  }

  EXPECT_EQ(e[0].LinkedFolderItem, stored);
  EXPECT_EQ(e[0].LinkError, QString());
  EXPECT_EQ(e[0].LinkDisplayColorCode, LinkDisplayColor::Linked);
  EXPECT_EQ(e[0].LinkPreviewID, 1);
  EXPECT_EQ(e[0].LinkedItemPageNumber, 3);
  EXPECT_EQ(e[0].LinkedItemBBOX, 2);
  EXPECT_EQ(e[0].PageShiftX, 5);
  EXPECT_EQ(e[0].PageShiftY, -6);

  EXPECT_EQ(e[1].LinkError, linktext::modified());
  EXPECT_EQ(e[1].LinkDisplayColorCode, LinkDisplayColor::Linked);

  EXPECT_EQ(e[2].LinkedFolderItem, QFileInfo(moved).absoluteFilePath());
  EXPECT_EQ(e[2].LinkError, QString());
  EXPECT_EQ(e[2].LinkedItemWidth, 300);  // below 10 points: the book's page width
  EXPECT_EQ(e[2].LinkedItemHeight, 10);

  EXPECT_EQ(e[3].LinkError, QString());             // the example folder is never modified
  EXPECT_EQ(e[4].LinkError, linktext::modified());  // one folder deeper it is

  EXPECT_EQ(e[5].LinkDisplayColorCode, LinkDisplayColor::Missing);
  EXPECT_EQ(e[5].LinkError, linktext::missing());
  EXPECT_EQ(e[5].LinkedFolderItem, "/gone/nowhere.pdf");
  EXPECT_FALSE(e[5].LinkedItemisBlank);
  EXPECT_EQ(e[5].LinkPreviewID, 6);

  EXPECT_EQ(e[6].LinkDisplayColorCode, LinkDisplayColor::BlankByUser);
  EXPECT_TRUE(e[6].LinkedItemisBlankbyUser);
  EXPECT_TRUE(e[6].LinkedFolderItem.isEmpty());
  EXPECT_EQ(e[6].LinkPreviewID, -1);
  EXPECT_EQ(e[6].LinkError, linktext::intentionallyBlank());

  EXPECT_EQ(e[7].LinkDisplayColorCode, LinkDisplayColor::Missing);
}

TEST_F(LinkLoading, OrderEmptyTableAndDamagedTable) {
  for (int i = 5; i >= 1; --i) addLink({i, QStringLiteral("L%1").arg(i), "/gone/x.pdf"});
  // Stored out of order, read in link-number order.
  ASSERT_TRUE(load());
  EXPECT_EQ(layout(links()), "L1,L2,L3,L4,L5");
  side.links.PageOrder = 1;
  ASSERT_TRUE(load());
  EXPECT_EQ(layout(links()), "L5,L4,L3,L2,L1");

  settings::ExecuteJobDatabase("DELETE FROM LinkSettings");
  side.links.TotalLinksinaSignatureSet = 4;
  ASSERT_TRUE(load());
  EXPECT_EQ(layout(links()), "F,F,F,F");

  // A table that never got its shift columns fails the load.
  settings::ExecuteJobDatabase("DROP TABLE LinkSettings");
  settings::ExecuteJobDatabase(
      "CREATE TABLE LinkSettings (LinkNumber integer, Linked Boolean, Name Varchar, FilePath Varchar, Blankpage "
      "integer, PageNumber integer, PageWidth Double, PageHeight Double, DateModified Double, BBox Integer)");
  settings::ExecuteJobDatabase("INSERT INTO LinkSettings VALUES (1, 1, 'a.pdf', '/a.pdf', 0, 1, 10, 10, 0, 4)");
  settings::CloseAllDatabases();
  EXPECT_FALSE(load());
  EXPECT_EQ(links().size(), 0);
}

struct CellBuilding : LinkLoading {
  CellBuilding() {
    side.PageBleed = 9;
    side.links.TotalLinksinaSignatureSet = 4;
    side.collating.CollatingMarkPageNumber = 2;
    for (int i = 1; i <= 4; ++i) addLink({i, QStringLiteral("L%1").arg(i), "/gone/x.pdf"});
  }
  settings::Dictionary cell(int page, int binding = 0, int rotation = 0) {
    settings::Dictionary d;
    d.set("SymbolicPageNumberPopuprowtag", settings::Value(page));
    d.set("PageBindingSidePopup", settings::Value(binding));
    d.set("PageRotationAnglePopup", settings::Value(rotation));
    return d;
  }
};

TEST_F(CellBuilding, BuildsTheSideInRowOrder) {
  settings::Dictionary first = cell(1, 3, 2);
  first.set("RemoveOverLapCheck", settings::Value(true));
  first.set("PageBleedAdjustmentField0", settings::Value(1.5));
  first.set("FoldingMarkCheck2", settings::Value(true));
  first.set("HorizontalCropMarkCheck1", settings::Value(true));
  // Stored out of ID order: cells are taken by ID.
  addCell(false, 3, cell(0, 7));
  addCell(false, 1, first);
  addCell(false, 2, cell(2, 4, 1));
  addCell(false, 4, cell(4, 1, 3));
  addCell(true, 1, cell(3));

  const LayoutInputs in = read();
  ASSERT_TRUE(LoadLinkSettings(side, in));
  ASSERT_TRUE(CreateMyDatas(side, in, 4));
  ASSERT_EQ(side.cells.size(), 4u);
  const PlacePDFData& a = side.cells[0];
  EXPECT_EQ(a.SymbolicPageNumber, 1);
  EXPECT_EQ(a.RotationAngle, 90);
  EXPECT_EQ(a.BindingSide, 3);
  EXPECT_EQ(a.BleedCorrection[EdgeLeft], 1.5);
  EXPECT_EQ(a.BleedCorrection[EdgeRight], -9);  // overlap removed on the binding edge
  EXPECT_EQ(a.Bleed[EdgeTop], 9);
  EXPECT_TRUE(a.FoldingMarks[EdgeRight]);
  EXPECT_TRUE(a.CropMarkHorizontal[EdgeTop]);
  EXPECT_FALSE(a.CropMarkVertical[EdgeTop]);
  EXPECT_EQ(a.DynamicPageNumber, 1);
  EXPECT_FALSE(a.CollattingMark);
  ASSERT_TRUE(a.DicData);
  EXPECT_EQ(a.DicData->value("SymbolicPageNumberPopuprowtag").toInt(), 1);

  const PlacePDFData& b = side.cells[1];
  EXPECT_EQ(b.RotationAngle, 180);
  EXPECT_TRUE(b.CollattingMark);
  // Bound at the bottom, the cell keeps its whole height: creep moves or
  // narrows it where it is placed.
  EXPECT_EQ(b.CropedHeight, 100);

  // A binding side the editor never offers counts as none: a full-size page.
  const PlacePDFData& c = side.cells[2];
  EXPECT_EQ(c.BindingSide, 0);
  EXPECT_EQ(c.CropedWidth, 300);
  EXPECT_EQ(c.CropedHeight, 100);
  EXPECT_EQ(c.LinkDisplayColorCode, LinkDisplayColor::NoPageNumber);

  EXPECT_EQ(side.cells[3].RotationAngle, 270);

  // The back side reads its own table.
  request.IsBack = true;
  side.cells.clear();
  ASSERT_TRUE(CreateMyDatas(side, in, 1));
  EXPECT_EQ(side.cells[0].SymbolicPageNumber, 3);
}

TEST_F(CellBuilding, ReportsCellsThatDoNotFillTheGrid) {
  addCell(false, 1, cell(1));
  addCell(false, 2, cell(2));
  const LayoutInputs in = read();
  ASSERT_TRUE(LoadLinkSettings(side, in));
  EXPECT_FALSE(CreateMyDatas(side, in, 4));
  EXPECT_TRUE(side.cells.empty());
  ASSERT_EQ(side.problems.size(), 1u);
  EXPECT_TRUE(side.problems[0].explanation.contains("2 page cells are stored for a side of 4"));
  // More rows than cells: the first ones are used.
  side.problems.clear();
  EXPECT_TRUE(CreateMyDatas(side, in, 1));
  EXPECT_EQ(side.cells.size(), 1u);
  // No rows at all.
  request.IsBack = true;
  EXPECT_FALSE(CreateMyDatas(side, in, 0));
  EXPECT_EQ(side.problems.size(), 1u);
}

// A batch run reads the links through its view; the table stays as it is.
TEST_F(LinkLoading, BatchViewsOfTheLinks) {
  const QString source = makeFile(support.root.filePath("Source"), "run.pdf");
  for (int i = 1; i <= 6; ++i)
    addLink({i <= 2 ? i : 0, QStringLiteral("L%1").arg(i), "/gone/x.pdf", 0, 1, 100, 200, 0, 4, 0, 0, i <= 2 ? 1 : 0});
  batch.SectionOffset = 2;
  batch.SectionCount = 2;
  ASSERT_TRUE(load());
  EXPECT_EQ(layout(links()), "L3,L4");
  EXPECT_EQ(links().entries[0].LinkPreviewID, 3);
  side.links.PageOrder = 1;
  ASSERT_TRUE(load());
  EXPECT_EQ(layout(links()), "L4,L3");

  side.links.PageOrder = 0;
  batch = BatchLinks();
  batch.SourceFile = source;
  ASSERT_TRUE(load());
  ASSERT_EQ(links().entries.size(), 2u);
  for (const LinkEntry& e : links().entries) {
    EXPECT_EQ(e.LinkedFolderItem, QFileInfo(source).absoluteFilePath());
    EXPECT_EQ(e.LinkError, QString());
  }
  testsupport::SqliteProbe db(support.databases().JobFile);
  EXPECT_EQ(db.values("LinkSettings", "FilePath").count(QVariant("/gone/x.pdf")), 6);
}
