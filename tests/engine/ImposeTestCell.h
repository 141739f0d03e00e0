/*
 * A plain value type without methods, whose initialisers make a default-constructed cell start
 * with zeros, false flags and an empty message, so code sets just the fields it needs.
 */
#pragma once

#include <QString>
#include <array>

// A page cell with the fields the imposition arithmetic reads and writes.
struct TestCell {
  double CropX = 0, CropY = 0;
  double CropedWidth = 0, CropedHeight = 0;
  qint32 BindingSide = 0;
  qint32 RotationAngle = 0;
  // Without the empty braces, a default-initialised cell would hold four indeterminate doubles
  // here.
  std::array<double, 4> Bleed{};
  std::array<double, 4> BleedCorrection{};
  std::array<bool, 4> FoldingMarks{};
  bool FoldingCrossMark = false;
  bool CollattingMark = false;
  bool BlankPage = false;
  qint32 DynamicPageNumber = 0;
  qint32 CreepSpreadNumber = 0;
  double LinkWidth = 0, LinkHeight = 0;
  double TemplateShiftX = 0, TemplateShiftY = 0;
  double MaskX = 0, MaskY = 0, MaskedWidth = 0, MaskedHeight = 0;
  double TemplateWidth = 0, TemplateHeight = 0, TemplateX = 0, TemplateY = 0;
  double CollatteX = 0, CollatteY = 0, CollatteW = 0, CollatteH = 0;
  QString Errormessages;
};
