#include <gtest/gtest.h>

#include <QHash>
#include <QStringList>

#include "ModelFixture.h"
#include "model/PageNumberGridModule.h"

// Saddle-stitched signatures of 4, 8 and 16 pages, printed as nested sheets
// of two pages a side, are numbered from a pagination layout and then read
// back the way the printed sheet is: each cell's page, and the page printed
// behind it once the sheet has been turned or tumbled. Both must be what the
// folded section needs. The sheet order is psbook's signature order (psutils:
// `psbook -s4`, `-s8`, `-s16` over a document whose pages carry their
// numbers): per sheet the front's left and right page, then the back's left
// and right page as seen from the back.

using namespace model;
using modeltest::ModelFixture;

namespace {

QList<int> psbookOrder(int signaturePages) {
  switch (signaturePages) {
    case 4:
      return {4, 1, 2, 3};
    case 8:
      return {8, 1, 2, 7, 6, 3, 4, 5};
    case 16:
      return {16, 1, 2, 15, 14, 3, 4, 13, 12, 5, 6, 11, 10, 7, 8, 9};
  }
  return {};
}

// The pages of one leaf face each other through the paper.
QHash<int, int> leafPartners(const QList<int>& order) {
  QHash<int, int> behind;
  for (int k = 0; k + 3 < order.size(); k += 4) {
    behind[order[k]] = order[k + 3];
    behind[order[k + 3]] = order[k];
    behind[order[k + 1]] = order[k + 2];
    behind[order[k + 2]] = order[k + 1];
  }
  return behind;
}

QString joined(const QList<QList<int>>& rows) {
  QStringList texts;
  for (const QList<int>& row : rows) {
    QStringList cells;
    for (int p : row) cells << QString::number(p);
    texts << cells.join(',');
  }
  return texts.join(':');
}

struct Signature {
  int pages, axis;
  int columns() const { return axis == 0 ? 2 : pages / 4; }
  int rows() const { return axis == 0 ? pages / 4 : 2; }
  // The page that the folded section needs at cell (r, c) of the front (from
  // 1): a vertical spine has one sheet per row, a horizontal one per column.
  int frontPage(int r, int c) const {
    const QList<int> order = psbookOrder(pages);
    return axis == 0 ? order[4 * (r - 1) + (c - 1)] : order[4 * (c - 1) + (r - 1)];
  }
  // The layout's grids as a layout made for the natural turning of its
  // spine holds them: work and turn for a vertical spine, work and tumble
  // for a horizontal one.
  QString frontGrid() const {
    QList<QList<int>> grid(rows(), QList<int>(columns()));
    for (int r = 1; r <= rows(); ++r)
      for (int c = 1; c <= columns(); ++c) grid[r - 1][c - 1] = frontPage(r, c);
    return joined(grid);
  }
  QString backGrid() const {
    const QList<int> order = psbookOrder(pages);
    QList<QList<int>> grid(rows(), QList<int>(columns()));
    for (int k = 0; k < pages / 4; ++k) {
      if (axis == 0) {
        grid[k][0] = order[4 * k + 2];
        grid[k][1] = order[4 * k + 3];
      } else {
        grid[0][k] = order[4 * k + 2];
        grid[1][k] = order[4 * k + 3];
      }
    }
    return joined(grid);
  }
  int flip() const { return axis == 0 ? 0 : 1; }
};

// Checks the stored sheet as the press prints it.
void expectFoldsToSection(ModelFixture& f, const Signature& s, int turning, int repeatH, int repeatV) {
  const int sheetColumns = s.columns() * (repeatH + 1);
  const int sheetRows = s.rows() * (repeatV + 1);
  const QList<int> front = f.pages(QStringLiteral("FrontItemSettings"));
  const QList<int> back = f.pages(QStringLiteral("BackItemSettings"));
  ASSERT_EQ(front.size(), sheetRows * sheetColumns);
  ASSERT_EQ(back.size(), sheetRows * sheetColumns);
  const QHash<int, int> partner = leafPartners(psbookOrder(s.pages));
  for (int i = 0; i < sheetRows; ++i) {
    for (int j = 0; j < sheetColumns; ++j) {
      const int page = front[i * sheetColumns + j];
      EXPECT_EQ(page, s.frontPage(i / (repeatV + 1) + 1, j / (repeatH + 1) + 1))
          << "front sheet cell " << i << "," << j;
      // Turning mirrors the columns on the back, tumbling the rows.
      const int behind =
          turning == 0 ? back[i * sheetColumns + (sheetColumns - 1 - j)] : back[(sheetRows - 1 - i) * sheetColumns + j];
      EXPECT_EQ(behind, partner.value(page)) << "behind page " << page << " at " << i << "," << j;
    }
  }
}

}  // namespace

TEST(PaginationFoldOrder, SaddleStitchedSignaturesFoldToTheirPageOrder) {
  struct Repeat {
    int h, v;
  };
  for (int pages : {4, 8, 16}) {
    for (int axis : {0, 1}) {
      for (int turning : {0, 1}) {
        for (const Repeat repeat : {Repeat{0, 0}, Repeat{1, 0}, Repeat{0, 1}}) {
          const Signature s{pages, axis};
          SCOPED_TRACE(testing::Message() << pages << " pages, spine " << axis << ", turning " << turning
                                          << ", repeats " << repeat.h << "/" << repeat.v);
          ModelFixture f;
          f.layout(s.columns(), s.rows(), 2, turning, repeat.h, repeat.v);
          f.set("BindingAxisPopupMenu", axis);
          const int cells = s.columns() * s.rows() * (repeat.h + 1) * (repeat.v + 1);
          f.blankCells(QStringLiteral("FrontItemSettings"), cells);
          f.blankCells(QStringLiteral("BackItemSettings"), cells);
          f.paginationLayout(1, 2, s.columns(), s.rows(), s.frontGrid(), s.backGrid(), s.flip(), axis);

          ASSERT_TRUE(ApplyPageNumberLayout(1, false, false, 0));
          expectFoldsToSection(f, s, turning, repeat.h, repeat.v);

          // The user then changes the paper turning in the book settings: the
          // kept numbers, laid out again, still fold to the same section.
          SetOpenedLayout(turning, s.columns(), s.rows(), axis);
          ASSERT_TRUE(CapturePageNumberGrids());
          f.set("PaperTurningPopupMenu", 1 - turning);
          ASSERT_TRUE(ApplyPageNumberLayout(0, true, false, 0));
          expectFoldsToSection(f, s, 1 - turning, repeat.h, repeat.v);
        }
      }
    }
  }
}
