// The output document of a side: its file name, its set-up, its page boxes
// and summary, and writing it out.

#include "engine/OutputDocumentWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "base/ErrorReporting.h"
#include "base/Exceptions.h"
#include "engine/JobSummary.h"
#include "engine/SheetGeometry.h"
#include "services/FileUtilities.h"
#include "services/LinkFinder.h"
#include "services/PdfQueries.h"

namespace engine {

namespace {
// The file the side's document is written to: the run's one document, or the
// side's own as the engine named it.
const QString& documentFile(const ImpositionRun& run, const QString& ownFile) {
  return run.Request.oneFile() ? run.Request.file : ownFile;
}
}  // namespace

const RunSnapshot& OutputDocumentWriter::job() const {
  if (run_ && run_->Request.job) return *run_->Request.job;
  throw base::NilObjectException("a side without what the run read of the job");
}

QString OutputDocumentWriter::NameOutputPDFFile() const {
  try {
    if (!run_) throw base::NilObjectException("no imposition run");
    if (oneFile()) return QString();
    const SideRequest& side = run_->Request;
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
    return QDir(side.folder).filePath(name);
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-029"));
    return QString();
  }
}

bool OutputDocumentWriter::CreateNewPDF() {
  if (!writesPdf()) return true;
  try {
    if (!run_->Request.opensDocument()) {
      if (!doc_.HaveOpenDoc() || !doc_.Append()) {
        abandon();
        return false;
      }
      return true;
    }
    const bool ok =
        doc_.CreateNewPDF() && doc_.Append() && doc_.SetPageCoords(0) && doc_.SetColorSpace(job().marks.ColorMode);
    if (!ok) {
      abandon();
      return false;
    }
    if (!job().output.ConvertRGBtoGray) doc_.SetGStateFlags(4, true);
    return true;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-006"));
    abandon();
    return false;
  }
}

bool OutputDocumentWriter::OpenRunOutputFile(const QString& ownFile) {
  if (!writesPdf() || !run_->Request.opensDocument() || !doc_.HaveOpenDoc()) return true;
  if (doc_.OpenOutputFile(documentFile(*run_, ownFile))) return true;
  sink_.record(QStringLiteral("Make sure that you have write access to the project folder."));
  abandon();
  return false;
}

FinishedPage OutputDocumentWriter::FinishPage(const SideLayout& layout, const QString& ownFile, bool failed,
                                              const QImage& picture) {
  const SheetLayout& sheet = layout.sheet;
  FinishedPage done;
  try {
    if (run_ && run_->Request.preview()) {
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
      SummariseJob(facts, done.infoLabels, done.infoValues);
    }
    if (run_) {
      SheetRulers& r = done.rulers;
      r.TotalCropHeight = sheet.TotalCropHeight;
      r.StartingX = sheet.StartingX;
      r.StartingY = sheet.StartingY;
      r.MediaX = sheet.MediaX;
      r.MediaY = sheet.MediaY;
      r.MediaHeight = sheet.MediaHeight;
      r.GrippertoTrim = sheet.GrippertoTrim;
      r.PreviewRatio = PreviewRatio(picture, sheet.PlateWidth, sheet.PlateHeight);
    }
    if (!writesPdf()) {
      done.ok = !failed;
      return done;
    }
    if (failed || sink_.fatal() || !doc_.HaveOpenDoc()) {
      // A failed side is not written, nor is a one-file document that would
      // lack it; the rest of the run stops.
      abandon();
      done.stopsRun = oneFile();
      return done;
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
    const QString& file = documentFile(*run_, ownFile);
    if (!file.isEmpty()) doc_.SetDocInfo(pdf::kInfoTitle, QFileInfo(file).fileName());
    if (!run_->Request.closesDocument()) {
      // The document is flattened once, as a whole, before it is written:
      // flattening it after every side walked all its pages each time.
      doc_.EndPage();
      done.ok = true;
    } else {
      done.ok = ClosePDFFile();
    }
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-015"));
    done.ok = !failed;
    if (writesPdf()) {
      abandon();
      done.ok = false;
      done.stopsRun = oneFile();
    }
  }
  return done;
}

bool OutputDocumentWriter::ClosePDFFile() {
  // Closing twice writes once.
  if (!doc_.HaveOpenDoc()) return true;
  try {
    const OutputOptions& options = job().output;
    if (options.UseOutputProfile) {
      const QString& name = options.OutputProfileName;
      const QString& profile = options.OutputProfileFile;
      if (profile.isEmpty())
        sink_.record(
            QStringLiteral("The output profile was not found."),
            QStringLiteral("\"%1\" is not an ICC profile in the profile folders. The PDF has no output intent.")
                .arg(name));
      else
        doc_.AddOutputIntent(profile);
    }
    doc_.SetPDFVersion(options.PDFVersionRow + 3);
    doc_.EndPage();
    flatten();
    if (!doc_.CloseFile()) {
      abandon();
      return false;
    }
    doc_.FreePDF();
    // The artwork's templates belong to the document just written.
    markTemplates_->clear();
    return true;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-003"));
    abandon();
    return false;
  }
}

OutputDocumentWriter::OutputDocumentWriter(EngineMessages& sink) : sink_(sink) {}

void OutputDocumentWriter::prepare(const ImpositionRun& run) {
  run_ = &run;
  // A run that writes a file per side parses each source for its first file
  // and keeps it for the others.
  if (writesPdf()) doc_.KeepSourcesBetweenDocuments(true);
  doc_.SaveInto(writesPdf() && !oneFile() ? run.Saves : nullptr);
  if (writesPdf() && !doc_.HaveOpenDoc()) {
    const bool inMemory = job().output.CreatePDFinMemory;
    if (!doc_.SetUseSwapFile(false, inMemory ? 0x10000000 : 0))
      sink_.record(QStringLiteral("Insufficient Memory"), QStringLiteral("Unable to load PDF"));
  }
}

void OutputDocumentWriter::setUpPage() {
  // The document's information is given once, when the document is new.
  if (doc_.HaveOpenDoc() && (!run_ || run_->Request.opensDocument())) services::PDFProducerText(doc_);
  if (doc_.HaveOpenDoc()) registration_ = doc_.CreateSeparationCS(QStringLiteral("All"), 2, 0, 0);
}

void OutputDocumentWriter::abandon() {
  if (doc_.HaveOpenDoc()) doc_.FreePDF();
  markTemplates_->clear();
}

void OutputDocumentWriter::free() {
  doc_.FreePDF();
  markTemplates_->clear();
}

void OutputDocumentWriter::flatten() {
  try {
    doc_.DeleteAcroForm();
    doc_.DeleteJavaScripts();
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-033"));
  }
}

}  // namespace engine
