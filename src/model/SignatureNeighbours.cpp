#include "model/SignatureNeighbours.h"

#include "base/AppContext.h"
#include "model/ModelServices.h"

namespace model {

namespace {
// The installed services and the model's own that stand in for them.
struct Neighbours : base::ContextPart {
  SignatureNeighbours installed;
  ModelFoldingGapService gaps;
  ModelPageNumberingService numbering;
};
Neighbours& neighbours() { return base::AppContext::current().part<Neighbours>(); }
}  // namespace

SignatureNeighbours& SignatureNeighbours::installed() { return neighbours().installed; }

FoldingGapService& SignatureNeighbours::Gaps() {
  Neighbours& n = neighbours();
  return n.installed.gaps ? *n.installed.gaps : n.gaps;
}

PageNumberingService& SignatureNeighbours::Numbering() {
  Neighbours& n = neighbours();
  return n.installed.numbering ? *n.installed.numbering : n.numbering;
}

// The installed pointers are saved before they are replaced, so nested scopes must end in reverse
// order to restore them properly.
ScopedSignatureNeighbours::ScopedSignatureNeighbours(const SignatureNeighbours& neighbours)
    : previous_(SignatureNeighbours::installed()) {
  SignatureNeighbours::installed() = neighbours;
}

ScopedSignatureNeighbours::~ScopedSignatureNeighbours() { SignatureNeighbours::installed() = previous_; }

}  // namespace model
