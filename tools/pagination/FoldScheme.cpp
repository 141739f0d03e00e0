#include "FoldScheme.h"

#include <algorithm>
#include <stdexcept>

namespace pagination {

QString SideGrid::text() const {
  QStringList rowTexts;
  for (int r = rows - 1; r >= 0; --r) {
    QStringList cellTexts;
    for (int c = 0; c < columns; ++c) {
      const int page = at(r, c).page;
      cellTexts << (page > 0 ? QString::number(page) : QString());
    }
    rowTexts << cellTexts.join(QLatin1Char(','));
  }
  return rowTexts.join(QLatin1Char(':'));
}

namespace {

// One cell of the sheet lying somewhere in the folded stack: which face is up
// and whether the sheet's own x and y run with the table's or against them.
struct Layer {
  int column;
  int row;
  bool frontUp;
  int xSign;
  int ySign;
};

using Stack = std::vector<Layer>;  // bottom first

void turnOver(Stack& stack, bool aboutVerticalAxis) {
  std::reverse(stack.begin(), stack.end());
  for (Layer& layer : stack) {
    layer.frontUp = !layer.frontUp;
    if (aboutVerticalAxis)
      layer.xSign = -layer.xSign;
    else
      layer.ySign = -layer.ySign;
  }
}

}  // namespace

SheetScheme foldSheet(int columns, int rows, const std::vector<Fold>& folds, Turning turning) {
  if (columns < 1 || rows < 1) throw std::invalid_argument("empty sheet");
  int width = columns;
  int height = rows;
  std::vector<Stack> stacks(static_cast<size_t>(width * height));
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) stacks[static_cast<size_t>(r * width + c)] = {Layer{c, r, true, 1, 1}};

  for (Fold fold : folds) {
    const bool vertical = fold == Fold::Vertical;
    if ((vertical ? width : height) % 2 != 0) throw std::invalid_argument("fold does not halve the sheet");
    const int newWidth = vertical ? width / 2 : width;
    const int newHeight = vertical ? height : height / 2;
    std::vector<Stack> folded(static_cast<size_t>(newWidth * newHeight));
    for (int y = 0; y < newHeight; ++y) {
      for (int x = 0; x < newWidth; ++x) {
        // The half that stays and the mirrored cell of the half folded under it.
        const int stayX = vertical ? newWidth + x : x;
        const int stayY = vertical ? y : newHeight + y;
        const int moveX = vertical ? newWidth - 1 - x : x;
        const int moveY = vertical ? y : newHeight - 1 - y;
        const Stack& stay = stacks[static_cast<size_t>(stayY * width + stayX)];
        Stack stack = stacks[static_cast<size_t>(moveY * width + moveX)];
        turnOver(stack, vertical);
        stack.insert(stack.end(), stay.begin(), stay.end());
        folded[static_cast<size_t>(y * newWidth + x)] = std::move(stack);
      }
    }
    stacks = std::move(folded);
    width = newWidth;
    height = newHeight;
  }
  if (width != 1 || height != 1) throw std::invalid_argument("folds do not reduce the sheet to one section");
  if (folds.empty() || folds.back() != Fold::Vertical) throw std::invalid_argument("the last fold must be the spine");

  // Read the section: leaf by leaf from the top, recto then verso.
  const Stack& section = stacks.front();
  std::vector<PageCell> frontFaces(static_cast<size_t>(columns * rows));
  std::vector<PageCell> backFaces(static_cast<size_t>(columns * rows));
  int page = 1;
  for (auto it = section.rbegin(); it != section.rend(); ++it) {
    const Layer& layer = *it;
    const size_t index = static_cast<size_t>(layer.row * columns + layer.column);
    // A page reads upright when the y axis of its side's plate runs down the
    // finished section. The back's plate sees the sheet turned or tumbled.
    const bool frontUpsideDown = layer.ySign < 0;
    const bool backUpsideDown = turning == Turning::WorkAndTurn ? layer.ySign < 0 : layer.ySign > 0;
    PageCell& recto = layer.frontUp ? frontFaces[index] : backFaces[index];
    PageCell& verso = layer.frontUp ? backFaces[index] : frontFaces[index];
    recto = {page++, layer.frontUp ? frontUpsideDown : backUpsideDown};
    verso = {page++, layer.frontUp ? backUpsideDown : frontUpsideDown};
  }

  SheetScheme scheme;
  scheme.front = {columns, rows, {}};
  scheme.back = {columns, rows, {}};
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      scheme.front.cells.push_back(frontFaces[static_cast<size_t>(r * columns + c)]);
      const int backColumn = turning == Turning::WorkAndTurn ? columns - 1 - c : c;
      const int backRow = turning == Turning::WorkAndTurn ? r : rows - 1 - r;
      scheme.back.cells.push_back(backFaces[static_cast<size_t>(backRow * columns + backColumn)]);
    }
  }
  // Folding away keeps the face that lay up outside, so page 1 is on the
  // front. Putting it there by printing the other side first instead would
  // turn every page of a tumbled sheet upside down.
  const bool pageOneOnFront = std::any_of(scheme.front.cells.begin(), scheme.front.cells.end(),
                                          [](const PageCell& cell) { return cell.page == 1; });
  if (!pageOneOnFront) throw std::logic_error("page 1 is not on the front");
  return scheme;
}

}  // namespace pagination
