#include "utilities/UtilitySource.h"

#include <QFileInfo>
#include <algorithm>

#include "base/BlockingWork.h"
#include "settings/Units.h"

namespace utilities {

UtilitySource ReadUtilitySource(const QString& file, const settings::Units& units, base::WorkControl* control) {
  UtilitySource source;
  const QFileInfo info(file);
  const QString name = info.fileName();
  // A failure beyond those the PDF layer answers (memory running out) goes
  // to the window, which reports it under its own location.
  RunPdfDocument engine;
  engine.CreateNewPDF();
  if (engine.OpenImportFile(file, 0, QString()) < 0) {
    source.refusal = UserMessage{QStringLiteral("The PDF file cannot be opened"), engine.lastErrorText(name)};
    return source;
  }
  const int count = engine.GetInPageCount();
  if (count <= 0) {
    source.refusal = UserMessage{QStringLiteral("The PDF file has no pages"), name};
    return source;
  }
  QStringList unusable;
  // About 64 reports a file: enough for the bar, few enough to cost nothing.
  const int step = std::max(1, count / 64);
  for (int page = 1; page <= count; ++page) {
    if (control && (page - 1) % step == 0) {
      control->progress(page - 1, count);
      if (control->cancelled()) return UtilitySource{{}, {}, {}, true};
    }
    const int errorsBefore = int(engine.errorTexts().size());
    const std::optional<pdf::PdfRect> box = engine.GetInBBox(page, pdf::kMediaBox);
    QString why;
    // A page the file's tree cannot give is the file's damage, which its
    // reader tells as every route tells it.
    if (!box && int(engine.errorTexts().size()) > errorsBefore)
      why = engine.errorTexts().last();
    else if (!box)
      why = QStringLiteral("File error: Page %1 of \"%2\" has no media box.").arg(page).arg(name);
    else if (const QString problem = pdf::PageBoxProblem(pdf::kMediaBox, page, name, *box); !problem.isEmpty())
      why = PdfErrorText(
          pdf::PdfError{pdf::ErrorKind::Value, pdf::codes::kBadArgument, problem, info.absoluteFilePath(), page, {}});
    if (!why.isEmpty()) unusable << QStringLiteral("Page %1 of %2: %3").arg(page).arg(name, why);
    CombinePageRow row;
    row.filePath = info.absoluteFilePath();
    row.fileName = name;
    row.pageNumber = page;
    row.width = box ? box->width() : 0;
    row.height = box ? box->height() : 0;
    row.widthText = settings::FormatMeasurement(row.width, units);
    row.heightText = settings::FormatMeasurement(row.height, units);
    source.pages.push_back(row);
  }
  if (control && control->cancelled()) return UtilitySource{{}, {}, {}, true};
  for (const QString& warning : engine.warnings())
    source.notes << UserMessage{QStringLiteral("The PDF file was repaired while reading"), warning};
  if (unusable.size() == count) {
    source.pages.clear();
    source.notes.clear();
    source.refusal = UserMessage{QStringLiteral("No page of the PDF file can be used"), unusable.join('\n')};
  } else if (!unusable.isEmpty()) {
    source.notes << UserMessage{QStringLiteral("Some pages of the PDF file cannot be used"), unusable.join('\n')};
  }
  return source;
}

}  // namespace utilities
