#pragma once

// Frees large object graphs on a thread of its own.
//
// A document of a thousand pages holds hundreds of thousands of small qpdf
// objects, and freeing them took a tenth of a tiling run after its file was
// already in place. What is handed over here must be referred to by nothing
// else: the thread drops the last reference and the destructors run there.
//
// Those destructors need qpdf's statics, the allocator and the rest of the
// process intact, so every executable's way out calls FinishReleases() before
// any of that is torn down (the one main() of platform/ProgramEntry.h does).

#include <memory>

namespace pdf {

// Drops `garbage` on the release thread, or here when that thread cannot be
// started or has been finished.
void ReleaseLater(std::shared_ptr<void> garbage);

// Waits until everything handed over so far is freed.
void WaitForReleases();

// Ends the thread once the document it is freeing is freed; what is still
// queued is left to the end of the process, and what is released after it
// is freed by the caller. Call it once, on the way out of the program.
void FinishReleases();

}  // namespace pdf
