#pragma once

// The program's PDF engine as the imposition call drives it: it imposes one
// side at a time through its parts, each with one role, and hands back what
// the side gave.
//
// - the output document writer (output()): the document a run writes;
// - the page importer (pages()): each cell's page as a template of that
//   document, and the run's blank pages, placed on a side through a
//   placer() of the side;
// - the run's link sources (layoutSources()): what the layout of a side reads
//   through the engine, kept from side to side of the run;
// - the message sink (sink()): the PDF layer's errors and the engine's own
//   messages, collected for the side's result instead of being shown from
//   inside a library call.
//
// What a side is drawn from is handed to the drawing as values; what it draws
// onto is the side's targets. Each part hands back what it gave as a value;
// the side's routine (ImposeSide) puts the side's result together from them,
// its messages and failure included, and no part writes into another's.

#include <QColor>
#include <QImage>
#include <memory>

#include "engine/EngineMessages.h"
#include "engine/EnginePlacement.h"
#include "engine/ImpositionRun.h"
#include "engine/OutputDocumentWriter.h"
#include "engine/PageImporter.h"
#include "engine/RunLinkSources.h"
#include "engine/SidePainting.h"

namespace engine {

class MyDynapdfMBS;
SideResult ImposeSide(MyDynapdfMBS& engine, const ImpositionRun& run);

class MyDynapdfMBS : public ImpositionEngineDocument {
 public:
  // The memory mode is set from the run's output options when its first
  // output document is made.
  MyDynapdfMBS();
  ~MyDynapdfMBS() override;

  // ImpositionEngineDocument ---------------------------------------------------
  // Imposes the side through ImposeSide and hands back what it gave, with
  // every message of the side; not imposed, and failed, when the side failed
  // or a fatal error met it.
  SideResult DoImpose(ImpositionRun& run) override;
  // Drops an unwritten output document; nothing when none is open.
  void AbandonFile() override;
  // Releases the document and the run state.
  void FreePDF() override;
  // The imposition core's work on this engine: engine::ImposeSide. Tests of
  // the engine's own steps override it to drive them without a whole side.
  virtual SideResult ImposeSide(const ImpositionRun& run);

  // The engine's parts -----------------------------------------------------------
  // Tells the parts the side the run asks for: the writer's side and the
  // run's link sources, and a new side for the sink. DoImpose starts each
  // side so; tests of the engine's own steps start one themselves.
  void startSide(const ImpositionRun& run);
  EngineMessages& sink() { return sink_; }
  OutputDocumentWriter& output() { return writer_; }
  PageImporter& pages() { return importer_; }
  RunLinkSources& layoutSources() { return links_; }

  // The screen colour of a packed CMYK ink colour at a tint.
  static QColor CMYK_Color_from_Integer(std::uint32_t packed, qint32 tint);

  // Places the pages of a side on the output document, and tells what
  // placing them came to.
  SidePlacer placer();
  // Where the side in hand is drawn: the output document while the run
  // writes, `picture` (the side's preview picture) while it draws one, the
  // side's drawing.
  SideTargets targets(const ImpositionRun& run, QImage* picture);

 private:
  // The side's routine works on the side's drawing.
  friend SideResult engine::ImposeSide(MyDynapdfMBS& engine, const ImpositionRun& run);

  // Before the writer, so that what the document's end reports finds the
  // sink whole.
  EngineMessages sink_;
  OutputDocumentWriter writer_{sink_};
  PageImporter importer_{writer_.document(), sink_};
  RunLinkSources links_{importer_};
  // The side being drawn, handed back with the side when it is imposed.
  std::shared_ptr<SideDrawing> drawing_;
};

}  // namespace engine
