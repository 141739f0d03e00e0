#pragma once

// Reading what a run needs of the program and the open job into the values
// the engine imposes from. Every read of the settings store, the job state
// and the job's database that a side depends on happens here, on the thread
// that owns them, before the run starts; the engine itself reads neither.

#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "engine/GapLists.h"
#include "engine/ImpositionLimits.h"
#include "engine/SideRequest.h"

namespace base {
class GuiThreadGate;
}

namespace output {

// The book settings of the current store, typed.
engine::BookSettings ReadBookSettings();
// The output preferences and the program's folders the output reads.
engine::OutputOptions ReadOutputOptions();
// The open job's links, page cells and gap tables; the tables that cannot be
// read stay unread.
engine::JobTables ReadJobTables();
// The mark preferences of the job and the store.
engine::MarkSettings ReadMarkSettings();
// The installed mark files of the current store, else those of the resource
// folder; the preview pictures and the link icons from the resource folder.
engine::MarkArtwork ReadMarkArtwork();
// The first book setting or mark preference out of bounds, or stored as no
// number at all; nothing when all are sound.
std::optional<engine::LimitProblem> ReadSettingProblem();

// Everything a run reads of the job and the program, taken once. The links'
// thumbnails stay in the job's database and are read as the side asks for
// them; a side imposed on a worker gives a gate, through which they are read
// on this thread.
std::shared_ptr<const engine::RunSnapshot> ReadRunSnapshot(
    std::shared_ptr<base::GuiThreadGate> thumbnailGate = nullptr);

// The ICC profile file of that name in the user's or the program's profile
// folders; empty when there is none. Only a plain file name is looked up.
QString FindOutputProfile(const QString& name);

// The FoldingValue of every row of a gap table of the job in ID order; none
// when the table cannot be read.
std::optional<std::vector<double>> ReadGapTable(const QString& table);

// The sheet's grid of page cells in the book settings: the pages across and
// down, each times its page repeat.
engine::CellGrid RepeatedCellGrid();

// The job's gap tables, read once for the checks below: the back ones only
// on a form of two sides. None when the database failed, which is said.
std::optional<engine::JobTables> ReadJobGapTables(qint32 signaturePerFormPopup);

// The gap tables of the job's sides as a side is laid out from them: the
// problem of the first side whose table cannot be read or lacks rows the
// grid needs, naming the job and the table; nothing when they all serve.
std::optional<engine::LimitProblem> CheckJobGapTables(const engine::JobTables& tables, qint32 signaturePerFormPopup,
                                                      int columns, int rows);

// The gaps of the job as a whole: the front tables against the back tables,
// whichever side was imposed last. Every form of the job shares the tables.
engine::GapCheck CheckJobGapsMatch(const engine::JobTables& tables, qint32 signaturePerFormPopup, int columns,
                                   int rows);

}  // namespace output
