#include "services/LinkNudge.h"

#include <algorithm>
#include <cmath>

#include "base/ErrorReporting.h"
#include "base/JobState.h"
#include "base/Progress.h"
#include "services/PageCellSettings.h"
#include "settings/DatabaseAccess.h"
#include "settings/Store.h"

namespace services {

namespace {

// The rotation index of the cell, from its settings row on its side; a cell
// without a row counts as upright.
qint32 cellRotationIndex(qint32 itemIndex, qint32 isBackSide) {
  if (!LoadItemSettings(itemIndex + 1, isBackSide)) return 0;
  return settings::GetMasterItemSetting(QStringLiteral("PageRotationAnglePopup")).toInt();
}

enum class ShiftEdit { Add, Reset };

// Applies the edit to the first row of the link number, when it is linked.
bool editLinkShift(qint32 linkNumber, QPointF increment, ShiftEdit edit) {
  settings::RecordSetRef rows = settings::SelectJobDatabase(
      QStringLiteral("SELECT rowid AS RowKey, Linked, PageShiftX, PageShiftY FROM LinkSettings WHERE LinkNumber = ? "
                     "ORDER BY rowid LIMIT 1"),
      {linkNumber});
  if (rows && rows->recordCount() > 0) {
    rows->moveFirst();
    const bool linked = rows->field(QStringLiteral("Linked")).booleanValue();
    if (linked) {
      double x = 0, y = 0;
      if (edit == ShiftEdit::Add) {
        x = rows->field(QStringLiteral("PageShiftX")).doubleValue() + increment.x();
        y = rows->field(QStringLiteral("PageShiftY")).doubleValue() + increment.y();
      }
      const qint64 key = rows->field(QStringLiteral("RowKey")).integerValue();
      rows.reset();
      if (!settings::ExecuteJobDatabase(
              QStringLiteral("UPDATE LinkSettings SET PageShiftX = ?, PageShiftY = ? WHERE rowid = ?"), {x, y, key})) {
        settings::CloseAllDatabases();
        return false;
      }
    }
  }
  settings::CloseAllDatabases();
  if (base::JobState* state = base::JobState::currentOrNull()) state->SignatureListCurrent = false;
  return true;
}

QPointF arrowDirection(qint32 keyCode) {
  switch (keyCode) {
    case kArrowLeft:
      return {-1, 0};
    case kArrowRight:
      return {1, 0};
    case kArrowUp:
      return {0, -1};
    case kArrowDown:
      return {0, 1};
    default:
      return {0, 0};
  }
}

bool reportFailure() {
  base::CloseProgress();
  base::HandleExceptionAt(QStringLiteral("Link W Engine-007"));
  return false;
}

}  // namespace

QPointF ShiftIncrementForMove(qint32 rotationIndex, QPointF move) {
  // The imposition adds a link's shift in the turned page's own axes, and on
  // a quarter turn it adds the vertical shift upwards where the upright and
  // the half-turned page add it downwards. The quarter turns therefore take
  // out a turn and that flip together, which exchanges the two amounts.
  const double u = move.x(), v = move.y();
  switch (rotationIndex) {
    case 0:
      return {u, v};
    case 1:
      return {-u, -v};
    case 2:
      return {-v, -u};
    case 3:
      return {v, u};
    default:
      return {0, 0};
  }
}

double PageNudgeStep() {
  const settings::Value v = settings::GetGlobalPreference(QStringLiteral("PageNudgeField"));
  double step = v.toDouble();
  if (!std::isfinite(step)) step = 0;
  return std::clamp(step, 0.5, 36.0);
}

bool NudgeLinkedPage(qint32 itemIndex, qint32 isBackSide, qint32 linkNumber, qint32 keyCode, bool large) {
  if (itemIndex < 0 || linkNumber < 1) return false;
  try {
    const QPointF direction = arrowDirection(keyCode);
    double step = PageNudgeStep();
    const qint32 rotation = cellRotationIndex(itemIndex, isBackSide);
    if (large) step *= 5;
    return editLinkShift(linkNumber, ShiftIncrementForMove(rotation, direction * step), ShiftEdit::Add);
  } catch (...) {
    return reportFailure();
  }
}

bool ShiftLinkedPage(qint32 itemIndex, qint32 isBackSide, qint32 linkNumber, double dx, double dy, bool reset) {
  if (itemIndex < 0 || linkNumber < 1) return false;
  try {
    const qint32 rotation = cellRotationIndex(itemIndex, isBackSide);
    return editLinkShift(linkNumber, ShiftIncrementForMove(rotation, QPointF(dx, dy)),
                         reset ? ShiftEdit::Reset : ShiftEdit::Add);
  } catch (...) {
    return reportFailure();
  }
}

}  // namespace services
