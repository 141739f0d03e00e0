/*
 * Writes an edited page cell's settings to the job and decides which page numbers its editor may
 * commit. CommitItemEdit sends the edit to one cell or a wider scope, and touches the shared flags
 * only once that write succeeds. The limit from RequiredPageLinks is meant for the two number
 * checks, which take it as a parameter.
 */
#include "services/ItemEditCommit.h"

#include <algorithm>

#include "base/JobState.h"
#include "base/MessageService.h"
#include "services/LinkChecks.h"
#include "services/PageCellSettings.h"
#include "settings/Store.h"

namespace services {

namespace {

void setPageNumbersEdited() {
  settings::DictionaryRef& signature = settings::Store::current().SignatureSettings;
  if (signature) signature->set(QStringLiteral("PageNumberEditedByUser"), settings::Value(true));
}

void showNotWritten() {
  base::ShowMessageWithExplanation(
      QStringLiteral("The page settings could not be saved"),
      QStringLiteral(
          "The job's page cells were not changed. Check that the job file can be written, or press Cancel."));
}

}  // namespace

bool CommitItemEdit(const ItemEditCommit& c) {
  // The chosen number comes from the shared master settings, not from c, so the editor's values
  // must be there before this call.
  const int chosen = settings::GetMasterItemSetting(PageNumberKey()).toInt();
  bool written;
  if (c.scope <= 0) {
    written = SaveItemSettings(c.itemID, c.isBackSide);
  } else {
    // IDs count from 1, so 0 exempts no cell. Cell 7 opened with 3 and set to 5 gives 7; left at 3
    // it gives 0.
    const int keepExcept = chosen != c.openedPageNumber ? c.itemID : 0;
    written = ApplyItemSettingsToCells(c.row, c.column, c.scope, c.keepPageNumbers, c.isBackSide, keepExcept);
  }
  if (!written) {
    showNotWritten();
    return false;
  }
  if (base::JobState* state = base::JobState::currentOrNull()) state->MasterItemSettingsCancelled = false;
  if (c.scope > 0 || chosen != c.openedPageNumber) setPageNumbersEdited();
  return true;
}

int RequiredPageLinks() {
  const qint64 perForm = PagesPerForm(JobPrintFormLayout());
  // A damaged layout must not fill the box with millions of rows.
  return perForm < 0 ? 0 : int(std::min<qint64>(perForm, 10000));
}

bool PageNumberAccepted(int number, int requiredLinks, int openedPageNumber) {
  return (number >= 0 && number <= requiredLinks) || number == openedPageNumber;
}

QString OutOfRangePageNumberWarning(int openedPageNumber, int requiredLinks) {
  // Passing -2 as the opened number keeps the stored number from excusing itself: 12 with 8 links
  // warns, 8 does not.
  if (PageNumberAccepted(openedPageNumber, requiredLinks, -2)) return QString();
  return QStringLiteral(
             "This page cell keeps its page number %1, which the layout no longer offers (it offers 1 to "
             "%2). Pick another number to change it.")
      .arg(openedPageNumber)
      .arg(requiredLinks);
}

}  // namespace services
