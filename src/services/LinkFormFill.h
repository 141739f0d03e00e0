#pragma once

#include <QList>
#include <QString>

#include "services/LinkChecks.h"
#include "services/LinkRecords.h"

namespace services {

// What the automatic completion of print forms reads of the book and of the
// page links window.
struct FormFillSettings {
  bool autoFill = true;         // "Add Empty Pages If Required"
  qint32 imposingStyle = 0;     // 0 automatic imposition
  qint32 columns = 0;           // HorizontalRepeatField
  qint32 rows = 0;              // VerticalRepeatField
  qint32 signaturePerForm = 0;  // 0 one side, 1 front and back
  qint32 bindingMethod = 0;     // 0 saddle stitch, otherwise perfect binding
  qint32 breakPosition = 0;     // the part-form position pop-up; only item 0 adds rows
};

// The open job's book settings with the window's two choices.
FormFillSettings JobFormFillSettings(bool autoFill, qint32 breakPosition);

struct FormFillOutcome {
  qint32 inserted = 0;           // blank rows added
  bool lessThanOneForm = false;  // the position pop-up is to be disabled
  qint32 pages = 0;              // linked rows after the fill
};

bool IsAutoInserted(const LinkRecord& row);

// Removes the blank rows an earlier fill added and, when the option is on
// and the book is imposed automatically, adds "Auto Inserted" blank rows so
// that the rows past the last whole print form come to a multiple of 4:
// after the last row under saddle stitching, before the first under perfect
// binding; then every row is linked. `previousCount` holds the count of the
// user's rows at the last fill (-1 forces a fill); an unchanged count leaves
// the list as the last fill made it. A book without a usable form size gets
// no blank rows. The rows are always renumbered.
FormFillOutcome FillPrintForms(QList<LinkRecord>& rows, const FormFillSettings& settings, qint32& previousCount);

// The OK step's judgement of the linked rows against whole print forms.
struct PrintFormVerdict {
  enum Kind {
    Pass,          // go on
    AskUnlinked,   // less than a form, some rows switched off: ask
    AskTooFew,     // less than a form, every row linked: ask
    Incompatible,  // whole forms and a remainder: the incompatible links dialog
  };
  Kind kind = Pass;
  QString message;  // the job's LinkCountMessage; unchanged when `keepMessage`
  bool keepMessage = false;
  QString question;
  QString explanation;
};
PrintFormVerdict JudgePrintForms(const PrintFormLayout& layout, qint64 linkedRows, qint64 allRows);

// Sets a flag for the scope and puts its old value back, whatever way the
// scope is left.
class FlagGuard {
 public:
  explicit FlagGuard(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
  ~FlagGuard() { flag_ = old_; }
  FlagGuard(const FlagGuard&) = delete;
  FlagGuard& operator=(const FlagGuard&) = delete;

 private:
  bool& flag_;
  bool old_;
};

}  // namespace services
