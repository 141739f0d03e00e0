/*
 * Drives the file selection functions against a fake dialog service that is given its answers and
 * cancels beforehand and records each request. The tests read the start folder, title and filter
 * from those requests, then look in the local settings and LastDialogFolder for what was
 * remembered. An answer or cancel has to be supplied before the call that uses it, and the request
 * index counts the calls made since the fixture was built.
 */
#include <gtest/gtest.h>

#include "base/FileDialogs.h"
#include "services/FileSelection.h"
#include "settings/Store.h"

using namespace base;
using namespace services;

namespace {
struct DialogFixture : ::testing::Test {
  settings::ScopedStore store;
  FakeFileDialogs dialogs;
  // Gives the tests a known last folder, the one expected when neither the caller nor the settings
  // name a start folder.
  DialogFixture() { dialogs.LastDialogFolder = QStringLiteral("/home/u/Desktop"); }
  QString local(const char* key) { return settings::GetLocalSetting(QString::fromUtf8(key)).toText(); }
};
const QString kLinkKey = QStringLiteral("Dialog_Select_PDFFile_LinkWindow");
const QString kPrefsKey = QStringLiteral("Dialog_Select_PDFFile_PreferencesWindow");
}  // namespace

TEST_F(DialogFixture, StartFolderRulesAndMemory) {
  // Nothing stored: the Desktop, and the default title.
  dialogs.answer(QStringLiteral("/work/pdfs/a.pdf"));
  EXPECT_EQ(SelectPDFDocument(QString(), QString(), kLinkKey).value_or(QString()), QStringLiteral("/work/pdfs/a.pdf"));
  // The assertion ends the test here if no dialog was requested, before requests[0] is read.
  ASSERT_EQ(dialogs.requests.size(), 1);
  EXPECT_EQ(dialogs.requests[0].startFolder, QStringLiteral("/home/u/Desktop"));
  EXPECT_EQ(dialogs.requests[0].title, QStringLiteral("Select a PDF Document"));
  EXPECT_EQ(dialogs.requests[0].filter, FileTypeAdobePDFDocument().name);
  // The folder is stored, not the file: /work/pdfs/a.pdf leaves /work/pdfs under the caller's key
  // and in LastDialogFolder.
  EXPECT_EQ(local("Dialog_Select_PDFFile_LinkWindow"), QStringLiteral("/work/pdfs"));
  EXPECT_EQ(dialogs.LastDialogFolder, QStringLiteral("/work/pdfs"));

  // Another caller with nothing stored starts where the last choice was.
  dialogs.cancel();
  EXPECT_FALSE(SelectPDFDocument(QStringLiteral("Company info"), QString(), kPrefsKey));
  // LastDialogFolder is shared between callers while a stored path belongs to one key, so this key
  // follows the choice made under the link key.
  EXPECT_EQ(dialogs.requests[1].startFolder, QStringLiteral("/work/pdfs"));
  EXPECT_EQ(dialogs.requests[1].title, QStringLiteral("Company info"));
  EXPECT_TRUE(local("Dialog_Select_PDFFile_PreferencesWindow").isEmpty());  // a cancel remembers nothing

  // A stored path wins over the last folder; a given folder wins over both,
  // and the new choice still replaces the stored path.
  settings::Store::current().LocalSettings->set(kPrefsKey, settings::Value(QStringLiteral("/stored")));
  dialogs.cancel();
  SelectPDFDocument(QString(), QString(), kPrefsKey);
  EXPECT_EQ(dialogs.requests[2].startFolder, QStringLiteral("/stored"));
  dialogs.answer(QStringLiteral("/other/logo.pdf"));
  SelectPDFDocument(QString(), QStringLiteral("/given"), kPrefsKey);
  EXPECT_EQ(dialogs.requests[3].startFolder, QStringLiteral("/given"));
  // The given folder only decides where the dialog opens. What replaces /stored is /other, the
  // parent of the picked file, not /given.
  EXPECT_EQ(local("Dialog_Select_PDFFile_PreferencesWindow"), QStringLiteral("/other"));
}

TEST_F(DialogFixture, CancelLeavesEverythingAsItWas) {
  dialogs.cancel();
  dialogs.cancel();
  dialogs.cancel();
  EXPECT_FALSE(SelectFolder(QString(), QString(), QStringLiteral("Dialog_SelectFolder_X")));
  EXPECT_FALSE(SelectPDFDocuments(QString(), QString(), kLinkKey));
  EXPECT_FALSE(SelectLayoutFile(QString(), QString(), QStringLiteral("Dialog_Select_ImpositionFile_OpenJob")));
  EXPECT_EQ(dialogs.LastDialogFolder, QStringLiteral("/home/u/Desktop"));
  // Counting the whole dictionary covers the three keys at once and would also catch an entry
  // under an unexpected key.
  EXPECT_EQ(settings::Store::current().LocalSettings->count(), 0);
}

TEST_F(DialogFixture, FolderRemembersItselfAndManyRemembersTheFirst) {
  dialogs.answer(QStringLiteral("/data/batch"));
  EXPECT_EQ(SelectFolder(QString(), QString(), QStringLiteral("Dialog_SelectFolder_X")).value_or(QString()),
            QStringLiteral("/data/batch"));
  EXPECT_EQ(dialogs.requests[0].title, QStringLiteral("Select a Folder"));
  // A chosen folder is stored whole; taking its parent, as is done for a file, would give /data.
  EXPECT_EQ(local("Dialog_SelectFolder_X"), QStringLiteral("/data/batch"));

  dialogs.answer(QStringList{QStringLiteral("/one/a.pdf"), QStringLiteral("/two/b.pdf"), QStringLiteral("/two/c.pdf")});
  const auto many = SelectPDFDocuments(QString(), QString(), kLinkKey);
  ASSERT_TRUE(many);
  EXPECT_EQ(many->size(), 3);
  EXPECT_EQ(many->at(1), QStringLiteral("/two/b.pdf"));
  // The first path decides, so /one is stored although two of the three files lie in /two.
  EXPECT_EQ(local("Dialog_Select_PDFFile_LinkWindow"), QStringLiteral("/one"));
  EXPECT_EQ(dialogs.requests[1].kind, FakeFileDialogs::Kind::OpenFiles);
}

TEST_F(DialogFixture, FileTypesOffered) {
  dialogs.cancel();
  dialogs.cancel();
  SelectLayoutFile(QString(), QString(), QStringLiteral("k"));
  SelectImageDocument(QString(), QString(), QStringLiteral("k"));
  EXPECT_EQ(dialogs.requests[0].filter, FileTypeTrelliformDocumentAll().name);
  // The upper-case extension must match too, as must .TIFF below.
  EXPECT_TRUE(FileTypeTrelliformDocumentAll().matches(QStringLiteral("x.TFD3")));
  EXPECT_EQ(dialogs.requests[0].title, QStringLiteral("Select a Quirebind Layout file"));
  EXPECT_EQ(dialogs.requests[1].title, QStringLiteral("Select an Image"));
  EXPECT_TRUE(FileTypeImageFiles().matches(QStringLiteral("scan.TIFF")));
}
