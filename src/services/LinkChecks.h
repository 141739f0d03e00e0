#pragma once

#include <QString>

namespace services {

// The book settings that decide how many linked pages fill one print form.
struct PrintFormLayout {
  qint32 jobType = 0;           // JobTypePopup: 0 Books, 1 Brochures, 2 Cut & Stack
  qint32 imposingStyle = 0;     // ImposingStylePopup: 0 automatic, 1 manual
  qint32 columns = 0;           // HorizontalRepeatField
  qint32 rows = 0;              // VerticalRepeatField
  qint32 signaturePerForm = 0;  // SignaturePerFormPopup: 0 one side, 1 front and back
  qint32 linksPerForm = 0;      // LinksPerFormField, for manual imposition
};

// The layout of the open job's book settings.
PrintFormLayout JobPrintFormLayout();

// Pages per print form, the one figure the signature list, the link checks,
// the page-number range and the imposition share: columns × rows × sides for
// an automatic imposition; for a manual one the user's figure raised to a
// whole number of pages on every side (at least one), since each side of a
// form takes the same share. A zero count gives 0 and a negative one -1; the
// product saturates at 2^40, so that values from a damaged job cannot
// overflow.
qint64 PagesPerForm(const PrintFormLayout& layout);

// The verdict on a linked-page count: empty when it fills whole forms (or
// the check does not apply to the job type), otherwise the user's message.
QString LinkCountVerdict(const PrintFormLayout& layout, qint64 linkedCount);

QString NoPdfFilesMessage();

}  // namespace services
