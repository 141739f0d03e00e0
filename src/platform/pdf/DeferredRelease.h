#pragma once

// Frees large object graphs on a thread of its own.
//
// A document of a thousand pages holds hundreds of thousands of small qpdf
// objects, and freeing them took a tenth of a tiling run after its file was
// already in place. What is handed over here must be referred to by nothing
// else: the thread drops the last reference and the destructors run there.
// Before the program exits the thread finishes what it was given.

#include <memory>

namespace pdf {

// Drops `garbage` on the release thread, or here when that thread cannot be
// started.
void ReleaseLater(std::shared_ptr<void> garbage);

// Waits until everything handed over so far is freed.
void WaitForReleases();

}  // namespace pdf
