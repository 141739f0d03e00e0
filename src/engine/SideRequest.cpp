/*
 * Gathers into one snapshot what a run reads from the settings store, the job state and the job
 * database. RunSnapshot::Read calls one reader for each group, and every reader returns a filled
 * value of its own, so nothing is shared between them. A missing table or a failed read shows in
 * the flags and empty optionals of JobTables and does not end the run here. The database
 * connections are closed once the tables are read.
 */
#include "engine/SideRequest.h"

#include "base/ErrorReporting.h"
#include "base/JobState.h"
#include "engine/GapLists.h"
#include "engine/MyDynapdfMBS.h"
#include "model/FoldingGapModule.h"
#include "settings/DatabaseAccess.h"
#include "settings/Store.h"

namespace engine {

namespace {

settings::Value sig(const char* key) { return settings::GetSignatureSetting(QString::fromLatin1(key)); }
settings::Value pref(const char* key) { return settings::GetGlobalPreference(QString::fromLatin1(key)); }

// Casts the stored number straight to the enum, so the enumerators must keep the numbers the store
// uses: a 1 under BindingMethodPopup becomes PerfectBinding. Renumbering one would change the
// meaning of jobs already saved.
template <class Menu>
Menu menu(const char* key) {
  return Menu(sig(key).toInt());
}

// The job's tables by name in lower case: a table the job lacks is left
// unread instead of failing the database, which would stop what follows.
QStringList jobTableNames() {
  // Without a result the list stays empty, and every table then counts as absent.
  QStringList names;
  settings::RecordSetRef rows =
      settings::SelectJobDatabase(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
  // Names are lowered here and again at each lookup, because SQLite does not tell table names
  // apart by case.
  for (; rows && !rows->atEnd(); rows->moveNext()) names << rows->field(QStringLiteral("name")).text().toLower();
  return names;
}

// No value means that the job lacks the table, which callers can tell apart from a table that was
// read.
std::optional<std::vector<double>> gapTable(const QStringList& tables, bool horizontal, bool back) {
  const QString table = model::FoldingTableName(horizontal, back);
  if (!tables.contains(table.toLower())) return std::nullopt;
  return ReadGapTable(table);
}

// False means the table is absent or the query gave no result, and `cells` is then left as it was.
// A table without rows still returns true.
bool cellTable(const QStringList& tables, const QString& table, std::vector<QString>& cells) {
  if (!tables.contains(table.toLower())) return false;
  settings::RecordSetRef rows =
      settings::SelectJobDatabase(QStringLiteral("SELECT DicData FROM %1 ORDER BY ID, RowID").arg(table));
  if (!rows) return false;
  for (rows->moveFirst(); !rows->atEnd(); rows->moveNext())
    cells.push_back(rows->field(QStringLiteral("DicData")).text());
  return true;
}

}  // namespace

// Every field is assigned from the store, so the defaults in the struct do not survive as
// fallbacks for a missing setting; such a field takes what the conversion yields. Nothing is
// checked against its limits here.
BookSettings BookSettings::FromStore() {
  BookSettings b;
  b.SignaturePerForm = menu<SidesPerForm>("SignaturePerFormPopup");
  b.Style = menu<ImposingStyle>("ImposingStylePopup");
  b.Axis = menu<BindingAxis>("BindingAxisPopupMenu");
  b.Binding = menu<BindingMethod>("BindingMethodPopup");
  b.PageOrder = menu<ReadingOrder>("PageOrderPopupMenu");
  b.Turning = menu<PaperTurning>("PaperTurningPopupMenu");
  b.Method = menu<OutputMethod>("OutputMethodPopup");
  b.TrimOutputPDF = sig("TrimOutputPDFCheck").toBool();
  b.HorizontalRepeat = sig("HorizontalRepeatField").toInt();
  b.VerticalRepeat = sig("VerticalRepeatField").toInt();
  // Kept as the menu's index, not as a count: 2 stands for three times, and code that needs the
  // count has to add 1.
  b.PagerepeatHorizontal = sig("PagerepeatHorizontalPopup").toInt();
  b.PagerepeatVertical = sig("PagerepeatVerticalPopup").toInt();
  b.LinksPerForm = sig("LinksPerFormField").toInt();
  b.PageCropWidth = sig("PageCropWidthField").toDouble();
  b.PageCropHeight = sig("PageCropHeightField").toDouble();
  b.PageScaleHorizontal = sig("PageScaleHorizontalField").toDouble();
  b.PageScaleVertical = sig("PageScaleVerticalField").toDouble();
  b.PageBleed = sig("PageBleedField").toDouble();
  b.SignatureWidth = sig("SignatureWidthField").toDouble();
  b.SignatureHeight = sig("SignatureHeightField").toDouble();
  b.MediaWidth = sig("MediaWidthField").toDouble();
  b.MediaHeight = sig("MediaHeightField").toDouble();
  b.LeadingEdge = sig("LeadingEdgeField").toDouble();
  b.Gripper = sig("GripperField").toDouble();
  b.Gripping = menu<GripperType>("GripperTypePopup");
  b.GripperAllowance = menu<GripperAllow>("GripperAllowPopup");
  b.GripperAllowCheck = sig("GripperAllowCheckBox").toBool();
  b.PlatePerfectingCenter = sig("PlatePerfectingCenterField").toDouble();
  b.PlateOffsetX = sig("PlateOffsetXField").toDouble();
  b.PlateOffsetY = sig("PlateOffsetYField").toDouble();
  b.PlateOffset = menu<DuplexShift>("PlateOffsetFieldPopup");
  b.Creep = sig("CreepCheckBox").toBool();
  b.CreepSingleValue = sig("CreepSingleValueEditfield").toDouble();
  b.Creeping = menu<CreepMethod>("CreepMethodPopupmenu");
  b.ExaggeratedCreepPreview = sig("ExaggeratedCreepPreviewCheck").toBool();
  b.RealCreepPagenumber = sig("RealCreepPagenumberField").toInt();
  b.SectionCountPopupmenu = sig("SectionCountPopupmenu").toInt();
  return b;
}

// Draws on several sources: global preferences, one local setting, the store's folders and the
// job's state.
OutputOptions OutputOptions::FromStore() {
  OutputOptions o;
  o.ConvertRGBtoGray = pref("ConvertRGBtoGrayCheckBox").toBool();
  o.EnableBoundingBoxes = pref("EnableBoundingBoxesonOutputCheck").toBool();
  // The one option here that is read from the local settings and not from the global preferences.
  o.CreatePDFinMemory = settings::GetLocalSetting(QStringLiteral("CreatePDFinMemoryCheck")).toBool();
  o.PDFVersionRow = pref("PDFVersionPopupmenu").toInt();
  // A row outside 0 to 4 falls back to row 1, so both -1 and 7 end up as 1.
  if (o.PDFVersionRow < 0 || o.PDFVersionRow > 4) o.PDFVersionRow = 1;
  // Row 0 means no profile; its name and file then stay empty.
  o.UseOutputProfile = pref("OutputProfilePopupmenuNewListindex").toInt() != 0;
  if (o.UseOutputProfile) {
    o.OutputProfileName = pref("OutputProfilePopupmenuNew").toText();
    // Looked up by the name read just above, so the two lines must keep their order.
    o.OutputProfileFile = FindOutputProfile(o.OutputProfileName);
  }
  o.DonotUsePagePreview = pref("DonotUsePagePreviewCheckbox").toBool();
  o.StickynotesTexts = pref("StickynotesTexts").toText();
  o.CollatingOffsetPopupMenu = pref("CollatingOffsetPopupMenu").toInt();
  o.DoColorBar = pref("DoColorBarCheckBox").toBool();
  o.DoGrayBar = pref("DoGrayBarCheckBox").toBool();
  // With no store open, the two folder names stay empty; the job name below does the same without
  // a job state.
  if (const settings::Store* store = settings::Store::currentOrNull()) {
    o.FontsFolder = store->folders.FontsFolder;
    o.TempFolder = store->folders.TempFolder;
  }
  if (const base::JobState* state = base::JobState::currentOrNull()) o.JobName = state->CurrentJobName;
  return o;
}

// Reads the links first, then the cells, then the gaps, all within one try. If a read throws, what
// came before it is kept and the rest stays marked as unread.
JobTables JobTables::FromJobDatabase() {
  JobTables t;
  try {
    // The names are fetched once and serve every check below, so that no query is sent for a table
    // the job does not have.
    const QStringList names = jobTableNames();
    // The thumbnails stay in the database: only the preview shows them, and
    // it reads the few it draws.
    settings::RecordSetRef rows =
        !names.contains(QStringLiteral("linksettings"))
            ? nullptr
            : settings::SelectJobDatabase(
                  QStringLiteral("SELECT Name, FilePath, Linked = '1' AS LinkedRow, LinkNumber, Blankpage, PageNumber, "
                                 "PageWidth, PageHeight, "
                                 "DateModified, BBox, PageShiftX, PageShiftY FROM LinkSettings ORDER BY rowid ASC"));
    if (rows) {
      // Set before the loop, so a table without rows counts as read with no links, which differs
      // from a table that is missing.
      t.LinksRead = true;
      for (rows->moveFirst(); !rows->atEnd(); rows->moveNext()) {
        LinkRow r;
        r.Name = rows->field(QStringLiteral("Name")).text();
        r.FilePath = rows->field(QStringLiteral("FilePath")).text();
        // The query has already compared the stored text with '1', so only a result of 1 makes the
        // row a linked one.
        r.Linked = rows->field(QStringLiteral("LinkedRow")).integerValue() == 1;
        r.LinkNumber = rows->field(QStringLiteral("LinkNumber")).integerValue();
        r.Blankpage = rows->field(QStringLiteral("Blankpage")).integerValue();
        r.PageNumber = rows->field(QStringLiteral("PageNumber")).integerValue();
        r.PageWidth = rows->field(QStringLiteral("PageWidth")).doubleValue();
        r.PageHeight = rows->field(QStringLiteral("PageHeight")).doubleValue();
        r.DateModified = rows->field(QStringLiteral("DateModified")).doubleValue();
        r.BBox = rows->field(QStringLiteral("BBox")).integerValue();
        r.PageShiftX = rows->field(QStringLiteral("PageShiftX")).doubleValue();
        r.PageShiftY = rows->field(QStringLiteral("PageShiftY")).doubleValue();
        t.Links.push_back(std::move(r));
      }
    }
    t.FrontCellsRead = cellTable(names, QStringLiteral("FrontItemSettings"), t.FrontCells);
    t.BackCellsRead = cellTable(names, QStringLiteral("BackItemSettings"), t.BackCells);
    // The first flag asks for the horizontal gaps, the second for the back side.
    t.FrontHorizontalGaps = gapTable(names, true, false);
    t.FrontVerticalGaps = gapTable(names, false, false);
    t.BackHorizontalGaps = gapTable(names, true, true);
    t.BackVerticalGaps = gapTable(names, false, true);
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-023"));
  }
  // Stands after the try block, so the databases are closed after a handled failure as well as
  // after a full read.
  settings::CloseAllDatabases();
  return t;
}

// Builds the snapshot in a writable object and hands it out as const, so the sides that share it
// cannot change it through this pointer.
std::shared_ptr<const RunSnapshot> RunSnapshot::Read() {
  auto s = std::make_shared<RunSnapshot>();
  s->book = BookSettings::FromStore();
  s->marks = MarkSettings::FromPreferences();
  s->artwork = MarkArtwork::FromResources();
  s->output = OutputOptions::FromStore();
  s->tables = JobTables::FromJobDatabase();
  // A setting out of bounds is only noted; the snapshot is returned all the same, and the caller
  // has to look at this field before it goes on.
  s->settingProblem = CheckSettingLimits();
  return s;
}

}  // namespace engine
