/*
 * Checks the folder tree that SetUpSupportFolders builds under a data root, together with
 * EnsureFolder, GetFolder and EmptyFolder. TempSupportFolders supplies the root, walks it at once
 * unless given false, and collects the messages shown, so results are read from the disk, from the
 * path fields of SupportFolders and from that message list. Further SupportFolders objects pointed
 * at the same dataRoot play a later start or another version. Without the first walk, folder names
 * do not resolve until SetUpSupportFolders has run.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include "base/Exceptions.h"
#include "base/Log.h"
#include "settings/SupportFolders.h"
#include "support/TempSupportFolders.h"

using testsupport::TempSupportFolders;

namespace {

// Paths are made relative to the root, so they can be compared with fixed text wherever the root
// lies. Sorting is needed because QDirIterator promises no order.
QStringList foldersUnder(const QString& root) {
  QStringList found;
  QDirIterator it(root, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) found << QDir(root).relativeFilePath(it.next());
  found.sort();
  return found;
}

// The ASSERT leaves only this helper, not the calling test, so a test goes on after a failed touch
// and its later checks fail too.
void touch(const QString& path) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("x");
}

}  // namespace

TEST(SupportFolders, FreshTreeHasEveryFolderAndReference) {
  TempSupportFolders t;
  ASSERT_TRUE(t.walked);
  const QString version =
      QStringLiteral("Morvanta/Quirebind/Quirebind %1.%2").arg(QB_VERSION_MAJOR).arg(QB_VERSION_MINOR);
  QStringList expected = {QStringLiteral("Morvanta"), QStringLiteral("Morvanta/Quirebind"), version,
                          QStringLiteral("Morvanta/Quirebind/Quirebind User Settings")};
  for (const char* name : {"User Templates", "User Profiles", "User Color Bars"})
    expected << QStringLiteral("Morvanta/Quirebind/Quirebind User Settings/") + QLatin1String(name);
  for (const char* name :
       {"Resources", "Templates", "Temp", "Example Resources", "User", "Example Templates", "Preferences"})
    expected << version + QLatin1Char('/') + QLatin1String(name);
  for (const char* name : {"Marks", "Paginations", "Fonts", "Icons", "Profiles", "Help"})
    expected << version + QStringLiteral("/Resources/") + QLatin1String(name);
  expected.sort();
  EXPECT_EQ(foldersUnder(t.root.path()), expected);
  // Guards the list itself: 4 fixed entries, 3 user folders, 7 version folders and 6 resource
  // folders make 20.
  EXPECT_EQ(expected.size(), 20);

  const settings::SupportFolders& f = t.folders();
  const QDir v(t.root.filePath(version));
  // The counter runs per EnsureFolder call, not per folder made, so it may be higher than the 20
  // folders on disk.
  EXPECT_EQ(f.EnsureFolderCount, 23);
  EXPECT_EQ(f.ApplicationSupportFolder, v.path());
  EXPECT_EQ(f.TempFolder, v.filePath("Temp"));
  EXPECT_EQ(f.MarksFolder, v.filePath("Resources/Marks"));
  EXPECT_EQ(f.HelpFolder, v.filePath("Resources/Help"));
  EXPECT_EQ(f.UserColorBarsFolder, t.root.filePath("Morvanta/Quirebind/Quirebind User Settings/User Color Bars"));
  EXPECT_EQ(f.LocalDatabaseFile, v.filePath("Preferences/QBPreferences.tfpf"));
  EXPECT_EQ(f.UserDatabaseFile, v.filePath("User/TFUserPreferences.tfpf"));
  EXPECT_FALSE(f.FirstRunOfVersion);
  EXPECT_TRUE(t.messages.shown.isEmpty());

  // The log now lands in the version folder.
  EXPECT_EQ(base::Log::logFile(), v.filePath("Quirebind.log"));
  // A size above zero proves that the write reached the new place, which the path check alone does
  // not.
  base::Log::write(QStringLiteral("support folder log check"));
  EXPECT_TRUE(QFileInfo(v.filePath("Quirebind.log")).size() > 0);
}

TEST(SupportFolders, SecondStartAndNewVersionKeepWhatIsThere) {
  TempSupportFolders t;
  ASSERT_TRUE(t.walked);
  touch(t.folders().UserTemplatesFolder + "/mine.tfdd");
  const QStringList before = foldersUnder(t.root.path());

  // A second object on the same root stands for the next start. It must succeed without adding a
  // folder or showing a message.
  settings::SupportFolders again;
  again.dataRoot = t.root.path();
  EXPECT_TRUE(again.SetUpSupportFolders());
  EXPECT_EQ(foldersUnder(t.root.path()), before);
  EXPECT_TRUE(t.messages.shown.isEmpty());

  settings::SupportFolders next;
  next.dataRoot = t.root.path();
  // A higher minor version gets its own version folder, while the user settings folder lies
  // outside it and is shared, so mine.tfdd is still found.
  next.versionMinor = QB_VERSION_MINOR + 1;
  EXPECT_TRUE(next.SetUpSupportFolders());
  EXPECT_NE(next.ApplicationSupportFolder, t.folders().ApplicationSupportFolder);
  EXPECT_TRUE(QFileInfo(next.TempFolder).isDir());
  EXPECT_EQ(next.UserTemplatesFolder, t.folders().UserTemplatesFolder);
  EXPECT_TRUE(QFileInfo::exists(next.UserTemplatesFolder + "/mine.tfdd"));
}

// A folder the program cannot have stops the walk with one message that names
// the folder, instead of letting start-up go on with a file as its Temp.
TEST(SupportFolders, FileInPlaceOfFolderStopsTheWalk) {
  TempSupportFolders first;
  ASSERT_TRUE(first.walked);
  const QString temp = first.folders().TempFolder;
  // The folder must be gone first, because a file cannot be opened for writing under the name of
  // an existing folder.
  ASSERT_TRUE(QDir(temp).removeRecursively());
  touch(temp);

  settings::SupportFolders walk;
  walk.dataRoot = first.root.path();
  EXPECT_FALSE(walk.SetUpSupportFolders());
  // The message list belongs to the fixture, yet it also receives what the separate walk object
  // reports.
  ASSERT_EQ(first.messages.shown.size(), 1);
  EXPECT_EQ(first.messages.shown[0].message, QStringLiteral("Unable to create PreferencesType (11)-CF1"));
  EXPECT_TRUE(first.messages.shown[0].explanation.contains(QDir::toNativeSeparators(temp)));
  // Paths that the walk had not reached stay empty, so a stopped walk leaves the object only
  // partly filled.
  EXPECT_TRUE(walk.UserFolder.isEmpty());
  EXPECT_TRUE(walk.LocalDatabaseFile.isEmpty());
}

TEST(SupportFolders, EnsureFolderResultsAndCounter) {
  TempSupportFolders t(false);
  settings::SupportFolders& f = t.folders();
  touch(t.root.filePath("afile"));

  EXPECT_FALSE(f.EnsureFolder(QString(), "Archive"));  // no folder: silent
  EXPECT_TRUE(t.messages.shown.isEmpty());
  EXPECT_TRUE(f.EnsureFolder(t.root.filePath("made"), "Archive"));
  EXPECT_TRUE(QFileInfo(t.root.filePath("made")).isDir());
  // A folder cannot be made below a plain file, so this call fails and reports, unlike the empty
  // path above.
  EXPECT_FALSE(f.EnsureFolder(t.root.filePath("afile/below"), "Archive Links"));
  // Silent, successful and failed calls each count, which gives 3. The same number stands in
  // brackets in the message.
  EXPECT_EQ(f.EnsureFolderCount, 3);
  ASSERT_EQ(t.messages.messages(), QStringList{"Unable to create Archive Links (3)-CF0"});
}

TEST(SupportFolders, GetFolderKeys) {
  TempSupportFolders t(false);
  settings::SupportFolders& f = t.folders();
  // A known key whose folder is still empty throws, whereas an unknown or empty key, tested below,
  // returns an empty string.
  EXPECT_THROW(f.GetFolder("Temp"), base::NilObjectException);  // nothing walked yet
  EXPECT_THROW(f.GetFolder("UserMasterFolder"), base::NilObjectException);
  ASSERT_TRUE(f.SetUpSupportFolders());
  EXPECT_EQ(f.GetFolder("temp"), f.TempFolder);
  EXPECT_EQ(f.GetFolder("TEMP"), f.GetFolder("Temp"));
  EXPECT_EQ(f.GetFolder("user color bars"), f.UserColorBarsFolder);
  // Two keys can lead to one folder: the local database lives in Preferences.
  EXPECT_EQ(f.GetFolder("LocalDatabaseFolder"), f.PreferencesFolder);
  EXPECT_EQ(f.GetFolder("paginations"), f.PaginationsFolder);
  EXPECT_EQ(f.GetFolder(""), QString());
  EXPECT_EQ(f.GetFolder("Desktop"), QString());
}

TEST(SupportFolders, EmptyFolderDeletesFilesOnly) {
  TempSupportFolders t;
  const QString temp = t.folders().TempFolder;
  touch(temp + "/a.tmp");
  touch(temp + "/.hidden");
  ASSERT_TRUE(QDir(temp).mkdir("sub"));
  touch(temp + "/sub/kept.tmp");
  settings::EmptyFolder(temp);
  // The Hidden filter matters here: without it a surviving .hidden would go unnoticed.
  EXPECT_EQ(QDir(temp).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"sub"});
  EXPECT_TRUE(QFileInfo::exists(temp + "/sub/kept.tmp"));
  settings::EmptyFolder(t.root.filePath("missing"));  // nothing to do, nothing thrown
  settings::EmptyFolder(QString());
}
