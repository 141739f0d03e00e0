#pragma once

#include "model/SignatureNeighbours.h"

namespace model {

// The folding-gap and page-numbering routines as the signature model calls
// them when the book settings are applied. They stand in whenever nothing
// else is installed; the windows derive from them to add the reset question.
class ModelFoldingGapService : public FoldingGapService {
 public:
  bool CheckSignatureSize() override;
  void DistributeFoldingGaps() override;
  void SetAllFoldingGaps(double horizontal, double vertical) override;
  void setSignatureSizeWarned(bool warned) override;
};

class ModelPageNumberingService : public PageNumberingService {
 public:
  void setOpenedLayout(int paperTurning, int columns, int rows, int bindingAxis) override;
  bool CapturePageNumberGrids() override;
  bool ApplyPageNumberLayout(int layoutID, bool useKeptGrids, bool userEdited, int userPaperTurning) override;
};

}  // namespace model
