/*
 * Forms the paths of the per-user folder tree, creates missing folders and keeps the resulting
 * references. SetUpSupportFolders drives it: for each folder GetFolder forms a path from the
 * references set so far, the path is stored, and EnsureFolder creates it or stops the walk.
 * ApplicationSupportFolder is the moving base of the first steps, so a key's path depends on how
 * far the walk has come. The free functions at the end pass their calls to the folders of the
 * current store.
 */
#include "settings/SupportFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

#include "base/ErrorReporting.h"
#include "base/Exceptions.h"
#include "base/Log.h"
#include "base/MessageService.h"
#include "settings/Store.h"

namespace settings {

namespace {

// These names are part of the paths on disk. Changing one makes the walk form and create another
// folder, and files under the old name are no longer found.
const QString kMakerFolder = QStringLiteral("Morvanta");
const QString kProductFolder = QStringLiteral("Quirebind");
const QString kUserSettingsFolder = QStringLiteral("Quirebind User Settings");
// Passed as the kind of folder, so it shows up in messages, as in "Unable to create
// PreferencesType (5)-CF0".
const QString kPreferencesType = QStringLiteral("PreferencesType");

// An empty QDir stands for the working directory, so without the throw an unset reference would
// quietly give a path relative to wherever the program was started.
QString childOf(const QString& folder, const QString& name) {
  if (folder.isEmpty()) throw base::NilObjectException("folder reference is empty");
  return QDir(folder).filePath(name);
}

// Compares whole keys without regard to case; a key that merely starts with a name does not match.
bool isOneOf(const QString& key, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    if (key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

// The canonical spelling of a folder key, for the child names that are the
// keys themselves ("temp" names the folder "Temp").
QString canonical(const QString& key, std::initializer_list<const char*> names) {
  // Returning the list's spelling keeps "temp" and "Temp" on one folder where the file system
  // tells upper and lower case apart.
  for (const char* name : names) {
    if (key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return QString::fromLatin1(name);
  }
  // GetFolder tests the key against the same list first, so its calls return from the loop.
  return key;
}

}  // namespace

// The platform location can be empty when none can be determined, so callers have to handle an
// empty result.
QString SupportFolders::dataLocation() const {
  if (!dataRoot.isEmpty()) return dataRoot;
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

// The three master keys are meant to be asked in turn, each result stored in
// ApplicationSupportFolder before the next call: root/Morvanta, then root/Morvanta/Quirebind, then
// the version folder inside that. The last two append to the stored reference, so asking again
// later gives a deeper path.
QString SupportFolders::GetFolder(const QString& key) const {
  static const std::initializer_list<const char*> userSettingsChildren = {"User Templates", "User Profiles",
                                                                          "User Color Bars"};
  // These sit directly in the version folder, so their paths are right once
  // ApplicationSupportFolder has reached it.
  static const std::initializer_list<const char*> versionChildren = {
      "Resources", "Templates", "Temp", "Example Resources", "User", "Example Templates"};
  // These build on ResourcesFolder, which has to be set before one of them is asked for.
  static const std::initializer_list<const char*> resourceChildren = {"Marks", "Paginations", "Fonts",
                                                                      "Icons", "Profiles",    "Help"};

  if (isOneOf(key, {"UserMasterFolder"})) {
    if (ApplicationSupportFolder.isEmpty()) throw base::NilObjectException("version folder not set");
    // absolutePath() gives the parent, so the user settings folder stands beside the version
    // folder, not inside it, and stays the same when the version changes.
    const QFileInfo version(ApplicationSupportFolder);
    return childOf(version.absolutePath(), kUserSettingsFolder);
  }
  if (isOneOf(key, userSettingsChildren)) return childOf(UserSettingsFolder, canonical(key, userSettingsChildren));
  if (isOneOf(key, {"ApplicationSupportMasterFolderMainMaster"})) {
    const QString root = dataLocation();
    // An empty root gives the empty text instead of a throw; EnsureFolder then answers false and
    // the walk ends.
    return root.isEmpty() ? QString() : QDir(root).filePath(kMakerFolder);
  }
  if (isOneOf(key, {"ApplicationSupportMasterFolderMain"})) return childOf(ApplicationSupportFolder, kProductFolder);
  if (isOneOf(key, {"ApplicationSupportMasterFolder"})) {
    return childOf(ApplicationSupportFolder, QStringLiteral("Quirebind %1.%2").arg(versionMajor).arg(versionMinor));
  }
  if (isOneOf(key, versionChildren)) return childOf(ApplicationSupportFolder, canonical(key, versionChildren));
  if (isOneOf(key, resourceChildren)) return childOf(ResourcesFolder, canonical(key, resourceChildren));
  if (isOneOf(key, {"LocalDatabaseFolderMain"}))
    return childOf(ApplicationSupportFolder, QStringLiteral("Preferences"));
  // Forms nothing itself: it hands back PreferencesFolder, which the walk has stored under
  // "LocalDatabaseFolderMain" before.
  if (isOneOf(key, {"LocalDatabaseFolder"})) {
    if (PreferencesFolder.isEmpty()) throw base::NilObjectException("preferences folder not set");
    return PreferencesFolder;
  }
  return QString();
}

bool SupportFolders::EnsureFolder(const QString& folder, const QString& kind) {
  // Counted before the checks, so calls with an empty or existing folder use up a number too. In a
  // first walk the user settings folder is call 5 and "User Templates" call 6.
  ++EnsureFolderCount;
  try {
    // Ends without a message, as there is no path to show.
    if (folder.isEmpty()) return false;
    const QString number = QString::number(EnsureFolderCount);
    const QString shown = QDir::toNativeSeparators(folder);
    QFileInfo info(folder);
    if (info.exists() && info.isDir()) return true;
    // A folder the program cannot have stops the caller: going on would
    // scatter its files into places that do not exist.
    if (info.exists()) {
      // CF1 marks a file in the way, CF0 a folder that could not be created.
      base::ShowMessageWithExplanation(
          QStringLiteral("Unable to create ") + kind + QStringLiteral(" (") + number + QStringLiteral(")-CF1"),
          QStringLiteral("A file stands where the folder \"%1\" belongs. Move or rename it and start again.")
              .arg(shown));
      return false;
    }
    // Makes one level and needs an existing parent, hence the walk from the top down. The result
    // is not used: the test below decides, so a folder that another process made meanwhile counts
    // as success.
    QDir().mkdir(folder);
    // QFileInfo caches what it read; without the refresh the test could still see the folder as
    // missing.
    info.refresh();
    if (info.exists() && info.isDir()) return true;
    base::ShowMessageWithExplanation(
        QStringLiteral("Unable to create ") + kind + QStringLiteral(" (") + number + QStringLiteral(")-CF0"),
        QStringLiteral("The folder \"%1\" could not be created. Check that its parent folder can be written to.")
            .arg(shown));
    return false;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Preferences Engine-006"));
    return false;
  }
}

void SupportFolders::EmptyFolder(const QString& folder) {
  try {
    // The test for the empty text matters most: an empty QDir is the working directory, whose
    // files would be deleted.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return;
    const QDir dir(folder);
    // The names are collected before the first deletion, so removing files does not disturb the
    // listing.
    const QStringList files =
        dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed);
    // The result is ignored: a file that cannot be removed stays, and the loop goes on with the
    // next.
    for (const QString& name : files) QFile::remove(dir.filePath(name));
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Preferences Engine-001"));
  }
}

bool SupportFolders::SetUpSupportFolders() {
  // A fresh account may not have its data folder yet; the tree starts in it.
  const QString root = dataLocation();
  // mkpath also makes missing parents, which the mkdir in EnsureFolder does not.
  if (!root.isEmpty() && !QFileInfo::exists(root)) QDir().mkpath(root);
  ApplicationSupportFolder = GetFolder(QStringLiteral("ApplicationSupportMasterFolderMainMaster"));
  if (!EnsureFolder(ApplicationSupportFolder, kPreferencesType)) return false;
  ApplicationSupportFolder = GetFolder(QStringLiteral("ApplicationSupportMasterFolderMain"));
  if (!EnsureFolder(ApplicationSupportFolder, kPreferencesType)) return false;
  ApplicationSupportFolder = GetFolder(QStringLiteral("ApplicationSupportMasterFolder"));
  if (!EnsureFolder(ApplicationSupportFolder, kPreferencesType)) return false;
  if (!ApplicationSupportFolder.isEmpty() && !QFileInfo(ApplicationSupportFolder).isDir()) FirstRunOfVersion = true;
  if (!EnsureFolder(ApplicationSupportFolder, kPreferencesType)) return false;

  // Each step sets its reference and ensures it; the order fixes the number
  // that a failing folder's message carries.
  struct Step {
    // A member pointer names the reference to set; it is null for "Templates", which is created
    // without a reference being kept.
    QString SupportFolders::*reference;
    const char* key;
  };
  // Parents come before children: "UserMasterFolder" before the three user folders, "Resources"
  // before "Marks" to "Help". Otherwise GetFolder would throw on a reference that is still empty.
  static const Step steps[] = {
      {&SupportFolders::UserSettingsFolder, "UserMasterFolder"},
      {&SupportFolders::UserTemplatesFolder, "User Templates"},
      {&SupportFolders::UserProfilesFolder, "User Profiles"},
      {&SupportFolders::UserColorBarsFolder, "User Color Bars"},
      {&SupportFolders::ResourcesFolder, "Resources"},
      {nullptr, "Templates"},
      {&SupportFolders::TempFolder, "Temp"},
      {&SupportFolders::ExampleResourcesFolder, "Example Resources"},
      {&SupportFolders::UserFolder, "User"},
      {&SupportFolders::ExampleTemplatesFolder, "Example Templates"},
      {&SupportFolders::MarksFolder, "Marks"},
      {&SupportFolders::PaginationsFolder, "Paginations"},
      {&SupportFolders::FontsFolder, "Fonts"},
      {&SupportFolders::IconsFolder, "Icons"},
      {&SupportFolders::ProfilesFolder, "Profiles"},
      {&SupportFolders::HelpFolder, "Help"},
  };
  for (const Step& step : steps) {
    const QString folder = GetFolder(QString::fromLatin1(step.key));
    // Stored before the folder is ensured, so after a failed walk the last reference can name a
    // folder that does not exist.
    if (step.reference) this->*(step.reference) = folder;
    if (!EnsureFolder(folder, kPreferencesType)) return false;
  }

  PreferencesFolder = GetFolder(QStringLiteral("LocalDatabaseFolderMain"));
  if (!EnsureFolder(PreferencesFolder, kPreferencesType)) return false;
  PreferencesFolder = GetFolder(QStringLiteral("LocalDatabaseFolderMain"));
  if (!EnsureFolder(PreferencesFolder, kPreferencesType)) return false;
  PreferencesFolder = GetFolder(QStringLiteral("LocalDatabaseFolder"));
  if (!EnsureFolder(PreferencesFolder, kPreferencesType)) return false;

  // Just the two paths are formed here; the files are neither opened nor created.
  LocalDatabaseFile = childOf(PreferencesFolder, QStringLiteral("QBPreferences.tfpf"));
  UserDatabaseFile = childOf(UserFolder, QStringLiteral("TFUserPreferences.tfpf"));

  // Comes last, when the version folder is known to exist; a walk that stops early leaves the log
  // setting as it was.
  base::Log::setLogFile(logFilePath());
  return true;
}

QString SupportFolders::logFilePath() const {
  if (ApplicationSupportFolder.isEmpty()) return QString();
  return QDir(ApplicationSupportFolder).filePath(QStringLiteral("Quirebind.log"));
}

// Like GetFolder, the walk has no handler of its own: a reference that cannot
// be formed reaches the start-up code's handler.
bool SetUpSupportFolders() { return Store::current().folders.SetUpSupportFolders(); }

QString GetFolder(const QString& key) { return Store::current().folders.GetFolder(key); }

// The member handles its own exceptions; this handler covers the lookup of the current store as
// well.
bool EnsureFolder(const QString& folder, const QString& kind) {
  try {
    return Store::current().folders.EnsureFolder(folder, kind);
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Preferences Engine-006"));
    return false;
  }
}

void EmptyFolder(const QString& folder) {
  try {
    Store::current().folders.EmptyFolder(folder);
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Preferences Engine-001"));
  }
}

// The name is not compared with existing files. With prefix "a" and suffix ".pdf" a result could
// be "a4821907.pdf".
QString MakeRandomFileName(const QString& prefix, const QString& suffix) {
  try {
    // bounded() excludes its upper end: 1000000 .. 9999999, always seven digits.
    const quint32 number = QRandomGenerator::global()->bounded(1000000u, 10000000u);
    return prefix + QString::number(number) + suffix;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Global Engine-008"));
    return QString();
  }
}

}  // namespace settings
