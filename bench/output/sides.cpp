// A job of a generated book, imposed by the program itself.
//
//   qb_bench_sides output <book.pdf> <pages> <out folder> [sides]
//     Make Output as one file: 8-up sheets (4 x 2, work and turn) with crop,
//     fold and registration marks, slug line and colour bars. Prints
//     "seconds S file F"; with "sides", a file per side, "seconds S files N".
//   qb_bench_sides preview <book.pdf> <runs> [opening ms]
//     One 16-up side (4 x 4) with every mark into a 1,200-pixel-wide preview
//     picture, then a redraw of it at another zoom from its drawing as the
//     canvas draws it. Prints "impose N ms, redraw M ms" (medians), and the
//     first side's impose, shown `opening` ms after the job's books were
//     asked for as the program asks for them when a job opens, in a process
//     that has first set up its fonts and pictures as the program's start
//     does (QB_BENCH_COLD_START=1: in one that has not).

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPainter>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "base/AppContext.h"
#include "base/Colors.h"
#include "controls/canvas/ResourcePictures.h"
#include "engine/PictureSheetDevice.h"
#include "engine/SideDrawing.h"
#include "output/MakeOutput.h"
#include "output/OutputFixture.h"
#include "output/OutputSettingsDialog.h"
#include "output/PreviewSource.h"
#include "platform/ProgramEntry.h"
#include "platform/pdf/SourceStore.h"
#include "services/JobDocument.h"
#include "services/LinkStatusCheck.h"
#include "services/PdfQueries.h"
#include "settings/DefaultFont.h"
#include "settings/DicData.h"
#include "settings/LocalDatabaseSchema.h"
#include "support/RunToEnd.h"

namespace {

using outputtest::OutputWorld;

// Accepts the output window at once: the whole job as one file, or a file
// per side.
struct Accept : output::OutputSettingsDialog {
  QString folder;
  bool oneFile = true;
  void ShowModal(output::OutputState& state) override {
    state.OutputFolder = folder;
    state.Kind = oneFile ? engine::RunKind::OneFile : engine::RunKind::FilePerSide;
  }
};

struct BenchJob : OutputWorld {
  // A job of `pages` pages of `book` on `columns` x `rows` cells a side,
  // two-sided or not, the pages scaled by `scale` percent, with every mark on.
  BenchJob(const QString& book, int pages, int columns, int rows, bool twoSided, double scale, double margin) {
    out->makeEngine = {};
    const std::optional<QSizeF> size = services::GetPDFPageSize(book, 1);
    const double pw = size ? size->width() : 419.53, ph = size ? size->height() : 595.28;
    const double w = pw * scale / 100, h = ph * scale / 100;
    const double gap = 10;
    testsupport::SqliteProbe db = probe();
    db.exec(QStringLiteral("BEGIN"));
    for (int i = 1; i <= pages; ++i)
      db.exec(QStringLiteral("INSERT INTO LinkSettings (LinkNumber, Linked, Name, FilePath, Blankpage, PageNumber, "
                             "PageWidth, PageHeight, DateModified, BBox, PageShiftX, PageShiftY) VALUES (?, '1', "
                             "'book.pdf', ?, 0, ?, ?, ?, ?, 3, 0, 0)"),
              {i, book, i, pw, ph, services::FileModificationSeconds(book)});
    db.exec(QStringLiteral("COMMIT"));
    const int cells = columns * rows;
    for (int side = 0; side < (twoSided ? 2 : 1); ++side)
      for (int c = 0; c < cells; ++c) {
        settings::Dictionary cell;
        cell.set("SymbolicPageNumberPopuprowtag", settings::Value(side * cells + c + 1));
        // The top row stands on its head, as on a work-and-turn sheet.
        cell.set("PageRotationAnglePopup", settings::Value(c / columns == rows - 1 ? 1 : 0));
        cell.set("PageBindingSidePopup", settings::Value(c % 2 ? 1 : 3));
        probe().exec(QStringLiteral("INSERT INTO %1 (ID, DicData) VALUES (?, ?)")
                         .arg(side ? "BackItemSettings" : "FrontItemSettings"),
                     {c + 1, settings::EncodeDictionary(&cell)});
      }
    for (const char* side : {"", "Back"}) {
      gaps(QString::fromLatin1(side) + "FoldingSettingsHorizontal", rows, gap);
      gaps(QString::fromLatin1(side) + "FoldingSettingsVertical", columns, gap);
    }
    const double sheetW = columns * w + (columns - 1) * gap + 2 * margin;
    const double sheetH = rows * h + (rows - 1) * gap + 2 * margin;
    settings::Dictionary& book_ = *support.s().SignatureSettings;
    const std::pair<const char*, settings::Value> values[] = {
        {"HorizontalRepeatField", columns},
        {"VerticalRepeatField", rows},
        {"SignaturePerFormPopup", twoSided ? 1 : 0},
        {"ImposingStylePopup", 1},
        {"LinksPerFormField", cells * (twoSided ? 2 : 1)},
        {"PageCropWidthField", w},
        {"PageCropHeightField", h},
        {"PageScaleHorizontalField", scale},
        {"PageScaleVerticalField", scale},
        {"OutputMethodPopup", 0},
        {"MediaWidthField", sheetW},
        {"MediaHeightField", sheetH},
        {"SignatureWidthField", sheetW},
        {"SignatureHeightField", sheetH},
        {"BindingMethodPopup", 1},
    };
    for (const auto& [key, value] : values) book_.set(key, value);
    settings::Dictionary& prefs = *support.s().GlobalPreferences;
    const std::pair<const char*, settings::Value> marks[] = {
        {"DoCropMarkCheckBox", true},    {"DoFoldingMarkCheckBox", true},  {"DoRegisterMarkCheckBox", true},
        {"DoSlugCheckBox", true},        {"DoColorBarCheckBox", true},     {"DoGrayBarCheckBox", true},
        {"CropMarkOffsetField", 9.0},    {"CropMarklengthField", 12.0},    {"CropMarklineWidthField", 0.3},
        {"FoldingMarkOffsetField", 9.0}, {"FoldingMarklengthField", 12.0}, {"FoldingMarklineWidthField", 0.3},
        {"ColorbarOffsetField", 5.0},    {"SlugTextSizeField", 6.0},       {"Colormodepopupmenu", 1},
        {"JobSluglineField", "Bench"},
    };
    for (const auto& [key, value] : marks) prefs.set(key, value);
    settings::CloseAllDatabases();
  }
  void gaps(const QString& table, int cells, double gap) {
    for (int i = 0; i <= cells; ++i)
      probe().exec(QStringLiteral("INSERT INTO %1 (ID, FoldingType, FoldingValue) VALUES (?, ?, ?)").arg(table),
                   {i + 1, i == 0 || i == cells ? -1 : 0, i == 0 || i == cells ? 0.0 : gap});
  }
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n == 0 ? 0 : (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}

int benchOutput(const QString& book, int pages, const QString& folder, bool oneFile) {
  BenchJob job(book, pages, 4, 2, true, 100, 40);
  // The program sets its mark colours up when it starts; without them every
  // patch of the colour bar would be white.
  base::SetupColors();
  Accept accept;
  accept.folder = folder;
  accept.oneFile = oneFile;
  output::OutputSettingsDialog::install(&accept);
  QElapsedTimer timer;
  timer.start();
  const bool ran = testsupport::runToEnd([&] { return output::MakeOutput(job.out.state()); });
  const double seconds = timer.nsecsElapsed() / 1e9;
  output::OutputSettingsDialog::install(nullptr);
  const QStringList made = QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files);
  // The last form of a book whose pages do not fill it is incomplete, and
  // the run says so; any other message is a failure.
  QStringList said = job.messages();
  said.removeAll(QStringLiteral("One or More Signatures are incomplete"));
  if (!ran || made.isEmpty() || (oneFile && made.size() != 1) || !said.isEmpty()) {
    std::fprintf(stderr, "output failed: %s\n", qPrintable(job.messages().join(QStringLiteral(" | "))));
    return 1;
  }
  if (!oneFile) {
    std::printf("seconds %.3f files %lld\n", seconds, qlonglong(made.size()));
    return 0;
  }
  std::printf("seconds %.3f file %s\n", seconds, qPrintable(QDir(folder).filePath(made.first())));
  return 0;
}

// The processor time the calling thread has used so far.
double threadMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// What the program has done before any job opens: main finds the default
// font in Qt's list of families, and the main window reads its pictures and
// draws its texts. The first side shown then finds fonts and picture readers
// set up; without this the bench's first side would pay for them.
void startAsTheProgramDoes() {
  settings::DefaultFontName() = settings::FindDefaultFontName();
  const QImage icon = controls::ResourcePictures::pictureFile(QStringLiteral("QuirebindAppIcon256.png"));
  QImage window(400, 60, QImage::Format_ARGB32_Premultiplied);
  window.fill(Qt::white);
  QPainter painter(&window);
  if (!icon.isNull()) painter.drawImage(QRectF(0, 0, 48, 48), icon);
  painter.drawText(QPointF(56, 30), QStringLiteral("PDF Link Setup.."));
}

int benchPreview(const QString& book, int runs, int opening) {
  // Unless asked for the first side of a process that has drawn nothing.
  if (!qEnvironmentVariableIsSet("QB_BENCH_COLD_START")) startAsTheProgramDoes();
  // A5 pages at two thirds: a plate 1,200 points wide.
  BenchJob job(book, 16, 4, 4, false, 100.0 * 280 / 419.53, 25);
  output::EnginePreviewSource source;
  // As the program opens a job: once its links are checked, its books are
  // read beside the rest of the opening, which takes `opening` ms before the
  // first side is shown (none: at once).
  pdf::SourceStore::shared().setReadsAhead(true);
  services::ReadLinkedFilesAhead(services::CheckJobLinks().Rows);
  if (opening > 0) QThread::msleep(opening);
  std::vector<double> impose, redraw, imposeCpu, redrawCpu, fresh, freshCpu, redrawAllCpu, freshAllCpu, onePass,
      onePassCpu;
  // The canvas keeps its picture of the side and draws the next redraw at
  // the same size over it.
  QImage zoomed;
  for (int i = 0; i < runs; ++i) {
    engine::ImpositionRun run = engine::ImpositionRun::preview();
    run.ShowGuidesFlag = true;
    QElapsedTimer timer;
    timer.start();
    double cpu = threadMilliseconds();
    if (!source.imposeSide(run, 1, 0, 1) || !run.Result.drawing) {
      std::fprintf(stderr, "preview failed: %s\n", qPrintable(job.messages().join(QStringLiteral(" | "))));
      return 1;
    }
    impose.push_back(timer.nsecsElapsed() / 1e6);
    imposeCpu.push_back(threadMilliseconds() - cpu);
    if (i == 0)
      std::printf("picture %d x %d, %zu drawing calls\n", run.Result.picture.width(),
                  run.Result.picture.height(), run.Result.drawing->calls.calls().size());
    // The same side at half again the size, from its drawing, as the
    // preview canvas draws it: into a new picture (the first redraw at a
    // zoom) and over the picture of the redraw before (the same zoom).
    const double scale = 1.5;
    const QSize size(int(run.Result.drawing->PlateWidth * scale), int(run.Result.drawing->PlateHeight * scale));
    const QTransform toPixels = engine::PictureSheetDevice::sheetTransform(run.Result.drawing->PlateHeight, scale);
    {
      QImage picture;
      timer.restart();
      cpu = threadMilliseconds();
      double helpers = 0;
      run.Result.drawing->redraw(picture, size, run.Result.picture, toPixels, 0, &helpers);
      fresh.push_back(timer.nsecsElapsed() / 1e6);
      freshCpu.push_back(threadMilliseconds() - cpu);
      freshAllCpu.push_back(freshCpu.back() + helpers);
      if (i == 0) zoomed = picture;
    }
    timer.restart();
    cpu = threadMilliseconds();
    double helpers = 0;
    run.Result.drawing->redraw(zoomed, size, run.Result.picture, toPixels, 0, &helpers);
    redraw.push_back(timer.nsecsElapsed() / 1e6);
    redrawCpu.push_back(threadMilliseconds() - cpu);
    redrawAllCpu.push_back(redrawCpu.back() + helpers);
    // The same redraw in one pass on the calling thread alone.
    timer.restart();
    cpu = threadMilliseconds();
    run.Result.drawing->redraw(zoomed, size, run.Result.picture, toPixels, 1);
    onePass.push_back(timer.nsecsElapsed() / 1e6);
    onePassCpu.push_back(threadMilliseconds() - cpu);
  }
  // Where a redraw spends its time, by kind of call.
  {
    engine::ImpositionRun run = engine::ImpositionRun::preview();
    run.ShowGuidesFlag = true;
    source.imposeSide(run, 1, 0, 1);
    const char* names[] = {"lines", "rectangles", "placements", "texts", "regions"};
    for (int kind = 0; kind < 5; ++kind) {
      engine::RecordingSheetDevice only;
      for (const engine::DeviceCall& call : run.Result.drawing->calls.calls())
        if (int(call.kind) == kind) {
          only.setState(call.state);
          only.setTag(call.state.tag);
          switch (call.kind) {
            case engine::DeviceCall::Kind::Line:
              only.line(call.line);
              break;
            case engine::DeviceCall::Kind::Rectangle:
              only.rectangle(call.rect, call.paint);
              break;
            case engine::DeviceCall::Kind::Place:
              only.place(call.placement);
              break;
            case engine::DeviceCall::Kind::Text:
              only.text(call.text);
              break;
            case engine::DeviceCall::Kind::Region:
              only.region(call.rect);
              break;
          }
        }
      QImage alone(int(run.Result.drawing->PlateWidth * 1.5), int(run.Result.drawing->PlateHeight * 1.5),
                   QImage::Format_ARGB32_Premultiplied);
      QElapsedTimer timer;
      timer.start();
      engine::PictureSheetDevice device(alone,
                                        engine::PictureSheetDevice::sheetTransform(run.Result.drawing->PlateHeight, 1.5));
      device.setRendersPages(true);
      device.play(only);
      std::printf("redraw of the %s alone: %zu calls, %.1f ms\n", names[kind], only.calls().size(),
                  timer.nsecsElapsed() / 1e6);
    }
  }
  // The processor time of the drawing thread leaves out the waits of a busy
  // machine, which the times above include.
  std::printf("processor time of the drawing thread: impose %.1f ms, redraw %.1f ms, redraw into a new picture %.1f ms\n",
              median(imposeCpu), median(redrawCpu), median(freshCpu));
  // A redraw is drawn in bands on the calling thread and its helpers: what
  // all of them spent, beside the same redraw drawn in one pass.
  std::printf("processor time of all drawing threads: redraw %.1f ms, redraw into a new picture %.1f ms\n",
              median(redrawAllCpu), median(freshAllCpu));
  std::printf("redraw in one pass on the calling thread: %.1f ms, processor time %.1f ms\n", median(onePass),
              median(onePassCpu));
  // The window's way: the side asked for and imposed on the worker, the
  // snapshot read on this thread before the hop and the thumbnails served
  // from it; until the side has landed here, and what this thread spent.
  std::vector<double> landed, landedCpu;
  for (int i = 0; i < runs; ++i) {
    output::PreviewRequest request;
    request.run = std::make_shared<engine::ImpositionRun>(engine::ImpositionRun::preview());
    request.run->ShowGuidesFlag = true;
    request.sideSequenceNumber = 1;
    request.signatureNumber = 1;
    bool done = false, imposed = false;
    request.done = [&](engine::ImpositionRun&, bool ok) {
      imposed = ok;
      done = true;
    };
    QElapsedTimer timer;
    timer.start();
    const double cpu = threadMilliseconds();
    source.requestSide(std::move(request));
    while (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    landed.push_back(timer.nsecsElapsed() / 1e6);
    landedCpu.push_back(threadMilliseconds() - cpu);
    if (!imposed) {
      std::fprintf(stderr, "preview on the worker failed\n");
      return 1;
    }
  }
  std::printf("preview on a worker: landed after %.1f ms, processor time of the calling thread %.1f ms\n",
              median(landed), median(landedCpu));
  std::printf("preview: impose %.1f ms, redraw %.1f ms, redraw into a new picture %.1f ms\n", median(impose),
              median(redraw), median(fresh));
  // The first side shown after the job opened.
  if (!impose.empty()) std::printf("first: impose %.1f ms\n", impose.front());
  return 0;
}

}  // namespace

int programMain(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("QB_RESOURCE_DIR")) qputenv("QB_RESOURCE_DIR", QB_DEFAULT_RESOURCE_DIR);
  QApplication app(argc, argv);
  base::ScopedContext context;
  const QStringList args = app.arguments();
  if (args.size() >= 5 && args[1] == QLatin1String("output"))
    return benchOutput(args[2], args[3].toInt(), args[4], args.size() < 6 || args[5] != QLatin1String("sides"));
  if (args.size() >= 4 && args[1] == QLatin1String("preview"))
    return benchPreview(args[2], args[3].toInt(), args.size() >= 5 ? args[4].toInt() : 0);
  std::fprintf(stderr,
               "usage: qb_bench_sides output <book.pdf> <pages> <folder> [sides] | preview <book.pdf> <runs> [opening ms]\n");
  return 2;
}
