#pragma once

#include <QString>

namespace model {

class BookSettingsModel;
struct ControlBehaviourState;

// What the signature model needs of the creep and folding-gap services and
// their reset question. The defaults here do nothing (the paper check
// passes, gaps stay as they are, the reset question is declined), for tests
// that install them; with nothing installed the model's own folding-gap and
// numbering routines stand in (ModelServices.h), still without the question.
class FoldingGapService {
 public:
  virtual ~FoldingGapService() = default;
  // False only when the check itself failed; the paper-fit warning is the
  // service's own business.
  virtual bool CheckSignatureSize() { return true; }
  virtual void DistributeFoldingGaps() {}
  virtual void SetAllFoldingGaps(double horizontal, double vertical) {
    (void)horizontal;
    (void)vertical;
  }
  // While True the paper-fit warning is not shown again.
  virtual void setSignatureSizeWarned(bool warned) { (void)warned; }
  // Shows the reset question modally with this title and explanation; True
  // when the user pressed Reset.
  virtual bool ShowResetWindow(const QString& title, const QString& explanation) {
    (void)title;
    (void)explanation;
    return false;
  }
  // The state of "Try to Preserve Current Page Numbers" at the last answer.
  virtual bool PreservePageNumbers() const { return false; }
};

// What the signature model needs of page numbering.
class PageNumberingService {
 public:
  virtual ~PageNumberingService() = default;
  // The layout as the book settings window opened, against which kept
  // numbers are captured and laid out again.
  virtual void setOpenedLayout(int paperTurning, int columns, int rows, int bindingAxis) {
    (void)paperTurning;
    (void)columns;
    (void)rows;
    (void)bindingAxis;
  }
  // Keeps the page numbers of every front and back cell when the columns
  // and rows did not change.
  virtual bool CapturePageNumberGrids() { return false; }
  // Numbers every cell from the kept numbers (useKeptGrids) or from the
  // pagination layout with that ID.
  virtual bool ApplyPageNumberLayout(int layoutID, bool useKeptGrids, bool userEdited, int userPaperTurning) {
    (void)layoutID;
    (void)useKeptGrids;
    (void)userEdited;
    (void)userPaperTurning;
    return false;
  }
};

// The book settings window as the apply sees it.
class BookSettingsView {
 public:
  virtual ~BookSettingsView() = default;
  // Shows the enabled state, visibility and rows the control rules worked
  // out; the values they force are already in the model.
  virtual void showControlBehaviour(const ControlBehaviourState& state) { (void)state; }
  // Brings the tab that holds the control to the front and focuses it.
  virtual void focusField(const QString& name) { (void)name; }
  // The apply completed: the window closes itself.
  virtual void closeWindow() {}
};

// The installed services; each falls back to its default when none is set.
struct SignatureNeighbours {
  FoldingGapService* gaps = nullptr;
  PageNumberingService* numbering = nullptr;

  static SignatureNeighbours& installed();
  static FoldingGapService& Gaps();
  static PageNumberingService& Numbering();
};

// Installs services for its lifetime, for tests.
class ScopedSignatureNeighbours {
 public:
  explicit ScopedSignatureNeighbours(const SignatureNeighbours& neighbours);
  ~ScopedSignatureNeighbours();

 private:
  SignatureNeighbours previous_;
};

}  // namespace model
