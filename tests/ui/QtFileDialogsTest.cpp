/*
 * Checks which folder the file dialogs start in, with the environment pointed at an empty
 * temporary home while the test runs.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "ui/QtFileDialogs.h"

namespace {

// A home of the test's own, with the XDG user folders at their defaults.
struct OwnHome {
  QTemporaryDir home;
  // Member initialisers run before the constructor body, so the old values are read before they
  // are overwritten.
  QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
  OwnHome() {
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(".config").toUtf8());
  }
  ~OwnHome() {
    qputenv("HOME", oldHome);
    qputenv("XDG_CONFIG_HOME", oldConfig);
  }
};

}  // namespace

TEST(QtFileDialogs, TheFirstFolderProposedIsOneThatExists) {
  OwnHome h;
  EXPECT_EQ(ui::DefaultDialogFolder(), h.home.path());
  // Folders are added one by one to show the order of preference: Desktop, then Documents, then
  // the home itself.
  ASSERT_TRUE(QDir(h.home.path()).mkdir("Documents"));
  EXPECT_EQ(ui::DefaultDialogFolder(), h.home.filePath("Documents"));
  ASSERT_TRUE(QDir(h.home.path()).mkdir("Desktop"));
  EXPECT_EQ(ui::DefaultDialogFolder(), h.home.filePath("Desktop"));
  ui::QtFileDialogs dialogs;
  EXPECT_EQ(dialogs.LastDialogFolder, h.home.filePath("Desktop"));
}
