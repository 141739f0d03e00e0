#pragma once

// The values the printer's marks of a side are drawn from: where the sheet
// and block lie, the mark preferences, which side it is, the artwork, and the
// collating page. Plain values, taken once per run, that a side reads without
// going back to the store or the job.

#include <QImage>
#include <QString>
#include <QVector>

namespace engine {

// Where the imposed block and the paper lie on the sheet.
struct MarkSheet {
  double StartingX = 0;  // left edge of the imposed block
  double StartingY = 0;  // lower edge of the block, PDF page
  double TotalCropWidth = 0;
  double TotalCropHeight = 0;
  double PlateWidth = 0;
  double PlateHeight = 0;
  double MediaX = 0;  // left edge of the paper
  double MediaWidth = 0;
  double MediaHeight = 0;
  double MediaY = 0;  // lower edge of the paper
  double PlateGripper = 0;
  int OutputMethod = 0;  // 0 digital print or film, 1 computer to plate
  double PageBleed = 0;
};

// The mark preferences of the side, as the imposition reads them.
struct MarkSettings {
  double CropMarkOffset = 0;
  double CropMarklength = 0;
  double CropMarklineWidth = 0;
  double FoldingMarkOffset = 0;
  double FoldingMarklength = 0;
  double FoldingMarklineWidth = 0;
  double ColorbarOffset = 0;
  double CollatingMarkWidth = 8.5039370078832;
  // The preference as stored: 0 when the field is empty.
  double CollatingMarkWidthField = 0;
  double CollatingMarkHeight = 30;
  QString SlugFontName;
  // The program's default font, for the colour strips' labels.
  QString LabelFontName = QStringLiteral("Arial");
  double SlugFontSize = 6;
  int ColorMode = 1;        // 0 RGB, 1 CMYK, 2 gray
  int SwatchColorType = 0;  // 0 CMYK+Spot, 1 CMYK only, 2 spot only
  bool DoSmallColorBarCheckBox = false;

  // The switches of the marks pass.
  bool DoCropMarkCheckBox = false;
  bool DoRegisterMarkCheckBox = false;
  bool NoCornerMarksCheckBox = false;
  bool DoNotShowAppInfoCheckBox = false;
  bool DoSlugCheckBox = false;
  int SlugPositionPopupMenu = 0;  // 0 left, 1 above, 2 below
  QString JobSluglineField;
  bool DoCompanyInfoBarCheckBox = false;
  QString CompanyInfoImagePathfield;
  bool LayMarkCheckBox = false;
  bool FoldingEnabled = false;
  bool DoCollattingMarkCheckBox = false;
  bool DonotAddSeparationCheck = false;
  int ColorBarMenuListIndex = 0;
  QString CustomColorBarFile;

};

// Which side is imposed and in which run, for the slug text and side-lay marks.
struct MarkSide {
  QString CurrentJobName;
  int SignatureNumber = 1;
  int SideSequenceNumber = 1;
  bool IsBackSide = false;
  int SignaturePerFormPopup = 0;
  int PaperTurningPopupMenu = 0;  // 0 work and turn, 1 work and tumble
  bool TrimmedOutputMode = false;
  bool BatchOutputEnabled = false;
  int BatchMode = 0;
  int BatchNumber = 0;
  int OutputFirstSide = 1;
  int OutputLastSide = 1;
};

// The mark artwork: PDFs for the output page, pictures for the preview.
struct MarkArtwork {
  QString RegistrationMarkFile;
  QString FoldingMarksFile;
  QString CompanyInfoBarFile;
  QString SideLayLFile;
  QString SideLayRFile;
  QImage RegistrationMarkimage;
  QImage FoldingMarkImage;
  QImage SideLayImageL;
  QImage SideLayImageR;
  // Shown upright on a page whose file is missing or has changed since it
  // was linked.
  QImage LinkMissingIcon;
  QImage LinkModifiedIcon;
};

// The cell that carries the collating mark: its master page number and turn.
struct CollatingPage {
  int CollatingMarkPageNumber = 150000;
  int CollatingMarkPageRotation = 0;
};

}  // namespace engine
