#pragma once

namespace base {

// The automatic pagination window and the wizard's next-steps window.
class WizardHooks {
 public:
  virtual ~WizardHooks() = default;
  virtual void OpenWindow(bool forNew, bool hidden) {
    (void)forNew;
    (void)hidden;
  }
  virtual void Hide() {}
  virtual void SetPageSizes(double width, double height) {
    (void)width;
    (void)height;
  }
  // Applies the layout; for a new book this creates the job's document.
  virtual void OKPressed() {}
  virtual void ShowModal() {}
  // For the open job: moves the choice to the first listed layout that
  // agrees with the job's layout as it was before the window opened.
  virtual void SearchForMatchedLayout() {}
  virtual void ShowWizardInfoWindow() {}
};

}  // namespace base
