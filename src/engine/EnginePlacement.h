#pragma once

// The engine's part in placing the pages of one side: each cell's page
// imported as a template of the output document, the import closed when the
// page is drawn, and the run's thumbnails for the preview; what placing the
// side's pages came to is handed back as a value.

#include <QImage>

#include "engine/EngineMessages.h"
#include "engine/PlacePDFData.h"
#include "engine/SideTargets.h"

namespace engine {

class PageImporter;
class RunLinkSources;

// What placing a side's pages came to.
struct PlacedPages {
  // A page could not be imported or placed: the side fails.
  bool failed = false;
  // A page import ran out of memory.
  bool outOfMemory = false;
  // How many cells were given the blank page for want of a linked page.
  int blankCells = 0;
};

class SidePlacer : public PagePlacer {
 public:
  SidePlacer(PageImporter& importer, RunLinkSources& links, EngineMessages& sink);

  // A page that cannot be imported or placed fails the side.
  qint32 importPage(const PlacePDFData& cell) override;
  void pagePlaced(bool placed) override;
  QImage thumbnail(qint32 linkNumber) override;

  // What the pages placed so far came to.
  const PlacedPages& placed() const { return placed_; }

 private:
  PageImporter& importer_;
  RunLinkSources& links_;
  EngineMessages& sink_;
  PlacedPages placed_;
};

}  // namespace engine
