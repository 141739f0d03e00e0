// Writes the example archives: "BookExampleSource.zip" holds the example
// book's PDF, typeset here, that the example job links to.
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <cstdio>
#include <exception>
#include <stdexcept>

#include "ToolSupport.h"

namespace {

constexpr int kExamplePages = 16;
const char* const kExamplePdfName = "Book Example.pdf";

// Sixteen A5 pages, each with its page number large enough to be read on an
// imposed sheet's preview, and its head marked so that a page standing on its
// head is seen at once.
QByteArray examplePdf() {
  QTemporaryDir scratch;
  if (!scratch.isValid()) throw std::runtime_error("no temporary folder");
  const QString path = scratch.filePath(QStringLiteral("book.pdf"));
  {
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A5));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(72);
    writer.setTitle(QStringLiteral("Quirebind Example Book"));
    writer.setCreator(QStringLiteral("Quirebind"));
    QPainter painter(&writer);
    const QRect page = painter.viewport();
    for (int n = 1; n <= kExamplePages; ++n) {
      if (n > 1) writer.newPage();
      const QColor tint = QColor::fromHsv((n * 360 / kExamplePages) % 360, 60, 250);
      painter.fillRect(page, tint);
      painter.fillRect(QRect(page.left(), page.top(), page.width(), page.height() / 10), tint.darker(140));
      QFont head(QStringLiteral("DejaVu Sans"));
      head.setPixelSize(14);
      painter.setFont(head);
      painter.setPen(Qt::white);
      painter.drawText(QRect(page.left(), page.top(), page.width(), page.height() / 10), Qt::AlignCenter,
                       QStringLiteral("Quirebind Example Book - head"));
      QFont number(QStringLiteral("DejaVu Sans"));
      number.setPixelSize(page.height() / 3);
      number.setBold(true);
      painter.setFont(number);
      painter.setPen(QColor(30, 30, 30));
      painter.drawText(page, Qt::AlignCenter, QString::number(n));
      QFont foot(QStringLiteral("DejaVu Serif"));
      foot.setPixelSize(12);
      painter.setFont(foot);
      painter.drawText(page.adjusted(36, 0, -36, -30), Qt::AlignBottom | (n % 2 ? Qt::AlignRight : Qt::AlignLeft),
                       QStringLiteral("Page %1 of %2").arg(n).arg(kExamplePages));
    }
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read the typeset example");
  return file.readAll();
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <resource folder>\n", argv[0]);
    return 2;
  }
  try {
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    tools::writeZipArchive(folder + QStringLiteral("/BookExampleSource.zip"),
                           {{QString::fromLatin1(kExamplePdfName), examplePdf()}});
  } catch (const std::exception& e) {
    std::fprintf(stderr, "examples: %s\n", e.what());
    return 1;
  }
  return 0;
}
