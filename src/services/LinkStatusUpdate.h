#pragma once

#include "services/LinkStatusCheck.h"

namespace services {

// "Update Modified": gives the checked rows that were found modified, and
// those without a stored thumbnail, a new thumbnail of their page and their
// file's current modification time, in one transaction. A row whose page
// cannot be read keeps its date and stays flagged. A row written marks the
// job changed. False, with the job's links as they were, when the job
// database cannot be written, or when the user cancelled (then `cancelled`
// is set and nothing was written).
bool UpdateModifiedLinks(const LinkStatusReport& report, bool* cancelled = nullptr);

}  // namespace services
