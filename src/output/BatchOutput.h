#pragma once

#include <QString>
#include <functional>

namespace output {

class OutputState;

// The batch runs of one Make Output command, by BatchMode: 0 blocks of
// SignaturesPerPDF signatures, 1 one run per section of the linked pages, 2
// one run per PDF of BatchSourceFolder. The job's page links are never
// rewritten: each run gets its view of them in memory. False when a folder
// batch finds no numbered link and makes no run. Each run starts once the one
// before has ended, and `ended` is called after the last (at once when there
// is none); with false it is not called.
bool RunBatchOutput(OutputState& state, std::function<void()> ended = {});

// SectionLinkCount (linked rows with a link number) and TotalLinkCount (all rows).
void CountLinks(OutputState& state);
// MaxLinkedPageNumber: the highest page number of the links.
void ReadMaxLinkedPageNumber(OutputState& state);
// BatchPDFFiles: the visible PDF files directly in BatchSourceFolder, by name.
void CollectBatchPDFFiles(OutputState& state);
// The PDF opens and has at least MaxLinkedPageNumber pages.
bool BatchPDFHasEnoughPages(const OutputState& state, const QString& path);

}  // namespace output
