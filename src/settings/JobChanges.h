#pragma once

namespace settings {

class Dictionary;

// The one place where a write into the open job marks it modified: the
// connections to the job's database report each commit that changed what a
// row holds, and the book settings and the job's preferences report each value
// that changed. A write of what is stored already marks nothing, so a job that
// nothing changed never differs from its document.
void NoteJobRowsChanged();
// Marks the job when the dictionary is its book settings or its preferences.
void NoteDictionaryChanged(const Dictionary& dictionary);

// For its lifetime, changes are the program's own and taken back before it
// ends (a setting held for one output run): they mark nothing.
class QuietJobChanges {
 public:
  QuietJobChanges();
  ~QuietJobChanges();
  QuietJobChanges(const QuietJobChanges&) = delete;
  QuietJobChanges& operator=(const QuietJobChanges&) = delete;
};

}  // namespace settings
