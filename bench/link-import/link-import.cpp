// Linking a long book through the links window, as Import and New from PDF
// do: every page's boxes read into the list, on the worker the window waits
// for.
//
//   qb_bench_link_import import <book.pdf>
//     One import of the whole file into an empty job, the file not read
//     before. Prints "seconds S rows N".
//   qb_bench_link_import extra <book.pdf>
//     The same import again with the file already read ("warm"), how long a
//     Cancel pressed halfway takes to give the window back, and the time of
//     the page thumbnails a save makes, over a sample of pages.

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>

#include "base/AppContext.h"
#include "base/Progress.h"
#include "platform/ProgramEntry.h"
#include "platform/pdf/DeferredRelease.h"
#include "platform/pdf/SourceStore.h"
#include "services/LinkRecords.h"
#include "support/OpenLinkJob.h"
#include "ui/dialogs/LinkWindow.h"

namespace {

double importOnce(const QString& book, int* rows) {
  ui::LinkWindow w;
  w.Event_Open();
  QElapsedTimer t;
  t.start();
  w.ImportFile(book);
  const double s = t.nsecsElapsed() / 1e9;
  if (rows) *rows = w.LinkListbox()->topLevelItemCount();
  return s;
}

// Presses Cancel once the bar passes `at`, and notes when.
class CancellingView : public base::ProgressView {
 public:
  CancellingView(base::ProgressService& s, int at) : service_(s), at_(at) {}
  QElapsedTimer pressed;
  void showWindow(int) override {}
  void updateWindow(const QString&, int maximum, int value) override {
    if (!pressed.isValid() && maximum > 0 && value >= at_) {
      pressed.start();
      service_.cancelFromWindow();
    }
  }
  void closeWindow() override {}

 private:
  base::ProgressService& service_;
  int at_;
};

int benchImport(const QString& book) {
  testsupport::OpenLinkJob job(false);
  pdf::SourceStore::shared().clear();
  pdf::WaitForReleases();
  int rows = 0;
  const double s = importOnce(book, &rows);
  std::printf("seconds %.4f rows %d\n", s, rows);
  return 0;
}

int benchExtra(const QString& book) {
  testsupport::OpenLinkJob job(false);
  int rows = 0;
  importOnce(book, &rows);
  const double warm = importOnce(book, &rows);
  std::printf("warm: %.4f s for %d rows\n", warm, rows);

  // Cancel halfway through the rows of a file read before, and of one not.
  for (bool cold : {false, true}) {
    if (cold) {
      pdf::SourceStore::shared().clear();
      pdf::WaitForReleases();
    }
    CancellingView view(job.progress.service(), rows / 2);
    job.progress.service().setView(&view);
    ui::LinkWindow w;
    w.Event_Open();
    const bool imported = w.ImportFile(book);
    job.progress.service().setView(nullptr);
    if (view.pressed.isValid())
      std::printf("cancel (%s): window back %.2f ms after Cancel, %d rows in the list, %s\n", cold ? "cold" : "warm",
                  view.pressed.nsecsElapsed() / 1e6, w.LinkListbox()->topLevelItemCount(),
                  imported ? "imported anyway" : "cancelled");
  }

  const int sample = 20;
  QElapsedTimer t;
  t.start();
  for (int page = 1; page <= sample; ++page) {
    services::LinkRecord r;
    r.Linked = true;
    r.PageNumber = page * std::max(1, rows / sample);
    r.FilePath = book;
    r.Name = QFileInfo(book).fileName();
    (void)services::LinkPagePreview(r, true);
  }
  std::printf("thumbnails: %.1f ms a page (%d pages sampled)\n", t.nsecsElapsed() / 1e6 / sample, sample);
  return 0;
}

}  // namespace

int programMain(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("QB_RESOURCE_DIR")) qputenv("QB_RESOURCE_DIR", QB_DEFAULT_RESOURCE_DIR);
  QApplication app(argc, argv);
  base::ScopedContext context;
  const QStringList args = app.arguments();
  if (args.size() == 3 && args[1] == QLatin1String("import")) return benchImport(args[2]);
  if (args.size() == 3 && args[1] == QLatin1String("extra")) return benchExtra(args[2]);
  std::fprintf(stderr, "usage: qb_bench_link_import import|extra <book.pdf>\n");
  return 2;
}
