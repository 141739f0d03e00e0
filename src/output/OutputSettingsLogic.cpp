/*
 * Carries the output settings window's behaviour without touching widgets: values move from the
 * stored settings and the output state into the form, and back into both when OK is accepted.
 * open() fills the form, SetControlBehaviour derives the enabled controls and captions from the
 * chosen tab and batch mode, and okAction validates through OKPressed before it saves. Folder
 * choices and the two check box setters write their setting at once, without waiting for OK. A
 * false result from okAction means the window stays open with the form as it then stands.
 */
#include "output/OutputSettingsLogic.h"

#include <QDir>
#include <QFileInfo>

#include "base/ErrorReporting.h"
#include "base/FileDialogs.h"
#include "base/JobState.h"
#include "base/MessageService.h"
#include "model/SidePlan.h"
#include "output/OutputFolders.h"
#include "output/OutputState.h"
#include "services/FileSelection.h"
#include "settings/DatabaseAccess.h"
#include "settings/SettingsRows.h"
#include "settings/SettingsValue.h"
#include "settings/Store.h"
#include "utilities/UtilityFiles.h"

namespace output {

namespace {
// The leading number of a text, as a typed number is read.
qint32 numberOf(const QString& text) { return settings::truncateToInt(settings::leadingNumber(text)); }

// Shortens a path to its last two parts: "/home/jobs/out" is shown as ".../jobs/out". A root
// folder has no parent to show, so its full path is returned.
QString folderText(const QString& folder, const QString& notSet) {
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) return notSet;
  QDir dir(folder);
  const QString name = dir.dirName();
  if (!dir.cdUp() || dir.absolutePath() == QDir(folder).absolutePath()) return QDir(folder).absolutePath();
  return QStringLiteral(".../") + dir.dirName() + QLatin1Char('/') + name;
}

QString folderName(const QString& folder) { return QFileInfo(folder).fileName(); }

// With no local settings loaded, the value is dropped without a message.
void writeLocal(const QString& key, const settings::Value& value) {
  settings::DictionaryRef& local = settings::Store::current().LocalSettings;
  if (local) local->set(key, value);
}

void writePreference(const QString& key, const settings::Value& value) {
  settings::DictionaryRef& prefs = settings::Store::current().GlobalPreferences;
  if (prefs) prefs->set(key, value);
}

// The job's sides, the upper bound of the range.
qint32 signatureListCount(qint32 fallback) {
  // Without a plan, or with an empty one, the caller's count is the bound, raised to at least 1 so
  // that signature 1 is still accepted.
  const std::optional<model::SidePlan> plan = model::SidePlan::ofJob();
  const qint32 rows = plan ? plan->count() : 0;
  return rows > 0 ? rows : qMax(1, fallback);
}
}  // namespace

// Only a reference is kept, so the state must outlive this object.
OutputSettingsLogic::OutputSettingsLogic(OutputState& state) : state_(state) {}

void OutputSettingsLogic::open() {
  // Remembered because OKPressed overwrites LastSignature and can still refuse afterwards; the
  // next press then needs the count from the opening, not the narrowed range.
  openedCount_ = state_.LastSignature;
  form.BatchPopupMenu = settings::GetGlobalPreference(QStringLiteral("BatchPopupMenu")).toInt();
  form.SectionField = settings::GetLocalSetting(QStringLiteral("SectionField")).toText();
  form.JobSluglineField = settings::GetGlobalPreference(QStringLiteral("JobSluglineField")).toText();
  form.OutputNamingSchemePopupMenu =
      settings::GetGlobalPreference(QStringLiteral("OutputNamingSchemePopupMenu")).toInt();
  // The user's last choice stands; a fresh store combines.
  const settings::Value combine = settings::GetLocalSetting(QStringLiteral("CombineCheck"));
  form.CombineCheck = combine.toText().isEmpty() ? true : combine.toBool();
  form.ShowOutputFileCheck = settings::GetLocalSetting(QStringLiteral("ShowOutputFileCheck")).toBool();

  form.OKCaption = QStringLiteral("Make Print PDF");
  form.CancelCaption = QStringLiteral("Cancel");
  LoadComboBoxes();
  form.OutputStaticText = GetOutputFolderName();
  form.BatchfolderOutputStaticText = GetBatchFolderName();
  // Comes last because it reads the batch mode loaded above, and in mode 1 it replaces the section
  // text that LoadComboBoxes has just set.
  SetControlBehaviour();
}

// Offers 1 up to the state's last signature and preselects the whole range. With a last signature
// of 0 both lists stay empty, and the texts fall back to the state's own numbers.
void OutputSettingsLogic::LoadComboBoxes() {
  try {
    form.FromItems.clear();
    form.ToItems.clear();
    for (qint32 i = 1; i <= state_.LastSignature; ++i) {
      form.FromItems << QString::number(i);
      form.ToItems << QString::number(i);
    }
    form.FromComboBox = form.FromItems.value(0, QString::number(state_.FirstSignature));
    form.ToComboBox = form.ToItems.value(state_.LastSignature - 1, QString::number(state_.LastSignature));
    form.SectionField = QString::number(state_.SignaturesPerPDF);
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Output W Engine-002"));
  }
}

// Checks the typed range and puts the focus on the field to correct. From 5 to 3 is refused at
// From; with 8 sides in the job, 1 to 9 is refused at To. An exception also refuses, so OKPressed
// never goes on with an unchecked range.
bool OutputSettingsLogic::CheckSignatureNumbers() {
  try {
    auto refuse = [this](const char* focus, int n) {
      form.Focus = QString::fromLatin1(focus);
      base::ShowOperationError(QStringLiteral("OutputSettings"), n);
      return false;
    };
    if (numberOf(form.FromComboBox) <= 0) return refuse("FromComboBox", 0);
    if (numberOf(form.ToComboBox) <= 0) return refuse("ToComboBox", 1);
    if (numberOf(form.ToComboBox) < numberOf(form.FromComboBox)) return refuse("FromComboBox", 2);
    if (numberOf(form.ToComboBox) > signatureListCount(openedCount_)) return refuse("ToComboBox", 2);
    // A single signature leaves nothing to combine, so the box is unticked and that is stored as
    // well.
    if (numberOf(form.FromComboBox) == numberOf(form.ToComboBox)) setCombine(false);
    return true;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Output W Engine-001"));
    return false;
  }
}

// Must run again after a change of tab or batch mode, since the enabled states and captions are
// worked out only here.
void OutputSettingsLogic::SetControlBehaviour() {
  switch (form.TabPanel1) {
    case 0:
    case 1:
      BatchOutputCheck = form.TabPanel1 == 1;
      form.OKCancelEnabled = true;
      form.OutputControlsVisible = true;
      break;
    // This tab leaves BatchOutputCheck alone, so the caption set below still follows the output
    // tab that was chosen before it.
    case 2:
      form.OKCancelEnabled = false;
      form.OutputControlsVisible = false;
      break;
    default:
      break;
  }
  Tab1_Enabled = !BatchOutputCheck;
  Tab2_Enabled = BatchOutputCheck;
  form.OKCaption = BatchOutputCheck ? QStringLiteral("Batch Output PDF") : QStringLiteral("Make Print PDF");
  form.CancelCaption = QStringLiteral("Cancel");
  switch (form.BatchPopupMenu) {
    case 0:
      form.InputSourceButtonEnabled = false;
      form.SectionFieldEnabled = true;
      form.BatchfolderOutputStaticTextEnabled = false;
      form.Label5Visible = false;
      break;
    case 1:
      form.InputSourceButtonEnabled = false;
      form.SectionFieldEnabled = false;
      // In this mode the field only displays the number of linked pages; it is disabled, and what
      // was typed is replaced.
      form.SectionField = QString::number(GetLinkedCount());
      form.BatchfolderOutputStaticTextEnabled = false;
      form.Label5Visible = true;
      break;
    case 2:
      form.InputSourceButtonEnabled = true;
      form.SectionFieldEnabled = false;
      form.BatchfolderOutputStaticTextEnabled = true;
      form.Label5Visible = false;
      break;
    default:
      break;
  }
}

// Counts once and keeps the result for the window's lifetime, -1 meaning not counted yet. A query
// that throws yields 0 without storing it, so the next call tries again.
qint32 OutputSettingsLogic::GetLinkedCount() {
  if (LinkedPageCount != -1) return LinkedPageCount;
  try {
    settings::RecordSetRef rows =
        settings::SelectJobDatabase(QStringLiteral("SELECT * FROM LinkSettings WHERE Linked = '1' AND LinkNumber > 0"));
    if (rows) LinkedPageCount = rows->recordCount();
    settings::CloseAllDatabases();
    return LinkedPageCount;
  } catch (...) {
    settings::CloseAllDatabases();
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-023"));
    return 0;
  }
}

QString OutputSettingsLogic::GetOutputFolderName() const {
  return folderText(state_.OutputFolder, QStringLiteral("Output Folder not Set!"));
}

QString OutputSettingsLogic::GetBatchFolderName() const {
  return folderText(state_.BatchSourceFolder, QStringLiteral("Batch Folder not Set!"));
}

// A cancelled chooser changes nothing. A chosen folder goes to the state for this run, to the
// local settings and to the window's label, and cancelling the window later does not take it back.
void OutputSettingsLogic::SelectOutputFolder() {
  const std::optional<QString> folder =
      services::SelectFolder(QStringLiteral("Select a folder to Save the PDF Signatures Output"), QString(),
                             QStringLiteral("Dialog_SelectFolder_OutPutSettingsWindow"));
  if (!folder) return;
  state_.OutputFolder = *folder;
  writeLocal(QStringLiteral("InitialOutputFolder"), settings::Value(*folder));
  form.OutputStaticText = GetOutputFolderName();
}

// Works like SelectOutputFolder, but the chooser starts from the stored folder and the choice goes
// into the global preferences.
void OutputSettingsLogic::SelectBatchFolder() {
  const QString stored = settings::GetGlobalPreference(QStringLiteral("BatchPDFSourceFolder")).toText();
  const std::optional<QString> folder =
      services::SelectFolder(QStringLiteral("Select the folder containing PDF files to process batch output"), stored,
                             QStringLiteral("Dialog_SelectFolder_BatchPDFSourceFolder"));
  if (!folder) return;
  state_.BatchSourceFolder = *folder;
  writePreference(QStringLiteral("BatchPDFSourceFolder"), settings::Value(*folder));
  form.BatchfolderOutputStaticText = GetBatchFolderName();
}

// Also called by the checks behind OK, so the stored choice can change without a click on the box.
void OutputSettingsLogic::setCombine(bool checked) {
  form.CombineCheck = checked;
  writeLocal(QStringLiteral("CombineCheck"), settings::Value(checked));
}

void OutputSettingsLogic::setShowOutputFiles(bool checked) {
  form.ShowOutputFileCheck = checked;
  writeLocal(QStringLiteral("ShowOutputFileCheck"), settings::Value(checked));
}

bool OutputSettingsLogic::askOpenFiles(int count) {
  const bool ok = base::AskConfirmation(
      QStringLiteral("You are selected %1 PDF files to be opened after Export.").arg(count),
      QStringLiteral("Press cancel if you don't want all files to be opened or") + base::LineBreak() +
          QStringLiteral("Press OK to continue with 'Open Output PDF Files' option"));
  // Cancel is "don't open them": the box is unticked and the window stays,
  // so the next press writes the files and opens none.
  if (!ok) {
    setShowOutputFiles(false);
    state_.OpenOutputFiles = false;
  }
  return ok;
}

// Checks the output folder first, then the batch inputs, then the range, and fills the state only
// once those have passed. The question about opening many files for a per-side run comes after
// that, so a false result can leave the state already updated.
bool OutputSettingsLogic::OKPressed() {
  bool retried = false;
  for (;;) {
    const QString folder = state_.OutputFolder;
    if (folder.isEmpty()) {
      base::ShowMessage(QStringLiteral("Please Select a folder to save Output PDF files"));
    } else if (!QFileInfo(folder).isDir()) {
      base::ShowMessageWithExplanation(
          QStringLiteral("The folder ") + folderName(folder) + QStringLiteral(" Not found"),
          QStringLiteral("Please Select a folder to save output PDF files"));
    } else if (!utilities::IsWriteableFolder(folder)) {
      base::ShowMessageWithExplanation(
          QStringLiteral("The folder ") + folderName(folder) + QStringLiteral(" not accessible"),
          QStringLiteral("Please Select a folder to save output PDF files with write access"));
    } else {
      break;
    }
    // The first failure opens the chooser and checks again. A second failure opens it once more
    // but then returns false, so that last choice is checked at the next press of OK.
    SelectOutputFolder();
    if (retried) return false;
    retried = true;
  }

  if (BatchOutputCheck) {
    switch (form.BatchPopupMenu) {
      case 0: {
        form.SectionFieldEnabled = true;
        const qint32 perPdf = numberOf(form.SectionField);
        // With To at 8, a value of 7 passes while 8 and 0 are refused.
        if (perPdf >= numberOf(form.ToComboBox) || perPdf <= 0) {
          base::ShowMessage(QStringLiteral("Please Select a logical 'Signatures in a PDF:' value"));
          form.Focus = QStringLiteral("SectionField");
          return false;
        }
        break;
      }
      case 2: {
        const QString source = state_.BatchSourceFolder;
        if (source.isEmpty()) {
          base::ShowMessage(QStringLiteral("Please Select a folder containing Source PDF files for batch output"));
          return false;
        }
        if (!QFileInfo(source).isDir()) {
          base::ShowMessageWithExplanation(
              QStringLiteral("The folder ") + folderName(source) + QStringLiteral(" Not found"),
              QStringLiteral("Please Select a folder containing Source PDF files for batch output"));
          return false;
        }
        if (!IsFolderReadable(source)) {
          base::ShowMessageWithExplanation(
              QStringLiteral("The folder ") + folderName(source) + QStringLiteral(" No Access"),
              QStringLiteral("Please Select a folder containing Source PDF files"));
          return false;
        }
        // Compares absolute paths without regard to case, so "/Jobs/In" and "/jobs/in/" count as
        // one folder. Without this check the run would write its files among its own sources.
        if (QDir(source).absolutePath().compare(QDir(state_.OutputFolder).absolutePath(), Qt::CaseInsensitive) == 0) {
          base::ShowMessageWithExplanation(QStringLiteral("Output folder and Batch Source folder can't be Same"),
                                           QStringLiteral("Please Select a different Output folder"));
          return false;
        }
        // Counts each entry of the folder, hidden ones and subfolders included, not just PDF
        // files. Ten entries pass unasked; eleven bring up the question.
        const int items = static_cast<int>(
            QDir(source).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).size());
        if (form.ShowOutputFileCheck && items > 10 && !askOpenFiles(items)) return false;
        break;
      }
      default:
        break;
    }
    // Batch output works with combined files, so the box is ticked here whatever the user had
    // chosen.
    setCombine(true);
  }

  // Stands before the assignments below so that a refused range leaves the state's previous one in
  // place.
  if (!CheckSignatureNumbers()) return false;

  state_.FirstSignature = numberOf(form.FromComboBox);
  state_.LastSignature = numberOf(form.ToComboBox);
  state_.OpenOutputFiles = form.ShowOutputFileCheck;
  // Read after the checks above, because both the batch branch and CheckSignatureNumbers may have
  // changed the box.
  state_.Kind = form.CombineCheck ? engine::RunKind::OneFile : engine::RunKind::FilePerSide;
  state_.SignaturesPerPDF = numberOf(form.SectionField);
  state_.BatchOutput = BatchOutputCheck;

  // One file per signature is written here, so the count is the difference plus one: 1 to 13
  // differs by 12 and asks about 13 files, while 1 to 12 does not ask.
  if (!state_.oneFile() && state_.OpenOutputFiles && state_.LastSignature - state_.FirstSignature >= 12 &&
      !askOpenFiles(state_.LastSignature - state_.FirstSignature + 1))
    return false;
  return true;
}

// The slug line and naming scheme are written before the checks, so they are kept in the
// preferences even when OK is refused. The section text is written only after the checks pass.
bool OutputSettingsLogic::okAction() {
  writePreference(QStringLiteral("JobSluglineField"), settings::Value(form.JobSluglineField));
  writePreference(QStringLiteral("OutputNamingSchemePopupMenu"), settings::Value(form.OutputNamingSchemePopupMenu));
  if (!OKPressed()) return false;
  writeLocal(QStringLiteral("SectionField"), settings::Value(form.SectionField));
  // If the global preferences cannot be saved, the window stays open and the job's preferences are
  // not saved either.
  if (!settings::SaveGlobalPreferences()) return false;
  settings::SaveJobPreferences();
  return true;
}

// Resets only the range and sets the flag; a folder picked while the window was open stays in the
// state.
void OutputSettingsLogic::cancelAction() {
  state_.FirstSignature = 0;
  state_.LastSignature = 0;
  state_.OutputCancelled = true;
}

}  // namespace output
