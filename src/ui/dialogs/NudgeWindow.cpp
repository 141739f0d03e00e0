/*
 * Shifts the linked page in the cell selected on the preview, or resets its shift. Both entry
 * points look up the selection first and stop with a message when there is none; a move then runs
 * a modal dialog, whose OK reads the selection again, while a reset acts at once. Either way
 * services::ShiftLinkedPage does the work, and the job is redrawn only when it succeeds.
 */
#include "ui/dialogs/NudgeWindow.h"

#include "base/JobState.h"
#include "base/JobWindows.h"
#include "base/MessageService.h"
#include "services/LinkNudge.h"
#include "ui/SlotGuard.h"

namespace ui {

namespace {

// The selected cell and the link in it; nothing without a selection.
bool selection(qint32& item, qint32& link) {
  const base::JobState* state = base::JobState::currentOrNull();
  // Both outputs are left untouched on false.
  if (!state || !state->JobOpen || !state->ItemSelected) return false;
  item = state->SelectedItemIndex;
  link = state->SelectedPageLinkID;
  return true;
}

}  // namespace

NudgeWindow::NudgeWindow(QWidget* parent) : PageShiftDialog(QStringLiteral("Move Page Position:"), 250, parent) {
  // The preview takes the nudge keys with Control here, as the menus do.
  label_ = new QLabel(QStringLiteral("Use Control key + Arrow keys combinations to Nudge Individual Pages."), this);
  label_->setObjectName(QStringLiteral("Label1"));
  label_->setWordWrap(true);
  QFont small = label_->font();
  small.setPixelSize(12);
  label_->setFont(small);
  label_->setMinimumHeight(40);
  addNote(label_);
}

void NudgeWindow::OKAction() {
  const QPointF move = amounts();
  qint32 item = -1, link = 0;
  selection(item, link);
  // The amounts are added as typed: a fraction of a point is kept.
  if (services::ShiftLinkedPage(item, IsBackSide, link, move.x(), move.y(), false)) {
    base::JobWindows::MainWindow().DisplayJob(true);
    accept();
  } else {
    // The dialog stays open on a failure, with the typed amounts still in it.
    base::ShowMessage(QStringLiteral("Error"));
  }
}

void MoveCurrentPage(int isBackSide, QWidget* parent) {
  guarded("MW Engine-020", [isBackSide, parent] {
    qint32 item = -1, link = 0;
    if (!selection(item, link)) {
      base::ShowMessage(QStringLiteral("Please Select a Page first to Move"));
      return;
    }
    NudgeWindow window(parent);
    // Set before exec(), since OKAction() passes the side on.
    window.IsBackSide = isBackSide;
    window.exec();
  });
}

void ResetCurrentPagePosition(int isBackSide) {
  guarded("MW Engine-020", [isBackSide] {
    qint32 item = -1, link = 0;
    if (!selection(item, link)) {
      base::ShowMessage(QStringLiteral("Please Select a Page first to Reset"));
      return;
    }
    // The last argument tells a reset from an addition: true with zero amounts here, false with
    // the typed ones in OKAction().
    if (services::ShiftLinkedPage(item, isBackSide, link, 0, 0, true))
      base::JobWindows::MainWindow().DisplayJob(true);
    else
      base::ShowMessage(QStringLiteral("Error"));
  });
}

}  // namespace ui
