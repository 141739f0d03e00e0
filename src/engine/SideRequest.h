#pragma once

// What one imposition is asked to do and what it gives back. A run reads
// the book settings, the mark and output preferences and the job's tables
// once, on the thread that starts it and above the engine, into a
// RunSnapshot; every side of the run is imposed from that snapshot and the
// side's own values, so the engine reads neither the settings store, the job
// state nor the job database.

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "engine/CreepValues.h"
#include "engine/DataObjectListClass.h"
#include "engine/DataObjectListMiscClass.h"
#include "engine/GapValues.h"
#include "engine/LimitProblem.h"
#include "engine/MarkValues.h"
#include "engine/SheetLayout.h"
#include "settings/SettingsDictionary.h"
#include "settings/Units.h"

namespace engine {

// What the side drew (SideDrawing.h), held by its result.
struct SideDrawing;

// The book settings' menus, by the index the store keeps.
enum class SidesPerForm : qint32 { One = 0, FrontAndBack = 1 };
enum class ImposingStyle : qint32 { Automatic = 0, Manual = 1 };
enum class BindingAxis : qint32 { Vertical = 0, Horizontal = 1 };
enum class BindingMethod : qint32 { SaddleStitch = 0, PerfectBinding = 1 };
enum class ReadingOrder : qint32 { LeftToRight = 0, RightToLeft = 1 };
enum class PaperTurning : qint32 { WorkAndTurn = 0, WorkAndTumble = 1 };
enum class OutputMethod : qint32 { DigitalOrFilm = 0, ComputerToPlate = 1 };

// The book settings a side reads, typed.
struct BookSettings {
  SidesPerForm SignaturePerForm = SidesPerForm::One;
  ImposingStyle Style = ImposingStyle::Automatic;
  BindingAxis Axis = BindingAxis::Vertical;
  BindingMethod Binding = BindingMethod::SaddleStitch;
  ReadingOrder PageOrder = ReadingOrder::LeftToRight;
  PaperTurning Turning = PaperTurning::WorkAndTurn;
  OutputMethod Method = OutputMethod::DigitalOrFilm;
  bool TrimOutputPDF = false;
  qint32 HorizontalRepeat = 1;
  qint32 VerticalRepeat = 1;
  // The page repeats as their menus keep them: 0 none, k for k + 1 times.
  qint32 PagerepeatHorizontal = 0;
  qint32 PagerepeatVertical = 0;
  qint32 LinksPerForm = 0;
  double PageCropWidth = 0;
  double PageCropHeight = 0;
  double PageScaleHorizontal = 100;
  double PageScaleVertical = 100;
  double PageBleed = 0;
  double SignatureWidth = 0;
  double SignatureHeight = 0;
  double MediaWidth = 0;
  double MediaHeight = 0;
  double LeadingEdge = 0;
  double Gripper = 0;
  GripperType Gripping = GripperType::OnGripperSide;
  GripperAllow GripperAllowance = GripperAllow::Default;
  bool GripperAllowCheck = false;
  double PlatePerfectingCenter = 0;
  double PlateOffsetX = 0;
  double PlateOffsetY = 0;
  DuplexShift PlateOffset = DuplexShift::None;
  bool Creep = false;
  double CreepSingleValue = 0;
  CreepMethod Creeping = CreepShrink;
  bool ExaggeratedCreepPreview = false;
  qint32 RealCreepPagenumber = 0;
  qint32 SectionCountPopupmenu = 0;
};

// The output preferences and the program's folders the output reads.
struct OutputOptions {
  bool ConvertRGBtoGray = false;
  bool EnableBoundingBoxes = false;
  bool CreatePDFinMemory = false;
  // The PDF version menu's row (0 is 1.3); a row outside the menu is 1.4.
  qint32 PDFVersionRow = 1;
  // The chosen output profile by name, and its file when the profile
  // folders hold it; no output intent when the menu shows none.
  bool UseOutputProfile = false;
  QString OutputProfileName;
  QString OutputProfileFile;
  bool DonotUsePagePreview = false;
  QString StickynotesTexts;
  qint32 CollatingOffsetPopupMenu = 0;
  bool DoColorBar = false;
  bool DoGrayBar = false;
  QString FontsFolder;
  QString TempFolder;
  QString JobName;
  // What a job without a name is called, for its files.
  QString UntitledJobName;
};

// A stored link, as the engine reads it.
struct LinkRow {
  QString Name;
  QString FilePath;
  bool Linked = false;
  qint32 LinkNumber = 0;
  qint32 Blankpage = 0;
  qint32 PageNumber = 0;
  qint32 BBox = 0;
  double PageWidth = 0;
  double PageHeight = 0;
  double DateModified = 0;
  double PageShiftX = 0;
  double PageShiftY = 0;
  // The row's key in the table, by which its thumbnail is read.
  qint64 RowKey = 0;
};

// A stored page cell as the run read it. Its text is decoded once, as the
// run reads the job, for every side that lays the cell out or checks it; the
// sides share the settings and never change them.
struct StoredCell {
  // Its DicData as stored.
  QString text;
  // What it holds; null when the text is damaged, and `damage` says how.
  settings::DictionaryRef settings;
  QString damage;
};

// The job database's rows a run reads: every link in stored order, each
// side's page cells (in ID order, decoded), and the four gap tables (none
// for a table that could not be read).
struct JobTables {
  bool LinksRead = false;
  std::vector<LinkRow> Links;
  bool FrontCellsRead = false;
  bool BackCellsRead = false;
  std::vector<StoredCell> FrontCells;
  std::vector<StoredCell> BackCells;
  std::optional<std::vector<double>> FrontHorizontalGaps;
  std::optional<std::vector<double>> FrontVerticalGaps;
  std::optional<std::vector<double>> BackHorizontalGaps;
  std::optional<std::vector<double>> BackVerticalGaps;

  const std::vector<StoredCell>& cells(bool back) const { return back ? BackCells : FrontCells; }
  bool cellsRead(bool back) const { return back ? BackCellsRead : FrontCellsRead; }
  const std::optional<std::vector<double>>& gaps(bool horizontal, bool back) const {
    return horizontal ? (back ? BackHorizontalGaps : FrontHorizontalGaps)
                      : (back ? BackVerticalGaps : FrontVerticalGaps);
  }
};

// The stored thumbnails of the job's linked pages, by link number: a null
// picture for none. A preview asks for the few its cells show.
class LinkThumbnails {
 public:
  virtual ~LinkThumbnails() = default;
  virtual QImage thumbnail(qint32 linkNumber) const = 0;
};

// Everything a run reads of the job and the program, taken once.
struct RunSnapshot {
  BookSettings book;
  MarkSettings marks;
  MarkArtwork artwork;
  OutputOptions output;
  JobTables tables;
  // None: the pages are drawn without their thumbnails.
  std::shared_ptr<const LinkThumbnails> thumbnails;
  // The first book setting or mark preference out of bounds.
  std::optional<LimitProblem> settingProblem;
  // The unit the side's summary writes its lengths in.
  std::optional<settings::Units> units;
};

// What a run does with its sides. Whether the sheets are proofs is a choice
// of its own, beside this.
enum class RunKind {
  Preview,      // the preview picture at PreviewSize
  FilePerSide,  // a PDF file for each side
  OneFile,      // every side a page of the run's one document
};

// One side to impose.
struct SideRequest {
  std::shared_ptr<const RunSnapshot> job;
  qint32 SideSequence = 1;
  qint32 SignatureNumber = 1;
  bool IsBack = false;
  // Which part of a batch the side belongs to, for its slug line: the batch
  // kind (0 by sides, 1 by sections), the part's number from 1 and its first
  // and last side.
  bool BatchOutput = false;
  qint32 BatchMode = 0;
  qint32 BatchNumber = 0;
  qint32 OutputFirstSide = 1;
  qint32 OutputLastSide = 1;
  // The name of the batch part being written; keeps the files of different
  // parts of a batch apart.
  QString BatchPartName;
  RunKind kind = RunKind::Preview;
  // The sheets are proofs.
  bool Proof = false;
  // The side is the first or the last of its output run, as the run says
  // side by side: a one-file run opens its document with its first side and
  // writes it with its last.
  bool FirstSide = false;
  bool LastSide = false;
  // The side's drawing is kept for its result, for a redraw and for picking;
  // a preview always keeps it. Output runs, whose sides nobody redraws or
  // picks in, turn it off.
  bool KeepDrawing = true;
  // The run's one document, named by the output command before its first
  // side; a side of its own is named from the job, into `folder`.
  QString file;
  QString folder;
  QSize PreviewSize;

  bool writesPdf() const { return kind != RunKind::Preview; }
  bool preview() const { return kind == RunKind::Preview; }
  bool oneFile() const { return kind == RunKind::OneFile; }
  // The side starts a document of its own, or the run's one document.
  bool opensDocument() const { return !oneFile() || FirstSide; }
  // The side's document is written when the side is done.
  bool closesDocument() const { return !oneFile() || LastSide; }
};

// Where the preview's rulers start, in sheet points (y up from the plate's
// lower-left corner): from the gripper line up to the block, and the preview
// picture's pixels per plate point.
struct SheetRulers {
  double TotalCropHeight = 0;
  double StartingX = 0;
  double StartingY = 0;
  double MediaX = 0;
  double MediaY = 0;
  double MediaHeight = 0;
  double GrippertoTrim = 0;
  double PreviewRatio = 0;
};

// What a side gave, handed back by the engine as a value that the caller
// keeps: whether it imposed or failed, its messages, the file it named, blank
// cells, a shortage of memory, a stop, the rulers and the job summary, the
// side's drawing, its pick lists, its gap check and its preview picture. The
// one list of the side's messages is what the messages box tells and what
// the preview shows.
struct SideResult {
  enum class Kind { Error, Warning, Incomplete };
  struct Message {
    QString message;
    QString explanation;
    Kind kind = Kind::Error;
    bool operator==(const Message& o) const {
      return message == o.message && explanation == o.explanation && kind == o.kind;
    }
  };
  bool imposed = false;
  // The side was tried and did not impose (the engine failed it, or it
  // threw); a side refused before it was tried, as while another run is
  // under way, has neither imposed nor failed.
  bool failed = false;
  // What the engine had to tell the user about the side, each once, and
  // (Incomplete) the side by its sequence number when it was imposed with
  // a blank page for want of a linked page.
  QList<Message> messages;
  // The file of the side's own document (a run with a file per side), as
  // the engine named it, whether or not it came to be written: the run
  // drops it when the side or its form failed.
  QString ownFile;
  // The side's sequence number once for every cell given the blank page for
  // want of a linked page.
  QStringList blankCells;
  // A page import ran out of memory.
  bool outOfMemory = false;
  // Nothing more of the run may be imposed: a fatal error, or a side the
  // run's one document lacks.
  bool stopsRun = false;
  SheetRulers rulers;
  // The job summary, row by row (a preview's side).
  QStringList infoLabels;
  QStringList infoValues;
  // How the side's gaps compare with the other side's of its form.
  GapCheck gaps;
  // The sheet, one pixel per point (a preview's side); it shows a press
  // plate with the paper on it when plateMode is set.
  QImage picture;
  bool plateMode = false;
  // The side as it was drawn, in sheet points: for a redraw at another zoom
  // and for picking. Set by a side that imposed, in every mode.
  std::shared_ptr<const SideDrawing> drawing;
  // What the picture shows where, for picking in it: its page cells (their
  // frames, pick rectangles and gap strips) and its printer's marks. Set by
  // a preview side that imposed.
  std::shared_ptr<const DataObjectListClass> cells;
  std::shared_ptr<const DataObjectListMiscClass> marks;

  QList<Message> messagesOf(Kind kind) const {
    QList<Message> found;
    for (const Message& m : messages)
      if (m.kind == kind) found << m;
    return found;
  }
  // The messages the user is told: the engine's errors and warnings. An
  // incomplete side is told with the run's list of them instead.
  QList<Message> toldMessages() const {
    QList<Message> found;
    for (const Message& m : messages)
      if (m.kind != Kind::Incomplete) found << m;
    return found;
  }
};

}  // namespace engine
