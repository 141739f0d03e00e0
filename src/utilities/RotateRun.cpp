#include "utilities/RotateRun.h"

#include <QFileInfo>

#include "base/ErrorReporting.h"
#include "utilities/UtilityFiles.h"

namespace utilities {

QString RotateParameters::destination() const { return RotatedOutputPath(source); }

int RotationAngleFor(int listIndex) {
  switch (listIndex) {
    case 1:
      return 90;
    case 2:
      return 180;
    default:
      return -90;
  }
}

RotatedPlacement ComputeRotatedPlacement(int angle, double w, double h) {
  RotatedPlacement r;
  const bool quarter = angle == 90 || angle == -90;
  r.newWidth = quarter ? h : w;
  r.newHeight = quarter ? w : h;
  if (angle == -90)
    r.x = -r.newHeight, r.y = 0;
  else if (angle == 90)
    r.x = 0, r.y = -r.newWidth;
  else
    r.x = -r.newWidth, r.y = -r.newHeight;
  return r;
}

std::optional<UserMessage> CheckRotate(const RotateParameters& p) {
  if (p.source.isEmpty() || !QFileInfo(p.source).isFile())
    return UserMessage{QStringLiteral("No PDF File Selected"), QStringLiteral("Please select a PDF file to convert")};
  return OutputFolderProblem(p.destination());
}

RunResult RotatePDFFile(const RotateParameters& p, base::RunControl& control) {
  RunResult result;
  auto fail = [&result](UserMessage message) { return FailedRun(result, std::move(message)); };
  const QString notWritten = QStringLiteral("The rotated PDF file could not be written");
  try {
    if (std::optional<UserMessage> problem = CheckRotate(p)) return fail(*problem);
    RunPdfDocument engine;
    if (!engine.CreateNewPDF(p.destination()))
      return fail({QStringLiteral("The rotated PDF file cannot be created"), engine.lastErrorText()});
    const QString name = QFileInfo(p.source).fileName();
    // Every page is taken once, as a template: the turned pages are built
    // among the source's own objects, which need no copying and carry the
    // pages' boxes and links over. A source that cannot be built on is told
    // of by its opening below. Should one open all the same, its pages would
    // be turned without their boxes and links: the run stops instead.
    QString damage;
    const bool builtOnSource = engine.BuildOnImportFile(p.source, &damage);
    if (engine.OpenImportFile(p.source, 0, QString()) < 0)
      return fail({QStringLiteral("The PDF file cannot be opened"), engine.lastErrorText()});
    if (!builtOnSource)
      return fail({QStringLiteral("The PDF file could not be rotated"),
                   !damage.isEmpty()
                       ? damage
                       : QStringLiteral("The pages of \"%1\" could not be read with their boxes and links. Close "
                                        "other programs and try again.")
                             .arg(name)});
    const int pages = engine.GetInPageCount();
    if (pages <= 0) return fail({QStringLiteral("The PDF file has no pages"), name});
    const int angle = RotationAngleFor(p.rotation);
    for (int page = 1; page <= pages; ++page) {
      control.progress(page - 1, pages, QStringLiteral("Rotating Page %1 of %2").arg(page).arg(name));
      const int templ = engine.ImportPage(page);
      if (templ < 0) {
        result.skipped << QStringLiteral("Page %1 of %2: %3").arg(page).arg(name, engine.lastErrorText());
      } else {
        // The template's size is the page as shown: its /Rotate applied and
        // its media box moved to 0,0.
        const RotatedPlacement r =
            ComputeRotatedPlacement(angle, engine.GetTemplWidth(templ), engine.GetTemplHeight(templ));
        engine.Append();
        engine.SaveGraphicState();
        engine.RotateCoords(angle, 0, 0);
        engine.PlaceTemplateEx(templ, r.x, r.y, 0, 0);
        engine.RestoreGraphicState();
        engine.SetPageWidth(r.newWidth);
        engine.SetPageHeight(r.newHeight);
        // The run's angle turns counter-clockwise; the source's /Rotate,
        // already shown in the template, clockwise.
        engine.TurnImportedBoxesAndLinks(page, engine.GetInRotate(page) + (360 - angle) % 360);
        engine.EndPage();
      }
      // The pages turned so far are kept.
      if (control.cancelled() && page < pages) {
        engine.RetargetTurnedLinks();
        engine.CloseImportFile();
        return FinishCancelledRunFile(engine, std::move(result), p.destination(), notWritten);
      }
    }
    control.progress(pages, pages, QStringLiteral("Rotating Page %1 of %2").arg(pages).arg(name));
    engine.RetargetTurnedLinks();
    engine.CloseImportFile();
    return FinishRunFile(engine, std::move(result), p.destination(),
                         QStringLiteral("No page of the PDF file could be rotated"), notWritten);
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Rotation Engine-005"));
    return fail({QStringLiteral("The PDF file could not be rotated"), QString()});
  }
}

}  // namespace utilities
