/*
 * Turns the book settings and the number of linked pages into the rows of the signature list, one
 * row per side to print. The job's settings and its count of linked rows are gathered first and
 * handed to the build step, which works from those two arguments. The build divides the links by
 * what one form holds, rounds up and writes the sides in output order. A layout it cannot use
 * travels with the plan as a warning, which is logged for the open job.
 */
#include "model/SidePlan.h"

#include <algorithm>

#include "base/ErrorReporting.h"
#include "base/Log.h"
#include "services/LinkChecks.h"
#include "services/LinkFormFill.h"
#include "settings/DatabaseAccess.h"

namespace model {

namespace {

const QString& frontPicture() {
  static const QString name = QStringLiteral("icon_signature_list_Icon.png");
  return name;
}

const QString& backPicture() {
  static const QString name = QStringLiteral("icon_signature_list_Icon_Back.png");
  return name;
}

// All five layout fields are handed over, because a field left out would keep its default in the
// form record and could change the number of forms.
qint64 linksOnAForm(const SidePlanLayout& layout) {
  services::PrintFormLayout form;
  form.imposingStyle = layout.imposingStyle;
  form.columns = layout.columns;
  form.rows = layout.rows;
  form.signaturePerForm = layout.signaturePerForm;
  form.linksPerForm = layout.linksPerFormField;
  return services::PagesPerForm(form);
}

SignatureSide side(qint32 isBack, qint32 sequence, qint32 form, const QString& caption) {
  return SignatureSide{isBack, sequence, form, caption, isBack ? backPicture() : frontPicture()};
}

}  // namespace

SidePlanLayout SidePlanLayout::ofJob() {
  const services::PrintFormLayout l = services::JobPrintFormLayout();
  return SidePlanLayout{l.columns, l.rows, l.signaturePerForm, l.imposingStyle, l.linksPerForm};
}

SidePlan SidePlan::build(const SidePlanLayout& layout, qint64 linkedCount) {
  SidePlan plan;
  // Only a value of 1 gives two sides; every other value takes the one-sided branches below.
  const qint64 sides = qint64(layout.signaturePerForm) + 1;
  const bool twoSided = sides == 2;
  plan.linksPerForm = linksOnAForm(layout);
  const qint64 linked = std::max<qint64>(0, linkedCount);

  if (linked == 0) {
    // No page is linked yet: one form is listed all the same, and its
    // captions carry no leading zero.
    plan.forms = 1;
    if (twoSided) {
      plan.rows << side(0, 1, 1, QStringLiteral("1 - Form 1 Front"))
                << side(1, 2, 1, QStringLiteral("2 - Form 1 Back"));
    } else {
      plan.rows << side(0, 1, 1, QStringLiteral("Signature 1"));
    }
    return plan;
  }

  if (plan.linksPerForm < 1) {
    // A layout without page cells would divide by nothing: its pages make
    // one form, and the plan says why.
    plan.warning = QStringLiteral(
                       "The book settings place no page on a print form (%1 across, %2 down, %3 side(s)); the %4 "
                       "linked pages are listed as one form.")
                       .arg(layout.columns)
                       .arg(layout.rows)
                       .arg(sides)
                       .arg(linked);
    plan.forms = 1;
  } else {
    // Rounds up so that a partly filled last form is still listed: 9 links at 4 per form give (9 +
    // 3) / 4 = 3 forms.
    plan.forms = (linked + plan.linksPerForm - 1) / plan.linksPerForm;
  }

  if (twoSided) {
    plan.rows.reserve(qsizetype(plan.forms * 2));
    for (qint64 f = 1; f <= plan.forms; ++f) {
      // Form f owns the numbers 2f - 1 and 2f, so form 3 has 5 for its front and 6 for its back.
      const qint32 front = qint32(2 * f - 1);
      const qint32 form = qint32(f);
      plan.rows << side(0, front, form, QStringLiteral("%1 - Form %2 Front").arg(front, 2, 10, QLatin1Char('0')).arg(f))
                << side(1, front + 1, form,
                        QStringLiteral("%1 - Form %2 Back").arg(front + 1, 2, 10, QLatin1Char('0')).arg(f));
    }
  } else {
    plan.rows.reserve(qsizetype(plan.forms));
    for (qint64 f = 1; f <= plan.forms; ++f)
      plan.rows << side(0, qint32(f), qint32(f), QStringLiteral("Signature %1").arg(f));
  }
  return plan;
}

std::optional<SidePlan> SidePlan::ofJob() {
  try {
    const SidePlanLayout layout = SidePlanLayout::ofJob();
    settings::RecordSetRef linked =
        settings::SelectJobDatabase(QStringLiteral("SELECT LinkNumber FROM LinkSettings WHERE Linked = '1'"));
    if (!linked) {
      settings::CloseAllDatabases();
      return std::nullopt;
    }
    // The count is copied out before the databases are closed, so nothing below needs the record
    // set.
    const qint64 count = linked->recordCount();
    settings::CloseAllDatabases();
    SidePlan plan = build(layout, count);
    if (!plan.warning.isEmpty()) base::Log::write(plan.warning);
    return plan;
  } catch (...) {
    settings::CloseAllDatabases();
    base::HandleExceptionAt(QStringLiteral("MW Engine-007"));
    return std::nullopt;
  }
}

qint32 SidePlan::keptSelection(qint32 previousIndex, qint32 rowCount) {
  if (rowCount <= 0) return -1;
  // An index of -1 becomes the first row. With 4 rows, 3 stays 3, while 4 is past the end and
  // falls back to 0.
  const qint32 previous = std::max(0, previousIndex);
  return previous < rowCount ? previous : 0;
}

}  // namespace model
