#pragma once

// A temporary support-folder tree with an open job whose database holds the
// link and page-cell tables, and an engine working for a preview run.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRectF>
#include <algorithm>
#include <functional>

#include "base/JobState.h"
#include "engine/LayOutSide.h"
#include "engine/MyDynapdfMBS.h"
#include "output/RunSnapshotReader.h"
#include "services/LinkDates.h"
#include "settings/DatabaseAccess.h"
#include "settings/DicData.h"
#include "settings/JobDatabaseSetup.h"
#include "settings/Store.h"
#include "support/HostilePdfs.h"
#include "support/TempSupportFolders.h"

namespace enginetest {

// The box, in sheet points with y up, of the pixels `in` takes inside
// `area` (sheet points, y up) of a picture of the whole sheet at `scale`
// pixels per point.
template <class Take>
QRectF pixelBox(const QImage& image, const QRectF& area, int scale, Take in) {
  const double sheetHeight = double(image.height()) / scale;
  QRect found;
  const int x0 = int(area.left() * scale), x1 = int(area.right() * scale);
  const int y0 = int((sheetHeight - area.bottom()) * scale), y1 = int((sheetHeight - area.top()) * scale);
  for (int y = std::max(0, y0); y < std::min(image.height(), y1); ++y)
    for (int x = std::max(0, x0); x < std::min(image.width(), x1); ++x)
      if (in(image.pixel(x, y))) found |= QRect(x, y, 1, 1);
  if (found.isEmpty()) return QRectF();
  return QRectF(double(found.left()) / scale, sheetHeight - double(found.bottom() + 1) / scale,
                double(found.width()) / scale, double(found.height()) / scale);
}

// The box of the pixels whose gray lies in [lo, hi].
inline QRectF grayBox(const QImage& image, const QRectF& area, int lo, int hi, int scale) {
  return pixelBox(image, area, scale, [&](QRgb p) { return qGray(p) >= lo && qGray(p) <= hi; });
}

// The box of whatever is inked in any colour: each ink's screen colour is
// its own, but paper white is white.
inline QRectF inkBox(const QImage& image, const QRectF& area, int scale) {
  return pixelBox(image, area, scale, [](QRgb p) { return std::min({qRed(p), qGreen(p), qBlue(p)}) < 245; });
}

inline void expectRect(const QRectF& got, const QRectF& want, double tolerance) {
  EXPECT_NEAR(got.left(), want.left(), tolerance) << "left";
  EXPECT_NEAR(got.top(), want.top(), tolerance) << "bottom";
  EXPECT_NEAR(got.width(), want.width(), tolerance) << "width";
  EXPECT_NEAR(got.height(), want.height(), tolerance) << "height";
}

// Writes the gap table `table` of the open job: one row a value, the first
// and the last the sheet's edges.
inline void writeGapTable(const char* table, const QList<double>& values) {
  for (int i = 0; i < values.size(); ++i)
    EXPECT_TRUE(settings::ExecuteJobDatabase(
        QStringLiteral("INSERT INTO %1 (ID, FoldingType, FoldingValue) VALUES (?, ?, ?)").arg(table),
        {i + 1, i == 0 || i == values.size() - 1 ? -1 : 0, values[i]}));
}

// What a run reads of the job and the program, read once, as the output
// run and the preview read it before they ask for a side.
inline std::shared_ptr<const engine::RunSnapshot> snapshotOfJob() { return output::ReadRunSnapshot(); }

// Gives `run` the snapshot of the job as it stands, for an engine driven
// without the output run or the preview around it. The side is the one the
// request names, the first front unless the test says otherwise: nothing of
// the job state's side reaches the engine.
inline engine::ImpositionRun& withJobRequest(engine::ImpositionRun& run) {
  run.Request.job = snapshotOfJob();
  return run;
}

// The side `side` asks for, laid out from `job` (the snapshot of the job as
// it stands when none is given) with the program's own sources: the value
// the engine draws.
inline engine::SideLayout layOutSide(engine::SideRequest side = {},
                                     std::shared_ptr<const engine::RunSnapshot> job = nullptr) {
  if (!job) job = snapshotOfJob();
  side.job = job;
  engine::LayoutSources from;
  return engine::LayOutSide(*job, side, engine::LayoutOptions(), from);
}

// Imposes the run's side on the engine and keeps what the side gave in the
// run, as the imposition call does; whether it imposed.
inline bool impose(engine::ImpositionEngineDocument& e, engine::ImpositionRun& run) {
  run.Result = e.DoImpose(run);
  return run.Result.imposed;
}

// An engine whose side is the given steps instead of the imposition core, to
// drive the engine's own steps without a whole side: the side imposed when
// they say so, and DoImpose hands back what the engine made of it.
struct ScriptedEngine : engine::MyDynapdfMBS {
  using Side = std::function<bool(engine::MyDynapdfMBS&, const engine::ImpositionRun&)>;
  explicit ScriptedEngine(Side steps) : steps(std::move(steps)) {}
  engine::SideResult ImposeSide(const engine::ImpositionRun& run) override {
    engine::SideResult given;
    given.imposed = steps(*this, run);
    return given;
  }
  Side steps;
};

struct LinkRow {
  int number = 1;
  QString name;
  QString path;
  int blank = 0;
  int page = 1;
  double width = 100;
  double height = 200;
  double date = 0;
  int box = 3;  // the media box, by the link table's code
  double shiftX = 0;
  double shiftY = 0;
  int linked = 1;
};

struct EngineFixture : ::testing::Test {
  testsupport::TempSupportFolders support;
  base::ScopedJobState state;
  QString jobFolder;
  engine::ImpositionRun run;

  EngineFixture() : EngineFixture(engine::ImpositionRun::preview()) {}
  explicit EngineFixture(engine::ImpositionRun start) : run(std::move(start)) {
    jobFolder = QDir(support.root.path()).filePath("Jobs");
    QDir().mkpath(jobFolder);
    state->JobOpen = true;
    state->DocumentFile = QDir(jobFolder).filePath("Book.tfdd");
    state->CurrentJobName = "Book.tfdd";
    settings::SetJobFile(QDir(support.folders().TempFolder).filePath("Work.tfdd"));
    EXPECT_TRUE(settings::CreateJobTables("LinkSettings:FrontItemSettings:BackItemSettings", true));
    settings::CloseAllDatabases();
  }

  // A one-page PDF, as a printer links one: the layout reads every file it
  // finds.
  QString makeFile(const QString& folder, const QString& name) {
    QDir().mkpath(folder);
    return testsupport::soundPdf(QDir(folder).filePath(name), 1);
  }

  void addLink(const LinkRow& r) {
    EXPECT_TRUE(settings::ExecuteJobDatabase(
        "INSERT INTO LinkSettings (LinkNumber, Linked, Name, FilePath, Blankpage, PageNumber, PageWidth, PageHeight, "
        "DateModified, BBox, PageShiftX, PageShiftY) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {r.number, r.linked, r.name, r.path, r.blank, r.page, r.width, r.height, r.date, r.box, r.shiftX, r.shiftY}));
    settings::CloseAllDatabases();
  }

  void addCell(bool back, int id, const settings::Dictionary& d) {
    auto ref = std::make_shared<settings::Dictionary>(d);
    EXPECT_TRUE(settings::ExecuteJobDatabase(QStringLiteral("INSERT INTO %1 (ID, DicData) VALUES (?, ?)")
                                                 .arg(back ? "BackItemSettings" : "FrontItemSettings"),
                                             {id, settings::EncodeDictionary(ref)}));
    settings::CloseAllDatabases();
  }
};

}  // namespace enginetest
