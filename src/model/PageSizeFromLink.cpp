/*
 * Looks up facts in the job's LinkSettings table: the page size behind its first usable link, and
 * whether it has rows at all. Each function closes the databases on its normal and on its
 * exception path, and turns an exception into an empty or False result after reporting it.
 */
#include "model/PageSizeFromLink.h"

#include "base/ErrorReporting.h"
#include "services/LinkFileTest.h"
#include "services/PdfQueries.h"
#include "settings/DatabaseAccess.h"

namespace model {

std::optional<QSizeF> PageSizeFromFirstLink() {
  try {
    const settings::RecordSetRef rows = settings::SelectJobDatabase(QStringLiteral("SELECT * FROM LinkSettings"));
    QString file;
    int page = 0;
    bool found = false;
    for (; rows && !rows->atEnd(); rows->moveNext()) {
      if (!rows->field(QStringLiteral("Linked")).booleanValue()) continue;
      if (rows->field(QStringLiteral("Blankpage")).integerValue() == 1) continue;
      // A job moved to another folder or machine keeps its files beside it:
      // the path stored when it was linked may no longer lead anywhere.
      const services::LinkFileTest test = services::TestLinkFile(rows->field(QStringLiteral("FilePath")).text(),
                                                                 rows->field(QStringLiteral("Name")).text(), 0, false);
      // A failed search leaves file empty but still ends the loop, so the answer is None and not
      // the size of a later link.
      file = test.found() ? test.file : QString();
      page = rows->field(QStringLiteral("PageNumber")).integerValue();
      found = true;
      break;
    }
    // file and page hold their own values by now, so the record set is no longer needed when the
    // PDF is opened.
    settings::CloseAllDatabases();
    if (!found || file.isEmpty()) return std::nullopt;
    const std::optional<QSizeF> size = services::GetPDFPageSize(file, page);
    if (!size || size->width() == 0 || size->height() == 0) return std::nullopt;
    return size;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Signature Engine-014"));
    settings::CloseAllDatabases();
    return std::nullopt;
  }
}

bool JobHasLinkRows() {
  try {
    // One row is enough for the answer, so the query stops at the first.
    const settings::RecordSetRef rows =
        settings::SelectJobDatabase(QStringLiteral("SELECT rowid FROM LinkSettings LIMIT 1"));
    const bool any = rows && rows->recordCount() > 0;
    settings::CloseAllDatabases();
    return any;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Signature Engine-014"));
    settings::CloseAllDatabases();
    return false;
  }
}

}  // namespace model
