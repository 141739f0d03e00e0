/*
 * Fills temporary folders with empty-looking files and compares the rows the preference lists
 * build from them, flattened to text by texts(). The rows run in a fixed order: the default, a
 * stored choice that was not found, a separator, then what was found.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "services/PreferenceLists.h"

using namespace services;

namespace {

void touch(const QDir& dir, const char* name) {
  // A failed ASSERT in here leaves only this helper, not the test that called it.
  QFile f(dir.filePath(QString::fromUtf8(name)));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("x");
}

// Rows as text: separators "-", missing rows marked "!".
QStringList texts(const QVector<PreferenceListRow>& rows) {
  QStringList out;
  for (const PreferenceListRow& r : rows) out << (r.separator ? QStringLiteral("-") : (r.missing ? "!" : "") + r.text);
  return out;
}

struct ListFolders : ::testing::Test {
  QTemporaryDir user, installed;
  // These read the paths of the folders above, so they must be declared after them.
  QDir u{user.path()}, i{installed.path()};
};

}  // namespace

TEST_F(ListFolders, ProfilesAreTheVisibleIccFilesOfBothFoldersTheUsersFirst) {
  touch(u, "b.icc");
  touch(u, "A.ICC");
  touch(u, "notes.txt");
  touch(u, ".hidden.icc");
  ASSERT_TRUE(u.mkdir("sub.icc"));
  touch(i, "b.icc");
  touch(i, "sRGB.icc");
  // The two b.icc files both keep their rows, since the folders are listed apart and not merged.
  EXPECT_EQ(texts(OutputProfileRows(u.path(), i.path(), "Default")),
            QStringList({"Default", "A.ICC", "b.icc", "-", "b.icc", "sRGB.icc"}));
  // Both folders empty or unset: the default and the separator.
  EXPECT_EQ(texts(OutputProfileRows(QString(), QString(), QString())), QStringList({"Default", "-"}));
}

TEST_F(ListFolders, AStoredChoiceThisComputerLacksKeepsARowMarkedMissing) {
  touch(u, "Bar.PDF");
  touch(u, "bar.png");
  // The stored "bar.pdf" matches "Bar.PDF" whatever the case, so no missing row appears.
  EXPECT_EQ(texts(ColorBarRows(u.path(), "bar.pdf")), QStringList({"Default Color Bar", "-", "Bar.PDF"}));
  EXPECT_EQ(texts(ColorBarRows(u.path(), "Gone.pdf")), QStringList({"Default Color Bar", "!Gone.pdf", "-", "Bar.PDF"}));
  EXPECT_EQ(texts(ColorBarRows(u.path(), "Default Color Bar")), QStringList({"Default Color Bar", "-", "Bar.PDF"}));
  EXPECT_EQ(texts(OutputProfileRows(u.path(), i.path(), "Press.icc")), QStringList({"Default", "!Press.icc", "-"}));
  EXPECT_EQ(texts(SlugFontRows("DejaVu Sans", {"Abc", "DejaVu Sans"}, "Verdana")),
            QStringList({"DejaVu Sans", "!Verdana", "-", "Abc", "DejaVu Sans"}));
  EXPECT_EQ(texts(SlugFontRows("DejaVu Sans", {"Abc"}, "abc")), QStringList({"DejaVu Sans", "-", "Abc"}));
  // With no default font there is neither a default row nor a separator.
  EXPECT_EQ(texts(SlugFontRows(QString(), {"Abc"}, QString())), QStringList({"Abc"}));
}
