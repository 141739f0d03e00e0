#pragma once

// Creep as plain values: the book and signature figures a page's spread
// number depends on, and the creep the side applies. Creep.h computes with
// them.

#include <QtGlobal>

namespace engine {

// The book and signature figures the spread number depends on.
struct SpreadLayout {
  qint32 BindingMethod = 0;  // 0 saddle stitch, 1 perfect binding
  qint32 TotalLinksinaJob = 0;
  qint32 TotalLinksinaSignatureSet = 0;
  qint32 RealCreepPagenumberField = 0;  // the book page the layout starts with; 0 and 1 mean the first
  qint32 SectionCountPopupmenu = 0;     // sections per signature less 1
};

enum CreepMethod : qint32 { CreepShrink = 0, CreepMove = 1 };

struct CreepParameters {
  double CreepValueMasterNew = 0;  // creep per sheet, points
  qint32 CreepMethodPopupmenu = 0;
  bool CreepEnabled = false;
};

}  // namespace engine
