#pragma once

#include "base/JobState.h"
#include "settings/SettingsDictionary.h"

namespace model {

// The book settings and the preferences as they stood when the book settings
// window opened. Its controls write into both while the user works, so a
// window shown without waiting for it (from the sheet preview) keeps this
// and puts it back when the user cancels.
class BookSettingsBackup {
 public:
  // Copies both dictionaries of the current store; an absent one stays absent.
  BookSettingsBackup();
  // Replaces both dictionaries by fresh copies of the backups, so that a
  // second restore still gives the opened state, the job's modified flag as
  // it was, and the work copy's settings as they were.
  void restore() const;
  // The window was confirmed: when the book settings and the preferences hold
  // just what they held when it opened (kinds included), nothing changed
  // what the job holds but its database, and the job's modified flag is put
  // back as it was unless a row of the database changed; the work copy is
  // given the settings again. What the window wrote and took back leaves no
  // trace.
  void settle() const;

 private:
  settings::DictionaryRef signature_;
  settings::DictionaryRef preferences_;
  base::ModifiedMark modified_;
};

}  // namespace model
