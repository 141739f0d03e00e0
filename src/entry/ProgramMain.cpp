// The main() of every executable of this project: see
// platform/ProgramEntry.h.

#include "platform/ProgramEntry.h"
#include "platform/pdf/DeferredRelease.h"

int main(int argc, char** argv) {
  const int result = programMain(argc, argv);
  pdf::FinishReleases();
  return result;
}
