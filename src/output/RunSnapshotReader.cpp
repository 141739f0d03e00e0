/*
 * Gathers what an imposition run needs from the signature settings, the preferences, the store and
 * the job's database into one snapshot, which the engine then gets as a const object.
 * ReadRunSnapshot calls the readers in turn and reads the tables before it makes the thumbnail
 * source, since that source finds its pictures by the row keys of the links just read. Thumbnails
 * are the part fetched later, one link at a time, through a gate when the run works on another
 * thread. The functions after it serve callers that need less than a whole snapshot: a profile's
 * path, the cell grid, or the folding gaps and their checks.
 */
#include "output/RunSnapshotReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "base/ErrorReporting.h"
#include "base/GuiThreadGate.h"
#include "base/JobState.h"
#include "model/FoldingGapModule.h"
#include "services/CompanyInfoPdf.h"
#include "services/LinkFinder.h"
#include "settings/DatabaseAccess.h"
#include "settings/DicData.h"
#include "settings/LocalDatabaseSchema.h"
#include "settings/Store.h"

namespace output {

namespace {

using engine::BookSettings;
using engine::JobTables;
using engine::LinkRow;
using engine::MarkArtwork;
using engine::MarkSettings;
using engine::OutputOptions;

// Keys are Latin-1 literals. This one reads the signature settings and the next the global
// preferences, so a key passed to the wrong one is looked up in the wrong dictionary.
settings::Value sig(const char* key) { return settings::GetSignatureSetting(QString::fromLatin1(key)); }
settings::Value pref(const char* key) { return settings::GetGlobalPreference(QString::fromLatin1(key)); }

// The stored number becomes the enum value as it is. Renumbering an enum used here would therefore
// change the meaning of jobs already saved.
template <class Menu>
Menu menu(const char* key) {
  return Menu(sig(key).toInt());
}

// The job's tables by name in lower case: a table the job lacks is left
// unread instead of failing the database, which would stop what follows.
QStringList jobTableNames() {
  // Without a record set the list stays empty, and the callers then treat each table as one the
  // job lacks. They must lower the name they look for too, because the list's contains() minds
  // case.
  QStringList names;
  settings::RecordSetRef rows =
      settings::SelectJobDatabase(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
  for (; rows && !rows->atEnd(); rows->moveNext()) names << rows->field(QStringLiteral("name")).text().toLower();
  return names;
}

// No value means that the table is absent or gave no record set. An empty vector means that it is
// there without rows, and callers can tell the two apart.
std::optional<std::vector<double>> gapTable(const QStringList& tables, bool horizontal, bool back) {
  const QString table = model::FoldingTableName(horizontal, back);
  if (!tables.contains(table.toLower())) return std::nullopt;
  return ReadGapTable(table);
}

// The side's page cells, each decoded here once for all the sides of the
// run: the engine reads their settings, not their text.
bool cellTable(const QStringList& tables, const QString& table, std::vector<engine::StoredCell>& cells) {
  // False means that nothing was read. A table that exists without rows returns true and leaves
  // `cells` as it was, so the result says whether the table was read, not whether it holds cells.
  if (!tables.contains(table.toLower())) return false;
  // RowID breaks ties between rows with the same ID, so that repeated reads of the same table give
  // the cells in the same sequence.
  settings::RecordSetRef rows =
      settings::SelectJobDatabase(QStringLiteral("SELECT DicData FROM %1 ORDER BY ID, RowID").arg(table));
  if (!rows) return false;
  for (rows->moveFirst(); !rows->atEnd(); rows->moveNext()) {
    engine::StoredCell cell;
    cell.text = rows->field(QStringLiteral("DicData")).text();
    // The decoder gets `damage` to fill in, and the cell is added whatever it reports. Skipping
    // one here would move the cells after it to other positions.
    cell.settings = settings::DecodeStoredDicData(cell.text, &cell.damage);
    cells.push_back(std::move(cell));
  }
  return true;
}

// An ICC profile: at least its 128-byte header, with the signature "acsp".
bool isIccProfile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  // A shorter file gives fewer bytes and fails the size test below. The signature is the four
  // bytes from offset 36.
  const QByteArray header = file.read(128);
  return header.size() == 128 && header.mid(36, 4) == "acsp";
}

QString resourceFile(const QString& name) {
  settings::Store* store = settings::Store::currentOrNull();
  // The default folder stands in when there is no store. The path is built without a look at
  // whether the file exists, so callers have to expect one that does not.
  const QString folder = store ? store->projectFiles.resourceFolder() : settings::ProjectFiles::defaultResourceFolder();
  return QDir(folder).filePath(name);
}

// The installed file when installation found one, else the resource folder's.
QString markFile(const QString& installed, const QString& name) {
  // Three places are tried in order: the installed file, a file of that name in the marks folder,
  // then the resource folder. The first two count only when the file is really there; the last
  // path is returned untested.
  if (!installed.isEmpty() && QFileInfo(installed).isFile()) return installed;
  settings::Store* store = settings::Store::currentOrNull();
  if (store && !store->folders.MarksFolder.isEmpty()) {
    const QString inMarks = QDir(store->folders.MarksFolder).filePath(name);
    if (QFileInfo(inMarks).isFile()) return inMarks;
  }
  return resourceFile(name);
}

QImage resourcePicture(const QString& name) {
  settings::Store* store = settings::Store::currentOrNull();
  const QByteArray bytes = store ? store->projectFiles.file(name) : QByteArray();
  QImage picture;
  // Bytes that do not decode leave the picture null, so a broken project file falls back to the
  // resource folder just as an absent one does. When that fails too, the caller gets a null
  // picture.
  if (!bytes.isEmpty()) picture.loadFromData(bytes);
  if (picture.isNull()) picture.load(resourceFile(name));
  return picture;
}

// The project's own picture only: a link icon the project lacks is left out.
QImage projectPicture(const QString& name) {
  settings::Store* store = settings::Store::currentOrNull();
  if (!store) return QImage();
  return QImage::fromData(store->projectFiles.file(name));
}

// The stored thumbnail of one of the open job's links; null for none. The
// row the run read for the link is read by its key: a lookup by link number
// reads the whole table, once for each cell of each side shown of a long
// book. A table written anew since the run read it is looked up by number.
QImage storedThumbnail(qint32 linkNumber, qint64 rowKey) {
  // Link numbers start at 1, so 0 and below name no link and cost no query.
  if (linkNumber < 1) return QImage();
  try {
    if (rowKey > 0) {
      // Row key and link number must both match. If the key now belongs to another link, no row
      // comes back and the lookup by number below takes over, instead of the other link's picture
      // being shown.
      settings::RecordSetRef row = settings::SelectJobDatabase(
          QStringLiteral("SELECT ThumbNail FROM LinkSettings WHERE rowid = ? AND LinkNumber = ?"),
          {rowKey, linkNumber});
      if (row && row->recordCount() > 0)
        return settings::JPEGTextToPicture(row->field(QStringLiteral("ThumbNail")).bytes());
    }
    // All columns are asked for and the field is tested afterwards, so a table without a thumbnail
    // column gives a null picture rather than a failing query.
    settings::RecordSetRef rows =
        settings::SelectJobDatabase(QStringLiteral("SELECT * FROM LinkSettings WHERE LinkNumber = ?"), {linkNumber});
    if (!rows) return QImage();
    QImage picture;
    if (rows->recordCount() > 0 && rows->hasField(QStringLiteral("Thumbnail")))
      picture = settings::JPEGTextToPicture(rows->field(QStringLiteral("Thumbnail")).bytes());
    return picture;
  } catch (...) {
    // A failed read costs only the picture: it is reported here and the caller goes on with a null
    // image, as for a link that has none.
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-033"));
    return QImage();
  }
}

// The stored thumbnails of the open job's links. A preview asks for the few
// its cells show, each once. The job's database is read on the thread that
// owns it: at once on that thread, and through the gate from a worker, for
// the job the snapshot was read from only (a worker's side that outlives its
// job gets none, and is dropped unseen).
class JobThumbnails final : public engine::LinkThumbnails {
 public:
  // `links` are the rows the run read: the first row of each link number is
  // the one a lookup by number finds.
  JobThumbnails(std::shared_ptr<base::GuiThreadGate> gate, quint64 jobSerial, const std::vector<engine::LinkRow>& links)
      : gate_(std::move(gate)), jobSerial_(jobSerial) {
    // try_emplace keeps the first key it is given for a number. If the rows with keys 5 and 9 both
    // carry link number 3, then 3 maps to 5. This relies on the links arriving in rowid order, as
    // ReadJobTables selects them.
    for (const engine::LinkRow& row : links)
      if (row.LinkNumber > 0 && row.RowKey > 0) rowKeys_.try_emplace(row.LinkNumber, row.RowKey);
  }
  QImage thumbnail(qint32 linkNumber) const override {
    // A link without a known row gets key 0, which storedThumbnail takes as "look it up by
    // number".
    const auto known = rowKeys_.find(linkNumber);
    const qint64 rowKey = known != rowKeys_.end() ? known->second : 0;
    // With no gate the read happens on the calling thread, which must then be the one that owns
    // the job's database.
    if (!gate_) return storedThumbnail(linkNumber, rowKey);
    // The closure shares ownership of the picture and captures no `this`, so what it writes to
    // lives as long as the closure does. If it does not run, the picture stays null and that is
    // what the caller gets.
    auto picture = std::make_shared<QImage>();
    const quint64 serial = jobSerial_;
    gate_->call([picture, linkNumber, rowKey, serial] {
      const base::JobState* job = base::JobState::currentOrNull();
      // Tested at the moment of the read and not when the call was made, since the job may have
      // been closed or replaced in between. Another job's link 3 would be a different page.
      if (job && job->JobOpen && job->JobSerial == serial) *picture = storedThumbnail(linkNumber, rowKey);
    });
    return *picture;
  }

 private:
  std::shared_ptr<base::GuiThreadGate> gate_;
  quint64 jobSerial_;
  // From link number to the rowid in LinkSettings. It is filled in the constructor and only read
  // afterwards.
  std::unordered_map<qint32, qint64> rowKeys_;
};

}  // namespace

// Copies the stored values as they are and corrects none of them. Limits are tested apart from
// this, by ReadSettingProblem, which reads the settings again by key and not from this struct.
BookSettings ReadBookSettings() {
  BookSettings b;
  b.SignaturePerForm = menu<engine::SidesPerForm>("SignaturePerFormPopup");
  b.Style = menu<engine::ImposingStyle>("ImposingStylePopup");
  b.Axis = menu<engine::BindingAxis>("BindingAxisPopupMenu");
  b.Binding = menu<engine::BindingMethod>("BindingMethodPopup");
  b.PageOrder = menu<engine::ReadingOrder>("PageOrderPopupMenu");
  b.Turning = menu<engine::PaperTurning>("PaperTurningPopupMenu");
  b.Method = menu<engine::OutputMethod>("OutputMethodPopup");
  b.TrimOutputPDF = sig("TrimOutputPDFCheck").toBool();
  b.HorizontalRepeat = sig("HorizontalRepeatField").toInt();
  b.VerticalRepeat = sig("VerticalRepeatField").toInt();
  // The two page repeats are menu indexes, not counts: RepeatedCellGrid adds 1 to each, so index 0
  // stands for a single page.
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
  b.Gripping = menu<engine::GripperType>("GripperTypePopup");
  b.GripperAllowance = menu<engine::GripperAllow>("GripperAllowPopup");
  b.GripperAllowCheck = sig("GripperAllowCheckBox").toBool();
  b.PlatePerfectingCenter = sig("PlatePerfectingCenterField").toDouble();
  b.PlateOffsetX = sig("PlateOffsetXField").toDouble();
  b.PlateOffsetY = sig("PlateOffsetYField").toDouble();
  b.PlateOffset = menu<engine::DuplexShift>("PlateOffsetFieldPopup");
  b.Creep = sig("CreepCheckBox").toBool();
  b.CreepSingleValue = sig("CreepSingleValueEditfield").toDouble();
  b.Creeping = menu<engine::CreepMethod>("CreepMethodPopupmenu");
  b.ExaggeratedCreepPreview = sig("ExaggeratedCreepPreviewCheck").toBool();
  b.RealCreepPagenumber = sig("RealCreepPagenumberField").toInt();
  b.SectionCountPopupmenu = sig("SectionCountPopupmenu").toInt();
  return b;
}

OutputOptions ReadOutputOptions() {
  OutputOptions o;
  o.ConvertRGBtoGray = pref("ConvertRGBtoGrayCheckBox").toBool();
  o.EnableBoundingBoxes = pref("EnableBoundingBoxesonOutputCheck").toBool();
  // This one comes from the local settings, unlike the preferences around it.
  o.CreatePDFinMemory = settings::GetLocalSetting(QStringLiteral("CreatePDFinMemoryCheck")).toBool();
  o.PDFVersionRow = pref("PDFVersionPopupmenu").toInt();
  // Rows 0 to 4 are taken as stored. Anything outside, such as -1 or 7, becomes row 1.
  if (o.PDFVersionRow < 0 || o.PDFVersionRow > 4) o.PDFVersionRow = 1;
  // Row 0 of the menu means no output profile; the stored name is then left unread, even if one is
  // still there from an earlier choice.
  o.UseOutputProfile = pref("OutputProfilePopupmenuNewListindex").toInt() != 0;
  if (o.UseOutputProfile) {
    o.OutputProfileName = pref("OutputProfilePopupmenuNew").toText();
    // The file is empty when no matching profile was found. The switch and the name stay set, so
    // "chosen but not found" can be told from "none chosen".
    o.OutputProfileFile = FindOutputProfile(o.OutputProfileName);
  }
  o.DonotUsePagePreview = pref("DonotUsePagePreviewCheckbox").toBool();
  o.StickynotesTexts = pref("StickynotesTexts").toText();
  o.CollatingOffsetPopupMenu = pref("CollatingOffsetPopupMenu").toInt();
  o.DoColorBar = pref("DoColorBarCheckBox").toBool();
  o.DoGrayBar = pref("DoGrayBarCheckBox").toBool();
  if (const settings::Store* store = settings::Store::currentOrNull()) {
    o.FontsFolder = store->folders.FontsFolder;
    o.TempFolder = store->folders.TempFolder;
  }
  if (const base::JobState* state = base::JobState::currentOrNull()) o.JobName = state->CurrentJobName;
  o.UntitledJobName = base::UntitledJobName();
  return o;
}

// Returns whatever was read before a failure. The tables are filled one after the other, and the
// flags and optionals tell which of them were reached. If reading BackItemSettings throws, the
// links and front cells are kept, BackCellsRead stays false and the four gap lists stay unset.
// Look at the flags before using the vectors: an empty vector alone does not say why it is empty.
JobTables ReadJobTables() {
  JobTables t;
  try {
    // The names are read once and serve all the table checks below.
    const QStringList names = jobTableNames();
    // The thumbnails stay in the database: only the preview shows them, and
    // it reads the few it draws.
    settings::RecordSetRef rows =
        !names.contains(QStringLiteral("linksettings"))
            ? nullptr
            : settings::SelectJobDatabase(
                  QStringLiteral("SELECT rowid AS RowKey, Name, FilePath, Linked = '1' AS LinkedRow, LinkNumber, "
                                 "Blankpage, PageNumber, PageWidth, PageHeight, "
                                 "DateModified, BBox, PageShiftX, PageShiftY FROM LinkSettings ORDER BY rowid ASC"));
    // LinksRead with no links means a job whose table is empty; without LinksRead the table is
    // missing or could not be read.
    if (rows) {
      t.LinksRead = true;
      for (rows->moveFirst(); !rows->atEnd(); rows->moveNext()) {
        LinkRow r;
        r.Name = rows->field(QStringLiteral("Name")).text();
        r.FilePath = rows->field(QStringLiteral("FilePath")).text();
        // The query makes the comparison with '1' itself, so the row carries its outcome as a
        // number and not the stored text.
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
        // The rowid, by which JobThumbnails later fetches this link's picture without searching
        // the table.
        r.RowKey = rows->field(QStringLiteral("RowKey")).integerValue();
        t.Links.push_back(std::move(r));
      }
    }
    t.FrontCellsRead = cellTable(names, QStringLiteral("FrontItemSettings"), t.FrontCells);
    t.BackCellsRead = cellTable(names, QStringLiteral("BackItemSettings"), t.BackCells);
    // The first flag picks the horizontal gaps, the second the back side. The back tables are read
    // here whenever they exist, whatever the number of sides per form, while ReadJobGapTables
    // leaves them out for popup value 0.
    t.FrontHorizontalGaps = gapTable(names, true, false);
    t.FrontVerticalGaps = gapTable(names, false, false);
    t.BackHorizontalGaps = gapTable(names, true, true);
    t.BackVerticalGaps = gapTable(names, false, true);
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-023"));
  }
  // Placed after the catch, so that the databases are closed both when the reads succeed and when
  // one of them throws.
  settings::CloseAllDatabases();
  return t;
}

// Unlike ReadBookSettings, this puts in defaults and lower limits while it reads, so some fields
// differ from what the user stored.
MarkSettings ReadMarkSettings() {
  using settings::GetGlobalPreference;
  MarkSettings s;
  s.CropMarkOffset = GetGlobalPreference(QStringLiteral("CropMarkOffsetField")).toDouble();
  s.CropMarklength = GetGlobalPreference(QStringLiteral("CropMarklengthField")).toDouble();
  s.CropMarklineWidth = GetGlobalPreference(QStringLiteral("CropMarklineWidthField")).toDouble();
  s.FoldingMarkOffset = GetGlobalPreference(QStringLiteral("FoldingMarkOffsetField")).toDouble();
  s.FoldingMarklength = GetGlobalPreference(QStringLiteral("FoldingMarklengthField")).toDouble();
  s.FoldingMarklineWidth = GetGlobalPreference(QStringLiteral("FoldingMarklineWidthField")).toDouble();
  s.ColorbarOffset = GetGlobalPreference(QStringLiteral("ColorbarOffsetField")).toDouble();
  // Kept twice: CollatingMarkWidthField is the preference converted as it is, while
  // CollatingMarkWidth has the default applied.
  const settings::Value collatingWidth = GetGlobalPreference(QStringLiteral("CollattingMarkWidthField"));
  s.CollatingMarkWidthField = collatingWidth.toDouble();
  // Tested as text, because a number could not tell a blank preference from a zero. Blank or only
  // spaces gives 8.5039370078832; a stored "0" keeps its own value.
  if (collatingWidth.toText().trimmed().isEmpty())
    s.CollatingMarkWidth = 8.5039370078832;
  else
    s.CollatingMarkWidth = collatingWidth.toDouble();
  s.CollatingMarkHeight = GetGlobalPreference(QStringLiteral("DoSmallCollatteCheckBox")).toBool() ? 15 : 30;
  s.SlugFontName = GetGlobalPreference(QStringLiteral("SlugFontNameMenu")).toText();
  // The slug uses the chosen font and falls back to the default one. The labels do not follow that
  // choice: they take the default font, or keep the struct's initial name when there is no
  // default.
  if (s.SlugFontName.isEmpty()) s.SlugFontName = settings::DefaultFontName();
  if (!settings::DefaultFontName().isEmpty()) s.LabelFontName = settings::DefaultFontName();
  // Sizes below 6 are raised to 6: a stored 4 gives 6, and a stored 9 stays 9.
  s.SlugFontSize = std::max(6.0, GetGlobalPreference(QStringLiteral("SlugTextSizeField")).toDouble());
  s.ColorMode = GetGlobalPreference(QStringLiteral("Colormodepopupmenu")).toInt();
  s.SwatchColorType = GetGlobalPreference(QStringLiteral("SwatchTypePopupMenu")).toInt();
  s.DoSmallColorBarCheckBox = GetGlobalPreference(QStringLiteral("DoSmallColorBarCheckBox")).toBool();
  s.DoCropMarkCheckBox = GetGlobalPreference(QStringLiteral("DoCropMarkCheckBox")).toBool();
  s.DoRegisterMarkCheckBox = GetGlobalPreference(QStringLiteral("DoRegisterMarkCheckBox")).toBool();
  s.NoCornerMarksCheckBox = GetGlobalPreference(QStringLiteral("NoCornerMarksCheckBox")).toBool();
  s.DoNotShowAppInfoCheckBox = GetGlobalPreference(QStringLiteral("DoNotShowAppInfoCheckBox")).toBool();
  s.DoSlugCheckBox = GetGlobalPreference(QStringLiteral("DoSlugCheckBox")).toBool();
  s.SlugPositionPopupMenu = GetGlobalPreference(QStringLiteral("SlugPositionPopupMenu")).toInt();
  s.JobSluglineField = GetGlobalPreference(QStringLiteral("JobSluglineField")).toText();
  s.DoCompanyInfoBarCheckBox = GetGlobalPreference(QStringLiteral("DoCompanyInfoBarCheckBox")).toBool();
  // A path that came with a job from elsewhere is placed only once the user
  // has taken it on this computer.
  s.CompanyInfoImagePathfield =
      services::CompanyInfoPdfForMarks(GetGlobalPreference(QStringLiteral("CompanyInfoImagePathfield")).toText(),
                                       GetGlobalPreference(services::CompanyInfoPdfComputerKey()).toText());
  s.LayMarkCheckBox = GetGlobalPreference(QStringLiteral("LayMarkCheckBox")).toBool();
  s.FoldingEnabled = GetGlobalPreference(QStringLiteral("DoFoldingMarkCheckBox")).toBool();
  s.DoCollattingMarkCheckBox = GetGlobalPreference(QStringLiteral("DoCollattingMarkCheckBox")).toBool();
  s.DonotAddSeparationCheck = GetGlobalPreference(QStringLiteral("DonotAddSeparationCheck")).toBool();
  s.ColorBarMenuListIndex = GetGlobalPreference(QStringLiteral("ColorBarMenuListIndex")).toInt();
  // The job's opening resolved the chosen bar inside the user's colour bar folder.
  if (const base::JobState* state = base::JobState::currentOrNull()) s.CustomColorBarFile = state->CustomColorBarFile;
  return s;
}

MarkArtwork ReadMarkArtwork() {
  MarkArtwork a;
  settings::Store* store = settings::Store::currentOrNull();
  // Without a store a default MarkFiles is used, and the markFile calls below go on to look
  // elsewhere for each file.
  const settings::MarkFiles installed = store ? store->marks : settings::MarkFiles{};
  a.RegistrationMarkFile = markFile(installed.RegistrationMarkFile, QStringLiteral("RegistrationMarkPDF.pdf"));
  a.FoldingMarksFile = markFile(installed.FoldingMarksFile, QStringLiteral("FoldingMarksPDF.pdf"));
  a.CompanyInfoBarFile = markFile(installed.CompanyInfoBarFile, QStringLiteral("CompanyInfoBar.pdf"));
  a.SideLayLFile = markFile(installed.SideLayLFile, QStringLiteral("SideLayLPDF.pdf"));
  a.SideLayRFile = markFile(installed.SideLayRFile, QStringLiteral("SideLayRPDF.pdf"));
  // The marks above are handed on as file paths, while these are decoded into pictures now, so the
  // engine needs neither the store nor the project files for them.
  a.RegistrationMarkimage = resourcePicture(QStringLiteral("RegistrationMarkimage.png"));
  a.FoldingMarkImage = resourcePicture(QStringLiteral("FoldingMarkImage.png"));
  a.SideLayImageL = resourcePicture(QStringLiteral("SideLayImageL.png"));
  a.SideLayImageR = resourcePicture(QStringLiteral("SideLayImageR.png"));
  a.LinkMissingIcon = projectPicture(QStringLiteral("Filemodified_big_Red.png"));
  a.LinkModifiedIcon = projectPicture(QStringLiteral("Filemodified_big_Yellow.png"));
  return a;
}

// The limits themselves are kept in the engine, which fetches the values through the two
// callbacks. Signature settings go through the strict conversion and global preferences through
// the ordinary one. The two dictionaries are passed as well, or empty references when there is no
// store.
std::optional<engine::LimitProblem> ReadSettingProblem() {
  const settings::Store* store = settings::Store::currentOrNull();
  // A stored text reads as a number only when it is wholly one.
  return engine::CheckSettingLimits(
      [](const QString& key) { return settings::StrictNumber(settings::GetSignatureSetting(key)); },
      [](const QString& key) { return settings::GetGlobalPreference(key).toDouble(); },
      store ? store->SignatureSettings : settings::DictionaryRef(),
      store ? store->GlobalPreferences : settings::DictionaryRef());
}

// Call it on the thread that owns the settings and the job's database: apart from the thumbnails,
// everything is read before it returns. Pass a gate when the engine will run on another thread;
// with a null gate the thumbnails are read directly on whichever thread asks.
std::shared_ptr<const engine::RunSnapshot> ReadRunSnapshot(std::shared_ptr<base::GuiThreadGate> thumbnailGate) {
  auto s = std::make_shared<engine::RunSnapshot>();
  s->book = ReadBookSettings();
  s->marks = ReadMarkSettings();
  s->artwork = ReadMarkArtwork();
  s->output = ReadOutputOptions();
  s->tables = ReadJobTables();
  const base::JobState* job = base::JobState::currentOrNull();
  // Has to come after ReadJobTables, whose links supply the row keys. The serial ties the source
  // to the job open now, and is 0 when there is no job state.
  s->thumbnails = std::make_shared<JobThumbnails>(std::move(thumbnailGate), job ? job->JobSerial : 0, s->tables.Links);
  // A problem is only recorded. The snapshot is returned all the same, so the caller has to look
  // at settingProblem before it starts the run.
  s->settingProblem = ReadSettingProblem();
  if (const settings::Store* store = settings::Store::currentOrNull()) s->units = store->units;
  return s;
}

QString FindOutputProfile(const QString& name) {
  // The name comes from the job's preferences: only a plain file name inside
  // the profile folders is taken.
  if (!services::IsBareFileName(name)) return QString();
  const settings::SupportFolders& folders = settings::Store::current().folders;
  // The user's folder comes first, so a profile there is taken before one of the same name in the
  // program's folder.
  for (const QString& folder : {folders.UserProfilesFolder, folders.ProfilesFolder}) {
    if (folder.isEmpty()) continue;
    const QString path = QDir(folder).filePath(name);
    // A file that has the right name but is no ICC profile does not end the search; the next
    // folder is still tried.
    if (QFileInfo(path).isFile() && isIccProfile(path)) return QFileInfo(path).absoluteFilePath();
  }
  // Empty stands for not found and, above, for a name that was refused; callers cannot tell the
  // two apart.
  return QString();
}

// Does not test whether the table exists; gapTable does that first for ReadJobTables. The values
// come in ID order, and a gap's place in the vector is all that identifies it, since the ID itself
// is not returned.
std::optional<std::vector<double>> ReadGapTable(const QString& table) {
  // The table name is one of the four fixed names, never outside input.
  settings::RecordSetRef rows = settings::SelectJobDatabase(QStringLiteral("SELECT ID, FoldingValue FROM ") + table +
                                                            QStringLiteral(" ORDER BY ID"));
  if (!rows) return std::nullopt;
  std::vector<double> values;
  // Every gap is written with its value: a NULL is damage, named as a text
  // that is no number is, not read as a gap of 0.
  for (rows->moveFirst(); !rows->atEnd(); rows->moveNext()) {
    const settings::DatabaseField value = rows->field(QStringLiteral("FoldingValue"));
    // A bad value keeps its place as NaN, so the gaps after it do not move up: 5, NULL, 7 is read
    // as 5, NaN, 7.
    values.push_back(value.isNull() ? std::numeric_limits<double>::quiet_NaN() : value.strictDouble());
  }
  return values;
}

// Multiplies the repeats of the form by the pages inside each repeat, whose menu index counts from
// 0. A horizontal repeat of 2 with index 1 gives 2 * (1 + 1) = 4 columns.
engine::CellGrid RepeatedCellGrid() {
  auto s = [](const char* key) { return settings::GetSignatureSetting(QString::fromLatin1(key)).toInt(); };
  engine::CellGrid grid;
  // In 64 bits: a damaged index of the largest whole number must not overflow.
  grid.columns = qint64(s("HorizontalRepeatField")) * std::max<qint64>(qint64(s("PagerepeatHorizontalPopup")) + 1, 1);
  // The lower bound keeps a negative index from turning the count around: index -5 gives max(-4,
  // 1) = 1. The index 2147483647 becomes 2147483648 here, which 32 bits could not hold.
  grid.rows = qint64(s("VerticalRepeatField")) * std::max<qint64>(qint64(s("PagerepeatVerticalPopup")) + 1, 1);
  return grid;
}

// Reads only the gap lists; links and cells stay empty with their flags unset. No value means that
// a read threw. A table that merely gave no record set shows as an unset list inside the returned
// tables.
std::optional<engine::JobTables> ReadJobGapTables(qint32 signaturePerFormPopup) {
  try {
    engine::JobTables tables;
    tables.FrontHorizontalGaps = ReadGapTable(model::FoldingTableName(true, false));
    tables.FrontVerticalGaps = ReadGapTable(model::FoldingTableName(false, false));
    // For popup value 0 the back lists stay unset, and the two checks below skip the back on the
    // same value. Pass all three the same number.
    if (signaturePerFormPopup != 0) {
      tables.BackHorizontalGaps = ReadGapTable(model::FoldingTableName(true, true));
      tables.BackVerticalGaps = ReadGapTable(model::FoldingTableName(false, true));
    }
    settings::CloseAllDatabases();
    return tables;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("PDF Engine-1-002"));
    // Both ways out return from inside the try statement, so each closes the databases itself.
    settings::CloseAllDatabases();
    return std::nullopt;
  }
}

// Loads the front gaps and then the back gaps as the engine would, keeping only the problem and
// dropping the loaded values. The first problem found is returned, so a faulty back goes
// unmentioned until the front passes.
std::optional<engine::LimitProblem> CheckJobGapTables(const engine::JobTables& tables, qint32 signaturePerFormPopup,
                                                      int columns, int rows) {
  const base::JobState* state = base::JobState::currentOrNull();
  const QString job = state ? state->CurrentJobName : QString();
  for (const bool back : {false, true}) {
    // The back is the last of the two sides, so leaving the loop here skips nothing else.
    if (back && signaturePerFormPopup == 0) break;
    if (std::optional<engine::LimitProblem> problem =
            engine::LoadFoldingValues(tables, back, columns, rows, job).problem)
      return problem;
  }
  return std::nullopt;
}

engine::GapCheck CheckJobGapsMatch(const engine::JobTables& tables, qint32 signaturePerFormPopup, int columns,
                                   int rows) {
  // With popup value 0 there is no back to compare, and a default GapCheck is the answer.
  if (signaturePerFormPopup == 0) return engine::GapCheck();
  // The directions cross over: vertical gaps lie between columns and add up along X, horizontal
  // gaps lie between rows and add up along Y. A missing front table or sum is passed on below as
  // NaN, which compares equal to no number, so it cannot count as a match.
  const std::optional<double> frontX =
      tables.FrontVerticalGaps ? engine::InnerGapSum(*tables.FrontVerticalGaps, columns) : std::nullopt;
  const std::optional<double> frontY =
      tables.FrontHorizontalGaps ? engine::InnerGapSum(*tables.FrontHorizontalGaps, rows) : std::nullopt;
  // An unreadable front table is a mismatch of its direction, as a back one is.
  return engine::CompareFrontBackGaps(frontX.value_or(NAN), frontY.value_or(NAN), tables.BackHorizontalGaps,
                                      tables.BackVerticalGaps, columns, rows);
}

}  // namespace output
