/*
 * Passes each service call on to the module routines of this namespace and holds nothing itself;
 * only the size warning is written straight into the current ModelState.
 */
#include "model/ModelServices.h"

#include "model/FoldingGapModule.h"
#include "model/ModelState.h"
#include "model/PageNumberGridModule.h"

namespace model {

// The model:: qualifier matters: inside the class the bare name finds this method first, so it
// would call itself without end.
bool ModelFoldingGapService::CheckSignatureSize() { return model::CheckSignatureSize(); }
void ModelFoldingGapService::DistributeFoldingGaps() { model::DistributeFoldingGaps(); }
void ModelFoldingGapService::SetAllFoldingGaps(double horizontal, double vertical) {
  model::SetAllFoldingGaps(horizontal, vertical);
}
void ModelFoldingGapService::setSignatureSizeWarned(bool warned) {
  ModelState::current().PaperFitMessageShown = warned;
}

void ModelPageNumberingService::setOpenedLayout(int paperTurning, int columns, int rows, int bindingAxis) {
  SetOpenedLayout(paperTurning, columns, rows, bindingAxis);
}
bool ModelPageNumberingService::CapturePageNumberGrids() { return model::CapturePageNumberGrids(); }
bool ModelPageNumberingService::ApplyPageNumberLayout(int layoutID, bool useKeptGrids, bool userEdited,
                                                      int userPaperTurning) {
  return model::ApplyPageNumberLayout(layoutID, useKeptGrids, userEdited, userPaperTurning);
}

}  // namespace model
