// Draws the two document icons and typesets the user guide.
#include <QBuffer>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QtEndian>
#include <cstdio>
#include <exception>
#include <stdexcept>

#include "ToolSupport.h"
#include "platform/ProgramEntry.h"

namespace {

// A job document: a sheet with a turned-down corner carrying a grid of
// imposed pages. The second style is the newer job format's icon.
QImage documentIcon(int size, bool newStyle) {
  // Premultiplied ARGB is a format QPainter blends into directly. A new QImage holds uninitialised
  // pixels, so the fill must come before any drawing, or the area around the sheet would hold
  // garbage instead of being transparent.
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // From here on all coordinates and pen widths are on a 256-unit grid, whatever the size asked
  // for. At size 16 the factor is 0.0625, so the 6-unit outline becomes 0.375 pixel wide and shows
  // only as a faint antialiased edge.
  p.scale(size / 256.0, size / 256.0);

  // Spans x 40 to 216 and y 12 to 244. The outline's pen adds 3 units on each side, which still
  // fits the 256-unit square.
  const QRectF sheet(40, 12, 176, 232);
  const qreal corner = 52;
  QPainterPath outline;
  outline.moveTo(sheet.left(), sheet.top());
  outline.lineTo(sheet.right() - corner, sheet.top());
  outline.lineTo(sheet.right(), sheet.top() + corner);
  outline.lineTo(sheet.right(), sheet.bottom());
  outline.lineTo(sheet.left(), sheet.bottom());
  outline.closeSubpath();
  QLinearGradient paper(sheet.topLeft(), sheet.bottomRight());
  paper.setColorAt(0, QColor(255, 255, 255));
  paper.setColorAt(1, newStyle ? QColor(226, 236, 248) : QColor(236, 236, 236));
  p.setPen(QPen(QColor(70, 70, 80), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(paper);
  p.drawPath(outline);

  // Left open on purpose: the fill closes the triangle by itself, while the pen draws only its two
  // inner edges. The slanted edge was already stroked as part of the outline.
  QPainterPath fold;
  fold.moveTo(sheet.right() - corner, sheet.top());
  fold.lineTo(sheet.right() - corner, sheet.top() + corner);
  fold.lineTo(sheet.right(), sheet.top() + corner);
  p.setBrush(QColor(200, 200, 210));
  p.drawPath(fold);

  // Four pages, two heads up and two heads down, as on an imposed sheet.
  const QColor accent = newStyle ? QColor(36, 104, 196) : QColor(196, 64, 40);
  // Two pages and a 12-unit gap make a block 128 wide and 152 high, from (64, 80) to (192, 232),
  // centred across the icon at x 128.
  const qreal w = 58, h = 70;
  const qreal left = 64, top = 80;
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 2; ++c) {
      const QRectF page(left + c * (w + 12), top + r * (h + 12), w, h);
      p.setPen(QPen(accent, 4));
      p.setBrush(QColor(255, 255, 255));
      p.drawRect(page);
      // The bar marks a page's head, 8 units in from the edge. The top row has it at the bottom (y
      // 136 to 142) and the lower row at the top (y 170 to 176), so the heads of both rows meet in
      // the middle.
      const qreal barY = r == 0 ? page.bottom() - 14 : page.top() + 8;
      p.fillRect(QRectF(page.left() + 8, barY, w - 16, 6), accent);
    }
  }
  // Crop marks at the corners of the page block.
  p.setPen(QPen(QColor(30, 30, 30), 3));
  // Must repeat the page grid's measures, 12-unit gap included, for the marks to line up with the
  // outer page corners.
  const QRectF block(left, top, 2 * w + 12, 2 * h + 12);
  for (QPointF pt : {block.topLeft(), block.topRight(), block.bottomLeft(), block.bottomRight()}) {
    // Picks the direction pointing away from the block. The limits need only lie between its
    // edges: x between 64 and 192, y between 80 and 232. For the corner (64, 80) both are -1, so
    // the marks run from x 60 to 48 and from y 76 to 64, leaving the corner itself free.
    const qreal dx = pt.x() < 128 ? -1 : 1;
    const qreal dy = pt.y() < 150 ? -1 : 1;
    p.drawLine(QPointF(pt.x() + dx * 4, pt.y()), QPointF(pt.x() + dx * 16, pt.y()));
    p.drawLine(QPointF(pt.x(), pt.y() + dy * 4), QPointF(pt.x(), pt.y() + dy * 16));
  }
  // Ends painting before the image is handed out, so no painter is still active on it when it is
  // returned.
  p.end();
  return image;
}

// The buffer writes straight into the byte array, which is complete once save returns. A failed
// encoding throws, so an icon never gets an empty entry.
QByteArray pngBytes(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) throw std::runtime_error("cannot encode PNG");
  return bytes;
}

// Icon files store numbers low byte first. Converting before taking the raw bytes gives the same
// file on any host: 32 becomes 20 00 in hex.
void appendLE16(QByteArray& out, quint16 v) {
  const quint16 le = qToLittleEndian(v);
  out.append(reinterpret_cast<const char*>(&le), 2);
}
void appendLE32(QByteArray& out, quint32 v) {
  const quint32 le = qToLittleEndian(v);
  out.append(reinterpret_cast<const char*>(&le), 4);
}

// An icon file with one PNG-compressed image per size.
QByteArray iconFile(bool newStyle) {
  // The directory loop reads this array by the index of the image list, so both must keep the same
  // order and length.
  const int sizes[] = {16, 32, 48, 256};
  QList<QByteArray> images;
  for (int size : sizes) images << pngBytes(documentIcon(size, newStyle));
  QByteArray out;
  appendLE16(out, 0);  // reserved
  appendLE16(out, 1);  // icon
  appendLE16(out, static_cast<quint16>(images.size()));
  // Image data starts after the 6-byte header and one 16-byte entry per image: with four images,
  // at 6 + 64 = 70.
  quint32 offset = 6 + 16 * static_cast<quint32>(images.size());
  for (int i = 0; i < images.size(); ++i) {
    const int size = sizes[i];
    // Width, then height, in one byte each. 256 does not fit, and the format reads 0 as 256.
    out.append(static_cast<char>(size >= 256 ? 0 : size));
    out.append(static_cast<char>(size >= 256 ? 0 : size));
    out.append('\0');  // no palette
    out.append('\0');
    appendLE16(out, 1);   // planes
    appendLE16(out, 32);  // bits per pixel
    appendLE32(out, static_cast<quint32>(images[i].size()));
    appendLE32(out, offset);
    // Each image starts where the one before it ends: if the first takes 500 bytes, the second is
    // at 570. The data must therefore be appended in entry order, without padding.
    offset += static_cast<quint32>(images[i].size());
  }
  for (const QByteArray& image : images) out += image;
  return out;
}

// HTML for the text document in userGuide, so a literal ampersand is written as an entity. The raw
// string ends at the first closing parenthesis directly followed by a double quote, so the text
// must not contain that pair.
const char* const kGuide = R"(
<h1>Quirebind User Guide</h1>
<p>Quirebind imposes the pages of PDF documents onto printing sheets. You
describe a book once, link its pages to pages of your PDF files, and Quirebind
writes the imposed sheets as press-ready PDF files and shows the same
imposition as a preview.</p>

<h2>A job</h2>
<p>A job holds the book settings: the trimmed page size and bleed, the number
of pages, the signature grid of rows and columns of page cells, the folding
scheme, the binding method and spine, the press and the paper. Each page slot
of the book is linked to a page of a PDF file or left blank. A job is saved as
a single file and can be opened again later.</p>

<h2>Pagination layouts</h2>
<p>Quirebind comes with pagination layouts for folded signatures of 4, 8, 16
and 32 pages, each for work and turn and for work and tumble. The page order of
each layout is the order of the folded section: the sheet is folded in half
with each fold, the last fold is the spine, and the pages are read from the
top of the folded section down. The pictures of a layout show each side of the
sheet as its plate carries it; a grey bar marks the head of each page.</p>

<h2>A new book</h2>
<p>A new book, made with Create New Book Layout.. or with Create New Book
from PDF.., starts from a pagination layout of 4 pages per form: 2 x 1 pages
on each side of the sheet, printed work and turn or work and tumble, whatever
the size of its pages. Its book settings then set the page size, the paper,
the paper turning, the binding and the creep; the number of pages on the sheet
stays the layout's.</p>
<p>The layouts of 8, 16 and 32 pages are for an open job whose form holds that
many pages: 2 x 2 pages on each side of the sheet for 8 pages, 4 x 2 for 16
pages and 4 x 4 for 32 pages. Apply Auto Pagination.. in the Commands menu
offers the shipped layouts of as many pages as the open job's form holds, and
numbers its page cells by the one you choose.</p>

<h2>Presses and papers</h2>
<p>The lists of presses and paper sizes can be extended with your own entries.
Lengths are entered in the unit you choose at the first start (points, inches,
millimetres or centimetres) and can be changed in the preferences.</p>

<h2>Output</h2>
<p>Make Output writes one PDF file for each side of each signature, or one
PDF file for the whole job. Printer's marks (crop, fold, registration and
side-lay marks), a slug line and colour bars can be added to each sheet.</p>

<h2>Where Quirebind keeps its files</h2>
<p>Quirebind keeps its settings, the resource files it installs (marks, colour
profiles, fonts, pagination pictures and examples) and its temporary files in
its folder in your application data folder, one folder for each version. Your
own templates, colour profiles and colour bars are kept in the folder
"Quirebind User Settings", shared by all versions.</p>

<h2>Resetting the settings</h2>
<p>Choose "Reset Quirebind Settings.." in the Help menu, or hold down a
modifier key (such as Alt or Control) while Quirebind starts. Tick the
application settings, the user settings (presses, papers and pagination
layouts) or both and choose Reset &amp; Quit. At the next start Quirebind
creates the chosen settings again with their factory values. Your own
templates, profiles and colour bars are kept.</p>
)";

// Typesets into a temporary folder and reads the result back. The folder is removed when the
// function is left, also by an exception, so the bytes are the only thing kept.
QByteArray userGuide() {
  QTemporaryDir scratch;
  if (!scratch.isValid()) throw std::runtime_error("no temporary folder");
  const QString path = scratch.filePath(QStringLiteral("guide.pdf"));
  {
    // The inner scope destroys the writer before the file is read below. Page size, margins and
    // resolution have to be set before print starts the first page.
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    writer.setTitle(QStringLiteral("Quirebind User Guide"));
    writer.setCreator(QStringLiteral("Quirebind"));
    writer.setResolution(300);
    QTextDocument document;
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPointSizeF(11);
    document.setDefaultFont(font);
    // Has to precede setHtml: a default style sheet applies only to HTML inserted after it is set.
    document.setDefaultStyleSheet(
        QStringLiteral("h1 { font-family: 'DejaVu Sans'; } h2 { font-family: 'DejaVu Sans'; }"));
    document.setHtml(QString::fromUtf8(kGuide));
    // Returns no result, so a failure shows only in the checks on the file that follow.
    document.print(&writer);
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read the typeset guide");
  const QByteArray bytes = file.readAll();
  // Also catches an empty file, which lacks the signature too.
  if (!bytes.startsWith("%PDF")) throw std::runtime_error("the typeset guide is not a PDF");
  return bytes;
}

}  // namespace

// Each file's bytes are built in full before its write is called, so an exception while building
// leaves that file unwritten. The guide comes last: if it fails, both icons have already been
// passed on for writing.
int programMain(int argc, char** argv) {
  return tools::runGenerator(argc, argv, "documents", [](const QString& folder) {
    tools::writeFileAtomically(folder + QStringLiteral("/TrelliformDocument.ico"), iconFile(false));
    tools::writeFileAtomically(folder + QStringLiteral("/TrelliformDocumentv3.ico"), iconFile(true));
    tools::writeFileAtomically(folder + QStringLiteral("/Quirebind User Guide.pdf"), userGuide());
  });
}
