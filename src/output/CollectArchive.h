#pragma once

#include <QString>

namespace output {

// Gathers the saved job and every PDF its linked page slots point to into
// "<document stem> folder" inside a folder the user chooses: the job copy
// beside a "PDF Links" folder holding the PDFs and the link report "PDF Link
// Information.text". The copy's links name the gathered files; the open job
// is left as it was. True when it ran to its end (also for a job without
// linked slots).
bool CollectArchive();

}  // namespace output
