#include "model/SignatureNeighbours.h"

#include "model/ModelServices.h"

namespace model {

SignatureNeighbours& SignatureNeighbours::installed() {
  static SignatureNeighbours neighbours;
  return neighbours;
}

FoldingGapService& SignatureNeighbours::Gaps() {
  static ModelFoldingGapService fallback;
  FoldingGapService* gaps = installed().gaps;
  return gaps ? *gaps : fallback;
}

PageNumberingService& SignatureNeighbours::Numbering() {
  static ModelPageNumberingService fallback;
  PageNumberingService* numbering = installed().numbering;
  return numbering ? *numbering : fallback;
}

ScopedSignatureNeighbours::ScopedSignatureNeighbours(const SignatureNeighbours& neighbours)
    : previous_(SignatureNeighbours::installed()) {
  SignatureNeighbours::installed() = neighbours;
}

ScopedSignatureNeighbours::~ScopedSignatureNeighbours() { SignatureNeighbours::installed() = previous_; }

}  // namespace model
