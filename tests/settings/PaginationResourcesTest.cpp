#include <gtest/gtest.h>

#include <QFile>
#include <QSet>
#include <QStringList>
#include <algorithm>

// The built-in pagination layouts are generated at build time by folding a
// sheet; these checks read the shipped file the way the user database does
// and hold every layout against what a folded section must be.
namespace {

struct Grid {
  QList<QList<int>> rows;
};

Grid parseGrid(const QString& text) {
  Grid grid;
  for (const QString& row : text.split(QLatin1Char(':'))) {
    QList<int> cells;
    for (const QString& cell : row.split(QLatin1Char(','))) cells << cell.toInt();
    grid.rows << cells;
  }
  return grid;
}

QStringList shippedRows() {
  QFile file(qEnvironmentVariable("QB_RESOURCE_DIR") + QStringLiteral("/paginationresources.text"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray decoded = QByteArray::fromBase64(file.readAll());
  return QString::fromUtf8(decoded).split(QChar(13));
}

TEST(PaginationResources, EveryLayoutIsAFoldedSection) {
  const QStringList rows = shippedRows();
  ASSERT_GE(rows.size(), 4) << "paginationresources.text missing or empty";
  QSet<int> ids;
  for (const QString& row : rows) {
    const QStringList f = row.split(QLatin1Char('\t'));
    ASSERT_EQ(f.size(), 18) << row.toStdString();
    const int id = f[0].toInt();
    EXPECT_GT(id, 0);
    EXPECT_FALSE(ids.contains(id)) << "duplicate ID " << id;
    ids.insert(id);
    const int flip = f[2].toInt();
    const int columns = f[7].toInt();
    const int rowsCount = f[8].toInt();
    const int pages = f[14].toInt();
    ASSERT_EQ(pages, columns * rowsCount * 2) << row.toStdString();
    EXPECT_EQ(f[3], QStringLiteral("2"));
    EXPECT_EQ(f[11], QStringLiteral("True"));
    EXPECT_EQ(f[16], QStringLiteral("%1_F.jpg").arg(id));

    const Grid front = parseGrid(f[12]);
    const Grid back = parseGrid(f[13]);
    ASSERT_EQ(front.rows.size(), rowsCount);
    ASSERT_EQ(back.rows.size(), rowsCount);
    QList<int> seen;
    for (int r = 0; r < rowsCount; ++r) {
      ASSERT_EQ(front.rows[r].size(), columns);
      ASSERT_EQ(back.rows[r].size(), columns);
      for (int c = 0; c < columns; ++c) {
        const int p = front.rows[r][c];
        seen << p << back.rows[r][c];
        // Recto and verso of a leaf lie on the same spot of the sheet, which
        // the back's plate sees mirrored by the turning of the sheet.
        const int behind = flip == 0 ? back.rows[r][columns - 1 - c] : back.rows[rowsCount - 1 - r][c];
        EXPECT_EQ((p + 1) / 2, (behind + 1) / 2) << "pages " << p << " and " << behind << " in layout " << id;
      }
      // Conjugate pages of one sheet of the section sit side by side.
      for (int c = 0; c + 1 < columns; c += 2) {
        EXPECT_EQ(front.rows[r][c] + front.rows[r][c + 1], pages + 1) << "layout " << id;
        EXPECT_EQ(back.rows[r][c] + back.rows[r][c + 1], pages + 1) << "layout " << id;
      }
    }
    std::sort(seen.begin(), seen.end());
    for (int i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], i + 1) << "layout " << id;
  }
}

TEST(PaginationResources, EightPageSignatureHasTheTextbookOrder) {
  // The common sheetwise eight-pager: heads in at the top, 8 and 1 at the foot
  // (the grid's first row).
  bool found = false;
  for (const QString& row : shippedRows()) {
    const QStringList f = row.split(QLatin1Char('\t'));
    if (f.size() == 18 && f[14] == QLatin1String("8") && f[2] == QLatin1String("0")) {
      EXPECT_EQ(f[12], QStringLiteral("8,1:5,4"));
      EXPECT_EQ(f[13], QStringLiteral("2,7:3,6"));
      found = true;
    }
  }
  EXPECT_TRUE(found);
}

}  // namespace
