#include "output/ExportSignatures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <filesystem>
#include <memory>
#include <optional>

#include "base/ErrorReporting.h"
#include "base/JobState.h"
#include "base/JobWindows.h"
#include "base/Log.h"
#include "base/MessageService.h"
#include "base/Progress.h"
#include "model/SidePlan.h"
#include "output/ImposeJob.h"
#include "output/OutputFolders.h"
#include "output/OutputLauncher.h"
#include "output/OutputNaming.h"
#include "output/OutputState.h"
#include "settings/DatabaseAccess.h"
#include "settings/Store.h"
#include "utilities/UtilityFiles.h"

namespace output {

namespace {
void yieldToEventLoop() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

QString sideText(const model::SignatureSide& row) {
  return QStringLiteral("Side %1 (form %2 %3)")
      .arg(row.sideSequence)
      .arg(row.signatureNumber)
      .arg(row.isBack ? QStringLiteral("Back") : QStringLiteral("Front"));
}

// The output folder must take files before the first side is imposed, or
// every side fails on its own with nothing to tell them apart.
bool outputFolderUsable(const QString& folder) {
  const QFileInfo info(folder);
  if (folder.isEmpty() || !info.isDir()) {
    base::ShowMessageWithExplanation(
        QStringLiteral("The folder ") + (folder.isEmpty() ? QString() : info.fileName()) + QStringLiteral(" Not found"),
        QStringLiteral("Please Select a folder to save output PDF files"));
    return false;
  }
  if (!utilities::IsWriteableFolder(info.absoluteFilePath())) {
    base::ShowMessageWithExplanation(
        QStringLiteral("The folder ") + info.fileName() + QStringLiteral(" not  accessible"),
        QStringLiteral("Please Select a folder to save output PDF files with write access"));
    return false;
  }
  return true;
}

// A per-side run writes the sides of a form that come before its last side
// into a folder of their own, and moves them into the output folder once the
// last side is written too. A side that fails then takes the rest of its form
// with it, as a one-file run drops its whole file: no half form reaches the
// press, and the files of that form from an earlier run stay as they were.
class HeldForm {
 public:
  explicit HeldForm(const QString& outputFolder) : outputFolder_(outputFolder) {}
  HeldForm(const HeldForm&) = delete;
  HeldForm& operator=(const HeldForm&) = delete;

  // Where a side's file goes: the holding folder while its form goes on.
  QString folderFor(bool formGoesOn) {
    if (!formGoesOn) return outputFolder_;
    if (!folder_) {
      folder_ = std::make_unique<QTemporaryDir>(QDir(outputFolder_).filePath(QStringLiteral(".Quirebind form-XXXXXX")));
      if (!folder_->isValid())
        base::Log::write(QStringLiteral("No folder to hold the sides of a form in: ") + folder_->errorString());
    }
    return folder_->isValid() ? folder_->path() : outputFolder_;
  }
  void hold(const QStringList& files) {
    held_ << files;
    ++sides_;
  }
  // Moves the held files into the output folder and their entries in
  // `exported` with them.
  void commit(QStringList& exported) {
    for (const QString& file : held_) {
      if (!QFileInfo(file).isFile() || QFileInfo(file).absolutePath() == QFileInfo(outputFolder_).absoluteFilePath())
        continue;
      const QString target = QDir(outputFolder_).filePath(QFileInfo(file).fileName());
      std::error_code error;
      // A rename within one folder tree replaces the earlier file in one step.
      std::filesystem::rename(QFile::encodeName(file).toStdString(), QFile::encodeName(target).toStdString(), error);
      if (error) {
        base::Log::write(QStringLiteral("Could not move %1 into the output folder: %2")
                             .arg(file, QString::fromStdString(error.message())));
        base::ShowMessageWithExplanation(QStringLiteral("Error on Imposition"),
                                         QStringLiteral("The file ") + QFileInfo(target).fileName() +
                                             QStringLiteral(" could not be put into the output folder."));
        continue;
      }
      const int at = exported.indexOf(file);
      if (at >= 0) exported[at] = target;
    }
    held_.clear();
    sides_ = 0;
  }
  // Deletes the held files and their entries in `exported`; the number of
  // sides they were.
  int drop(QStringList& exported) {
    for (const QString& file : held_) {
      if (QFileInfo(file).isFile()) QFile::remove(file);
      exported.removeAll(file);
    }
    const int sides = sides_;
    held_.clear();
    sides_ = 0;
    return sides;
  }

 private:
  QString outputFolder_;
  std::unique_ptr<QTemporaryDir> folder_;
  QStringList held_;
  int sides_ = 0;
};

QStringList distinct(const QStringList& list) {
  QStringList result;
  for (const QString& entry : list)
    if (!result.contains(entry)) result << entry;
  return result;
}
}  // namespace

void ExportSignatures(OutputState& state, const engine::BatchLinks& links,
                      const engine::ImpositionEngineFactory& makeEngine) {
  engine::ImpositionRun run = engine::ImpositionRun::output(state.OneFileOutputMode);
  run.makeEngine = makeEngine ? makeEngine : state.makeEngine;
  run.Links = links;
  run.OutputFolder = state.OutputFolder;
  run.ProofOutputFlag = state.ProofOutputFlag;
  run.Request.BatchOutput = state.BatchOutput;
  run.Request.BatchMode = state.BatchMode;
  run.Request.BatchNumber = state.BatchRunNumber;
  run.Request.OutputFirstSide = state.FirstSignature;
  run.Request.OutputLastSide = state.LastSignature;
  try {
    state.OutOfMemoryFlag = false;
    state.ExportedFiles.clear();
    const QString sizeSuffix = OutputSizeSuffix();
    if (!outputFolderUsable(state.OutputFolder)) return;
    // The sides in output order; the database layer has said why when the
    // job cannot be read.
    const std::optional<model::SidePlan> plan = model::SidePlan::ofJob();
    if (!plan) return;
    output::BeginOutputRun(run);
    if (state.OneFileOutputMode || state.BatchOutput) {
      NameOutputPDFFile(state, sizeSuffix);
      // An earlier run's file under this name stays until this run's file is
      // complete: the document is written beside it and renamed over it, so a
      // failed or cancelled run (which says so) never costs the printer the
      // output they already had.
      run.OutputPDFFile = state.OutputPDFFile;
      if (state.BatchOutput) run.BatchPartName = QFileInfo(state.OutputPDFFile).completeBaseName();
    }

    const QList<model::SignatureSide>& rows = plan->rows;
    const int total = state.LastSignature - state.FirstSignature + 1;
    base::SetProgressMaximum(total);
    base::SetProgressMessage(QStringLiteral("Preparing for Output.."));
    base::ShowProgress(1);
    base::UpdateProgress(0);

    run.StopOutputFlag = false;
    state.ExportCancelled = false;
    base::SetProgressCancelled(false);
    state.IncompleteSignatures.clear();

    bool failureShown = false;
    bool stoppedByCancel = false;
    int written = 0;
    const bool perSide = !state.OneFileOutputMode;
    HeldForm form(state.OutputFolder);
    std::optional<int> failedForm;
    const auto rowAt = [&rows](int r) {
      return r >= 0 && r < rows.size() ? rows[r] : model::SignatureSide{0, r + 1, r + 1, QString(), QString()};
    };
    int counter = 1;
    for (int r = state.FirstSignature - 1; r <= state.LastSignature - 1; ++r, ++counter) {
      base::SetProgressMessage(QStringLiteral("Exporting Signature %1 of %2").arg(counter).arg(total));
      base::UpdateProgress(counter);
      if (base::ProgressCancelled()) {
        state.ExportCancelled = true;
        run.Cancelled = true;
      }
      state.LastSideFlag = run.LastSideFlag = (r == state.LastSignature - 1);
      state.FirstSideFlag = run.FirstSideFlag = (r == state.FirstSignature - 1);

      const model::SignatureSide row = rowAt(r);
      // The other side of a form that failed is not imposed.
      const bool skipped = perSide && failedForm == row.signatureNumber;
      const bool formGoesOn =
          perSide && r < state.LastSignature - 1 && rowAt(r + 1).signatureNumber == row.signatureNumber;
      run.OutputFolder = form.folderFor(formGoesOn && !skipped);
      const int namedBefore = run.ExportedFiles.size();
      const bool imposed = !skipped && output::ImposeJob(run, row.sideSequence, row.isBack, row.signatureNumber);
      bool partnerNotWritten = false;
      if (perSide && !skipped) {
        const QStringList sideFiles = run.ExportedFiles.mid(namedBefore);
        if (imposed && formGoesOn) {
          form.hold(sideFiles);
        } else if (imposed) {
          form.commit(run.ExportedFiles);
        } else {
          // A file of the failed side's name is not this run's.
          for (const QString& file : sideFiles) run.ExportedFiles.removeAll(file);
          const int dropped = form.drop(run.ExportedFiles);
          written -= dropped;
          partnerNotWritten = dropped > 0 || formGoesOn;
          failedForm = row.signatureNumber;
        }
      }
      // What the engine found out goes to the module, whatever became of the side.
      state.ExportedFiles = run.ExportedFiles;
      state.IncompleteSignatures = run.IncompleteSideList;
      state.OutOfMemoryFlag = state.OutOfMemoryFlag || run.OutOfMemoryFlag;
      if (imposed) {
        ++written;
      } else if (!skipped && !state.ExportCancelled) {
        base::JobState* job = base::JobState::currentOrNull();
        if (!job || !job->JobOpen) {
          base::ShowOperationError(QStringLiteral("ImpositionError"), 1);
        } else {
          // The engine has shown why as it happened; this names the side.
          QString explanation = sideText(row) + QStringLiteral(" could not be imposed.");
          if (state.OneFileOutputMode)
            explanation += base::LineBreak() + QStringLiteral("The combined PDF file was not written.");
          else if (partnerNotWritten)
            explanation += base::LineBreak() +
                           QStringLiteral("The other side of form %1 was not written either.").arg(row.signatureNumber);
          base::ShowMessageWithExplanation(QStringLiteral("Error on Imposition"), explanation);
        }
        failureShown = true;
      }
      if (run.StopOutputFlag) {
        if (!state.ExportCancelled && !state.OutOfMemoryFlag && !failureShown)
          base::ShowMessageWithExplanation(QStringLiteral("An error occurred"),
                                           QStringLiteral("Try optimizing PDF using Adobe Acrobat Professional"));
        base::CloseProgress();
        break;
      }
      if (state.ExportCancelled) {
        // The side in hand is finished; nothing after it is imposed. A
        // one-file document still open is dropped unwritten by the end of
        // the run, so no file with a part of the run is left behind.
        stoppedByCancel = r != state.LastSignature - 1;
        run.StopOutputFlag = true;
        base::CloseProgress();
        break;
      }
      yieldToEventLoop();
    }
    // A form cut short by a cancel keeps the sides it has, as every side
    // written before the cancel does.
    form.commit(run.ExportedFiles);
    state.ExportedFiles = run.ExportedFiles;
    output::EndOutputRun(run);

    if (stoppedByCancel) {
      QString explanation;
      if (state.OneFileOutputMode)
        explanation = QStringLiteral("The combined PDF file was not written.");
      else
        explanation = QStringLiteral("%1 of %2 PDF files were written before the cancel.").arg(written).arg(total);
      base::ShowMessageWithExplanation(QStringLiteral("Output cancelled"), explanation);
    }

    if (state.OutOfMemoryFlag) {
      base::ShowMessageWithExplanation(QStringLiteral("Insufficiet memory available"),
                                       QStringLiteral("Quirebind changed mode to Disk based PDF Export, Try again"));
      settings::Store::current().LocalSettings->set(QStringLiteral("CreatePDFinMemoryCheck"), settings::Value(false));
    }

    if (!state.IncompleteSignatures.isEmpty()) {
      QString explanation =
          QStringLiteral("Please use a different layout with fewer number of pages to output these signatures (") +
          distinct(state.IncompleteSignatures).join(QLatin1Char(',')) + QLatin1Char(')');
      const QString layoutErrors = base::JobWindows::MainWindow().LayoutErrorText();
      if (!layoutErrors.isEmpty()) explanation += base::LineBreak() + base::LineBreak() + layoutErrors;
      base::ShowMessageWithExplanation(QStringLiteral("One or More Singnatures are incomplete"), explanation);
    }

    if (state.OpenOutputFiles && state.OneFileOutputMode) {
      if (!state.OutputPDFFile.isEmpty() && QFileInfo::exists(state.OutputPDFFile)) LaunchFile(state.OutputPDFFile);
    } else if (state.OpenOutputFiles) {
      for (const QString& file : state.ExportedFiles) {
        if (!file.isEmpty() && QFileInfo::exists(file)) LaunchFile(file);
        yieldToEventLoop();
      }
    } else {
      LaunchFile(state.OutputFolder);
    }
    base::CloseProgress();
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("MW Engine-005"));
    output::EndOutputRun(run);
    run.WritePDFMode = false;
    // The window must not outlive the run it belongs to.
    base::CloseProgress();
  }
}

}  // namespace output
