#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace pdf {

// Where a requested font was found. `substituted` is true when the family
// asked for is not installed and another family stands in for it; `family`
// then names the stand-in.
struct FontLocation {
  QString path;
  int faceIndex = 0;
  QString family;
  bool bold = false;
  bool italic = false;
  bool substituted = false;
};

// Finds a TrueType font by family name and style: first in the folders added
// as search paths (the program's own Fonts folder), then among the system's
// fonts through fontconfig. A family that is nowhere installed falls back to
// the system's substitute for it, and failing that to DejaVu Sans or
// Liberation Sans, which the program installs.
class FontLocator {
 public:
  // With `recursive` the folder's subfolders are searched too.
  void addSearchPath(const QString& folder, bool recursive = true);
  const QStringList& searchPaths() const { return paths_; }
  std::optional<FontLocation> locate(const QString& family, bool bold, bool italic);

 private:
  struct Entry {
    QString path;
    int faceIndex = 0;
    QString family;
    QString postScriptName;
    QString fileStem;
    bool bold = false;
    bool italic = false;
  };
  struct ScannedFile;
  void scan(const QString& folder, bool recursive);
  std::optional<FontLocation> fromSearchPaths(const QString& family, bool bold, bool italic) const;

  QStringList paths_;
  std::vector<bool> recursive_;
  QStringList scanned_;
  std::vector<Entry> entries_;
};

}  // namespace pdf
