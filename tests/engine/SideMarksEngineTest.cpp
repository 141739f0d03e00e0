/*
 * Checks the hand-over between the engine and the marks of one side, in both directions. Sheet,
 * settings and side values are set first, then forEngine builds a SideMarks from them, once for a
 * preview run and once for an output run. Drawing results travel back through storeInEngine, while
 * the pick list is shared by pointer.
 */
#include <gtest/gtest.h>

#include "engine/EngineFixture.h"
#include "engine/MyDynapdfMBS.h"
#include "engine/SideMarks.h"

using namespace engine;

namespace {
struct SideMarksEngine : enginetest::EngineFixture {};
}  // namespace

// The marks draw into the targets of the run and record into the engine's
// own pick list; what later steps read goes back to the engine.
TEST_F(SideMarksEngine, TakesTheEnginesSheetTargetsAndPickList) {
  MyDynapdfMBS engine;
  engine.StartingX = 40;
  engine.TotalCropWidth = 300;
  engine.CropMarkOffset = 9;
  // A size under the floor: 2 arrives in the marks' settings as 6, whereas the offset of 9 arrives
  // unchanged.
  engine.SlugFontSize = 2;
  engine.RegistrationColorHandle = 3;
  engine.EditableMarkList = std::make_shared<DataObjectListMiscClass>();
  state->CurrentSideSequence = 4;
  state->CurrentSideIsBack = 1;
  state->CurrentSignatureNumber = 2;

  run.SheetPreviewPicture = QImage(50, 50, QImage::Format_ARGB32);
  engine.Run = &enginetest::withJobRequest(run);
  SideMarks preview = SideMarks::forEngine(engine, run, true);
  EXPECT_EQ(preview.pdf, nullptr);
  EXPECT_EQ(preview.preview, &run.SheetPreviewPicture);
  EXPECT_EQ(preview.EditableMarkList, engine.EditableMarkList);
  EXPECT_EQ(preview.sheet.StartingX, 40);
  EXPECT_EQ(preview.settings.CropMarkOffset, 9);
  EXPECT_EQ(preview.settings.SlugFontSize, 6);  // never below 6 points
  EXPECT_EQ(preview.side.SideSequenceNumber, 4);
  EXPECT_TRUE(preview.side.IsBackSide);
  EXPECT_EQ(preview.side.CurrentJobName, "Book.tfdd");
  // startSide must keep the same list object; with a new one, the record added next would not
  // reach the engine's list and its size would stay 0.
  preview.startSide(true);
  MakeEditableObject(preview.EditableMarkList.get(), 1, 2, 3, 4, markkind::Slugline);
  EXPECT_EQ(engine.EditableMarkList->Marks.size(), 1u);

  ImpositionRun output = ImpositionRun::output(false);
  SideMarks out = SideMarks::forEngine(engine, output, false);
  EXPECT_EQ(out.pdf, &engine.document());
  EXPECT_EQ(out.preview, nullptr);
  EXPECT_EQ(out.RegistrationColorHandle, 3);
  // Every side of the engine's document draws on one artwork cache.
  EXPECT_EQ(out.templates, engine.MarkTemplates);
  EXPECT_EQ(SideMarks::forEngine(engine, output, false).templates, engine.MarkTemplates);
  out.SeparationColorSlugX = 77;
  out.MySeparationslist.entries.push_back(SeparationEntry{"All", 0, pdf::kCsSeparation});
  out.storeInEngine(engine);
  EXPECT_EQ(engine.SeparationColorSlugX, 77);
  // Stops the test here on a null list, since the next line dereferences it.
  ASSERT_TRUE(engine.MySeparationslist);
  EXPECT_EQ(engine.MySeparationslist->entries.size(), 1u);
}
