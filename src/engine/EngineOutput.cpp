// The output document of a side: its file name, its set-up, its page boxes
// and summary, and writing it out.

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "base/ErrorReporting.h"
#include "base/Exceptions.h"
#include "engine/JobSummary.h"
#include "engine/MyDynapdfMBS.h"
#include "services/FileUtilities.h"
#include "services/LinkFinder.h"

namespace engine {

namespace {
// The file the side's document is written to: the run's one document, or the
// side's own as the engine named it.
const QString& documentFile(const ImpositionRun& run, const SideResult& side) {
  return run.Request.oneFile() ? run.Request.file : side.ownFile;
}
}  // namespace

void MyDynapdfMBS::NameOutputPDFFile() {
  try {
    if (!Run) throw base::NilObjectException("no imposition run");
    if (oneFile()) return;
    const SideRequest& side = request();
    const QString& jobName = job().output.JobName;
    QString base = jobName.isEmpty() ? job().output.UntitledJobName : jobName;
    if (services::HasJobExtension(base)) base.chop(5);
    base = services::SafeOutputFileName(base);
    // Every part of a batch gets files of its own.
    if (side.BatchOutput && !side.BatchPartName.isEmpty())
      base += QLatin1Char(' ') + services::SafeOutputFileName(side.BatchPartName);
    QString name = base + QStringLiteral(" form ") + QString::number(side.SignatureNumber);
    if (job().book.SignaturePerForm == SidesPerForm::FrontAndBack)
      name += side.IsBack ? QStringLiteral(" (Back)") : QStringLiteral(" (Front)");
    if (side.Proof) name += QStringLiteral(" proof");
    name += QStringLiteral(".pdf");
    if (side.folder.isEmpty()) throw base::NilObjectException("no output folder");
    // The old file stays until the new one is complete: the document is
    // written beside it and renamed over it.
    side_.ownFile = QDir(side.folder).filePath(name);
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-029"));
  }
}

bool MyDynapdfMBS::CreateNewPDF() {
  // The side's pages are imported anew into its page.
  templates_.clear();
  if (!writePDF()) return true;
  try {
    if (!Run->Request.opensDocument()) {
      if (!doc_.HaveOpenDoc() || !callBool(doc_.Append(), QStringLiteral("New PDF Page creation failed."))) {
        failOutput();
        return false;
      }
      return true;
    }
    const bool ok = callBool(doc_.CreateNewPDF(), QStringLiteral("New PDF creation failed.")) &&
                    callBool(doc_.Append(), QStringLiteral("New PDF Page creation failed.")) &&
                    callBool(doc_.SetPageCoords(0), QStringLiteral("PDF Page Coords failed.")) &&
                    callBool(doc_.SetColorSpace(job().marks.ColorMode), QStringLiteral("PDF Color mode setup failed."));
    if (!ok) {
      failOutput();
      return false;
    }
    if (!job().output.ConvertRGBtoGray) doc_.SetGStateFlags(4, true);
    return true;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-006"));
    failOutput();
    return false;
  }
}

bool MyDynapdfMBS::OpenRunOutputFile() {
  if (!writePDF() || !Run->Request.opensDocument() || !doc_.HaveOpenDoc()) return true;
  if (doc_.OpenOutputFile(documentFile(*Run, side_))) return true;
  record(QStringLiteral("Make sure that you have write access to the project folder."));
  failOutput();
  return false;
}

bool MyDynapdfMBS::FinishPage(const SideLayout& layout) {
  const SheetLayout& sheet = layout.sheet;
  try {
    if (drawPreview()) {
      JobSummaryFacts facts;
      facts.TotalCropWidth = sheet.TotalCropWidth;
      facts.TotalCropHeight = sheet.TotalCropHeight;
      facts.PageBleed = layout.PageBleed;
      facts.PlateWidth = sheet.PlateWidth;
      facts.PlateHeight = sheet.PlateHeight;
      facts.TrimToMargin = sheet.TrimmedOutputMode;
      facts.BindingMethod = layout.links.BindingMethod;
      facts.WorkAndTumble = job().book.Turning != PaperTurning::WorkAndTurn;
      facts.CreepEnabled = layout.creep.CreepEnabled;
      facts.BindingAxis = layout.grid.BindingAxis;
      facts.PageOrder = layout.links.PageOrder;
      facts.units = job().units;
      SummariseJob(facts, side_.infoLabels, side_.infoValues);
    }
    if (Run) {
      SheetRulers& r = side_.rulers;
      r.TotalCropHeight = sheet.TotalCropHeight;
      r.StartingX = sheet.StartingX;
      r.StartingY = sheet.StartingY;
      r.MediaX = sheet.MediaX;
      r.MediaY = sheet.MediaY;
      r.MediaHeight = sheet.MediaHeight;
      r.GrippertoTrim = sheet.GrippertoTrim;
      r.PreviewRatio = PreviewRatio(side_.picture, sheet.PlateWidth, sheet.PlateHeight);
    }
    if (!writePDF()) {
      deleteBlankFiles();
      return !sideFailed_;
    }
    if (sideFailed_ || fatal_ || !doc_.HaveOpenDoc()) {
      // A failed side is not written, nor is a one-file document that would
      // lack it; the rest of the run stops.
      failOutput();
      if (oneFile()) side_.stopsRun = true;
      return false;
    }
    const double plateWidth = sheet.PlateWidth, plateHeight = sheet.PlateHeight;
    doc_.SetBBox(pdf::kMediaBox, 0, 0, plateWidth, plateHeight);
    doc_.SetBBox(pdf::kTrimBox, 0, 0, plateWidth, plateHeight);
    if (job().output.EnableBoundingBoxes) {
      const double x = sheet.StartingX, y = sheet.StartingY, bleed = layout.PageBleed;
      const double w = sheet.TotalCropWidth, h = sheet.TotalCropHeight;
      doc_.SetBBox(pdf::kCropBox, x, y, x + w, y + h);
      doc_.SetBBox(pdf::kBleedBox, x - bleed, y - bleed, x + w + bleed, y + h + bleed);
    }
    doc_.SetPageWidth(plateWidth);
    doc_.SetPageHeight(plateHeight);
    doc_.SetTrapped(false);
    const QString& file = documentFile(*Run, side_);
    if (!file.isEmpty()) doc_.SetDocInfo(pdf::kInfoTitle, QFileInfo(file).fileName());
    if (!Run->Request.closesDocument()) {
      // The document is flattened once, as a whole, before it is written:
      // flattening it after every side walked all its pages each time.
      doc_.EndPage();
    } else {
      ClosePDFFile();
    }
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-015"));
    if (writePDF()) {
      failOutput();
      if (oneFile()) side_.stopsRun = true;
    }
  }
  return !sideFailed_;
}

bool MyDynapdfMBS::ClosePDFFile() {
  // Closing twice writes once.
  if (!doc_.HaveOpenDoc()) return !sideFailed_;
  try {
    const OutputOptions& options = job().output;
    if (options.UseOutputProfile) {
      const QString& name = options.OutputProfileName;
      const QString& profile = options.OutputProfileFile;
      if (profile.isEmpty())
        record(QStringLiteral("The output profile was not found."),
               QStringLiteral("\"%1\" is not an ICC profile in the profile folders. The PDF has no output intent.")
                   .arg(name));
      else
        callBool(doc_.AddOutputIntent(profile), QStringLiteral("The output intent could not be added."));
    }
    callBool(doc_.SetPDFVersion(options.PDFVersionRow + 3), QStringLiteral("PDF Version setup Failed."));
    callBool(doc_.EndPage(), QStringLiteral("Ending PDF Page Failed"));
    FlattenPDFFiles();
    if (!callBool(doc_.CloseFile(), QStringLiteral("Closing PDF Page Failed"))) {
      failOutput();
      return false;
    }
    callBool(doc_.FreePDF(), QStringLiteral("Free memory Failed"));
    // The artwork's templates belong to the document just written.
    markTemplates_->clear();
    return true;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-003"));
    failOutput();
    return false;
  }
}

}  // namespace engine
