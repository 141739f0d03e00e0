#include <algorithm>

#include "base/ErrorReporting.h"
#include "base/Exceptions.h"
#include "base/JobState.h"
#include "base/MessageService.h"
#include "base/Progress.h"
#include "model/BookSettingsObserver.h"
#include "model/ControlBehaviour.h"
#include "model/SignatureModel.h"
#include "services/PageCellSettings.h"
#include "settings/DatabaseAccess.h"
#include "settings/DatabaseRecord.h"
#include "settings/DicData.h"
#include "settings/JobChanges.h"
#include "settings/SettingsRows.h"
#include "settings/Store.h"

namespace model {

namespace {

settings::Value setting(const char* key) { return settings::GetSignatureSetting(QString::fromLatin1(key)); }

int autoPaginationID() { return setting("AutoPaginationIDField").toInt(); }

// Page numbering after the cells were kept or rebuilt.
void numberPages(BookSettingsModel& m, bool changed, bool preserve) {
  PageNumberingService& numbering = SignatureNeighbours::Numbering();
  if (m.ForceReset) {
    if (preserve)
      numbering.ApplyPageNumberLayout(autoPaginationID(), true, false, 0);
    else if (autoPaginationID() > 0)
      // Nothing was kept for a reset that discards the numbers; the job's own
      // pagination layout numbers the new cells, never grids kept earlier for
      // some other layout.
      numbering.ApplyPageNumberLayout(autoPaginationID(), false, false, 0);
    return;
  }
  if (m.NewTemplateAuto) {
    numbering.ApplyPageNumberLayout(autoPaginationID(), false, m.UserEdited, m.UserPaperRurningMethod);
    return;
  }
  if (!changed) return;
  if (preserve) {
    if (IsBasicLayoutChanged(m))
      base::ShowMessageWithExplanation(
          QStringLiteral("Sorry, Can't preserve page numbers"),
          QStringLiteral("Because the basic settings of this layout has changed. Please use the 'Auto Pagination' to "
                         "get auto numbering or enter manually by using page properties."));
    else
      numbering.ApplyPageNumberLayout(0, true, false, 0);
    return;
  }
  if (autoPaginationID() > 0) {
    if (IsEligibilForAutoPagenumbering(m)) {
      numbering.ApplyPageNumberLayout(autoPaginationID(), false, false, 0);
    } else {
      settings::Store::current().SignatureSettings->set(QStringLiteral("AutoPaginationIDField"), settings::Value(0));
      if (!IsBasicLayoutChanged(m)) numbering.ApplyPageNumberLayout(0, true, false, 0);
    }
    return;
  }
  if (IsEligibilForAutoPagenumbering(m)) numbering.ApplyPageNumberLayout(0, true, false, 0);
}

void applyFoldingValues(const BookSettingsModel& m, bool rebuilt) {
  FoldingGapService& gaps = SignatureNeighbours::Gaps();
  const bool lapChanged =
      m.checked(QStringLiteral("FoldingGripperCheckBox")) && m.differs(QStringLiteral("FoldingGripperGapField"));
  if (m.index(QStringLiteral("FoldingSettingsPopupMenu")) == 1 || lapChanged)
    gaps.DistributeFoldingGaps();
  else if (!rebuilt && !m.checked(QStringLiteral("FoldingGripperCheckBox")) &&
           m.index(QStringLiteral("FoldingSettingsPopupMenu")) == 2)
    gaps.SetAllFoldingGaps(m.baseValue(QStringLiteral("HorizontalFoldingGapField")),
                           m.baseValue(QStringLiteral("VerticalFoldingGapField")));
}

}  // namespace

bool CreateNewDocument(BookSettingsModel& model) {
  try {
    settings::Store& store = settings::Store::current();
    model.UpdateControltoDictionary(*store.SignatureSettings);
    // A new job starts from the preferences stored as the default, not from
    // whatever the job open before it left in memory.
    if (!settings::LoadSettingsTable(QStringLiteral("GlobalPreferences"))) return false;
    base::JobState& state = base::JobState::current();
    const QString dicData = settings::EncodeDictionary(store.SignatureSettings);
    // The job is read from its first document row, which the new job file
    // already holds with the defaults: the settings go into that row, never
    // into a second one that nothing reads.
    const settings::RecordSetRef rows =
        settings::SelectJobDatabase(QStringLiteral("SELECT rowid FROM DocumentSettings"));
    bool written = false;
    if (rows && rows->recordCount() > 0) {
      written = settings::ExecuteJobDatabase(
          QStringLiteral("UPDATE DocumentSettings SET JobName = ?, DefaultItem = ?, DicData = ? WHERE rowid = "
                         "(SELECT rowid FROM DocumentSettings ORDER BY rowid LIMIT 1)"),
          {state.CurrentJobName, false, dicData});
      if (written) state.JobModified = true;
    } else if (rows) {
      settings::DatabaseRecord record;
      record.setText(QStringLiteral("JobName"), state.CurrentJobName);
      record.setInteger(QStringLiteral("DefaultItem"), 0);
      record.setText(QStringLiteral("DicData"), dicData);
      written = settings::InsertJobRecord(QStringLiteral("DocumentSettings"), record);
    }
    settings::CloseAllDatabases();
    if (!written) return false;
    state.NewDocumentCreated = true;
    return true;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Signature Engine-005"));
    settings::CloseAllDatabases();
    return false;
  }
}

bool OkPressed(BookSettingsModel& m, BookSettingsView& view) {
  settings::Store* store = settings::Store::currentOrNull();
  const settings::DictionaryRef before = store ? store->SignatureSettings : nullptr;
  // Until the job itself is changed, every stop puts the settings back as
  // they were: a refused apply must leave no trace in the job.
  bool committed = false;
  const base::ModifiedMark modified;
  auto stop = [&]() {
    base::CloseProgress();
    if (!committed && store) {
      store->SignatureSettings = before;
      modified.restore();
    }
    return false;
  };
  try {
    if (!store || !before) throw base::NilObjectException("no book settings");
    FoldingGapService& gaps = SignatureNeighbours::Gaps();

    RunControlBehaviour(m, view);
    if (m.ControlbehaviourErrorFound) return stop();
    // The press's paper maximum and the plate centre hold whatever field the
    // user left last.
    CheckValuesareOK(m);
    FindIllegalSettings(m);
    settings::DictionaryRef applied = std::make_shared<settings::Dictionary>(*before);
    m.storeChangedControls(*applied);
    store->SignatureSettings = applied;

    SignatureNeighbours::Numbering().setOpenedLayout(
        m.openedIndex(QStringLiteral("PaperTurningPopupMenu")), m.openedIndex(QStringLiteral("HorizontalRepeatField")),
        m.openedIndex(QStringLiteral("VerticalRepeatField")), m.openedIndex(QStringLiteral("BindingAxisPopupMenu")));
    gaps.setSignatureSizeWarned(false);

    const int columns = setting("HorizontalRepeatField").toInt();
    const int rows = setting("VerticalRepeatField").toInt();
    // In 64 bits: a damaged index of the largest whole number must not overflow.
    m.MultiRepeatCountH =
        int(std::clamp<qint64>(qint64(setting("PagerepeatHorizontalPopup").toInt()) + 1, 1, INT32_MAX));
    m.MultiRepeatCountV = int(std::clamp<qint64>(qint64(setting("PagerepeatVerticalPopup").toInt()) + 1, 1, INT32_MAX));

    const qint64 required =
        qint64(std::max(columns, 1)) * std::max(rows, 1) * m.MultiRepeatCountH * m.MultiRepeatCountV;
    m.RequiredPageCount = int(std::min<qint64>(required, INT32_MAX));
    m.BindingAxis = setting("BindingAxisPopupMenu").toInt();

    // Book mode folds pairs of pages across the spine.
    if (m.index(QStringLiteral("ImposingStylePopup")) == 0) {
      const QString field = m.index(QStringLiteral("BindingAxisPopupMenu")) == 0
                                ? QStringLiteral("HorizontalRepeatField")
                                : QStringLiteral("VerticalRepeatField");
      if (m.index(field) % 2 != 0) {
        view.focusField(field);
        base::CloseProgress();
        base::ShowMessageWithExplanation(QStringLiteral("Illegal Column/Row Numbers found!"),
                                         QStringLiteral("Quirebind Can't use this combination in book mode") +
                                             base::LineBreak() + QStringLiteral("Please use a different combination"));
        return stop();
      }
    }

    const bool changed = !m.DoNotShowResetMessage && CheckSignatureChanged(m);

    if (m.index(QStringLiteral("ImposingStylePopup")) > 0 && !m.differs(QStringLiteral("SignaturePerFormPopup"))) {
      const int highest = services::GetHighestSymbolicPageNumber();
      if (m.index(QStringLiteral("LinksPerFormField")) < highest) {
        base::ShowMessageWithExplanation(
            QStringLiteral("Value in the 'PDF Links Required' field is incorrect "),
            QStringLiteral("You already used page numbers up to ") + QString::number(highest) +
                QStringLiteral(" in master pages in the layout, Please change the page numbers within the available "
                               "range first"));
        view.focusField(QStringLiteral("LinksPerFormField"));
        return stop();
      }
    }

    bool preserve = false;
    if (changed) {
      if (!ShowNewSettingsMessage(m)) return stop();
      preserve = gaps.PreservePageNumbers();
    }

    if (m.NewTemplate) {
      if (!CreateNewDocument(m)) return stop();
      committed = true;
    }

    if (changed || m.NewTemplate) {
      if (!m.NewTemplate && (!m.ForceReset || preserve)) SignatureNeighbours::Numbering().CapturePageNumberGrids();
      if (!RebuildSignature(m)) return stop();
      committed = true;
      base::SetProgressMaximum(-1);
      base::SetProgressMessage(QStringLiteral("Creating Signatures.."));
      base::UpdateProgress(1);
      base::ShowProgress(0);
      applyFoldingValues(m, true);
    } else {
      committed = true;
      applyFoldingValues(m, false);
    }

    numberPages(m, changed, preserve);
    // The sheet is measured as it will be imposed, its gaps rebuilt or
    // spread: only a warning, so a check that cannot read the job (it says
    // so itself) keeps none of the applied settings back.
    gaps.CheckSignatureSize();

    base::JobState& state = base::JobState::current();
    // The applied settings took the place of the job's whole: a change when
    // they differ from what it held. The rebuilt tables have told of theirs.
    if (!before->sameValues(*store->SignatureSettings)) settings::NoteDictionaryChanged(*store->SignatureSettings);
    base::CloseProgress();
    state.SignatureListCurrent = false;
    store->SignatureSettings->set(QStringLiteral("SignatureCreated"), settings::Value(true));
    state.SelectedItemIndex = -1;
    BookSettingsApplied told;
    told.layoutChanged = changed;
    told.showJob = !m.NewTemplate && state.JobOpen;
    BookSettingsObserver::current().bookSettingsApplied(told);
    if (told.showJob) state.WizardSignatureDone = true;
    view.closeWindow();
    return true;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Signature Engine-010"));
    return stop();
  }
}

bool ResetPressed(BookSettingsModel& model, BookSettingsView& view) {
  model.ForceReset = false;
  if (CheckSignatureChanged(model)) {
    base::ShowMessageWithExplanation(QStringLiteral("Book Settings Changed"),
                                     QStringLiteral("This option will be available on next time you open this window"));
    return false;
  }
  model.ForceReset = true;
  OkPressed(model, view);
  model.ForceReset = false;
  return true;
}

}  // namespace model
