#include "EngineFixture.h"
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
    MyDynapdfMBS engine;
    engine.PaginationStyle = c.style;
    engine.BindingMethod = c.binding;
    engine.TotalLinksinaSignatureSet = c.sets;
    engine.CropedWidthMain = 300;
    engine.CropedHeightMain = 100;
    engine.BindingAxis = 1;
    engine.MyLinkList = std::make_unique<LinkListClass>();
    for (int i = 1; i <= c.links; ++i) {
      LinkEntry e;
      e.LinkedFolderItemName = QStringLiteral("L%1").arg(i);
      e.LinkError = i == 1 ? linktext::modified() : QString();
      engine.MyLinkList->entries.push_back(e);
    }
    engine.ArrangeLinks(c.links);
    SCOPED_TRACE(QStringLiteral("style %1 binding %2 S %3 n %4")
                     .arg(c.style)
                     .arg(c.binding)
                     .arg(c.sets)
                     .arg(c.links)
                     .toStdString());
    EXPECT_EQ(layout(*engine.MyLinkList), QString(c.layout));
    EXPECT_EQ(engine.TotalLinksinaJob, engine.MyLinkList->size());
    if (c.notes) {
      EXPECT_EQ(notes(*engine.MyLinkList), QString(c.notes));
    }
    for (const LinkEntry& e : engine.MyLinkList->entries) {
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
    base::ScopedJobState state;
    state->CurrentSignatureNumber = c.signature;
    MyDynapdfMBS engine;
    ImpositionRun run = ImpositionRun::preview();
    engine.Run = &withJobRequest(run);
    engine.PaginationStyle = c.style;
    engine.BindingMethod = c.binding;
    engine.TotalLinksinaSignatureSet = c.sets;
    engine.TotalLinksinaHalfSaddle = c.sets / 2;
    engine.ElapsedPages = (c.signature - 1) * c.sets;
    engine.ElapsedSaddlePages = (c.signature - 1) * (c.sets / 2);
    engine.MyLinkList = std::make_unique<LinkListClass>();
    for (int i = 1; i <= c.job; ++i) {
      LinkEntry e;
      e.LinkedFolderItem = QStringLiteral("/book/p%1.pdf").arg(i);
      engine.MyLinkList->entries.push_back(e);
    }
    engine.TotalLinksinaJob = c.job;
    engine.TempMyPDFdata = std::make_unique<PlacePDFData>();
    engine.TempMyPDFdata->SymbolicPageNumber = c.master;
    SCOPED_TRACE(QStringLiteral("style %1 binding %2 S %3 sig %4 p %5")
                     .arg(c.style)
                     .arg(c.binding)
                     .arg(c.sets)
                     .arg(c.signature)
                     .arg(c.master)
                     .toStdString());
    ASSERT_TRUE(engine.CalculateLinks());
    const PlacePDFData& cell = *engine.TempMyPDFdata;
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
  base::ScopedJobState state;
  state->CurrentSignatureNumber = 1;
  MyDynapdfMBS engine;
  engine.CropedWidthMain = 300;
  engine.CropedHeightMain = 100;
  engine.BindingAxis = 1;
  engine.TempMyPDFdata = std::make_unique<PlacePDFData>();
  engine.TempMyPDFdata->SymbolicPageNumber = -2;
  // No link list at all: a cell without page number reads none.
  ASSERT_TRUE(engine.CalculateLinks());
  const PlacePDFData& none = *engine.TempMyPDFdata;
  EXPECT_TRUE(none.BlankPage);
  EXPECT_EQ(none.LinkDisplayColorCode, LinkDisplayColor::NoPageNumber);
  EXPECT_EQ(none.BoundingBoxValue, 3);
  EXPECT_EQ(none.Errormessages, linktext::noPageNumber());
  EXPECT_EQ(none.LinkWidth, 100);
  EXPECT_EQ(none.LinkHeight, 300);

  engine.PaginationStyle = 1;
  engine.TotalLinksinaSignatureSet = 2;
  engine.TotalLinksinaJob = 2;
  engine.MyLinkList = std::make_unique<LinkListClass>();
  LinkEntry blank;
  blank.LinkedFolderItem = "/x.pdf";
  blank.LinkedItemisBlankbyUser = true;
  blank.LinkedItemisBlank = true;
  blank.LinkPreviewID = 7;
  engine.MyLinkList->entries = {blank, blank};
  engine.TempMyPDFdata->SymbolicPageNumber = 2;
  // Output runs carry no thumbnail reference.
  ImpositionRun output = ImpositionRun::output(false);
  engine.Run = &withJobRequest(output);
  ASSERT_TRUE(engine.CalculateLinks());
  EXPECT_TRUE(engine.TempMyPDFdata->BlankPageUser);
  EXPECT_TRUE(engine.TempMyPDFdata->PDFFile.isEmpty());
  EXPECT_EQ(engine.TempMyPDFdata->DynamicPageNumber, 2);
  EXPECT_EQ(engine.TempMyPDFdata->LinkPreviewID, -1);
  ImpositionRun preview = ImpositionRun::preview();
  engine.Run = &withJobRequest(preview);
  ASSERT_TRUE(engine.CalculateLinks());
  EXPECT_EQ(engine.TempMyPDFdata->LinkPreviewID, 7);
}

struct LinkLoading : EngineFixture {
  MyDynapdfMBS engine;
  LinkLoading() {
    engine.Run = &run;
    engine.CropedWidthMain = 300;
    engine.CropedHeightMain = 100;
    engine.TotalLinksinaSignatureSet = 1;
    engine.PaginationStyle = 1;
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

  withJobRequest(run);
  ASSERT_TRUE(engine.LoadLinkSettings());
  const std::vector<LinkEntry>& e = engine.MyLinkList->entries;
  ASSERT_EQ(e.size(), 8u);
  EXPECT_EQ(engine.TotalLinksinaJob, 8);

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
  withJobRequest(run);
  ASSERT_TRUE(engine.LoadLinkSettings());
  EXPECT_EQ(layout(*engine.MyLinkList), "L1,L2,L3,L4,L5");
  engine.PageOrder = 1;
  withJobRequest(run);
  ASSERT_TRUE(engine.LoadLinkSettings());
  EXPECT_EQ(layout(*engine.MyLinkList), "L5,L4,L3,L2,L1");

  settings::ExecuteJobDatabase("DELETE FROM LinkSettings");
  engine.TotalLinksinaSignatureSet = 4;
  withJobRequest(run);
  ASSERT_TRUE(engine.LoadLinkSettings());
  EXPECT_EQ(layout(*engine.MyLinkList), "F,F,F,F");

  // A table that never got its shift columns fails the load.
  settings::ExecuteJobDatabase("DROP TABLE LinkSettings");
  settings::ExecuteJobDatabase(
      "CREATE TABLE LinkSettings (LinkNumber integer, Linked Boolean, Name Varchar, FilePath Varchar, Blankpage "
      "integer, PageNumber integer, PageWidth Double, PageHeight Double, DateModified Double, BBox Integer)");
  settings::ExecuteJobDatabase("INSERT INTO LinkSettings VALUES (1, 1, 'a.pdf', '/a.pdf', 0, 1, 10, 10, 0, 4)");
  settings::CloseAllDatabases();
  withJobRequest(run);
  EXPECT_FALSE(engine.LoadLinkSettings());
  EXPECT_EQ(engine.MyLinkList->size(), 0);
}

struct CellBuilding : LinkLoading {
  CellBuilding() {
    engine.PageBleed = 9;
    engine.TotalLinksinaSignatureSet = 4;
    engine.CollatingMarkPageNumber = 2;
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

  withJobRequest(run);
  ASSERT_TRUE(engine.LoadLinkSettings());
  engine.CropedWidthMain = 300;
  engine.CropedHeightMain = 100;
  ASSERT_TRUE(engine.CreateMyDatas(4));
  ASSERT_EQ(engine.MyDatas.size(), 4u);
  const PlacePDFData& a = engine.MyDatas[0];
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

  const PlacePDFData& b = engine.MyDatas[1];
  EXPECT_EQ(b.RotationAngle, 180);
  EXPECT_TRUE(b.CollattingMark);
  // Bound at the bottom, the cell keeps its whole height: creep moves or
  // narrows it where it is placed.
  EXPECT_EQ(b.CropedHeight, 100);

  // A binding side the editor never offers counts as none: a full-size page.
  const PlacePDFData& c = engine.MyDatas[2];
  EXPECT_EQ(c.BindingSide, 0);
  EXPECT_EQ(c.CropedWidth, 300);
  EXPECT_EQ(c.CropedHeight, 100);
  EXPECT_EQ(c.LinkDisplayColorCode, LinkDisplayColor::NoPageNumber);

  EXPECT_EQ(engine.MyDatas[3].RotationAngle, 270);
  EXPECT_FALSE(engine.TempMyPDFdata);

  // The back side reads its own table.
  run.Request.IsBack = true;
  engine.MyDatas.clear();
  ASSERT_TRUE(engine.CreateMyDatas(1));
  EXPECT_EQ(engine.MyDatas[0].SymbolicPageNumber, 3);
}

TEST_F(CellBuilding, ReportsCellsThatDoNotFillTheGrid) {
  addCell(false, 1, cell(1));
  addCell(false, 2, cell(2));
  withJobRequest(run);
  ASSERT_TRUE(engine.LoadLinkSettings());
  EXPECT_FALSE(engine.CreateMyDatas(4));
  EXPECT_TRUE(engine.MyDatas.empty());
  ASSERT_EQ(engine.messages().size(), 1);
  EXPECT_TRUE(engine.messages()[0].explanation.contains("2 page cells are stored for a side of 4"));
  // More rows than cells: the first ones are used.
  EXPECT_TRUE(engine.CreateMyDatas(1));
  EXPECT_EQ(engine.MyDatas.size(), 1u);
  // No rows at all.
  run.Request.IsBack = true;
  EXPECT_FALSE(engine.CreateMyDatas(0));
}

// A batch run reads the links through its view; the table stays as it is.
TEST_F(LinkLoading, BatchViewsOfTheLinks) {
  const QString source = makeFile(support.root.filePath("Source"), "run.pdf");
  for (int i = 1; i <= 6; ++i)
    addLink({i <= 2 ? i : 0, QStringLiteral("L%1").arg(i), "/gone/x.pdf", 0, 1, 100, 200, 0, 4, 0, 0, i <= 2 ? 1 : 0});
  run.Links.SectionOffset = 2;
  run.Links.SectionCount = 2;
  withJobRequest(run);
  ASSERT_TRUE(engine.LoadLinkSettings());
  EXPECT_EQ(layout(*engine.MyLinkList), "L3,L4");
  EXPECT_EQ(engine.MyLinkList->entries[0].LinkPreviewID, 3);
  engine.PageOrder = 1;
  withJobRequest(run);
  ASSERT_TRUE(engine.LoadLinkSettings());
  EXPECT_EQ(layout(*engine.MyLinkList), "L4,L3");

  engine.PageOrder = 0;
  run.Links = BatchLinks();
  run.Links.SourceFile = source;
  withJobRequest(run);
  ASSERT_TRUE(engine.LoadLinkSettings());
  ASSERT_EQ(engine.MyLinkList->entries.size(), 2u);
  for (const LinkEntry& e : engine.MyLinkList->entries) {
    EXPECT_EQ(e.LinkedFolderItem, QFileInfo(source).absoluteFilePath());
    EXPECT_EQ(e.LinkError, QString());
  }
  testsupport::SqliteProbe db(support.databases().JobFile);
  EXPECT_EQ(db.values("LinkSettings", "FilePath").count(QVariant("/gone/x.pdf")), 6);
}
