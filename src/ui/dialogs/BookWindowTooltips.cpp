#include "ui/dialogs/BookWindowTooltips.h"

namespace ui {

const char* const kRepeatFieldsTooltip =
    "Columns are Number of Horizontally placed PDF Pages in the signature and Rows are the number of PDF Pages "
    "placed Vertically.";

const ControlTooltips& SharedBookTooltips() {
  static const ControlTooltips tips = {
      {"PageCropWidthField",
       "The Page Crop width, depend on how Pages appear on the signature. Independent on whether page is portrait "
       "or landscape"},
      {"PageCropHeightField",
       "The Crop Height, how crop sizes appears on the signature.\nIndependent on whether page is portrait or "
       "landscape"},
      {"TrimOutputPDFCheck", "Trim Output PDF Sizes around Slug Area "},
      {"ImposingStylePopup",
       "Set automatic page number positioning in the next form. Auto Imposition is required for Books & Magazines. "
       "Normal cut & stack jobs or Single form impositions can be done with Manual Imposition."},
      {"SingleCutCheck",
       "Only one cut required to part each individual pages in the job. There is no gap and bleed applied between "
       "individual pages in the signature."},
      {"BindingAxisPopupMenu", "Sets how the book oriented on the signature - Vertically or Horizontally."},
      {"VerticalRepeatField", kRepeatFieldsTooltip},
      {"HorizontalRepeatField", kRepeatFieldsTooltip},
  };
  return tips;
}

void SetControlTooltips(QWidget& window, const ControlTooltips& tips) {
  for (const auto& [name, tip] : tips)
    if (QWidget* w = window.findChild<QWidget*>(QLatin1String(name))) w->setToolTip(QString::fromUtf8(tip));
}

}  // namespace ui
