#pragma once

#include <QImage>
#include <QString>
#include <array>

#include "engine/LinkListClass.h"
#include "settings/SettingsDictionary.h"

namespace engine {

// Edges of a page cell, the index of the per-edge values. A binding side
// (1 left .. 4 bottom) less 1 names the same edge.
enum CellEdge : int { EdgeLeft = 0, EdgeTop = 1, EdgeRight = 2, EdgeBottom = 3 };

// One page cell of the side being imposed. Lengths are points, measured from
// the sheet's lower-left corner with y up; the preview draws from the same
// values.
struct PlacePDFData {
  // The linked PDF (absolute path); empty for none.
  QString PDFFile;
  qint32 PDFPagenumber = 0;
  double MaskX = 0;
  double MaskY = 0;
  double MaskedWidth = 0;
  qint32 RotationAngle = 0;
  float HorizontalScale = 0;
  float VerticalScale = 0;
  double TemplateWidth = 0;
  double TemplateHeight = 0;
  std::array<double, 4> Bleed{};
  double MaskedHeight = 0;
  // The page box of the link, by the program's code (services::PageBoxCode).
  qint32 BoundingBoxValue = 0;
  // The link's status text.
  QString Errormessages;
  // The link's arrangement note, shown beside the status.
  QString LinkNote;
  qint32 Placement = 0;
  double TemplateX = 0;
  double TemplateY = 0;
  double CropX = 0;
  double CropY = 0;
  std::array<bool, 4> CropMarkVertical{};
  std::array<bool, 4> CropMarkHorizontal{};
  double TemplateShiftX = 0;
  double TemplateShiftY = 0;
  std::array<double, 4> BindingSpace{};
  std::array<double, 4> FoldingSpace{};
  std::array<double, 4> BleedCorrection{};
  qint32 SymbolicPageNumber = 0;
  settings::DictionaryRef DicData;
  std::array<bool, 4> FoldingMarks{};
  bool BlankPageUser = false;
  bool BlankPage = false;
  LinkDisplayColor LinkDisplayColorCode = LinkDisplayColor::Linked;
  // The linked page's size as a viewer shows it (its /Rotate applied).
  double LinkWidth = 0;
  double LinkHeight = 0;
  qint32 DynamicPageNumber = 0;
  // 0 none, 1 left, 2 top, 3 right, 4 bottom.
  qint32 BindingSide = 0;
  double CropedWidth = 0;
  double CropedHeight = 0;
  qint32 CreepSpreadNumber = 0;
  qint32 LinkPreviewID = -1;
  bool CollattingMark = false;
  double CollatteX = 0;
  double CollatteY = 0;
  double CollatteW = 0;
  double CollatteH = 0;
  bool FoldingCrossMark = false;
};

}  // namespace engine
