#include "utilities/SpreadsToPages.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <memory>
#include <vector>

#include "base/ErrorReporting.h"
#include "base/JobState.h"
#include "base/MessageService.h"
#include "services/LinkImport.h"
#include "services/LinkStatusCheck.h"
#include "services/PageRasteriser.h"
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

services::LinkSaveSources SpreadLinkSaveSources(std::shared_ptr<QStringList> undrawn) {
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
  // Made on the save's worker, read on this thread once the worker is done.
  s.preview = [last, undrawn](const services::LinkRecord& r) {
    if (!r.Linked || r.PageNumber < 1) return QImage();
    const QString file = services::LinkedFileOf(r);
    if (file.isEmpty()) return QImage();
    if (file != last->file || r.PageNumber != last->page) {
      last->file = file;
      last->page = r.PageNumber;
      QString why;
      last->picture = services::RenderPDFPageToPicture(file, r.PageNumber, &why);
      if (last->picture.isNull() && !why.isEmpty() && undrawn)
        *undrawn << services::UndrawnPageText(file, r.PageNumber, why);
    }
    return last->picture;
  };
  s.modifiedDate = [](const services::LinkRecord& r) { return r.DateModified; };
  if (undrawn) s.stopBeforeWriting = [undrawn] { return !undrawn->isEmpty(); };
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
  // Each file once, by the name its rows give, with the pages they place.
  std::vector<int> firstRows;  // the first row of each name
  QHash<QString, QSet<int>> pagesOf;
  for (int i = 0; i < linked.size(); ++i) {
    const services::LinkRecord& row = linked[i];
    if (row.isBlank()) continue;
    auto pages = pagesOf.find(row.Name);
    if (pages == pagesOf.end()) {
      firstRows.push_back(i);
      pages = pagesOf.insert(row.Name, {});
    }
    pages->insert(row.PageNumber);
  }
  QStringList unreadable, unusable;
  for (const int at : firstRows) {
    const QString& name = linked[at].Name;
    const QString file = services::LinkedFileOf(linked[at]);
    if (file.isEmpty()) {
      unreadable << QStringLiteral("%1: the file was not found").arg(name);
      continue;
    }
    RunPdfDocument engine;
    engine.CreateNewPDF();
    if (engine.OpenImportFile(file, 0, QString()) < 0) {
      unreadable << QStringLiteral("%1: %2").arg(name, engine.lastErrorText(QStringLiteral("the file cannot be read")));
      continue;
    }
    // A file that reads may still hold pages no route takes: a box of no
    // size or beyond any press, a page tree that does not hold together.
    const services::LinkFileReading read = services::ReadLinkedFile(file);
    if (!read.facts) {
      unreadable << QStringLiteral("%1: %2").arg(name, read.problem);
      continue;
    }
    std::vector<int> pages(pagesOf[name].begin(), pagesOf[name].end());
    std::sort(pages.begin(), pages.end());
    for (const int page : pages)
      if (const QString why = services::LinkedPageProblem(*read.facts, file, page); !why.isEmpty()) unusable << why;
  }
  return unreadable + services::FirstRefusedPages(unusable);
}

bool ConvertSpreadsToPages(const QList<services::LinkRecord>& linked, const SpreadsToPagesChoice& choice) {
  // The halves of a spread are placed from its file: a job whose file
  // cannot be read, or whose page cannot be used, would be converted into
  // pages that show nothing.
  const QString title = QStringLiteral("Some linked PDF files cannot be read");
  if (const QStringList unreadable = UnreadableLinkedFiles(linked); !unreadable.isEmpty()) {
    base::ShowMessageWithExplanation(title, unreadable.join(QLatin1Char('\n')));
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
  // A page that reads and cannot be drawn (its contents inflate beyond
  // any real page) is found while the thumbnails are made: the save stops
  // before it writes anything.
  const auto undrawn = std::make_shared<QStringList>();
  if (SaveLinkSettings(*conversion, SpreadLinkSaveSources(undrawn))) return true;
  if (!undrawn->isEmpty())
    base::ShowMessageWithExplanation(title, services::FirstRefusedPages(*undrawn).join(QLatin1Char('\n')));
  return false;
}

}  // namespace utilities
