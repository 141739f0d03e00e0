#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace settings {

// The folders that installation writes into, and whether this is the first
// start of this version (which unpacks the archives).
struct ResourceFolders {
  QString marks;
  QString profiles;
  QString fonts;
  QString icons;
  QString help;
  QString paginations;
  QString exampleTemplates;
  QString exampleResources;
  QString temp;
  bool firstRunOfVersion = false;
};

// The six mark files that the marks code and the tile splitter read; empty
// until installation has found them all.
struct MarkFiles {
  QString RegistrationMarkFile;
  QString FoldingMarksFile;
  QString TileMarkFile;
  QString CompanyInfoBarFile;
  QString SideLayLFile;
  QString SideLayRFile;
};

// Gives the bytes of one bundle file by its file name; the empty array when
// the bundle lacks it.
using BundleReader = std::function<QByteArray(const QString& bundleFileName)>;
// The size in bytes of one bundle file without reading it; -1 when the bundle
// lacks it. Optional: without one, sizes come from reading the file.
using BundleSizer = std::function<qint64(const QString& bundleFileName)>;

// Copies the bundle's resource files into the support folders: each list of
// names into its folder, the archives unpacked into theirs, then the mark
// files looked up. A file already installed intact is left alone; a missing,
// empty or truncated one is written again, through a temporary file, so an
// interrupted start never leaves a half-written resource behind.
class ResourceInstaller {
 public:
  ResourceInstaller(ResourceFolders folders, BundleReader bundle, BundleSizer sizer = {});

  bool InstallResources();
  bool WriteResourceFile(const QString& file, const QString& name);
  bool WriteProfileFile(const QString& file, const QString& name);
  bool UnpackArchives();
  bool UnzipArchive(const QString& archive, const QString& target);
  std::optional<QString> MakeFolderPath(const QString& base, const QString& path);
  bool SetMarkfiles();
  bool CheckFileAvailable(const std::optional<QString>& file);

  const MarkFiles& markFiles() const { return marks_; }
  // A file could not be written because the disk (or the quota) was full.
  bool diskFull() const { return diskFull_; }

  // The bundle file whose bytes are written under a resource name; empty for
  // a name without one. Names compare without regard to case.
  static QString bundleFileForResource(const QString& name);
  static QString bundleFileForProfile(const QString& name);
  // The name of the marker an unpacked archive leaves in its target folder.
  static QString unpackedMarkerName(const QString& resourceName);
  // True when an archive entry name stays inside the folder it is unpacked
  // into: relative, "/"-separated, without "." or ".." steps.
  static bool isSafeEntryName(const QString& name);

 private:
  enum class Writer { Resource, Profile };
  bool installBundleList(const QString& listFile, const QString& folder, Writer writer);
  bool installList(const QStringList& names, const QString& folder, Writer writer);
  bool isInstalledIntact(const QString& file, const QString& bundleFile);
  bool writeBundleFile(const QString& file, const QString& bundleFile);
  void writeAtomically(const QString& path, const QByteArray& bytes);

  ResourceFolders folders_;
  BundleReader bundle_;
  BundleSizer sizer_;
  MarkFiles marks_;
  bool diskFull_ = false;
};

enum class ResourceInstall { Installed, Missing, DiskFull };

// Installs the resources into the current store's support folders and keeps
// the mark files it found in the store. DiskFull when a file could not be
// written for want of room, whatever else failed.
ResourceInstall InstallResources(const BundleReader& bundle, const BundleSizer& sizer = {});

}  // namespace settings
