#pragma once

// Printed sheets folded into sections and the sections gathered into a book,
// which is then read page by page as its reader would: the page number,
// whether the page stands upright and whether its binding edge lies at the
// spine. The sheets are described as the program prints them: the page
// numbers of a side in a page-number grid (row 1 the bottom row of the sheet,
// column 1 the left), with each cell's turn and binding side beside them.

#include <QString>
#include <QStringList>
#include <algorithm>
#include <climits>
#include <vector>

#include "model/PageNumberGrid.h"

namespace testsupport {

// One side of a sheet as its plate prints it.
struct PrintedSide {
  PrintedSide(int rows, int columns)
      : pages(rows, columns), rotation(size_t(rows * columns), 0), bindingSide(size_t(rows * columns), 0) {}
  model::PageNumberGrid pages;   // the page of the book in each cell, 0 none
  std::vector<int> rotation;     // degrees the plate turns each cell's page (0 or 180 fold here)
  std::vector<int> bindingSide;  // the cell edge at the spine, named on the sheet: 1 left, 3 right

  int rows() const { return pages.rows(); }
  int columns() const { return pages.columns(); }
  size_t index(int row, int column) const { return size_t((row - 1) * columns() + (column - 1)); }
};

// A sheet and how its back is printed: 0 work and turn (the sheet turned over
// its vertical axis), 1 work and tumble (over its horizontal axis).
struct PrintedSheet {
  PrintedSide front;
  PrintedSide back;
  int turning = 0;
};

struct BookReading {
  bool readsInOrder = false;
  QString folding;     // the folds that read it in order or, failing that, those that came closest
  QStringList faults;  // what is wrong with the book those folds make
};

namespace folding_detail {

// One cell of the sheet somewhere in a folded stack: which face of the sheet
// is up and whether the sheet's x and y run with the table's or against.
struct Layer {
  int x, y;  // the cell on the sheet, from the bottom left, from 0
  bool frontUp;
  int xs, ys;
};
using Stack = std::vector<Layer>;  // bottom first

// A fold in half: across the width (vertical fold line) or the height; the
// left (bottom) half or the right (top) half moves; over or under the other.
struct Step {
  bool vertical;
  bool moveLow;
  bool under;
};

struct Face {
  int page;
  bool upright;
  bool boundAtSpine;
};

inline void turnOver(Stack& stack, bool aboutVerticalAxis) {
  std::reverse(stack.begin(), stack.end());
  for (Layer& l : stack) {
    l.frontUp = !l.frontUp;
    (aboutVerticalAxis ? l.xs : l.ys) = -(aboutVerticalAxis ? l.xs : l.ys);
  }
}

inline int halvings(int n) {
  int count = 0;
  while (n > 1 && n % 2 == 0) {
    n /= 2;
    ++count;
  }
  return n == 1 ? count : -1;
}

// Every order of these folds, followed by one across the width: the spine of
// pages bound at their left or right edge.
inline void foldOrders(int vertical, int horizontal, std::vector<bool>& prefix, std::vector<std::vector<bool>>& out) {
  if (vertical == 0 && horizontal == 0) {
    out.push_back(prefix);
    out.back().push_back(true);
    return;
  }
  for (const bool across : {true, false}) {
    if ((across ? vertical : horizontal) == 0) continue;
    prefix.push_back(across);
    foldOrders(vertical - (across ? 1 : 0), horizontal - (across ? 0 : 1), prefix, out);
    prefix.pop_back();
  }
}

// The page a face of a stacked cell shows, and how it lies on the table.
inline Face face(const PrintedSheet& sheet, const Layer& l, bool frontFace) {
  const PrintedSide& side = frontFace ? sheet.front : sheet.back;
  int row = l.y + 1;
  int column = l.x + 1;
  if (!frontFace && sheet.turning == 0) column = side.columns() - l.x;
  if (!frontFace && sheet.turning != 0) row = side.rows() - l.y;
  const size_t i = side.index(row, column);
  // Head and binding edge as the plate prints them, then as the sheet's
  // front sees them: turning mirrors the back's x, tumbling its y.
  int head = side.rotation[i] == 0 ? 1 : side.rotation[i] == 180 ? -1 : 0;
  int binding = side.bindingSide[i] == 1 ? -1 : side.bindingSide[i] == 3 ? 1 : 0;
  if (!frontFace && sheet.turning == 0) binding = -binding;
  if (!frontFace && sheet.turning != 0) head = -head;
  // The book's head is up the table (+y), its spine on the left (-x).
  return {side.pages.at(row, column), l.ys * head == 1, l.xs * binding == -1};
}

// The faces of the folded sheet from the top, the spine on the left.
inline std::vector<Face> foldSection(const PrintedSheet& sheet, const std::vector<Step>& plan, bool turnedOver) {
  int width = sheet.front.columns();
  int height = sheet.front.rows();
  std::vector<Stack> flat(size_t(width * height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) flat[size_t(y * width + x)] = {Layer{x, y, true, 1, 1}};
  bool spineOnLeft = true;
  for (const Step& s : plan) {
    const int w = s.vertical ? width / 2 : width;
    const int h = s.vertical ? height : height / 2;
    std::vector<Stack> next(size_t(w * h));
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        int stayX = x, stayY = y, moveX = x, moveY = y;
        if (s.vertical) {
          stayX = s.moveLow ? w + x : x;
          moveX = s.moveLow ? w - 1 - x : width - 1 - x;
        } else {
          stayY = s.moveLow ? h + y : y;
          moveY = s.moveLow ? h - 1 - y : height - 1 - y;
        }
        Stack moved = flat[size_t(moveY * width + moveX)];
        turnOver(moved, s.vertical);
        const Stack& stay = flat[size_t(stayY * width + stayX)];
        Stack& stack = next[size_t(y * w + x)];
        stack = s.under ? moved : stay;
        const Stack& upper = s.under ? stay : moved;
        stack.insert(stack.end(), upper.begin(), upper.end());
      }
    }
    flat = std::move(next);
    width = w;
    height = h;
    if (s.vertical) spineOnLeft = s.moveLow;
  }
  Stack section = flat.front();
  if (!spineOnLeft)
    for (Layer& l : section) {  // turned round on the table
      l.xs = -l.xs;
      l.ys = -l.ys;
    }
  if (turnedOver) turnOver(section, false);
  std::vector<Face> faces;
  for (auto l = section.rbegin(); l != section.rend(); ++l) {
    faces.push_back(face(sheet, *l, l->frontUp));
    faces.push_back(face(sheet, *l, !l->frontUp));
  }
  return faces;
}

inline QString describe(const std::vector<Step>& plan, bool turnedOver) {
  QStringList steps;
  for (const Step& s : plan)
    steps << QStringLiteral("%1 %2 %3")
                 .arg(s.vertical ? (s.moveLow ? "left half" : "right half") : (s.moveLow ? "bottom half" : "top half"),
                      s.under ? "under" : "over", s.vertical ? "(vertical fold)" : "(horizontal fold)");
  return steps.join(QStringLiteral(", ")) + (turnedOver ? QStringLiteral(", section turned over") : QString());
}

inline QStringList faults(const std::vector<Face>& book) {
  QStringList out;
  for (size_t i = 0; i < book.size(); ++i) {
    const Face& f = book[i];
    if (f.page != int(i) + 1) out << QStringLiteral("page %1 of the book shows page %2").arg(i + 1).arg(f.page);
    if (!f.upright) out << QStringLiteral("page %1 is not upright").arg(f.page);
    if (!f.boundAtSpine) out << QStringLiteral("page %1 has its binding edge away from the spine").arg(f.page);
  }
  return out;
}

}  // namespace folding_detail

// Folds every sheet alike, in each order and direction of halving folds that
// ends with the spine fold, gathers the sections as the binding method says
// (0 saddle stitch: nested, the first sheet outside; 1 perfect binding:
// stacked, the first sheet on top) and reads the book with its spine on the
// left. It reads in order when its pages are 1, 2, 3 … to the last, each
// upright with the edge its cell names as binding side at the spine.
inline BookReading readFoldedBook(const std::vector<PrintedSheet>& sheets, int bindingMethod) {
  using namespace folding_detail;
  BookReading best;
  if (sheets.empty()) {
    best.faults << QStringLiteral("no sheet");
    return best;
  }
  const int vertical = halvings(sheets.front().front.columns());
  const int horizontal = halvings(sheets.front().front.rows());
  if (vertical < 1 || horizontal < 0) {
    best.faults << QStringLiteral("the sheet cannot be folded in halves down to a spine");
    return best;
  }
  std::vector<std::vector<bool>> orders;
  std::vector<bool> prefix;
  foldOrders(vertical - 1, horizontal, prefix, orders);
  int fewest = INT_MAX;
  for (const std::vector<bool>& order : orders) {
    const int folds = int(order.size());
    for (int ways = 0; ways < (1 << (2 * folds)); ++ways) {
      std::vector<Step> plan;
      for (int k = 0; k < folds; ++k)
        plan.push_back({order[size_t(k)], bool(ways >> (2 * k) & 1), bool(ways >> (2 * k + 1) & 1)});
      for (const bool turnedOver : {false, true}) {
        std::vector<std::vector<Face>> sections;
        for (const PrintedSheet& sheet : sheets) sections.push_back(foldSection(sheet, plan, turnedOver));
        std::vector<Face> book;
        if (bindingMethod == 0) {
          // Each section goes into the middle of the one before.
          for (auto s = sections.rbegin(); s != sections.rend(); ++s) {
            const auto middle = s->begin() + std::ptrdiff_t(s->size() / 2);
            std::vector<Face> around(s->begin(), middle);
            around.insert(around.end(), book.begin(), book.end());
            around.insert(around.end(), middle, s->end());
            book = std::move(around);
          }
        } else {
          for (const std::vector<Face>& s : sections) book.insert(book.end(), s.begin(), s.end());
        }
        const QStringList found = faults(book);
        if (int(found.size()) < fewest) {
          fewest = int(found.size());
          best.folding = describe(plan, turnedOver);
          best.faults = found;
          best.readsInOrder = found.isEmpty();
          if (best.readsInOrder) return best;
        }
      }
    }
  }
  return best;
}

}  // namespace testsupport
