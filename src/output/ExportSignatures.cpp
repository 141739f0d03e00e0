#include "output/ExportSignatures.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSet>
#include <memory>
#include <optional>
#include <stdexcept>

#include "base/ErrorReporting.h"
#include "base/JobState.h"
#include "base/JobWindows.h"
#include "base/MessageService.h"
#include "base/Progress.h"
#include "base/RunWorker.h"
#include "model/SidePlan.h"
#include "output/FormWriter.h"
#include "output/ImposeJob.h"
#include "output/OutputFolders.h"
#include "output/OutputLauncher.h"
#include "output/OutputLeftovers.h"
#include "output/OutputNaming.h"
#include "output/OutputState.h"
#include "output/RunSnapshotReader.h"
#include "services/LayoutCheck.h"
#include "settings/DatabaseAccess.h"
#include "settings/Store.h"
#include "utilities/UtilityFiles.h"

namespace output {

namespace {
// A message for the user from the run, shown in its order once the run has
// ended: the worker that imposes shows nothing.
using Notice = FormWriter::Notice;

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
        QStringLiteral("The folder ") + info.fileName() + QStringLiteral(" not accessible"),
        QStringLiteral("Please Select a folder to save output PDF files with write access"));
    return false;
  }
  return true;
}

// The entries in their first order, each once: a side is named once for
// each of its blank cells, thousands of them in a long book.
QStringList distinct(const QStringList& list) {
  QStringList result;
  QSet<QString> seen;
  for (const QString& entry : list)
    if (!seen.contains(entry)) {
      seen.insert(entry);
      result << entry;
    }
  return result;
}

// What the sides of a run came to, kept by the worker and taken over by the
// output state once the run has ended.
struct RunOutcome {
  QList<Notice> notices;
  // The engine's own messages among them, as it gave them.
  QList<engine::SideResult::Message> engineMessages;
  int written = 0;
  // A one-file run's file is complete and in place.
  bool oneFileWritten = false;
  bool stoppedByCancel = false;
  bool cancelled = false;
  bool outOfMemory = false;
  QStringList exported;
  QStringList incomplete;
  // How the gaps of the last side the engine imposed compare with its
  // form's other side.
  engine::GapCheck gaps;
};

// What one side came to. The side's result is read here and nowhere else.
struct SideDone {
  bool imposed = false;
  QStringList files;
  // The last of the notices the side's own messages made, or -1.
  int lastNotice = -1;
};

SideDone imposeRow(engine::ImpositionRun& run, const model::SignatureSide& row, RunOutcome& o) {
  SetRequestedSide(run, row.sideSequence, row.isBack, row.signatureNumber);
  SideDone done;
  done.imposed = ImposeRequestedSide(run);
  // What the side found goes into the run's account of itself.
  const engine::SideResult& given = run.Result;
  for (const engine::ImpositionRun::Message& m : given.toldMessages()) {
    o.notices << Notice{m.message, m.explanation};
    o.engineMessages << m;
    done.lastNotice = int(o.notices.size()) - 1;
  }
  if (!given.ownFile.isEmpty()) done.files << given.ownFile;
  o.incomplete << given.blankCells;
  o.outOfMemory = o.outOfMemory || given.outOfMemory;
  o.gaps = given.gaps;
  return done;
}

// The sides from `first` to `last` (rows of the plan, from 1), on the thread
// that calls it: the engine, the files and the folders only; no window and
// no store. `control` reports progress and says when the user cancelled.
RunOutcome imposeSides(engine::ImpositionRun& run, const QList<model::SignatureSide>& rows, int first, int last,
                       const QString& outputFolder, base::RunControl& control) {
  RunOutcome o;
  const int total = last - first + 1;
  bool failureShown = false;
  const bool perSide = !run.Request.oneFile();
  FormWriter forms(outputFolder);
  // The engine closes a per-side run's files into the writer's batch; the
  // run lets go of it however this ends, before the writer goes.
  struct Attached {
    engine::ImpositionRun& run;
    ~Attached() { run.Saves = nullptr; }
  } attached{run};
  if (perSide) run.Saves = &forms.saves();
  std::optional<int> failedForm;
  const auto rowAt = [&rows](int r) {
    return r >= 0 && r < rows.size() ? rows[r] : model::SignatureSide{0, r + 1, r + 1, QString(), QString()};
  };
  int counter = 1;
  for (int r = first - 1; r <= last - 1; ++r, ++counter) {
    control.progress(counter, total, QStringLiteral("Exporting Signature %1 of %2").arg(counter).arg(total));
    if (control.cancelled()) {
      o.cancelled = true;
      run.Cancelled = true;
    }
    run.Request.LastSide = (r == last - 1);
    run.Request.FirstSide = (r == first - 1);

    const model::SignatureSide row = rowAt(r);
    // The other side of a form that failed is not imposed.
    const bool skipped = perSide && failedForm == row.signatureNumber;
    const bool formGoesOn = perSide && r < last - 1 && rowAt(r + 1).signatureNumber == row.signatureNumber;
    run.Request.folder = forms.folderFor(formGoesOn && !skipped);
    const SideDone side = skipped ? SideDone() : imposeRow(run, row, o);
    bool partnerNotWritten = false;
    if (side.imposed) {
      o.notices << forms.sideWritten(side.files, formGoesOn);
      // The last side of a one-file run closes its document into place.
      if (!perSide && run.Request.LastSide) o.oneFileWritten = true;
    } else if (perSide && !skipped) {
      partnerNotWritten = forms.sidesHeld() > 0 || formGoesOn;
      failedForm = row.signatureNumber;
      o.notices << forms.sideFailed(side.files);
    }
    if (!side.imposed && !skipped && !o.cancelled) {
      // This names the side; when the engine has said why, it goes with that
      // message rather than making a second one for the same fault.
      QString explanation = sideText(row) + QStringLiteral(" could not be imposed.");
      if (run.Request.oneFile())
        explanation += base::LineBreak() + QStringLiteral("The combined PDF file was not written.");
      else if (partnerNotWritten)
        explanation += base::LineBreak() +
                       QStringLiteral("The other side of form %1 was not written either.").arg(row.signatureNumber);
      if (side.lastNotice >= 0) {
        // The side's own message: notices of files put into place since
        // may follow it.
        QString& why = o.notices[side.lastNotice].explanation;
        why = why.isEmpty() ? explanation : why + base::LineBreak() + explanation;
      } else {
        o.notices << Notice{QStringLiteral("Error on Imposition"), explanation};
      }
      failureShown = true;
    }
    if (run.StopOutputFlag) {
      if (!o.cancelled && !o.outOfMemory && !failureShown)
        o.notices << Notice{QStringLiteral("An error occurred"),
                            QStringLiteral("Try optimizing PDF using Adobe Acrobat Professional")};
      break;
    }
    if (o.cancelled) {
      // The side in hand is finished; nothing after it is imposed. A
      // one-file document still open is dropped unwritten by the end of
      // the run, so no file with a part of the run is left behind.
      o.stoppedByCancel = r != last - 1;
      run.StopOutputFlag = true;
      break;
    }
  }
  o.notices << forms.finish();
  o.exported = forms.files();
  o.written = forms.sidesWritten();
  // An engine still held belongs to a run cut short: its document is dropped
  // here, on the thread that made it.
  run.dropEngine();
  return o;
}
}  // namespace

namespace {
// The export under way: its run, what its sides gave, and the worker that
// imposes them. One at a time; held here until its end has been told.
struct Export {
  explicit Export(engine::ImpositionRun r) : run(std::move(r)) {}
  engine::ImpositionRun run;
  RunOutcome outcome;
  int total = 0;
  std::function<void()> ended;
  std::unique_ptr<base::RunWorker> worker;
};
std::unique_ptr<Export> running;
}  // namespace

namespace {
// An export that failed on the GUI thread, as it started or as it ended: the
// failure is told, the job is no longer imposing, the run lets go of its
// engine and the progress window, which must not outlive its run, closes.
void abandonExport(base::JobState* job, engine::ImpositionRun& run) {
  base::HandleExceptionAt(QStringLiteral("MW Engine-005"));
  if (job) job->ImpositionRunning = false;
  output::EndOutputRun(run);
  base::CloseProgress();
}

// Tells the end of the run in hand, on the GUI thread: the job's state, the
// notices of the run in their order, and the files opened.
void endExport(OutputState& state) {
  if (!running) return;
  std::unique_ptr<Export> held = std::move(running);
  // The worker is the sender of the signal being handled: it goes once the
  // handling is over.
  held->worker.release()->deleteLater();
  engine::ImpositionRun& run = held->run;
  const RunOutcome& o = held->outcome;
  const int total = held->total;
  base::JobState* job = base::JobState::currentOrNull();
  try {
    if (!job) throw std::runtime_error("the job state went away during output");
    job->ImpositionRunning = false;
    job->GapMismatch = o.gaps.Found;
    job->GapMismatchMessage = o.gaps.Message;

    state.ExportedFiles = o.exported;
    state.IncompleteSignatures = o.incomplete;
    state.OutOfMemoryFlag = state.OutOfMemoryFlag || o.outOfMemory;
    state.ExportCancelled = o.cancelled;
    output::EndOutputRun(run);
    base::CloseProgress();

    for (const Notice& n : o.notices) {
      if (n.explanation.isEmpty())
        base::ShowMessage(n.message);
      else
        base::ShowMessageWithExplanation(n.message, n.explanation);
    }
    // The preview shown after the run does not say again what the run said.
    state.alreadyShown(o.engineMessages, job->JobSerial);

    if (o.stoppedByCancel) {
      QString explanation;
      if (state.oneFile())
        explanation = QStringLiteral("The combined PDF file was not written.");
      else
        explanation = QStringLiteral("%1 of %2 PDF files were written before the cancel.").arg(o.written).arg(total);
      base::ShowMessageWithExplanation(QStringLiteral("Output cancelled"), explanation);
    }

    if (state.OutOfMemoryFlag) {
      base::ShowMessageWithExplanation(QStringLiteral("Insufficient memory available"),
                                       QStringLiteral("Quirebind changed mode to Disk based PDF Export, Try again"));
      settings::Store::current().LocalSettings->set(QStringLiteral("CreatePDFinMemoryCheck"), settings::Value(false));
    }

    if (!state.IncompleteSignatures.isEmpty()) {
      QString explanation =
          QStringLiteral("Please use a different layout with fewer number of pages to output these signatures (") +
          distinct(state.IncompleteSignatures).join(QLatin1Char(',')) + QLatin1Char(')');
      // What the job's last checks found may be why a side lacks pages.
      const services::LayoutProblems problems = services::CheckforLayoutErrors(false, false);
      if (problems.found) explanation += base::LineBreak() + base::LineBreak() + problems.text;
      base::ShowMessageWithExplanation(QStringLiteral("One or More Signatures are incomplete"), explanation);
    }

    // What the run wrote is opened, and nothing when it wrote nothing: a
    // file of an earlier run under the one file's name is not this run's.
    const bool wroteFiles = state.oneFile() ? o.oneFileWritten : !state.ExportedFiles.isEmpty();
    if (state.OpenOutputFiles && state.oneFile()) {
      if (wroteFiles && !state.OutputPDFFile.isEmpty() && QFileInfo::exists(state.OutputPDFFile))
        LaunchFile(state.OutputPDFFile);
    } else if (state.OpenOutputFiles) {
      for (const QString& file : state.ExportedFiles)
        if (!file.isEmpty() && QFileInfo::exists(file)) LaunchFile(file);
    } else if (wroteFiles) {
      LaunchFile(state.OutputFolder);
    }
    base::CloseProgress();
  } catch (...) {
    abandonExport(job, run);
  }
  if (held->ended) held->ended();
}
}  // namespace

bool ExportRunning() { return running != nullptr; }

void ExportSignatures(OutputState& state, const engine::BatchLinks& links,
                      const engine::ImpositionEngineFactory& makeEngine, std::function<void()> ended) {
  // Every way out before the run starts ends the export here and now.
  struct EndsUnlessStarted {
    std::function<void()>& ended;
    bool started = false;
    ~EndsUnlessStarted() {
      if (!started && ended) ended();
    }
  } endsUnlessStarted{ended};
  if (running) return;
  auto held = std::make_unique<Export>(engine::ImpositionRun::output(state.oneFile()));
  engine::ImpositionRun& run = held->run;
  run.Request.KeepDrawing = false;
  run.makeEngine = makeEngine ? makeEngine : state.makeEngine;
  run.Links = links;
  // What the engine is told of the user's choices travels in the request.
  run.Request.Proof = state.ProofOutputFlag;
  run.Request.BatchOutput = state.BatchOutput;
  run.Request.BatchMode = state.BatchMode;
  run.Request.BatchNumber = state.BatchRunNumber;
  run.Request.OutputFirstSide = state.FirstSignature;
  run.Request.OutputLastSide = state.LastSignature;
  base::JobState* job = base::JobState::currentOrNull();
  try {
    state.OutOfMemoryFlag = false;
    state.ExportedFiles.clear();
    const QString sizeSuffix = OutputSizeSuffix();
    if (!outputFolderUsable(state.OutputFolder)) return;
    // The sides in output order; the database layer has said why when the
    // job cannot be read.
    const std::optional<model::SidePlan> plan = model::SidePlan::ofJob();
    if (!plan) return;
    if (!job || !job->JobOpen) {
      base::ShowOperationError(QStringLiteral("ImpositionError"), 1);
      return;
    }
    if (job->ImpositionRunning) return;
    // What runs into this folder that were ended part-way left there goes
    // before this run adds its own.
    RemoveOutputLeftovers(state.OutputFolder, QStringList{JobOutputBaseName(), OutputBaseName(state)});
    output::BeginOutputRun(run);
    if (state.oneFile() || state.BatchOutput) {
      NameOutputPDFFile(state, sizeSuffix);
      // An earlier run's file under this name stays until this run's file is
      // complete: the document is written beside it and renamed over it, so a
      // failed or cancelled run (which says so) never costs the printer the
      // output they already had.
      if (state.oneFile()) run.Request.file = state.OutputPDFFile;
      if (state.BatchOutput) run.Request.BatchPartName = QFileInfo(state.OutputPDFFile).completeBaseName();
    }
    // Read here, on the thread that owns the store and the job's database:
    // the sides are imposed from it on the worker.
    run.Request.job = ReadRunSnapshot();

    const QList<model::SignatureSide> rows = plan->rows;
    const int first = state.FirstSignature, last = state.LastSignature;
    held->total = last - first + 1;
    const int total = held->total;
    base::SetProgressMaximum(total);
    base::SetProgressMessage(QStringLiteral("Preparing for Output.."));
    base::UpdateProgress(0);
    run.StopOutputFlag = false;
    state.ExportCancelled = false;
    base::SetProgressCancelled(false);
    state.IncompleteSignatures.clear();

    // The sides are imposed on a worker while the window stays live behind
    // the modal progress window; a preview asked for meanwhile is refused.
    // The run's end is told from the worker's signal, on this thread.
    const QString outputFolder = state.OutputFolder;
    Export* e = held.get();
    e->ended = ended;
    e->worker = std::make_unique<base::RunWorker>(
        [e, rows, first, last, outputFolder](base::RunControl& control) {
          e->outcome = imposeSides(e->run, rows, first, last, outputFolder, control);
        },
        true);
    QObject::connect(e->worker.get(), &base::RunWorker::finished, e->worker.get(), [&state] { endExport(state); });
    job->ImpositionRunning = true;
    running = std::move(held);
    endsUnlessStarted.started = true;
    if (!e->worker->start()) endExport(state);
  } catch (...) {
    abandonExport(job, run);
    endsUnlessStarted.started = false;
    if (running && &running->run == &run) running.reset();
  }
}

}  // namespace output
