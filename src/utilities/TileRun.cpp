#include "utilities/TileRun.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>

#include "base/ErrorReporting.h"
#include "settings/LocalDatabaseSchema.h"
#include "utilities/UtilityFiles.h"

namespace utilities {

QString TileParameters::destination() const { return SplitOutputPath(source); }

TileGeometry ComputeTileGeometry(double width, double height, int splitCount, double overlap, double slugSpace) {
  TileGeometry g;
  g.tileWidth = width / splitCount;
  g.pageWidth = g.tileWidth + 2 * slugSpace + 2 * overlap;
  g.pageHeight = height + 2 * slugSpace;
  g.leftCut = slugSpace + overlap;
  g.templateY = slugSpace;
  return g;
}

TileMarkLayout ComputeTileMarkLayout(bool outside, double m, double x0, double y0, double t, double h, double mw,
                                     double mh) {
  TileMarkLayout l;
  const double topY = outside ? y0 + h + m : y0 + h - (m + mh);
  const double bottomY = outside ? y0 - (m + mh) : y0 + m;
  l.markX[0] = x0 - mw / 2, l.markY[0] = topY;
  l.markX[1] = x0 + t - mw / 2, l.markY[1] = topY;
  l.markX[2] = x0 - mw / 2, l.markY[2] = bottomY;
  l.markX[3] = x0 + t - mw / 2, l.markY[3] = bottomY;
  l.slugX = x0 + mw / 2 + 2;
  l.slugY = outside ? y0 - m - mh / 2 - 2 : y0 + m + mh / 2 - 1;
  return l;
}

QString TileSlugText(int tileIndex, int splitCount, int page) {
  return QStringLiteral("Tile %1 of %2 (Page %3)").arg(tileIndex + 1).arg(splitCount).arg(page);
}

namespace {

UserMessage noSource() {
  return {QStringLiteral("No PDF File Selected"), QStringLiteral("Please select a PDF file to Split")};
}

struct TileMark {
  int handle = -1;
  int width = 0;  // whole points, as the marks are placed
  int height = 0;
};

// Imports page 1 of the mark file into the run's document.
std::optional<TileMark> importTileMark(RunPdfDocument& engine, const QString& file) {
  if (file.isEmpty() || !QFileInfo(file).isFile() || engine.OpenImportFile(file, 0, QString()) < 0) return std::nullopt;
  TileMark mark;
  mark.handle = engine.ImportPage(1);
  engine.CloseImportFile();
  if (mark.handle < 0) return std::nullopt;
  mark.width = int(engine.GetTemplWidth(mark.handle));
  mark.height = int(engine.GetTemplHeight(mark.handle));
  return mark;
}

UserMessage markMissing(const QString& file) {
  return {QStringLiteral("The tile mark file is missing or damaged"),
          QStringLiteral("\"%1\" could not be read. Please reinstall the program's resources.")
              .arg(QFileInfo(file).fileName().isEmpty() ? QStringLiteral("TileMarkPDF.pdf") : file)};
}

void MakeRegistrationMarks(RunPdfDocument& engine, const TileParameters& p, const TileMark& mark, int registration,
                           double x0, double y0, double t, double h, int tileIndex, int page) {
  try {
    const bool outside = p.marksPlacement == 0;
    const double mw = mark.width, mh = mark.height;
    const TileMarkLayout layout = ComputeTileMarkLayout(outside, p.markOffset, x0, y0, t, h, mw, mh);
    if (mark.width != 0)
      for (int i = 0; i < 4; ++i) engine.PlaceTemplateEx(mark.handle, layout.markX[i], layout.markY[i], mw, mh);
    engine.SetExtColorSpace(registration);
    // Text is filled: with only the stroke colour set it came out in
    // whatever fill was left in force.
    engine.SetFillColor(255);
    engine.SetStrokeColor(255);
    const QString font = p.fontName.isEmpty() ? settings::DefaultFontName() : p.fontName;
    engine.SetFont(font.isEmpty() ? QStringLiteral("Arial") : font, 0, 5, true, 39);
    engine.WriteText(layout.slugX, layout.slugY, TileSlugText(tileIndex, p.splitCount, page));
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-027"));
  }
}

// Everything but the mark file, which the run checks by importing it.
std::optional<UserMessage> checkTileSettings(const TileParameters& p) {
  if (p.source.isEmpty() || !QFileInfo(p.source).isFile()) return noSource();
  if (std::optional<UserMessage> folder = OutputFolderProblem(p.destination())) return folder;
  if (p.splitCount < 2 || p.splitCount > 10)
    return UserMessage{QStringLiteral("Please choose between 2 and 10 tiles"), QString()};
  if (!std::isfinite(p.overlap) || !std::isfinite(p.slugSpace) || !std::isfinite(p.markOffset) || p.overlap < 0 ||
      p.slugSpace < 0)
    return UserMessage{QStringLiteral("Please enter a valid overlap and slug space"), QString()};
  return std::nullopt;
}

// The box a viewer shows of the page: the crop box, cut to the media box,
// or the media box when the page has no crop box or one outside it.
int shownBox(RunPdfDocument& engine, int page) {
  const std::optional<pdf::PdfRect> media = engine.GetInBBox(page, pdf::kMediaBox);
  const std::optional<pdf::PdfRect> crop = engine.GetInBBox(page, pdf::kCropBox);
  if (!media || !crop) return pdf::kMediaBox;
  const double width = std::min(crop->Right, media->Right) - std::max(crop->Left, media->Left);
  const double height = std::min(crop->Top, media->Top) - std::max(crop->Bottom, media->Bottom);
  return width >= 0.01 && height >= 0.01 ? pdf::kCropBox : pdf::kMediaBox;
}

}  // namespace

std::optional<UserMessage> CheckTile(const TileParameters& p) {
  if (std::optional<UserMessage> problem = checkTileSettings(p)) return problem;
  RunPdfDocument probe;
  probe.CreateNewPDF();
  if (!importTileMark(probe, p.tileMarkFile)) return markMissing(p.tileMarkFile);
  return std::nullopt;
}

RunResult SplitPDFFile(const TileParameters& p, base::RunControl& control) {
  RunResult result;
  auto fail = [&result](UserMessage message) { return FailedRun(result, std::move(message)); };
  const QString notWritten = QStringLiteral("The split PDF file could not be written");
  try {
    if (std::optional<UserMessage> problem = checkTileSettings(p)) return fail(*problem);
    RunPdfDocument engine;
    if (!engine.CreateNewPDF(p.destination()))
      return fail({QStringLiteral("The split PDF file cannot be created"), engine.lastErrorText()});
    control.progress(0, 0, QStringLiteral("Splitting %1...").arg(QFileInfo(p.source).fileName()));
    std::optional<TileMark> mark = importTileMark(engine, p.tileMarkFile);
    if (!mark) return fail(markMissing(p.tileMarkFile));
    // Each source page's tiles go to the file as they are made, so that a
    // long document is never held whole. The pages are copied in as
    // templates, each object once: building the tiles among the source's
    // own objects made qpdf read the whole file for the first object added.
    if (!engine.WritePagesAsTheyEnd())
      return fail({QStringLiteral("The split PDF file cannot be created"), engine.lastErrorText()});
    if (engine.OpenImportFile(p.source, 0, QString()) < 0)
      return fail({QStringLiteral("The PDF file cannot be opened"), engine.lastErrorText()});
    const int registration = engine.CreateSeparationCS(QStringLiteral("All"), pdf::kDeviceGray, 0, 0);
    const int pages = engine.GetInPageCount();
    if (pages <= 0) return fail({QStringLiteral("The PDF file has no pages"), QFileInfo(p.source).fileName()});
    const QString name = QFileInfo(p.source).fileName();
    for (int page = 1; page <= pages; ++page) {
      // The template is the page as a viewer shows it: its crop box where it
      // has one, turned by its /Rotate and moved to 0,0, so W and H are the
      // template's. The media box around a crop box is not the page.
      const int templ = engine.ImportPage(page, shownBox(engine, page));
      if (templ < 0) {
        result.skipped << QStringLiteral("Page %1 of %2: %3").arg(page).arg(name, engine.lastErrorText());
      } else {
        const double w = engine.GetTemplWidth(templ), h = engine.GetTemplHeight(templ);
        const TileGeometry g = ComputeTileGeometry(w, h, p.splitCount, p.overlap, p.slugSpace);
        for (int tile = 0; tile < p.splitCount; ++tile) {
          engine.Append();
          engine.SetPageWidth(g.pageWidth);
          engine.SetPageHeight(g.pageHeight);
          engine.Rectangle(0, 0, g.pageWidth, g.pageHeight, pdf::kPathNoPaint);
          engine.SaveGraphicState();
          engine.ClipPath(pdf::kClipNonZero, pdf::kPathNoPaint);
          engine.PlaceTemplateEx(templ, g.templateX(tile), g.templateY, 0, 0);
          engine.RestoreGraphicState();
          MakeRegistrationMarks(engine, p, *mark, registration, g.leftCut, g.templateY, g.tileWidth, h, tile, page);
          engine.EndPage();
        }
      }
      // Its tiles are written: what was read for this page and those before
      // it can go. Its result is left alone on purpose. A release that fails
      // leaves the source as it was read, so it only holds more memory, and
      // the tiles written and to come stay whole. A failure that leaves the
      // document unsound (memory running out) marks it failed, and closing
      // it then fails the run with the reason; any other is in the run's
      // error list.
      static_cast<void>(engine.ReleaseImportedPagesThrough(page));
      control.progress(page, pages, QStringLiteral("Splitting Page %1 of %2").arg(page).arg(name));
      // The tiles of every page finished so far are kept.
      if (control.cancelled() && page < pages) {
        engine.CloseImportFile();
        return FinishCancelledRunFile(engine, std::move(result), p.destination(), notWritten);
      }
    }
    engine.CloseImportFile();
    return FinishRunFile(engine, std::move(result), p.destination(),
                         QStringLiteral("No page of the PDF file could be split"), notWritten);
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Split Engine-005"));
    return fail({QStringLiteral("The PDF file could not be split"), QString()});
  }
}

}  // namespace utilities
