#include <QFile>

#include "EngineFixture.h"
#include "model/ModelState.h"
#include "model/PageNumberGridModule.h"
#include "model/SignatureFixture.h"
#include "model/SignatureModel.h"
#include "settings/Startup.h"
#include "settings/UserDatabaseSetup.h"
#include "support/SheetFolding.h"
#include "support/SqliteProbe.h"

// The pagination layouts the program ships, installed into a new user
// database as the start-up installs them, each made the layout of a job: the
// book settings make the page cells, the layout numbers them, and the engine
// builds every side of every form as it prints it. The printed sheets are
// then folded and the book is read.

using namespace engine;
using settings::Value;
using testsupport::PrintedSheet;
using testsupport::PrintedSide;
using testsupport::readFoldedBook;

namespace {

constexpr int kForms = 3;

struct ShippedLayouts : enginetest::EngineFixture {
  model::ScopedModelState modelState;

  ShippedLayouts() {
    support.s().CreateSettingsDictionaries();
    QFile file(qEnvironmentVariable("QB_RESOURCE_DIR") + QStringLiteral("/paginationresources.text"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << "the built-in pagination layouts are missing";
    EXPECT_TRUE(settings::CreateUserTables(settings::UserTableList(), file.readAll()));
  }

  std::vector<model::PaginationLayout> layouts() {
    std::vector<model::PaginationLayout> out;
    testsupport::SqliteProbe db(support.folders().UserDatabaseFile);
    for (const QVariant& id : db.values(QStringLiteral("AutoPageNumbers"), QStringLiteral("ID"))) {
      const model::PaginationLayoutLookup found = model::ReadPaginationLayout(id.toInt(), false);
      EXPECT_TRUE(found.layout) << "layout " << id.toInt();
      if (found.layout) out.push_back(*found.layout);
    }
    return out;
  }

  // The job's page cells as the book settings make them for the layout on
  // paper printed with this turning, numbered from the layout.
  bool makeJob(const model::PaginationLayout& l, int turning) {
    model::BookSettingsModel m =
        sigtest::openedWindow(sigtest::bookControls(), {{"HorizontalRepeatField", Value(l.columnCount)},
                                                        {"VerticalRepeatField", Value(l.rowCount)},
                                                        {"SignaturePerFormPopup", Value(l.sideCount - 1)},
                                                        {"ImposingStylePopup", Value(l.paginationMethod)},
                                                        {"JobTypePopup", Value(l.jobType)},
                                                        {"BindingAxisPopupMenu", Value(l.spineAxis)},
                                                        {"PaperTurningPopupMenu", Value(turning)}});
    m.UpdateControltoDictionary(*support.s().SignatureSettings);
    m.BindingAxis = l.spineAxis;
    return model::CreateMasterItems(m, l.pdfPage) && model::ApplyPageNumberLayout(l.id, false, false, 0);
  }

  // Every form's sheet of a job of kForms forms, as the engine builds its sides.
  std::vector<PrintedSheet> printSheets(const model::PaginationLayout& l, int bindingMethod, int turning) {
    const int columns = l.columnCount;
    const int rows = l.rowCount;
    const int formPages = columns * rows * 2;
    std::vector<PrintedSheet> sheets;
    const std::shared_ptr<const RunSnapshot> job = enginetest::snapshotOfJob();
    const LayoutOptions how;
    LayoutSources from;
    for (int form = 1; form <= kForms; ++form) {
      SideLayout layout;
      SideLinks& links = layout.links;
      links.PaginationStyle = 0;
      links.BindingMethod = bindingMethod;
      links.TotalLinksinaSignature = columns * rows;
      links.TotalLinksinaSignatureSet = formPages;
      links.TotalLinksinaHalfSaddle = formPages / 2;
      links.ElapsedPages = (form - 1) * formPages;
      links.ElapsedSaddlePages = (form - 1) * (formPages / 2);
      auto list = std::make_shared<LinkListClass>();
      list->entries.resize(size_t(kForms * formPages));
      links.list = list;
      links.TotalLinksinaJob = kForms * formPages;
      PrintedSheet sheet{PrintedSide(rows, columns), PrintedSide(rows, columns), turning};
      for (const bool back : {false, true}) {
        SideRequest request;
        request.job = job;
        request.SignatureNumber = form;
        request.IsBack = back;
        layout.cells.clear();
        EXPECT_TRUE(CreateMyDatas(layout, LayoutInputs{*job, request, how, from}, columns * rows));
        PrintedSide& side = back ? sheet.back : sheet.front;
        // The cells come row by row from the foot of the sheet.
        for (int i = 0; i < int(layout.cells.size()) && i < columns * rows; ++i) {
          const PlacePDFData& cell = layout.cells[size_t(i)];
          const int row = i / columns + 1;
          const int column = i % columns + 1;
          side.pages.set(row, column, cell.DynamicPageNumber);
          side.rotation[side.index(row, column)] = cell.RotationAngle;
          side.bindingSide[side.index(row, column)] = cell.BindingSide;
        }
      }
      sheets.push_back(sheet);
    }
    return sheets;
  }
};

QString layoutName(const model::PaginationLayout& l) {
  return QStringLiteral("layout %1 (%2 x %3, %4)")
      .arg(l.id)
      .arg(l.columnCount)
      .arg(l.rowCount)
      .arg(l.flipMethod == 0 ? "work and turn" : "work and tumble");
}

QString sheetGrids(const std::vector<PrintedSheet>& sheets) {
  QStringList out;
  for (const PrintedSheet& s : sheets) out << s.front.pages.text() + QStringLiteral(" / ") + s.back.pages.text();
  return out.join(QStringLiteral("; "));
}

}  // namespace

TEST_F(ShippedLayouts, EveryLayoutFoldsIntoABookThatReadsInOrder) {
  const std::vector<model::PaginationLayout> shipped = layouts();
  ASSERT_FALSE(shipped.empty());
  for (const model::PaginationLayout& l : shipped) {
    for (const int binding : {0, 1}) {
      // The layout's own turning, and the other one, for which the program
      // turns the back's numbers round.
      for (const int turning : {l.flipMethod, 1 - l.flipMethod}) {
        SCOPED_TRACE(QStringLiteral("%1, %2, printed by %3")
                         .arg(layoutName(l), binding == 0 ? "saddle stitched" : "perfect bound",
                              turning == 0 ? "turning" : "tumbling")
                         .toStdString());
        ASSERT_TRUE(makeJob(l, turning));
        const std::vector<PrintedSheet> sheets = printSheets(l, binding, turning);
        const testsupport::BookReading book = readFoldedBook(sheets, binding);
        EXPECT_TRUE(book.readsInOrder) << "sheets " << sheetGrids(sheets).toStdString()
                                       << "\nclosest folding: " << book.folding.toStdString() << "\n"
                                       << book.faults.join('\n').toStdString();
      }
    }
  }
}

TEST_F(ShippedLayouts, TheFoldCheckRefusesSwappedTurnedAndMirroredPages) {
  for (const model::PaginationLayout& l : layouts()) {
    SCOPED_TRACE(layoutName(l).toStdString());
    ASSERT_TRUE(makeJob(l, l.flipMethod));
    const std::vector<PrintedSheet> sheets = printSheets(l, 0, l.flipMethod);
    ASSERT_TRUE(readFoldedBook(sheets, 0).readsInOrder);

    std::vector<PrintedSheet> swapped = sheets;
    PrintedSide& front = swapped[1].front;
    const qint32 first = front.pages.at(1, 1);
    front.pages.set(1, 1, front.pages.at(1, 2));
    front.pages.set(1, 2, first);
    EXPECT_FALSE(readFoldedBook(swapped, 0).readsInOrder) << "two pages swapped";

    std::vector<PrintedSheet> turned = sheets;
    int& rotation = turned[1].back.rotation[0];
    rotation = 180 - rotation;
    EXPECT_FALSE(readFoldedBook(turned, 0).readsInOrder) << "one page turned";

    if (l.rowCount > 1) {
      // The rows in the other order, their pages still turned by row: the
      // book comes out as its mirror image.
      std::vector<PrintedSheet> mirrored = sheets;
      for (PrintedSheet& sheet : mirrored)
        for (PrintedSide* side : {&sheet.front, &sheet.back}) {
          const model::PageNumberGrid grid = side->pages;
          for (int r = 1; r <= grid.rows(); ++r)
            for (int c = 1; c <= grid.columns(); ++c) side->pages.set(r, c, grid.at(grid.rows() + 1 - r, c));
        }
      EXPECT_FALSE(readFoldedBook(mirrored, 0).readsInOrder) << "rows reversed";
    }
  }
}
