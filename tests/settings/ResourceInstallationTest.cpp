/*
 * Runs the resource installer against a temporary support tree and checks which files it writes,
 * keeps, repairs or refuses. The bundle is a map in memory that the installer reaches through a
 * callback, so a test can drop or alter a resource before a run. Whether a run counts as the first
 * one of a version decides if the archives are unpacked, and a second run over the same tree plays
 * the part of a later start. The last test swaps the map for the resource folder of the build.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <memory>
#include <utility>
#include <vector>

#include "base/MessageService.h"
#include "settings/ResourceInstallation.h"
#include "support/FullDisk.h"

using settings::ResourceFolders;
using settings::ResourceInstaller;

namespace {

// ZIP's classic time field counts in steps of two seconds, so a time on the full minute survives
// the trip through an archive unchanged.
const QDateTime kEntryDate(QDate(2024, 3, 5), QTime(10, 30), Qt::UTC);

// Writes an archive with the given entry names and contents, without the
// checks a sound writer would make: the entries can be hostile.
QByteArray makeZip(const std::vector<std::pair<QByteArray, QByteArray>>& entries) {
  // The archive is built as a file because it is read back as bytes at the end; the folder
  // vanishes with the function.
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("a.zip"));
  int error = 0;
  zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  EXPECT_NE(zip, nullptr);
  for (const auto& [name, bytes] : entries) {
    zip_int64_t index;
    if (name.endsWith('/')) {
      // A name ending in a slash becomes a folder entry and its bytes are ignored. The raw flag
      // hands the name over without an encoding check.
      index = zip_dir_add(zip, name.constData(), ZIP_FL_ENC_RAW);
    } else {
      // The last argument 0 leaves the buffer with the caller: libzip neither copies nor frees it,
      // and reads it only in zip_close. The entries must therefore outlive that call, which the
      // reference parameter ensures.
      zip_source_t* source = zip_source_buffer(zip, bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0);
      index = zip_file_add(zip, name.constData(), source, ZIP_FL_ENC_RAW);
    }
    EXPECT_GE(index, 0) << name.constData();
    zip_file_set_mtime(zip, static_cast<zip_uint64_t>(index), static_cast<time_t>(kEntryDate.toSecsSinceEpoch()), 0);
  }
  // Only closing writes the archive to disk, so the file can't be read back before this point.
  EXPECT_EQ(zip_close(zip), 0);
  QFile file(path);
  file.open(QIODevice::ReadOnly);
  return file.readAll();
}

// A missing file and an empty one both give empty bytes. Tests that must tell them apart ask
// QFileInfo::exists.
QByteArray readAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces what the file held, and needs its folder to exist. A failed open ends this helper but
// not the test that called it.
void writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// A support tree in a temporary folder and a bundle held in memory.
class ResourceInstallationTest : public testing::Test {
 protected:
  // Runs before each test of the fixture, so a test may damage the tree or the bundle without
  // touching its neighbours.
  void SetUp() override {
    root = QDir(tmp.path());
    for (const char* name : {"Marks", "Profiles", "Fonts", "Icons", "Help", "Paginations", "Example Templates",
                             "Example Resources", "Temp"})
      root.mkpath(QLatin1String(name));
    folders.marks = path("Marks");
    folders.profiles = path("Profiles");
    folders.fonts = path("Fonts");
    folders.icons = path("Icons");
    folders.help = path("Help");
    folders.paginations = path("Paginations");
    folders.exampleTemplates = path("Example Templates");
    folders.exampleResources = path("Example Resources");
    folders.temp = path("Temp");
    // Has the archives unpacked. Tests that play a later start set it to false before they build
    // the next installer.
    folders.firstRunOfVersion = true;

    // The list names preview.JPG, but the bundle has no such entry. Installation must still
    // succeed, which shows that picture names are passed over in capitals too.
    bundle[QStringLiteral("MarksResources_quirebind.txt")] =
        "RegistrationMarkPDF.pdf\nFoldingMarksPDF.pdf\nTileMarkPDF.pdf\nCompanyInfoBar.pdf\nSideLayLPDF.pdf\n"
        "SideLayRPDF.pdf\npreview.JPG\n";
    for (const char* mark : {"RegistrationMarkPDF.pdf", "FoldingMarksPDF.pdf", "TileMarkPDF.pdf", "CompanyInfoBar.pdf",
                             "SideLayLPDF.pdf", "SideLayRPDF.pdf"})
      bundle[QLatin1String(mark)] = QByteArray("%PDF-1.4 ") + mark;
    // Line ends of both kinds: the empty field between CR and LF names nothing.
    bundle[QStringLiteral("ProfileNames.txt")] = "sRGB.icc\r\ndefault_cmyk.icc\r\n";
    // Eleven bytes long. Later tests cut the installed copy to the three bytes "rgb", which the
    // size check has to notice.
    bundle[QStringLiteral("sRGB.icc")] = "rgb profile";
    bundle[QStringLiteral("default_cmyk.icc")] = "cmyk profile";
    bundle[QStringLiteral("FontResources.txt")] = "DejaVuSans.ttf";
    bundle[QStringLiteral("DejaVuSans.ttf")] = "font bytes";
    bundle[QStringLiteral("TrelliformDocument.ico")] = "icon one";
    bundle[QStringLiteral("TrelliformDocumentv3.ico")] = "icon two";
    bundle[QStringLiteral("Quirebind User Guide.pdf")] = "%PDF guide";
    // Covers a file at the top, folders with entries of their own, a file two folders deep, a
    // folder that stays empty and a __MACOSX entry that must be left out.
    bundle[QStringLiteral("PaginationImageResources.zip")] = makeZip({{"1_F.jpg", "front"},
                                                                      {"pictures/", ""},
                                                                      {"pictures/deep/1_B.jpg", "back"},
                                                                      {"empty/", ""},
                                                                      {"__MACOSX/x", "junk"}});
    bundle[QStringLiteral("BookExample.zip")] = makeZip({{"Book.itf", "job"}});
    bundle[QStringLiteral("BookExampleSource.zip")] = makeZip({{"Book.pdf", "pdf"}});
  }

  QString path(const char* relative) const { return root.filePath(QLatin1String(relative)); }
  // Builds a new installer from the present folders on each call, so a changed flag counts from
  // the next call on. The bundle is looked up only when a resource is wanted, and a name it lacks
  // gives empty bytes, which is how a missing resource shows itself.
  ResourceInstaller installer() {
    return ResourceInstaller(folders, [this](const QString& name) { return bundle.value(name); });
  }

  QTemporaryDir tmp;
  QDir root;
  ResourceFolders folders;
  QMap<QString, QByteArray> bundle;
  // The installer is never handed this object, yet its messages arrive here, so it has to be alive
  // while an installer runs.
  base::FakeMessageService messages;
};

TEST_F(ResourceInstallationTest, FirstStartInstallsEveryGroupAndUnpacksTheArchives) {
  ResourceInstaller first = installer();
  ASSERT_TRUE(first.InstallResources()) << messages.messages().join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(messages.shown.isEmpty());

  EXPECT_EQ(readAll(path("Marks/CompanyInfoBar.pdf")), QByteArray("%PDF-1.4 CompanyInfoBar.pdf"));
  EXPECT_FALSE(QFileInfo::exists(path("Marks/preview.JPG")));  // ".jpg" names count as written
  EXPECT_EQ(readAll(path("Profiles/default_cmyk.icc")), QByteArray("cmyk profile"));
  // Two files from a list with CR LF line ends: the empty fields between the two characters made
  // no third one.
  EXPECT_EQ(QDir(path("Profiles")).entryList(QDir::Files).size(), 2);
  EXPECT_EQ(readAll(path("Fonts/DejaVuSans.ttf")), QByteArray("font bytes"));
  EXPECT_EQ(readAll(path("Icons/TrelliformDocumentv3.ico")), QByteArray("icon two"));
  EXPECT_EQ(readAll(path("Help/Quirebind User Guide.pdf")), QByteArray("%PDF guide"));

  EXPECT_EQ(readAll(path("Paginations/1_F.jpg")), QByteArray("front"));
  EXPECT_EQ(readAll(path("Paginations/pictures/deep/1_B.jpg")), QByteArray("back"));
  EXPECT_EQ(QFileInfo(path("Paginations/pictures/deep/1_B.jpg")).lastModified().toUTC(), kEntryDate);
  // An empty folder shows its date best, since writing a file into a folder would change the
  // folder's own time.
  EXPECT_EQ(QFileInfo(path("Paginations/empty")).lastModified().toUTC(), kEntryDate);
  EXPECT_FALSE(QFileInfo::exists(path("Paginations/__MACOSX")));
  EXPECT_EQ(readAll(path("Example Templates/Book.itf")), QByteArray("job"));
  EXPECT_EQ(readAll(path("Example Resources/Book.pdf")), QByteArray("pdf"));
  // Whatever the run placed in Temp, it must clear away again.
  EXPECT_TRUE(QDir(path("Temp")).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());

  // The paths of the marks become available on the installer that did the run.
  EXPECT_EQ(first.markFiles().TileMarkFile, path("Marks/TileMarkPDF.pdf"));
  EXPECT_EQ(first.markFiles().SideLayRFile, path("Marks/SideLayRPDF.pdf"));
}

TEST_F(ResourceInstallationTest, LaterStartKeepsIntactFilesAndRewritesEmptyOrTruncatedOnes) {
  ASSERT_TRUE(installer().InstallResources());
  // Same size, other bytes: an intact file is never touched.
  writeFile(path("Fonts/DejaVuSans.ttf"), "FONT BYTES");
  // Three kinds of damage follow: an empty file, one cut from eleven bytes to three and one that
  // is gone. Each must be written anew.
  writeFile(path("Icons/TrelliformDocument.ico"), "");
  writeFile(path("Profiles/sRGB.icc"), "rgb");
  QFile::remove(path("Help/Quirebind User Guide.pdf"));
  // Unlike the files above, this one came out of an archive and so isn't restored by a later
  // start.
  QFile::remove(path("Paginations/1_F.jpg"));

  folders.firstRunOfVersion = false;
  ASSERT_TRUE(installer().InstallResources());
  EXPECT_EQ(readAll(path("Fonts/DejaVuSans.ttf")), QByteArray("FONT BYTES"));
  EXPECT_EQ(readAll(path("Icons/TrelliformDocument.ico")), QByteArray("icon one"));
  EXPECT_EQ(readAll(path("Profiles/sRGB.icc")), QByteArray("rgb profile"));
  EXPECT_EQ(readAll(path("Help/Quirebind User Guide.pdf")), QByteArray("%PDF guide"));
  // The archives went through at the first start and are not unpacked again.
  EXPECT_FALSE(QFileInfo::exists(path("Paginations/1_F.jpg")));
}

TEST_F(ResourceInstallationTest, LaterStartAsksSizesAndReadsOnlyWhatItRewrites) {
  ASSERT_TRUE(installer().InstallResources());
  writeFile(path("Profiles/sRGB.icc"), "rgb");  // cut short
  folders.firstRunOfVersion = false;

  QStringList read;
  // This form takes a second callback that gives a resource's size without reading it. It answers
  // -1 for an unknown name, since 0 would be the size of an empty resource.
  ResourceInstaller sized(
      folders,
      [&](const QString& name) {
        // Notes each name whose bytes are asked for, so the checks below can tell a read from a
        // mere question about size.
        read << name;
        return bundle.value(name);
      },
      [&](const QString& name) { return bundle.contains(name) ? qint64(bundle.value(name).size()) : qint64(-1); });
  ASSERT_TRUE(sized.InstallResources());
  EXPECT_EQ(readAll(path("Profiles/sRGB.icc")), QByteArray("rgb profile"));
  // Intact fonts, icons and marks are checked by size only; the lists are
  // read, and the one damaged profile is read to be written again.
  EXPECT_TRUE(read.contains(QStringLiteral("sRGB.icc")));
  EXPECT_FALSE(read.contains(QStringLiteral("DejaVuSans.ttf")));
  // Named in the same list as the damaged profile, but intact, so its bytes are not asked for.
  EXPECT_FALSE(read.contains(QStringLiteral("default_cmyk.icc")));
  EXPECT_FALSE(read.contains(QStringLiteral("TrelliformDocument.ico")));
}

TEST_F(ResourceInstallationTest, MarkMissingFromTheBundleIsReportedAndNotInstalledEmpty) {
  bundle.remove(QStringLiteral("CompanyInfoBar.pdf"));
  // The old empty file must go as well; if it stayed, it would look like an installed mark.
  writeFile(path("Marks/CompanyInfoBar.pdf"), "");  // left empty by an earlier start
  ResourceInstaller run = installer();
  EXPECT_FALSE(run.InstallResources());
  // Exactly one message: preview.JPG is absent from the bundle too but is not reported.
  EXPECT_EQ(messages.messages(), QStringList{QStringLiteral("The file 'CompanyInfoBar.pdf' not available")});
  EXPECT_FALSE(QFileInfo::exists(path("Marks/CompanyInfoBar.pdf")));
  // Everything after the marks is installed all the same.
  EXPECT_TRUE(QFileInfo::exists(path("Help/Quirebind User Guide.pdf")));
  EXPECT_TRUE(QFileInfo::exists(path("Paginations/1_F.jpg")));
}

TEST_F(ResourceInstallationTest, UnknownFontNameStopsInstallationWithoutLeavingAnEmptyFile) {
  // The known font stands first, so it is installed before the unknown name stops the run.
  bundle[QStringLiteral("FontResources.txt")] = "DejaVuSans.ttf\nNoSuchFont.ttf\n";
  ResourceInstaller run = installer();
  EXPECT_FALSE(run.InstallResources());
  EXPECT_TRUE(QFileInfo::exists(path("Profiles/sRGB.icc")));
  EXPECT_TRUE(QFileInfo::exists(path("Fonts/DejaVuSans.ttf")));
  EXPECT_FALSE(QFileInfo::exists(path("Fonts/NoSuchFont.ttf")));
  // Icons, archives and mark paths come after the fonts and are not reached, while the profiles
  // were already in place. A missing mark, by contrast, lets the run go on.
  EXPECT_FALSE(QFileInfo::exists(path("Icons/TrelliformDocument.ico")));
  EXPECT_FALSE(QFileInfo::exists(path("Paginations/1_F.jpg")));
  EXPECT_TRUE(run.markFiles().RegistrationMarkFile.isEmpty());
}

TEST_F(ResourceInstallationTest, FailedUnpackIsTriedAgainAtTheNextStart) {
  bundle.remove(QStringLiteral("BookExample.zip"));
  EXPECT_FALSE(installer().InstallResources());
  EXPECT_TRUE(QFileInfo::exists(path("Paginations/1_F.jpg")));  // the other archives still go through
  EXPECT_TRUE(QFileInfo::exists(path("Example Resources/Book.pdf")));

  bundle[QStringLiteral("BookExample.zip")] = makeZip({{"Book.itf", "job"}});
  // This is not a first run and the installer is a new object, so the open archive must have been
  // remembered outside the one that failed.
  folders.firstRunOfVersion = false;
  EXPECT_TRUE(installer().InstallResources());
  EXPECT_EQ(readAll(path("Example Templates/Book.itf")), QByteArray("job"));
}

// A start on a full disk writes no file in part: what was installed before
// stays as it was, an archive entry is not left half unpacked, and the
// installer knows that the disk was full.
TEST_F(ResourceInstallationTest, FullDiskLeavesNoHalfWrittenFileAndSaysSo) {
  ASSERT_TRUE(installer().InstallResources());
  writeFile(path("Profiles/sRGB.icc"), "rgb");  // cut short by an earlier start
  // Hidden files are listed so that a leftover temporary file with a leading dot is noticed.
  // Sorting is needed because the iterator promises no order, and only paths are compared, not
  // contents.
  auto everyFile = [this] {
    QStringList files;
    QDirIterator it(root.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) files << it.next();
    files.sort();
    return files;
  };
  // Taken before entries.zip is placed, so the comparison after the block also requires that
  // archive to be gone, although unpacking it failed.
  const QStringList before = everyFile();
  // Must be written before the disk counts as full. The repeated byte packs small but unpacks to
  // 300000 bytes.
  writeFile(path("Temp/entries.zip"), makeZip({{"big.bin", QByteArray(300000, 'b')}}));
  {
    // The disk is full only while this object lives; the end of the block gives the room back.
    testsupport::FullDisk disk(0);
    ASSERT_TRUE(disk.available());
    ResourceInstaller run = installer();
    EXPECT_FALSE(run.InstallResources());
    EXPECT_TRUE(run.diskFull());
    ResourceInstaller unpack = installer();
    EXPECT_FALSE(unpack.UnzipArchive(path("Temp/entries.zip"), path("Paginations")));
    EXPECT_TRUE(unpack.diskFull());
  }
  // The shortened profile stays as it was: a failed rewrite neither empties nor removes the old
  // file.
  EXPECT_EQ(readAll(path("Profiles/sRGB.icc")), QByteArray("rgb"));
  EXPECT_EQ(everyFile(), before);
  // With room again the next start mends it.
  folders.firstRunOfVersion = false;
  ResourceInstaller again = installer();
  EXPECT_TRUE(again.InstallResources());
  EXPECT_FALSE(again.diskFull());
  EXPECT_EQ(readAll(path("Profiles/sRGB.icc")), QByteArray("rgb profile"));
}

TEST_F(ResourceInstallationTest, HostileArchiveEntriesAreRefused) {
  const QString target = path("Paginations");
  // The names try different ways out of the target. From Paginations, ok/../../escaped2.txt goes
  // down one folder and up two, and would land beside Paginations. The harmless entry comes last,
  // so it is unpacked only if a refusal doesn't end the loop.
  writeFile(path("Temp/hostile.zip"), makeZip({{"../escaped.txt", "x"},
                                               {"ok/../../escaped2.txt", "x"},
                                               {"/tmp/absolute.txt", "x"},
                                               {"back\\slash.txt", "x"},
                                               {"C:/drive.txt", "x"},
                                               {"./dot.txt", "x"},
                                               {"a/b/c.pdf", "kept"}}));
  ResourceInstaller run = installer();
  // One refused entry makes the whole call return false, even though the others are unpacked.
  EXPECT_FALSE(run.UnzipArchive(path("Temp/hostile.zip"), target));
  EXPECT_EQ(readAll(path("Paginations/a/b/c.pdf")), QByteArray("kept"));
  EXPECT_FALSE(QFileInfo::exists(path("escaped.txt")));
  EXPECT_FALSE(QFileInfo::exists(path("escaped2.txt")));
  EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/absolute.txt")));
  QStringList everything;
  QDir(target).setFilter(QDir::AllEntries | QDir::NoDotAndDotDot);
  for (const QFileInfo& info : QDir(target).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot))
    everything << info.fileName();
  // Only the folder of the good entry may exist; a refused name must not even leave its first
  // folder, such as ok, behind.
  EXPECT_EQ(everything, QStringList{QStringLiteral("a")});
  // The archive is deleted after the attempt, whatever the result.
  EXPECT_FALSE(QFileInfo::exists(path("Temp/hostile.zip")));
}

TEST_F(ResourceInstallationTest, SafeEntryNames) {
  // Two dots are refused only as a whole path part, so a..b.txt passes while a/.. does not. A
  // trailing slash is allowed because it marks a folder entry.
  const struct {
    const char* name;
    bool safe;
  } cases[] = {{"a/b/c.pdf", true}, {"a/", true},    {"a..b.txt", true}, {"", false},
               {"/etc/x", false},   {"../x", false}, {"a/../x", false},  {"a/..", false},
               {"a\\b", false},     {"C:x", false},  {"./x", false},     {"a\nb", false}};
  for (const auto& c : cases)
    EXPECT_EQ(ResourceInstaller::isSafeEntryName(QString::fromUtf8(c.name)), c.safe) << c.name;
}

TEST_F(ResourceInstallationTest, MakeFolderPathMakesTheFoldersAboveTheItem) {
  ResourceInstaller run = installer();
  const QString base = path("Temp/T");
  // The base folder Temp/T doesn't exist yet either and is made along with a/b. The last part is
  // only named in the result, never created.
  EXPECT_EQ(run.MakeFolderPath(base, QStringLiteral("a/b/c.pdf")),
            std::optional<QString>(base + QStringLiteral("/a/b/c.pdf")));
  EXPECT_TRUE(QFileInfo(base + QStringLiteral("/a/b")).isDir());
  EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral("/a/b/c.pdf")));
  // A refused name gives no path at all, so a caller has to test the result before using it.
  EXPECT_EQ(run.MakeFolderPath(base, QStringLiteral("../x")), std::nullopt);
}

TEST_F(ResourceInstallationTest, ArchiveOrTargetMissing) {
  ResourceInstaller run = installer();
  EXPECT_FALSE(run.UnzipArchive(path("Temp/none.zip"), path("Paginations")));
  writeFile(path("Temp/damaged.zip"), "this is no archive");
  EXPECT_FALSE(run.UnzipArchive(path("Temp/damaged.zip"), path("Paginations")));
  // A file that can't be opened as an archive is removed too.
  EXPECT_FALSE(QFileInfo::exists(path("Temp/damaged.zip")));
  EXPECT_FALSE(run.CheckFileAvailable(std::nullopt));
  // Only the absent path is reported, with Nil in place of a name; the two failed unpackings above
  // showed no message.
  EXPECT_EQ(messages.messages(), QStringList{QStringLiteral("The file 'Nil' not available!")});
}

// The lists the build ships name only files the bundle holds and that the
// installer knows, so a start installs every one of them byte for byte.
TEST(ShippedResources, EveryListedFileInstallsFromTheBundle) {
  const QDir bundleDir(qEnvironmentVariable("QB_RESOURCE_DIR"));
  // Needs QB_RESOURCE_DIR to point at the built resources, and stops here if the profile list
  // isn't there.
  ASSERT_TRUE(bundleDir.exists(QStringLiteral("ProfileNames.txt")));
  QTemporaryDir tmp;
  QDir root(tmp.path());
  ResourceFolders folders;
  const char* names[] = {"Marks", "Profiles", "Fonts", "Icons", "Help", "Paginations", "ET", "ER", "Temp"};
  for (const char* name : names) root.mkpath(QLatin1String(name));
  // Filled by position, so the order must match the declaration of ResourceFolders. The closing
  // true makes this a first run, without which the pictures checked at the end would not be
  // unpacked.
  folders = {root.filePath("Marks"), root.filePath("Profiles"),
             root.filePath("Fonts"), root.filePath("Icons"),
             root.filePath("Help"),  root.filePath("Paginations"),
             root.filePath("ET"),    root.filePath("ER"),
             root.filePath("Temp"),  true};
  base::FakeMessageService messages;
  ResourceInstaller run(folders, [&](const QString& name) { return readAll(bundleDir.filePath(name)); });
  run.InstallResources();

  for (const auto& [list, folder] :
       {std::pair{"ProfileNames.txt", "Profiles"}, std::pair{"FontResources.txt", "Fonts"}}) {
    // Splits at LF alone, so the shipped lists must have plain line ends: a CR would stay in the
    // name and no file would match.
    const QStringList listed = QString::fromUtf8(readAll(bundleDir.filePath(QLatin1String(list))))
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(listed.isEmpty()) << list;
    for (const QString& name : listed)
      EXPECT_EQ(readAll(root.filePath(QLatin1String(folder) + QLatin1Char('/') + name)),
                readAll(bundleDir.filePath(name)))
          << name.toStdString();
  }
  // The first four bytes are the signature of a PDF file, which shows that real content arrived.
  EXPECT_EQ(readAll(root.filePath("Help/Quirebind User Guide.pdf")).left(4), QByteArray("%PDF"));
  EXPECT_TRUE(QFileInfo::exists(root.filePath("Icons/TrelliformDocumentv3.ico")));
  EXPECT_TRUE(QFileInfo::exists(root.filePath("Paginations/1_F.jpg")));
  EXPECT_TRUE(QFileInfo::exists(root.filePath("Paginations/1_B.jpg")));
}

}  // namespace
