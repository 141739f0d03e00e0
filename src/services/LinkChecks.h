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

// Pages per print form: columns × rows × sides, or the user's figure for a
// manual imposition. Computed in 64 bits and clamped, so that values from a
// damaged job cannot overflow.
qint64 PagesPerForm(const PrintFormLayout& layout);

// The verdict on a linked-page count: empty when it fills whole forms (or
// the check does not apply to the job type), otherwise the user's message.
QString LinkCountVerdict(const PrintFormLayout& layout, qint64 linkedCount);

QString NoPdfFilesMessage();

}  // namespace services
