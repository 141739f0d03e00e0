#include "utilities/SpreadsToPages.h"

#include <memory>

#include "base/ErrorReporting.h"
#include "base/JobState.h"
#include "base/MessageService.h"
#include "settings/Store.h"
#include "utilities/UtilityRun.h"

namespace utilities {

bool LoadLinkSettings(QList<services::LinkRecord>& rows) {
  QList<services::LinkRecord> all;
  if (!services::LoadLinkRecords(all)) return false;
  bool any = false;
  for (const services::LinkRecord& r : all)
    if (r.Linked) {
      rows << r;
      any = true;
    }
  return any;
}

std::optional<SpreadConversion> ApplySpreadtoPages(const QList<services::LinkRecord>& linked,
                                                   const SpreadsToPagesChoice& choice) {
  try {
    if (linked.isEmpty() || !settings::Store::current().SignatureSettings) return std::nullopt;
    SpreadConversion c;
    const bool vertical = settings::GetSignatureSetting(QStringLiteral("BindingAxisPopupMenu")).toInt() == 0;
    c.pageSizeKey = vertical ? QStringLiteral("PageCropWidthField") : QStringLiteral("PageCropHeightField");
    const double size = settings::GetSignatureSetting(c.pageSizeKey).toDouble();
    // The page size is a whole spread's: a quarter of it brings the middle
    // of one half onto the middle of a page slot. The engine turns width
    // and height for a horizontal binding axis, so x is right for both.
    const double s = size / 4;
    const double first = choice.PageOrderPopupMenu == 1 ? -s : s;
    const int n = int(linked.size());
    for (int i = 1; i <= n; ++i) {
      const services::LinkRecord& row = linked[i - 1];
      const bool cover = choice.HasCoverPageCheckBox && (i == 1 || i == n);
      if (cover) {
        c.rows << row;
        continue;
      }
      services::LinkRecord a = row;
      a.PageShiftX = first;
      services::LinkRecord b = row;
      b.PageShiftX = -first;
      c.rows << a << b;
    }
    services::RenumberLinks(c.rows);
    c.pageSize = size / 2;
    return c;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Link W Engine-005"));
    return std::nullopt;
  }
}

services::LinkSaveSources SpreadLinkSaveSources() {
  services::LinkSaveSources s;
  s.renderThumbnails = true;
  // Both halves of a spread follow each other and show the same page: the
  // last picture is kept for the next row.
  struct Last {
    QString file;
    int page = 0;
    QImage picture;
  };
  auto last = std::make_shared<Last>();
  s.preview = [last](const services::LinkRecord& r) {
    if (!r.Linked || r.PageNumber < 1) return QImage();
    const QString file = services::LinkedFileOf(r);
    if (file.isEmpty()) return QImage();
    if (file != last->file || r.PageNumber != last->page) {
      last->file = file;
      last->page = r.PageNumber;
      last->picture = services::LinkPagePreview(r, true);
    }
    return last->picture;
  };
  s.modifiedDate = [](const services::LinkRecord& r) { return r.DateModified; };
  return s;
}

bool SaveLinkSettings(const SpreadConversion& conversion, const services::LinkSaveSources& sources) {
  settings::DictionaryRef signature =
      settings::Store::currentOrNull() ? settings::Store::current().SignatureSettings : settings::DictionaryRef();
  if (!signature) return false;
  QList<services::LinkRecord> rows = conversion.rows;
  if (!services::SaveLinkRecords(rows, sources)) return false;
  try {
    signature->set(conversion.pageSizeKey, settings::Value(conversion.pageSize));
    base::JobState::current().SignatureListCurrent = false;
    return true;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Link W Engine-007"));
    return false;
  }
}

QStringList UnreadableLinkedFiles(const QList<services::LinkRecord>& linked) {
  QStringList unreadable;
  QStringList seen;
  for (const services::LinkRecord& row : linked) {
    if (row.isBlank() || seen.contains(row.Name)) continue;
    seen << row.Name;
    const QString file = services::LinkedFileOf(row);
    if (file.isEmpty()) {
      unreadable << QStringLiteral("%1: the file was not found").arg(row.Name);
      continue;
    }
    RunPdfDocument engine;
    engine.CreateNewPDF();
    if (engine.OpenImportFile(file, 0, QString()) < 0)
      unreadable << QStringLiteral("%1: %2").arg(row.Name,
                                                 engine.lastErrorText(QStringLiteral("the file cannot be read")));
  }
  return unreadable;
}

bool ConvertSpreadsToPages(const QList<services::LinkRecord>& linked, const SpreadsToPagesChoice& choice,
                           const services::LinkSaveSources& sources) {
  // The halves of a spread are placed from its file: a job whose file
  // cannot be read would be converted into pages that show nothing.
  if (const QStringList unreadable = UnreadableLinkedFiles(linked); !unreadable.isEmpty()) {
    base::ShowMessageWithExplanation(QStringLiteral("Some linked PDF files cannot be read"),
                                     unreadable.join(QLatin1Char('\n')));
    return false;
  }
  const std::optional<SpreadConversion> conversion = ApplySpreadtoPages(linked, choice);
  if (!conversion) {
    // Rewriting the table from an empty list would only drop the job's
    // unlinked rows: nothing is written.
    if (linked.isEmpty())
      base::ShowMessageWithExplanation(QStringLiteral("No PDF links available for output"),
                                       QStringLiteral("Please Add some PDF links "));
    return false;
  }
  return SaveLinkSettings(*conversion, sources);
}

}  // namespace utilities
