/*
 * Completes a list of page links with blank rows and judges whether the linked rows make whole
 * print forms. The book's settings are gathered into one structure, which the fill reads together
 * with a row count its caller keeps between calls. Filling changes the list in place and renumbers
 * it, while judging works from plain counts and only returns a verdict with its texts.
 */
#include "services/LinkFormFill.h"

#include <algorithm>

#include "settings/Store.h"

namespace services {

namespace {

const QString kContinueQuestion = QStringLiteral("\n\nDo you want to Continue with current settings?");

}  // namespace

FormFillSettings JobFormFillSettings(bool autoFill, qint32 breakPosition) {
  const PrintFormLayout l = JobPrintFormLayout();
  FormFillSettings s;
  s.autoFill = autoFill;
  s.breakPosition = breakPosition;
  s.imposingStyle = l.imposingStyle;
  s.columns = l.columns;
  s.rows = l.rows;
  s.signaturePerForm = l.signaturePerForm;
  s.bindingMethod = settings::GetSignatureSetting(QStringLiteral("BindingMethodPopup")).toInt();
  return s;
}

// The remark alone marks a blank row as the fill's own, in any letter case. A row given another
// remark counts as the user's and is no longer removed.
bool IsAutoInserted(const LinkRecord& row) {
  return row.Comments.compare(kAutoInsertedRemark, Qt::CaseInsensitive) == 0;
}

FormFillOutcome FillPrintForms(QList<LinkRecord>& rows, const FormFillSettings& s, qint32& previousCount) {
  FormFillOutcome out;
  qint32 own = 0;
  for (const LinkRecord& r : rows)
    if (!IsAutoInserted(r)) ++own;
  // The user's rows are compared with the user's rows of the last fill, so
  // an unchanged list keeps the blank rows that fill made.
  const bool unchanged = s.autoFill && own == previousCount;
  // With the option off this always runs, so switching it off takes the earlier blank rows out.
  if (!unchanged) rows.erase(std::remove_if(rows.begin(), rows.end(), IsAutoInserted), rows.end());

  PrintFormLayout layout;
  layout.columns = s.columns;
  layout.rows = s.rows;
  layout.signaturePerForm = s.signaturePerForm;
  const qint64 perForm = PagesPerForm(layout);
  if (s.autoFill && !unchanged && s.imposingStyle == 0 && perForm > 0) {
    const qint64 n = rows.size();
    if (n < perForm) {
      for (LinkRecord& r : rows) r.Linked = true;
      out.lessThanOneForm = true;
    } else {
      if (s.breakPosition == 0) {
        const qint64 rest = n % perForm;
        // Rounds the remainder up to a multiple of 4: with 16 pages a form and 21 rows, rest is 5,
        // target 8, and 3 blank rows are added.
        const qint64 target = std::max<qint64>(4, (rest + 3) / 4 * 4);
        if (rest > 0 && rest < target) {
          const qint64 add = target - rest;
          const int at = s.bindingMethod == 0 ? int(n) : 0;
          for (qint64 i = 0; i < add; ++i) rows.insert(at, BlankLinkRecord(kAutoInsertedRemark));
          out.inserted = int(add);
        }
        for (LinkRecord& r : rows) r.Linked = true;
      }
      // Stores the count without blank rows, to match how the next call counts. A list shorter
      // than one form doesn't get here, so it is tested again next time.
      previousCount = own;
    }
  }
  out.pages = RenumberLinks(rows);
  return out;
}

PrintFormVerdict JudgePrintForms(const PrintFormLayout& layout, qint64 linked, qint64 all) {
  PrintFormVerdict v;
  if (layout.jobType != 0) {
    v.keepMessage = true;
    return v;
  }
  const qint64 perForm = PagesPerForm(layout);
  // A book without a form size has nothing to fill; the layout check of the
  // main window tells the user about the settings.
  if (perForm <= 0) return v;
  const QString tooFew = QStringLiteral("Imported PDF Links are not sufficient to make a complete print form!");
  if (linked < perForm) {
    if (all == 0) {
      v.message = NoPdfFilesMessage();
      return v;
    }
    v.message = tooFew;
    // With no row linked the verdict stays Pass, and only the message reports the shortage.
    if (linked == 0) return v;
    if (linked < all) {
      v.kind = PrintFormVerdict::AskUnlinked;
      v.question = QStringLiteral("Insufficient Number of PDF Pages Found!");
      v.explanation = QStringLiteral(
                          "Imported PDF files are not sufficient to complete a Print Form. There are some links are "
                          "disabled in the Links panel. Please make more links available by enabling the disabled "
                          "links.") +
                      kContinueQuestion;
    } else {
      v.kind = PrintFormVerdict::AskTooFew;
      v.question = QStringLiteral("Insufficient Number of PDF Pages Found!");
      v.explanation = QStringLiteral(
                          "Imported PDF files are not sufficient to complete a Print Form. Please import more PDF "
                          "pages to complete the book..") +
                      kContinueQuestion;
    }
    return v;
  }
  // At 16 pages a form, 32 linked rows pass with an empty message, while 40 leave 8 over and are
  // incompatible.
  if (linked % perForm == 0) return v;
  v.kind = PrintFormVerdict::Incompatible;
  v.message = QStringLiteral("Imported PDF Links are insufficient or excess to make complete print forms!");
  return v;
}

}  // namespace services
