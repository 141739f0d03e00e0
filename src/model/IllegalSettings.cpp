/*
 * Forces book settings that are out of range back to usable values by writing corrections straight
 * into the model, without telling the user. The order of steps carries meaning: links are capped
 * by the entered page counts, then counts and lengths are raised to their minimums, and last the
 * links are made even for two-sided forms.
 */
#include <algorithm>

#include "base/ErrorReporting.h"
#include "model/SignatureModel.h"
#include "settings/Store.h"

namespace model {

namespace {

// A value equal to the floor stays; only a smaller one is replaced.
void floorLength(BookSettingsModel& m, const char* field, double floor) {
  const QString name = QString::fromLatin1(field);
  if (m.baseValue(name) < floor) m.setValue(name, settings::Value(floor));
}

void floorCount(BookSettingsModel& m, const char* field) {
  const QString name = QString::fromLatin1(field);
  if (m.index(name) <= 0) m.setValue(name, settings::Value(1));
}

}  // namespace

void FindIllegalSettings(BookSettingsModel& m) {
  try {
    const QString links = QStringLiteral("LinksPerFormField");

    // Book mode repeats pages along the spine only.
    if (settings::GetSignatureSetting(QStringLiteral("ImposingStylePopup")).toInt() == 0) {
      if (m.index(QStringLiteral("BindingAxisPopupMenu")) == 0)
        m.setValue(QStringLiteral("PagerepeatHorizontalPopup"), settings::Value(0));
      else
        m.setValue(QStringLiteral("PagerepeatVerticalPopup"), settings::Value(0));
    }

    // No more links per form than the form has pages; the counts are the
    // ones entered, before they are raised below.
    const qint64 pages = qint64(m.index(QStringLiteral("HorizontalRepeatField"))) *
                         m.index(QStringLiteral("VerticalRepeatField")) *
                         (m.index(QStringLiteral("SignaturePerFormPopup")) + 1);
    // A 2 by 2 form with two sides has 8 pages, so 10 links become 8. If a count was entered as 0,
    // the product is 0 and the links drop to 0 for the moment.
    if (pages < m.index(links))
      m.setValue(links, settings::Value(int(std::clamp<qint64>(pages, INT32_MIN, INT32_MAX))));

    // Has to follow the cap above, which can leave 0 links; they are raised to 1 here.
    floorCount(m, "LinksPerFormField");
    floorCount(m, "HorizontalRepeatField");
    floorCount(m, "VerticalRepeatField");
    floorLength(m, "MediaWidthField", 50);
    floorLength(m, "MediaHeightField", 100);
    floorLength(m, "SignatureWidthField", 100);
    if (m.index(QStringLiteral("OutputMethodPopup")) == 1 && m.baseValue(QStringLiteral("GripperField")) < 5)
      m.setValue(QStringLiteral("GripperField"), settings::Value(0.01));
    // Only an exact 0 is replaced; other values, negative ones included, stay as entered.
    if (m.baseValue(QStringLiteral("LeadingEdgeField")) == 0)
      m.setValue(QStringLiteral("LeadingEdgeField"), settings::Value(0.01));
    floorLength(m, "PageCropWidthField", 10);
    floorLength(m, "PageCropHeightField", 10);
    floorLength(m, "PageScaleHorizontalField", 2);
    floorLength(m, "PageScaleVerticalField", 2);

    // A two-sided form needs an even number of pages.
    if (m.index(QStringLiteral("SignaturePerFormPopup")) == 1) {
      // The largest int is odd, and adding 1 would overflow, so that value is left alone.
      const qint32 n = m.index(links);
      if (n < 2)
        m.setValue(links, settings::Value(2));
      else if (n % 2 != 0 && n < INT32_MAX)
        m.setValue(links, settings::Value(n + 1));
    }
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Signature Engine-006"));
  }
}

}  // namespace model
