#include "settings/ResourceInstallation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <zip.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>
#include <utility>

#include "base/ErrorReporting.h"
#include "base/Exceptions.h"
#include "base/Log.h"
#include "base/MessageService.h"
#include "platform/files/CheckedSaveFile.h"
#include "settings/Store.h"

namespace settings {

namespace {

struct NamePair {
  const char* resource;
  const char* bundleFile;
};

// Resource names and the bundle file written under each. The Verdana names
// stay known so that a bundle which carries those fonts installs them; ours
// carries free fonts under their own names (see README).
const NamePair kResourceFiles[] = {
    {"RegistrationMarkPDF.pdf", "RegistrationMarkPDF.pdf"},
    {"FoldingMarksPDF.pdf", "FoldingMarksPDF.pdf"},
    {"SideLayLPDF.pdf", "SideLayLPDF.pdf"},
    {"SideLayRPDF.pdf", "SideLayRPDF.pdf"},
    {"TileMarkPDF.pdf", "TileMarkPDF.pdf"},
    {"Verdana.ttf", "Verdana.ttf"},
    {"Verdana Italic.ttf", "Verdana Italic.ttf"},
    {"Verdana Bold.ttf", "Verdana Bold.ttf"},
    {"Verdana Bold Italic.ttf", "Verdana Bold Italic.ttf"},
    {"DejaVuSans.ttf", "DejaVuSans.ttf"},
    {"DejaVuSans-Bold.ttf", "DejaVuSans-Bold.ttf"},
    {"DejaVuSans-Oblique.ttf", "DejaVuSans-Oblique.ttf"},
    {"DejaVuSans-BoldOblique.ttf", "DejaVuSans-BoldOblique.ttf"},
    {"LiberationSans-Regular.ttf", "LiberationSans-Regular.ttf"},
    {"LiberationSans-Bold.ttf", "LiberationSans-Bold.ttf"},
    {"LiberationSans-Italic.ttf", "LiberationSans-Italic.ttf"},
    {"LiberationSans-BoldItalic.ttf", "LiberationSans-BoldItalic.ttf"},
    {"ExamplesZipFolder", "BookExampleSource.zip"},
    {"PaginationZipFolder", "PaginationImageResources.zip"},
    {"ExampleTemplateResources", "BookExample.zip"},
    {"CompanyInfoBar.pdf", "CompanyInfoBar.pdf"},
    {"TrelliformDocument.ico", "TrelliformDocument.ico"},
    {"TrelliformDocumentv3.ico", "TrelliformDocumentv3.ico"},
    {"Quirebind User Guide.pdf", "Quirebind User Guide.pdf"},
};

// Known to the writer but without bundle bytes: installed as an empty file.
const char* const kEmptyResource = "What is new.pdf";

const char* const kProfileFiles[] = {
    // The profile names a bundle may carry; ours ships the free ones below.
    "AdobeRGB1998.icc", "AppleRGB.icc", "CoatedFOGRA27.icc", "CoatedFOGRA39.icc", "ColorMatchRGB.icc",
    "GenericCMYKProfile.icc", "GenericGrayProfile.icc", "GenericRGBProfile.icc", "JapanColor2001Coated.icc",
    "JapanColor2001Uncoated.icc", "JapanColor2002Newspaper.icc", "JapanWebCoated.icc", "sRGB_v4.icc",
    "UncoatedFOGRA29.icc", "USSheetfedCoated.icc", "USSheetfedUncoated.icc", "USWebCoatedSWOP.icc", "USWebUncoated.icc",
    "WebCoatedFOGRA28.icc",
    // Free profiles shipped under their own names.
    "ECI-RGBv2.icc", "sRGB.icc", "default_cmyk.icc", "ps_cmyk.icc", "default_gray.icc"};

struct ArchiveRow {
  const char* resource;
  QString ResourceFolders::*target;
};
const ArchiveRow kArchives[] = {
    {"PaginationZipFolder", &ResourceFolders::paginations},
    {"ExampleTemplateResources", &ResourceFolders::exampleTemplates},
    {"ExamplesZipFolder", &ResourceFolders::exampleResources},
};

const char* const kMarkFileNames[] = {"RegistrationMarkPDF.pdf", "FoldingMarksPDF.pdf", "TileMarkPDF.pdf",
                                      "CompanyInfoBar.pdf",      "SideLayLPDF.pdf",     "SideLayRPDF.pdf"};

constexpr qint64 kChunkSize = 100000;
// No entry of the bundle's archives comes near this; a larger one is damage.
constexpr zip_uint64_t kMaxEntrySize = 256ull * 1024 * 1024;

bool isPlainFileName(const QString& name) {
  return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
         !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

QStringList listNames(const QByteArray& listText) {
  QString text = QString::fromUtf8(listText);
  const QString& lineBreak = base::LineBreak();
  text.replace(QChar(10), lineBreak);
  text.replace(QChar(13), lineBreak);
  return text.split(lineBreak);
}

struct ZipCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct ZipFileCloser {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};

void stampEntryDate(const QString& path, time_t mtime) {
  // Folders cannot be opened as files, so the time is set by path. Creation
  // dates cannot be set on this platform; the modification date is the one
  // that counts.
  struct timespec times[2];
  times[0].tv_sec = mtime;
  times[0].tv_nsec = 0;
  times[1] = times[0];
  if (::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) != 0)
    base::Log::write(QStringLiteral("Cannot set the date of %1").arg(path));
}

}  // namespace

ResourceInstaller::ResourceInstaller(ResourceFolders folders, BundleReader bundle, BundleSizer sizer)
    : folders_(std::move(folders)), bundle_(std::move(bundle)), sizer_(std::move(sizer)) {}

QString ResourceInstaller::bundleFileForResource(const QString& name) {
  for (const NamePair& pair : kResourceFiles)
    if (name.compare(QLatin1String(pair.resource), Qt::CaseInsensitive) == 0)
      return QString::fromLatin1(pair.bundleFile);
  return {};
}

QString ResourceInstaller::bundleFileForProfile(const QString& name) {
  for (const char* profile : kProfileFiles)
    if (name.compare(QLatin1String(profile), Qt::CaseInsensitive) == 0) return QString::fromLatin1(profile);
  return {};
}

QString ResourceInstaller::unpackedMarkerName(const QString& resourceName) {
  return QStringLiteral(".unpacked-") + resourceName;
}

bool ResourceInstaller::isSafeEntryName(const QString& name) {
  if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))) return false;
  // A drive letter ("C:") makes a name absolute on some systems.
  if (name.size() >= 2 && name.at(1) == QLatin1Char(':')) return false;
  for (QChar c : name)
    if (c.unicode() < 32) return false;
  const QStringList steps = name.split(QLatin1Char('/'));
  for (const QString& step : steps)
    if (step == QLatin1String("..") || step == QLatin1String(".")) return false;
  return true;
}

bool ResourceInstaller::InstallResources() {
  try {
    if (!installBundleList(QStringLiteral("MarksResources_quirebind.txt"), folders_.marks, Writer::Resource))
      return false;
    if (!installBundleList(QStringLiteral("ProfileNames.txt"), folders_.profiles, Writer::Profile)) return false;
    if (!installBundleList(QStringLiteral("FontResources.txt"), folders_.fonts, Writer::Resource)) return false;
    if (!installList(QStringList{QStringLiteral("TrelliformDocument.ico"), QStringLiteral("TrelliformDocumentv3.ico")},
                     folders_.icons, Writer::Resource))
      return false;
    if (!installList(QStringList{QStringLiteral("Quirebind User Guide.pdf")}, folders_.help, Writer::Resource))
      return false;
    if (!UnpackArchives()) return false;
    return SetMarkfiles();
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Resources Engine-002"));
    return false;
  }
}

bool ResourceInstaller::installBundleList(const QString& listFile, const QString& folder, Writer writer) {
  return installList(listNames(bundle_(listFile)), folder, writer);
}

bool ResourceInstaller::installList(const QStringList& names, const QString& folder, Writer writer) {
  for (const QString& name : names) {
    // An empty field (a CR LF line end) or a name that is no plain file name
    // forms no file in the folder and is passed over.
    if (folder.isEmpty() || !isPlainFileName(name)) continue;
    const QString child = QDir(folder).filePath(name);
    const QString bundleFile = writer == Writer::Profile ? bundleFileForProfile(name) : bundleFileForResource(name);
    if (isInstalledIntact(child, bundleFile)) continue;
    const bool written = writer == Writer::Profile ? WriteProfileFile(child, name) : WriteResourceFile(child, name);
    if (!written) return false;
  }
  return true;
}

bool ResourceInstaller::isInstalledIntact(const QString& file, const QString& bundleFile) {
  const QFileInfo info(file);
  if (!info.exists()) return false;
  if (info.isDir()) return true;  // not ours to replace
  if (bundleFile.isEmpty())
    return info.size() > 0 || info.fileName().compare(QLatin1String(kEmptyResource), Qt::CaseInsensitive) == 0;
  // Every start checks every installed file: the bundle's size is asked for
  // without reading fonts and profiles whole when the bundle can tell it.
  const qint64 expected = sizer_ ? sizer_(bundleFile) : qint64(bundle_(bundleFile).size());
  // A file cut short (a full disk, a copy that stopped) is written again;
  // with nothing in the bundle to compare, a non-empty file stands.
  if (expected <= 0) return info.size() > 0;
  return info.size() == expected;
}

void ResourceInstaller::writeAtomically(const QString& path, const QByteArray& bytes) {
  platform::CheckedSaveFile file(path);
  if (file.open() && file.write(bytes) && file.commit()) return;
  diskFull_ = diskFull_ || file.diskFull();
  throw base::IOException("cannot write " + path.toStdString() + ": " + file.errorString().toStdString());
}

bool ResourceInstaller::writeBundleFile(const QString& file, const QString& bundleFile) {
  const QByteArray bytes = bundle_(bundleFile);
  if (bytes.isEmpty()) {
    // The bundle lacks the file: nothing is installed, so that the file is
    // reported missing where it is needed rather than found empty. An empty
    // leftover of an earlier start goes.
    const QFileInfo info(file);
    if (info.isFile() && info.size() == 0) QFile::remove(file);
    base::Log::write(QStringLiteral("The bundle lacks %1; it is not installed").arg(bundleFile));
    return true;
  }
  writeAtomically(file, bytes);
  return true;
}

bool ResourceInstaller::WriteResourceFile(const QString& file, const QString& name) {
  try {
    if (name.right(4).compare(QLatin1String(".jpg"), Qt::CaseInsensitive) == 0) return true;
    const QString bundleFile = bundleFileForResource(name);
    if (!bundleFile.isEmpty()) return writeBundleFile(file, bundleFile);
    if (name.compare(QLatin1String(kEmptyResource), Qt::CaseInsensitive) == 0) {
      writeAtomically(file, QByteArray());
      return true;
    }
    // An unknown name installs nothing: an empty file would pass for an
    // installed one at every later start.
    base::Log::write(QStringLiteral("Unknown resource name %1").arg(name));
    return false;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Resources Engine-004"));
    return false;
  }
}

bool ResourceInstaller::WriteProfileFile(const QString& file, const QString& name) {
  try {
    const QString bundleFile = bundleFileForProfile(name);
    if (!bundleFile.isEmpty()) return writeBundleFile(file, bundleFile);
    base::Log::write(QStringLiteral("Unknown profile name %1").arg(name));
    return false;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Resources Engine-003"));
    return false;
  }
}

bool ResourceInstaller::UnpackArchives() {
  try {
    bool failed = false;
    for (const ArchiveRow& row : kArchives) {
      const QString resource = QString::fromLatin1(row.resource);
      const QString target = folders_.*(row.target);
      // Archives are unpacked at the first start of a version, and again at
      // any later start until an unpacking has gone through.
      const bool unpacked = !target.isEmpty() && QFileInfo::exists(QDir(target).filePath(unpackedMarkerName(resource)));
      if (!folders_.firstRunOfVersion && unpacked) continue;
      const QString scratch = QDir(folders_.temp).filePath(resource + QStringLiteral(".zip"));
      if (folders_.temp.isEmpty() || !WriteResourceFile(scratch, resource)) failed = true;
      if (!UnzipArchive(folders_.temp.isEmpty() ? QString() : scratch, target)) {
        failed = true;
        continue;
      }
      writeAtomically(QDir(target).filePath(unpackedMarkerName(resource)), QByteArray("1\n"));
    }
    return !failed;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Resources Engine-005"));
    return false;
  }
}

bool ResourceInstaller::UnzipArchive(const QString& archive, const QString& target) {
  try {
    if (archive.isEmpty() || !QFileInfo(archive).isFile() || target.isEmpty() || !QFileInfo(target).isDir()) {
      base::ReportError(QStringLiteral("Pagination Style Creation Failed"));
      return false;
    }
    bool failed = false;
    {
      int openError = 0;
      std::unique_ptr<zip_t, ZipCloser> zip(zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &openError));
      if (!zip) {
        base::ReportError(QStringLiteral("Pagination Style Creation Failed"));
        base::Log::write(QStringLiteral("Cannot open the archive %1 (libzip error %2)").arg(archive).arg(openError));
        QFile::remove(archive);
        return false;
      }
      const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
      for (zip_int64_t index = 0; index < count; ++index) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(zip.get(), static_cast<zip_uint64_t>(index), 0, &stat) != 0 ||
            !(stat.valid & ZIP_STAT_NAME)) {
          failed = true;
          break;
        }
        const QString name = QString::fromUtf8(stat.name);
        if (!isSafeEntryName(name)) {
          // Nothing may be written outside the target folder.
          base::Log::write(QStringLiteral("Refused archive entry \"%1\" in %2").arg(name, archive));
          failed = true;
          continue;
        }
        const std::optional<QString> item = MakeFolderPath(target, name);
        if (!item) {
          failed = true;
          continue;
        }
        if (name.endsWith(QLatin1Char('/'))) {
          if (!QFileInfo::exists(*item) && !QDir().mkpath(*item)) failed = true;
        } else {
          if ((stat.valid & ZIP_STAT_SIZE) && stat.size > kMaxEntrySize) {
            base::Log::write(QStringLiteral("Refused oversized archive entry \"%1\"").arg(name));
            failed = true;
            continue;
          }
          std::unique_ptr<zip_file_t, ZipFileCloser> entry(
              zip_fopen_index(zip.get(), static_cast<zip_uint64_t>(index), 0));
          if (!entry) {
            failed = true;
            continue;
          }
          platform::CheckedSaveFile out(*item);
          if (!out.open()) {
            diskFull_ = diskFull_ || out.diskFull();
            failed = true;
            continue;
          }
          QByteArray chunk(kChunkSize, Qt::Uninitialized);
          zip_uint64_t total = 0;
          bool entryFailed = false;
          for (;;) {
            const zip_int64_t read = zip_fread(entry.get(), chunk.data(), static_cast<zip_uint64_t>(chunk.size()));
            if (read < 0) {
              entryFailed = true;
              break;
            }
            if (read == 0) break;
            total += static_cast<zip_uint64_t>(read);
            if (total > kMaxEntrySize || !out.write(chunk.constData(), read)) {
              entryFailed = true;
              break;
            }
          }
          if (entryFailed || !out.commit()) {
            // A damaged entry, or one the disk had no room for, leaves no
            // half-written file.
            out.cancel();
            diskFull_ = diskFull_ || out.diskFull();
            base::Log::write(QStringLiteral("Cannot unpack \"%1\" from %2").arg(name, archive));
            failed = true;
            continue;
          }
        }
        if (stat.valid & ZIP_STAT_MTIME) stampEntryDate(*item, stat.mtime);
      }
    }
    QDir macMeta(QDir(target).filePath(QStringLiteral("__MACOSX")));
    if (macMeta.exists()) macMeta.removeRecursively();
    QFile::remove(archive);
    return !failed;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Resources Engine-005"));
    return false;
  }
}

std::optional<QString> ResourceInstaller::MakeFolderPath(const QString& base, const QString& path) {
  try {
    if (base.isEmpty()) throw base::NilObjectException("no base folder");
    QString current = base;
    for (const QString& field : path.split(QLatin1Char('/'))) {
      if (field.isEmpty()) continue;
      if (field == QLatin1String("..") || field == QLatin1String(".") || field.contains(QLatin1Char('\\')))
        throw base::UnsupportedFormatException("path leaves its folder: " + path.toStdString());
      if (!QFileInfo::exists(current) && !QDir().mkdir(current))
        throw base::IOException("cannot create " + current.toStdString());
      current = QDir(current).filePath(field);
    }
    return current;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Resources Engine-006"));
    return std::nullopt;
  }
}

bool ResourceInstaller::SetMarkfiles() {
  try {
    QString* references[] = {&marks_.RegistrationMarkFile, &marks_.FoldingMarksFile, &marks_.TileMarkFile,
                             &marks_.CompanyInfoBarFile,   &marks_.SideLayLFile,     &marks_.SideLayRFile};
    for (int i = 0; i < 6; ++i)
      *references[i] =
          folders_.marks.isEmpty() ? QString() : QDir(folders_.marks).filePath(QLatin1String(kMarkFileNames[i]));
    for (QString* reference : references) {
      if (!CheckFileAvailable(reference->isEmpty() ? std::nullopt : std::optional<QString>(*reference))) return false;
    }
    return true;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Resources Engine-007"));
    return false;
  }
}

bool ResourceInstaller::CheckFileAvailable(const std::optional<QString>& file) {
  try {
    if (!file) {
      base::ShowMessage(QStringLiteral("The file 'Nil' not available!"));
      return false;
    }
    const QFileInfo info(*file);
    // An empty mark file is as good as none: the marks code cannot place it.
    if (info.isFile() && info.size() > 0) return true;
    base::ShowMessage(QStringLiteral("The file '") + info.fileName() + QStringLiteral("' not available"));
    return false;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Resources Engine-001"));
    return false;
  }
}

ResourceInstall InstallResources(const BundleReader& bundle, const BundleSizer& sizer) {
  try {
    Store& store = Store::current();
    const SupportFolders& f = store.folders;
    ResourceInstaller installer(
        {f.MarksFolder, f.ProfilesFolder, f.FontsFolder, f.IconsFolder, f.HelpFolder, f.PaginationsFolder,
         f.ExampleTemplatesFolder, f.ExampleResourcesFolder, f.TempFolder, f.FirstRunOfVersion},
        bundle, sizer);
    const bool installed = installer.InstallResources();
    store.marks = installer.markFiles();
    if (installer.diskFull()) return ResourceInstall::DiskFull;
    return installed ? ResourceInstall::Installed : ResourceInstall::Missing;
  } catch (...) {
    base::HandleExceptionAt(QStringLiteral("Resources Engine-002"));
    return ResourceInstall::Missing;
  }
}

}  // namespace settings
