/*
 * Turns a verdict into one sentence for the user by choosing a template for the fault and filling
 * in the page, the file name and, where the template has a place for it, the detail.
 */
#include "platform/pdf/ContentVerdict.h"

#include "platform/pdf/PdfFormat.h"

namespace pdf {

QString ContentProblemText(const ContentVerdict& verdict, int page, const QString& fileName) {
  switch (verdict.fault) {
    case ContentVerdict::Fault::None:
      break;
    case ContentVerdict::Fault::NotContents:
      // The page is filled in first; the file name and the detail then go in through one
      // two-argument call, so that a "%3" inside a file name is not taken for a placeholder.
      return QStringLiteral("The contents of page %1 of \"%2\" are %3, not drawing: the page comes out blank.")
          .arg(page)
          .arg(fileName, verdict.detail.isEmpty() ? QStringLiteral("no content stream") : verdict.detail);
    case ContentVerdict::Fault::Undecodable:
      return QStringLiteral(
                 "The contents of page %1 of \"%2\" cannot be decoded: the page prints in part or not at all.")
          .arg(page)
          .arg(fileName);
    case ContentVerdict::Fault::Unparsable:
      return QStringLiteral(
                 "The contents of page %1 of \"%2\" do not read as drawing (%3): the page prints in part or not at "
                 "all.")
          .arg(page)
          .arg(fileName, verdict.detail);
    case ContentVerdict::Fault::TooCostly:
      // The detail is a full sentence here, so it is appended to the prefix; without one the
      // general limit is quoted.
      return QStringLiteral("Page %1 of \"%2\": ").arg(page).arg(fileName) +
             (verdict.detail.isEmpty() ? TooCostlyToDrawText(double(kMaxPageContentBytes)) : verdict.detail);
  }
  return QString();
}

QString TooCostlyToDrawText(double limitBytes) {
  // The shift gives whole units of 1048576 bytes, rounded down: 268435456 becomes 256.
  return QStringLiteral(
             "The page cannot be rendered: drawing it would take more than %1 MB of memory (its contents inflate "
             "beyond any real page).")
      .arg(static_cast<long long>(limitBytes) >> 20);
}

}  // namespace pdf
