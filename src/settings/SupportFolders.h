#pragma once

#include <QString>

namespace settings {

// The per-user support-folder tree and the references into it. The walk at
// start-up sets the references once; everything else reads them. A reference
// is a path; the empty text means that no reference could be formed.
class SupportFolders {
 public:
  // The per-user data folder the tree starts in. Empty means the platform's
  // generic data location; tests put a temporary folder here.
  QString dataRoot;
  // The version that names the version folder.
  int versionMajor = QB_VERSION_MAJOR;
  int versionMinor = QB_VERSION_MINOR;

  QString ApplicationSupportFolder;
  QString UserSettingsFolder;
  QString UserTemplatesFolder;
  QString UserProfilesFolder;
  QString UserColorBarsFolder;
  QString ResourcesFolder;
  QString TempFolder;
  QString ExampleResourcesFolder;
  QString UserFolder;
  QString ExampleTemplatesFolder;
  QString MarksFolder;
  QString PaginationsFolder;
  QString FontsFolder;
  QString IconsFolder;
  QString ProfilesFolder;
  QString HelpFolder;
  QString PreferencesFolder;
  QString LocalDatabaseFile;
  QString UserDatabaseFile;

  bool FirstRunOfVersion = false;
  // Counts every EnsureFolder call of the run; its messages carry the number.
  qint32 EnsureFolderCount = 0;

  // The folder for a key (case-insensitive), formed from the references as
  // they stand; the empty text for an unknown key. Creates and tests nothing.
  // Throws NilObjectException when the reference the key builds on is empty.
  QString GetFolder(const QString& key) const;

  // Makes sure that the folder exists. False when no folder was given or it
  // cannot be made (the user is told which folder and why).
  bool EnsureFolder(const QString& folder, const QString& kind);

  // Deletes the files directly inside the folder; sub-folders stay.
  void EmptyFolder(const QString& folder);

  // prefix + seven random digits (1000000 to 9999999) + suffix: names of
  // scratch files in the Temp folder. Empty text on failure.
  QString MakeRandomFileName(const QString& prefix, const QString& suffix);

  // Walks the tree, creating what is missing and setting the references.
  // Stops with False at the first folder that cannot be made. On success the
  // program's log is written into the version folder from then on.
  bool SetUpSupportFolders();

  // The log file inside the version folder; empty before the walk.
  QString logFilePath() const;

 private:
  QString dataLocation() const;
};

// The same operations on the current store's folders.
bool SetUpSupportFolders();
QString GetFolder(const QString& key);
bool EnsureFolder(const QString& folder, const QString& kind);
void EmptyFolder(const QString& folder);

// prefix + seven random digits (1000000 to 9999999) + suffix: names of
// scratch files in the Temp folder. Empty text on failure.
QString MakeRandomFileName(const QString& prefix, const QString& suffix);

}  // namespace settings
