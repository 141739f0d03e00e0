#include "services/LinkChecks.h"

#include <algorithm>

#include "settings/Store.h"

namespace services {

namespace {
qint32 setting(const char* key) { return settings::GetSignatureSetting(QString::fromLatin1(key)).toInt(); }
}  // namespace

PrintFormLayout JobPrintFormLayout() {
  PrintFormLayout l;
  l.jobType = setting("JobTypePopup");
  l.imposingStyle = setting("ImposingStylePopup");
  l.columns = setting("HorizontalRepeatField");
  l.rows = setting("VerticalRepeatField");
  l.signaturePerForm = setting("SignaturePerFormPopup");
  l.linksPerForm = setting("LinksPerFormField");
  return l;
}

qint64 PagesPerForm(const PrintFormLayout& layout) {
  constexpr qint64 limit = qint64(1) << 40;
  const qint64 sides = qint64(layout.signaturePerForm) + 1;
  if (layout.imposingStyle != 0) {
    if (sides < 1) return 0;
    // Rounded up: links per form that the sides cannot share evenly (an old
    // job, or a pagination layout's page count) would otherwise leave pages
    // of the last form unimposed.
    const qint64 links = std::max<qint64>(1, layout.linksPerForm);
    const qint64 perSide = std::min(limit, (links + sides - 1) / sides);
    return perSide > limit / sides ? limit : perSide * sides;
  }
  qint64 product = 1;
  for (qint64 f : {qint64(layout.columns), qint64(layout.rows), sides}) {
    if (f <= 0) return f == 0 ? 0 : -1;
    if (product > limit / f) return limit;
    product *= f;
  }
  return product;
}

QString LinkCountVerdict(const PrintFormLayout& layout, qint64 linkedCount) {
  if (layout.jobType != 0) return QString();
  const qint64 perForm = PagesPerForm(layout);
  qint64 remainder = linkedCount;
  if (perForm != 0) {
    // The largest whole number of forms not above linked / perForm.
    qint64 whole = linkedCount / perForm;
    if ((linkedCount % perForm != 0) && ((linkedCount < 0) != (perForm < 0))) --whole;
    remainder = linkedCount - perForm * whole;
  }
  if (linkedCount < perForm)
    return QStringLiteral("Imported PDF Links are not sufficient to make a complete print form!");
  if (remainder > 0)
    return QStringLiteral("Imported PDF Links are insufficient or excess to make complete print forms!");
  return QString();
}

QString NoPdfFilesMessage() { return QStringLiteral("No PDF files are available for Output"); }

}  // namespace services
