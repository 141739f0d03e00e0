#pragma once

namespace services {

// Titles the main window after the open job: "Untitled Imposition*" while the
// job is untitled, else the job's name.
void UpdateJobTitle();

}  // namespace services
