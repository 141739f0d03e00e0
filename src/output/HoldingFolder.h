#pragma once

#include <QString>

#include "platform/files/EntryLock.h"

namespace output {

// The folder a per-side run holds the sides of a form in until the form is
// complete, made in the output folder as ".Quirebind form-" and six letters
// or digits. The run holds it locked, so that another run into that folder
// tells it from one that a run that was ended left behind. It goes, with the
// files it still holds, when the run lets go of it.
class HoldingFolder {
 public:
  explicit HoldingFolder(const QString& outputFolder);
  ~HoldingFolder();
  HoldingFolder(const HoldingFolder&) = delete;
  HoldingFolder& operator=(const HoldingFolder&) = delete;

  bool isValid() const { return !path_.isEmpty(); }
  QString path() const { return path_; }
  // Why the folder could not be made.
  QString errorString() const { return error_; }

  // A name a holding folder is made under.
  static bool isHoldingFolderName(const QString& name);
  // Removes the holding folder at `path` and the files in it when no live
  // run holds it; a folder with a folder in it stays, since a run puts none
  // there. True when it is gone.
  static bool removeLeftover(const QString& path);

  // While one lives, no holding folder can be made: a test's stand-in for a
  // folder that takes no folders. The program makes none.
  class ScopedRefusal {
   public:
    ScopedRefusal();
    ~ScopedRefusal();
    ScopedRefusal(const ScopedRefusal&) = delete;
    ScopedRefusal& operator=(const ScopedRefusal&) = delete;
  };

 private:
  QString path_;
  QString error_;
  platform::EntryLock lock_;
};

}  // namespace output
