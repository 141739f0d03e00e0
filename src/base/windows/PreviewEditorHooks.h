#pragma once

#include <QString>

namespace base {

// The editors that a double click on the main window's sheet preview opens.
class PreviewEditorHooks {
 public:
  virtual ~PreviewEditorHooks() = default;
  // The page item editor on the page cell selected in the preview; modal.
  virtual void EditPageCell() {}
  // The one-gap editor on gap `gap` (counted from the sheet's edge, which is
  // 0) of the side shown, horizontal for direction 0, else vertical; modal.
  // True when it saved, and the side has then been shown again.
  virtual bool EditFoldingGap(int direction, int gap) {
    (void)direction;
    (void)gap;
    return false;
  }
  // The preferences on the tab of a kind of printer's mark ("Slugline",
  // "CropMark", ...).
  virtual void OpenPreferencesAtArea(const QString& kind) { (void)kind; }
  // The book settings on their first tab, the paper width focused when
  // asked.
  virtual void OpenBookSettingsFromPreview(bool focusMediaWidth) { (void)focusMediaWidth; }
};

}  // namespace base
