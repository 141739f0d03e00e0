// Writes the built-in pagination layouts ("paginationresources.text") and
// their pictures ("PaginationImageResources.zip") from fold schemes that are
// worked out here by folding the sheet, so every page order is the one the
// folded section really has.
#include <QByteArray>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>

#include "FoldScheme.h"
#include "ToolSupport.h"
#include "platform/ProgramEntry.h"

using namespace pagination;

namespace {

struct Layout {
  int id;
  int columns;
  int rows;
  std::vector<Fold> folds;
  Turning turning;
  int bindingMethod;  // 0 saddle stitch, 1 perfect binding
  bool isDefault;
  QString foldText;
};

QString turningName(Turning turning) {
  return turning == Turning::WorkAndTurn ? QStringLiteral("Work and Turn") : QStringLiteral("Work and Tumble");
}

std::vector<Layout> builtInLayouts() {
  using F = Fold;
  const std::vector<Fold> four{F::Vertical};
  const std::vector<Fold> eight{F::Horizontal, F::Vertical};
  const std::vector<Fold> sixteen{F::Vertical, F::Horizontal, F::Vertical};
  const std::vector<Fold> thirtyTwo{F::Horizontal, F::Vertical, F::Horizontal, F::Vertical};
  const QString one = QStringLiteral("One fold, which is the spine");
  const QString two = QStringLiteral("Two folds at right angles: head fold, then the spine");
  const QString three = QStringLiteral("Three folds at right angles, the last one the spine");
  const QString four2 = QStringLiteral("Four folds at right angles, the last one the spine");
  return {
      {1, 2, 1, four, Turning::WorkAndTurn, 0, true, one},
      {2, 2, 1, four, Turning::WorkAndTumble, 0, false, one},
      {3, 2, 2, eight, Turning::WorkAndTurn, 1, true, two},
      {4, 2, 2, eight, Turning::WorkAndTumble, 1, false, two},
      {5, 4, 2, sixteen, Turning::WorkAndTurn, 1, true, three},
      {6, 4, 2, sixteen, Turning::WorkAndTumble, 1, false, three},
      {7, 4, 4, thirtyTwo, Turning::WorkAndTurn, 1, true, four2},
      {8, 4, 4, thirtyTwo, Turning::WorkAndTumble, 1, false, four2},
  };
}

// One row: 18 tab-separated fields, in the order the user database reads them.
QString layoutRow(const Layout& layout, const SheetScheme& scheme) {
  const int pages = layout.columns * layout.rows * 2;
  const QString name = QStringLiteral("%1 Pages, %2 x %3, %4")
                           .arg(pages)
                           .arg(layout.columns)
                           .arg(layout.rows)
                           .arg(turningName(layout.turning));
  const QString details = QStringLiteral("%1 pages on one sheet, %2 x %3 on each side*%4*Back printed by %5")
                              .arg(pages)
                              .arg(layout.columns)
                              .arg(layout.rows)
                              .arg(layout.foldText)
                              .arg(turningName(layout.turning).toLower());
  const QStringList fields{
      QString::number(layout.id),
      name,
      QString::number(static_cast<int>(layout.turning)),  // FlipMethod
      QStringLiteral("2"),                                // SideCount
      QStringLiteral("0"),                                // PaginationMethod: automatic
      QStringLiteral("0"),                                // JobType: book
      QStringLiteral("False"),                            // SingleCut
      QString::number(layout.columns),
      QString::number(layout.rows),
      QStringLiteral("0"),  // SpineAxis: vertical
      QString::number(layout.bindingMethod),
      QStringLiteral("True"),  // Enabled
      scheme.front.text(),
      scheme.back.text(),
      QString::number(pages),  // PDFPage
      layout.isDefault ? QStringLiteral("True") : QStringLiteral("False"),
      QStringLiteral("%1_F.jpg").arg(layout.id),
      details,
  };
  return fields.join(QLatin1Char('\t'));
}

// The program turns the pages of a sheet by their row alone: counted from the
// foot, odd rows stand upright and even rows on their heads, and the back of
// a tumbled sheet with an odd number of rows the other way round. A layout
// whose folding needs other heads would print pages upside down.
void checkHeads(const Layout& layout, const SheetScheme& scheme) {
  for (const bool back : {false, true}) {
    const SideGrid& side = back ? scheme.back : scheme.front;
    const bool reversed = back && layout.turning == Turning::WorkAndTumble && layout.rows % 2 != 0;
    for (int r = 0; r < side.rows; ++r) {
      const bool evenFromFoot = (side.rows - r) % 2 == 0;
      for (int c = 0; c < side.columns; ++c)
        if (side.at(r, c).upsideDown != (evenFromFoot != reversed))
          throw std::logic_error("layout " + std::to_string(layout.id) + " needs page " +
                                 std::to_string(side.at(r, c).page) + " turned otherwise than the program turns it");
    }
  }
}

// A picture of one side: the pages as the plate carries them, heads marked
// and the folds dashed. With singleCut the
// pages stand apart, as they are cut one by one.
QImage sidePicture(const Layout& layout, const SideGrid& side, bool isBack, bool singleCut) {
  const int cell = 96;
  const int gap = singleCut ? 14 : 0;
  const int margin = 24;
  const int label = 28;
  const int width = margin * 2 + side.columns * cell + (side.columns - 1) * gap;
  const int height = margin * 2 + label + side.rows * int(cell * 1.35) + (side.rows - 1) * gap;
  const int cellHeight = int(cell * 1.35);
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);

  QFont title(QStringLiteral("DejaVu Sans"));
  title.setPixelSize(15);
  painter.setFont(title);
  painter.setPen(QColor(40, 40, 40));
  painter.drawText(QRect(margin, 4, width - 2 * margin, label), Qt::AlignCenter,
                   QStringLiteral("%1 - %2").arg(isBack ? QStringLiteral("Back") : QStringLiteral("Front"),
                                                 turningName(layout.turning)));

  const int top = margin + label;
  QFont number(QStringLiteral("DejaVu Sans"));
  number.setPixelSize(34);
  number.setBold(true);
  for (int r = 0; r < side.rows; ++r) {
    for (int c = 0; c < side.columns; ++c) {
      const QRect box(margin + c * (cell + gap), top + r * (cellHeight + gap), cell, cellHeight);
      const PageCell& page = side.at(r, c);
      painter.setPen(QPen(QColor(60, 60, 60), 1.5));
      painter.setBrush(page.page == 1 ? QColor(222, 235, 250) : QColor(246, 246, 246));
      painter.drawRect(box);
      painter.save();
      painter.translate(box.center());
      if (page.upsideDown) painter.rotate(180);
      // A bar at the head of the page shows which way it stands.
      painter.fillRect(QRect(-cell / 2 + 10, -cellHeight / 2 + 8, cell - 20, 6), QColor(120, 120, 120));
      painter.setFont(number);
      painter.setPen(QColor(20, 20, 20));
      painter.drawText(QRect(-cell / 2, -cellHeight / 2, cell, cellHeight), Qt::AlignCenter,
                       QString::number(page.page));
      painter.restore();
    }
  }
  if (!singleCut) {
    // Fold lines between the cells.
    painter.setBrush(Qt::NoBrush);
    for (int c = 1; c < side.columns; ++c) {
      const int x = margin + c * cell;
      painter.setPen(QPen(QColor(200, 30, 30), 1.5, Qt::DashLine));
      painter.drawLine(x, top - 6, x, top + side.rows * cellHeight + 6);
    }
    for (int r = 1; r < side.rows; ++r) {
      const int y = top + r * cellHeight;
      painter.setPen(QPen(QColor(200, 30, 30), 1.5, Qt::DashLine));
      painter.drawLine(margin - 6, y, margin + side.columns * cell + 6, y);
    }
  }
  painter.end();
  return image;
}

void run(const QString& outputFolder) {
  QStringList rows;
  std::vector<tools::ArchiveEntry> pictures;
  for (const Layout& layout : builtInLayouts()) {
    const SheetScheme scheme = foldSheet(layout.columns, layout.rows, layout.folds, layout.turning);
    checkHeads(layout, scheme);
    rows << layoutRow(layout, scheme);
    const QString id = QString::number(layout.id);
    pictures.push_back(
        {id + QStringLiteral("_F.jpg"), tools::jpegBytes(sidePicture(layout, scheme.front, false, false))});
    pictures.push_back(
        {id + QStringLiteral("_F_S.jpg"), tools::jpegBytes(sidePicture(layout, scheme.front, false, true))});
    pictures.push_back(
        {id + QStringLiteral("_B.jpg"), tools::jpegBytes(sidePicture(layout, scheme.back, true, false))});
  }
  // Rows are separated by carriage returns only, with none after the last row:
  // a trailing separator would be read as one more, empty layout.
  const QByteArray table = rows.join(QChar(13)).toUtf8();
  QByteArray encoded = table.toBase64();
  QByteArray wrapped;
  for (qsizetype i = 0; i < encoded.size(); i += 76) wrapped += encoded.mid(i, 76) + '\n';
  QDir().mkpath(outputFolder);
  tools::writeFileAtomically(outputFolder + QStringLiteral("/paginationresources.text"), wrapped);
  tools::writeZipArchive(outputFolder + QStringLiteral("/PaginationImageResources.zip"), pictures);
}

}  // namespace

int programMain(int argc, char** argv) {
  return tools::runGenerator(argc, argv, "pagination resources", [](const QString& folder) { run(folder); });
}
