#pragma once

// The printer's marks and colour bars of one imposed signature side, drawn
// into the output PDF page, the sheet preview picture, or both.
//
// SideMarks carries what the marks read of the imposition (the sheet
// geometry, the mark preferences, the side's identity, the artwork) and what
// they keep between their steps on one side (the slug's end point, the strip
// state, the separations, the pick list, the template cache): a side's marks
// start from nothing that an earlier side left. The side's drawing fills the
// records, sets the targets and calls the steps in painting order; each step
// draws into every target that is set.
//
// Coordinates: the PDF page is bottom-up in points; the preview has one pixel
// per point with y running down from the plate's top edge. The cell and fold
// marks draw once, in sheet coordinates, through the drawing device, which
// takes them to both targets and to the side's recording; the steps that do
// not yet draw so make whole pixels by truncation toward zero, only where
// they are drawn.
//
// The preview's Show Marks switch (`showMarks`) hides marks in the preview
// only; the output page always carries what the preferences ask for.
//
// In the drawing of a side (DrawSide): SideMarks::forSide(layout, job, side,
// targets), startSide(); per cell DrawCropMarks (when crop marks are on),
// then per cell DraWWhiteSafeAreas; DrawFoldingMarks and
// MakeFoldingCrossMarks over the side's fold lists;
// MakeSugAndRegistrationMarks; the pages; per collating cell
// DrawCollattingMarks (when collating marks are on); DrawGripperStrip;
// GetSeparationColours, DrawColorCalibrationBar, DrawSeparationDetails.

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "engine/DataObjectListClass.h"
#include "engine/DataObjectListMiscClass.h"
#include "engine/EditableMarks.h"
#include "engine/MarkTemplates.h"
#include "engine/MarkValues.h"
#include "engine/PlacePDFData.h"
#include "engine/SeparationsListClass.h"
#include "engine/SheetDevice.h"
#include "engine/SideDrawing.h"
#include "engine/SideTargets.h"

namespace pdf {
class PdfDocument;
}
namespace engine {

class RecordingSheetDevice;
struct RunSnapshot;
struct SideLayout;
struct SideRequest;

class SideMarks {
 public:
  // The marks of `side` as `layout` lays it out: its sheet and mark values,
  // the artwork and job name of the run's snapshot `job`, the side's
  // identity, and the targets with their view switches and artwork forms.
  static SideMarks forSide(const SideLayout& layout, const RunSnapshot& job, const SideRequest& side,
                           const SideTargets& targets);

  MarkSheet sheet;
  MarkSettings settings;
  MarkSide side;
  MarkArtwork artwork;

  // Targets: either may be null. `pdf` has the side's page open.
  pdf::PdfDocument* pdf = nullptr;
  QImage* preview = nullptr;
  bool showMarks = true;             // the preview's Show Marks switch
  bool showPreview = true;           // the preview's Show Preview switch
  int RegistrationColorHandle = -1;  // the "All" separation of `pdf`
  // `pdf` takes many sheets: the marks that come out alike on each (all but
  // the slug line and the collating marks) are drawn as forms it stores once.
  bool shareForms = false;
  // When set, every mark drawn through the drawing device is kept here too,
  // tagged with its part, whatever the targets and view switches.
  RecordingSheetDevice* recording = nullptr;
  // Tells the user of a failure through the engine's messages, which the run
  // shows on the GUI thread; without it the message is shown at once.
  std::function<void(const QString& message)> tell;

  // What the steps keep for the side.
  std::shared_ptr<DataObjectListMiscClass> EditableMarkList = std::make_shared<DataObjectListMiscClass>();
  std::shared_ptr<MarkTemplateCache> templates = std::make_shared<MarkTemplateCache>();
  SeparationsListClass MySeparationslist;
  double SeparationColorSlugX = 0;
  double SeparationColorSlugY = 0;
  double TotalSwatchWidth = 0;
  int TotalSwatchCount = 0;
  double SwatchX = 0;
  double SwatchY = 0;
  int ElapsedSwatchCount = 0;

  // A new side: empties the pick list, the separations and the strip state,
  // and, with a new output document, the template cache.
  void startSide(bool newDocument);

  // Cells ---------------------------------------------------------------
  void DrawCropMarks(const PlacePDFData& cell);
  void DraWWhiteSafeAreas(const PlacePDFData& cell);
  void DrawCollattingMarks(const PlacePDFData& cell);

  // Folds ----------------------------------------------------------------
  void DrawFoldingMarks(const DataObjectListClass& folds);
  void MakeFoldingCrossMarks(const DataObjectListClass& folds);

  // Around the block -------------------------------------------------------
  bool MakeSugAndRegistrationMarks();
  QString GetSluglineDetails(bool forPdf, const QString& shortDate, const QString& shortTime) const;
  QString GetSluglineDetails(bool forPdf) const;
  // Set, the time every slug line these marks draw shows; unset, each slug
  // line reads the clock as it is drawn.
  std::optional<QDateTime> slugTime;
  void DrawGripperStrip();

  // Colour strips and inks --------------------------------------------------
  void GetSeparationColours();
  void DrawColorCalibrationBar(bool colorBar, bool grayBar);
  // One set of patches from SwatchX onto `device`; a spot set (kind 9) in
  // the separation `separationHandle`. True once the strip is full.
  bool DrawSwatchSet(SheetDevice& device, int setKind, double patchWidth, double patchHeight, int separationHandle);
  void DrawCustomColorBars();
  void DrawSeparationDetails();

  // The company info bar artwork both targets use: the chosen file, or the
  // default artwork when none is chosen or it is gone; empty when neither exists.
  QString companyInfoBarFile() const;

 private:
  void registrationMarks();
  void applicationInfoLine();
  void slugLine();
  void companyInfoBar();
  void sideLayMarks(Audience audience);
  // The artwork's template on the output page when there is one and it is
  // for the press (-1 otherwise), and its size on the sheet: its PDF's media
  // box, read alike when only the preview is drawn. False when the artwork
  // cannot be read.
  bool artworkOf(const QString& file, int& handle, double& w, double& h, bool forPress = true);
  // The advance of `text` as the press's fonts measure it.
  double textWidth(const QString& font, double size, const QString& text, int codePage = 39);
  int slugPosition() const;
  void slugAnchor(double& x, double& y) const;
  // Draws marks once, in sheet coordinates, into every target that is set:
  // the output page, the preview (unless marks are hidden there and
  // `hiddenWithMarks`), the recording. False when the output page refused a
  // call.
  bool drawMarks(SheetPart part, const std::function<void(SheetDevice&)>& draw, bool hiddenWithMarks = true);
  // The ink marks print in (black on a gray sheet, else the registration
  // colour) and the white of the paper in the sheet's colour mode.
  Ink markInk() const;
  Ink paperInk() const;
  bool slugEndKnown_ = false;
  QString companyInfoPictureFile_;
  QImage companyInfoPicture_;
  QString customBarPictureFile_;
  QImage customBarPicture_;
};

}  // namespace engine
