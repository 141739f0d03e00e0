#include "output/MakeOutput.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <memory>

#include "base/ErrorReporting.h"
#include "base/JobState.h"
#include "base/JobWindows.h"
#include "base/MessageService.h"
#include "engine/GapLists.h"
#include "engine/ImpositionLimits.h"
#include "model/SheetFit.h"
#include "model/SidePlan.h"
#include "output/BatchOutput.h"
#include "output/ExportSignatures.h"
#include "output/OutputLauncher.h"
#include "output/OutputSettingsDialog.h"
#include "output/OutputSettingsLogic.h"
#include "output/OutputState.h"
#include "output/RunSnapshotReader.h"
#include "services/CompanyInfoPdf.h"
#include "services/LinkStatusCheck.h"
#include "settings/DatabaseAccess.h"
#include "settings/DicData.h"
#include "settings/JobChanges.h"
#include "settings/Store.h"

namespace output {

namespace {
bool jobOpen() {
  base::JobState* job = base::JobState::currentOrNull();
  return job && job->JobOpen;
}

// True when a cell of the table has a page number; false also for a missing
// or empty table. Cells that cannot be read are counted in damaged.
bool tableHasPageNumber(const QString& table, bool& found, int& damaged) {
  settings::RecordSetRef rows = settings::SelectJobDatabase(QStringLiteral("SELECT * FROM ") + table);
  if (!rows || rows->recordCount() == 0) {
    settings::CloseAllDatabases();
    return false;
  }
  settings::Store& store = settings::Store::current();
  for (; !rows->atEnd(); rows->moveNext()) {
    settings::DictionaryRef cell = settings::DecodeStoredDicData(rows->field(QStringLiteral("DicData")).text());
    if (!cell) {
      ++damaged;
      continue;
    }
    store.TempDictionary = cell;
    if (cell->value(QStringLiteral("SymbolicPageNumberPopuprowtag")).toInt() > 0) found = true;
  }
  settings::CloseAllDatabases();
  return true;
}

void backToPreview(OutputState& state) {
  state.Kind = engine::RunKind::FilePerSide;
  state.OutputCancelled = false;
}

bool stop(OutputState& state) {
  backToPreview(state);
  return false;
}

}  // namespace

bool CheckItemPageNumbers(int* damagedCells) {
  int damaged = 0;
  const auto result = [&](bool found) {
    if (damagedCells) *damagedCells = damaged;
    return found && damaged == 0;
  };
  try {
    bool found = false;
    if (!tableHasPageNumber(QStringLiteral("FrontItemSettings"), found, damaged)) return result(false);
    if (settings::GetSignatureSetting(QStringLiteral("SignaturePerFormPopup")).toInt() == 1 &&
        !tableHasPageNumber(QStringLiteral("BackItemSettings"), found, damaged))
      return result(false);
    return result(found);
  } catch (...) {
    settings::CloseAllDatabases();
    base::HandleExceptionAt(QStringLiteral("MW Engine-10"));
    return result(false);
  }
}

bool CheckLinksForOutput() {
  base::LinkStatusHooks& window = base::JobWindows::LinkStatusWindow();
  window.setVisible(false);
  const services::LinkStatusReport report = services::CheckJobLinks();
  if (!report.Loaded) {
    base::ShowMessage(QStringLiteral("Error on link setup"));
    window.showModal(report);
    return false;
  }
  // The user stopped the check: nothing is vouched for, and nothing needs saying.
  if (report.Cancelled) return false;
  switch (report.Status) {
    case services::kLinksOK:
      if (report.ok()) return true;
      break;
    case services::kNoLinks:
      base::ShowMessageWithExplanation(QStringLiteral("There is no PDF links assigned"),
                                       QStringLiteral("Please add PDF files to impose"));
      base::JobWindows::LinkWindow().show();
      return false;
    case services::kLinksModified:
      base::ShowMessageWithExplanation(QStringLiteral("One or more Errors found"),
                                       QStringLiteral("One or more links are modified till you update and.."));
      window.showModal(report);
      return false;
    default:
      break;
  }
  base::ShowMessageWithExplanation(QStringLiteral("One or more Errors found"),
                                   QStringLiteral("One or more links are not available and.."));
  window.showModal(report);
  return false;
}

bool MakeOutput(OutputState& state, std::function<void()> ended) {
  if (!jobOpen()) return false;
  // The command says what stops it, even when a preview said so before.
  state.ShownMessages.clear();
  try {
    int damagedCells = 0;
    const bool numbered = CheckItemPageNumbers(&damagedCells);
    if (damagedCells > 0) {
      // Read as empty cells they would print as blank pages, and the run
      // would end by blaming the layout.
      base::ShowMessageWithExplanation(
          QStringLiteral("The page cells of this job are damaged."),
          QStringLiteral("%1 of its page cells cannot be read. Apply the book settings again to make new page cells, "
                         "then assign their page numbers.")
              .arg(damagedCells));
      return stop(state);
    }
    if (!numbered) {
      base::ShowMessageWithExplanation(QStringLiteral("Page Numbers are not assigned"),
                                       QStringLiteral("Please double-click on the page preview and assign numbers."));
      return stop(state);
    }
    // The gaps of the grid the sides are imposed on: page repeats included.
    const engine::CellGrid grid = RepeatedCellGrid();
    const qint32 sides = settings::GetSignatureSetting(QStringLiteral("SignaturePerFormPopup")).toInt();
    const int columns = int(std::clamp<qint64>(grid.columns, 0, engine::kMaxCellsPerSide));
    const int rows = int(std::clamp<qint64>(grid.rows, 0, engine::kMaxCellsPerSide));
    // Tables that lack rows are not gaps that differ: said as the side
    // would say it, not as a mismatch to be edited away.
    if (const std::optional<engine::JobTables> tables = ReadJobGapTables(sides)) {
      if (const std::optional<engine::LimitProblem> missing = CheckJobGapTables(*tables, sides, columns, rows)) {
        base::ShowMessageWithExplanation(missing->message, missing->explanation);
        return stop(state);
      }
      const engine::GapCheck gaps = CheckJobGapsMatch(*tables, sides, columns, rows);
      if (gaps.Found) {
        base::ShowMessageWithExplanation(
            gaps.Message, QStringLiteral("Please edit the Vertical/Horizontal gaps to match the signatures"));
        return stop(state);
      }
    }
    if (!CheckLinksForOutput()) return stop(state);
    // The paper named in the job need not be the stock on the press: a
    // sheet larger than it is asked about, never refused.
    const std::optional<model::SheetFit> fit = model::JobSheetFit();
    if (fit && !fit->fits() && !base::AskConfirmation(model::SheetTooLargeMessage(), model::SheetTooLargeExplanation()))
      return stop(state);
    services::AskAboutCompanyInfoPdfFromElsewhere();
    const std::optional<model::SidePlan> plan = model::SidePlan::ofJob();
    if (!plan) return stop(state);
    state.FirstSignature = 1;
    state.LastSignature = qMax(1, plan->count());

    state.OutputFolder = settings::GetLocalSetting(QStringLiteral("InitialOutputFolder")).toText();
    state.BatchSourceFolder = settings::GetGlobalPreference(QStringLiteral("BatchPDFSourceFolder")).toText();

    state.OutputCancelled = false;
    if (OutputSettingsDialog* dialog = OutputSettingsDialog::installed()) {
      dialog->ShowModal(state);
    } else {
      // Without a window (a headless run) the settings go as the window
      // would open with them, through the same checks as its OK.
      OutputSettingsLogic logic(state);
      logic.open();
      if (!logic.OKPressed()) logic.cancelAction();
    }
    if (state.OutputCancelled) return stop(state);

    state.BatchMode = settings::GetGlobalPreference(QStringLiteral("BatchPopupMenu")).toInt();
    if (state.FirstSignature == 0 || state.LastSignature == 0) return stop(state);

    const QString batchErrors = QDir(state.OutputFolder).filePath(QStringLiteral("Batch Errors.text"));
    if (!state.OutputFolder.isEmpty() && QFileInfo(batchErrors).isFile()) QFile::remove(batchErrors);

    // What follows the runs, once the last has told its end.
    const auto afterRuns = [&state, batchErrors, ended] {
      try {
        if (!state.OutputFolder.isEmpty() && QFileInfo(batchErrors).isFile()) LaunchFile(batchErrors);
        backToPreview(state);
        base::JobWindows::MainWindow().DisplayJob(true);
      } catch (...) {
        base::HandleExceptionAt(QStringLiteral("MW Engine-009"));
        stop(state);
      }
      if (ended) ended();
    };
    if (state.BatchOutput) {
      if (!RunBatchOutput(state, afterRuns)) return stop(state);
    } else {
      ExportSignatures(state, {}, {}, afterRuns);
    }
    return true;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("MW Engine-009"));
    return stop(state);
  }
}

namespace {
// Keeps a book setting and puts it back, or removes it again when it was
// absent, when it goes out of scope.
class KeptBookSetting {
 public:
  explicit KeptBookSetting(const QString& key) : key_(key) {
    settings::DictionaryRef& book = settings::Store::current().SignatureSettings;
    had_ = book && book->hasKey(key);
    if (had_) value_ = book->value(key);
  }
  // The run's own setting, put back when it ends: no change of the job.
  ~KeptBookSetting() {
    const settings::QuietJobChanges quiet;
    settings::DictionaryRef& book = settings::Store::current().SignatureSettings;
    if (!book) return;
    if (had_)
      book->set(key_, value_);
    else
      book->remove(key_);
  }
  void set(const settings::Value& value) {
    const settings::QuietJobChanges quiet;
    settings::DictionaryRef& book = settings::Store::current().SignatureSettings;
    if (book) book->set(key_, value);
  }

 private:
  QString key_;
  bool had_ = false;
  settings::Value value_;
};

struct ProofFlag {
  OutputState& state;
  explicit ProofFlag(OutputState& s) : state(s) { state.ProofOutputFlag = true; }
  ~ProofFlag() { state.ProofOutputFlag = false; }
};
}  // namespace

bool ExportForProof(OutputState& state, std::function<void()> ended) {
  // The proof's settings hold until the last run of the command has ended:
  // each batch part reads the job as it starts.
  struct ProofSettings {
    KeptBookSetting method{QStringLiteral("OutputMethodPopup")};
    KeptBookSetting gripper{QStringLiteral("GripperField")};
    ProofFlag proof;
    explicit ProofSettings(OutputState& s) : proof(s) {}
  };
  auto proof = std::make_shared<ProofSettings>(state);
  proof->method.set(settings::Value(0));
  proof->gripper.set(settings::Value(42.519685039416));
  const auto putBack = [proof, ended]() mutable {
    proof.reset();
    base::JobWindows::MainWindow().DisplayJob(false);
    if (ended) ended();
  };
  const bool ran = MakeOutput(state, putBack);
  if (!ran) {
    proof.reset();
    base::JobWindows::MainWindow().DisplayJob(false);
  }
  return ran;
}

}  // namespace output
