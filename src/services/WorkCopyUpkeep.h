#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "base/AppContext.h"
#include "settings/SettingsDictionary.h"

class QTimer;

namespace services {

// The book settings and the job's preferences live in memory while a job is
// open; only a save used to write them into the work copy, so a crash lost
// every change to them although the work copy was kept for recovery. The
// upkeep writes them into the work copy a couple of seconds after they
// change (it looks every two seconds, so typing never waits for the disk),
// and only while the job holds unsaved changes.
class WorkCopyUpkeep : public base::ContextPart {
 public:
  WorkCopyUpkeep();
  ~WorkCopyUpkeep() override;

  static WorkCopyUpkeep& current();

  // The work copy holds the settings as they stand now: the job was just
  // opened or saved.
  void settingsStored();
  // Writes the settings into the open job's work copy when they differ from
  // what it holds. Nothing else of the job changes and it stays modified.
  // True when something was written.
  bool writeChangedSettings();
  // The settings were put back as a window found them (its Cancel), and with
  // them the job's changed mark: what the upkeep wrote of the window's edits
  // meanwhile is taken out of the work copy again, changed mark or not, so
  // that a kill does not offer back what was cancelled.
  bool settingsPutBack();
  // Starts looking for changes on the application's event loop; without an
  // application object (a headless test) nothing runs.
  void start();

 private:
  bool write(bool evenUnchangedJob);

  QString file_;
  std::optional<settings::Dictionary> book_;
  std::optional<settings::Dictionary> preferences_;
  QString lastFailure_;
  std::unique_ptr<QTimer> timer_;
};

}  // namespace services
