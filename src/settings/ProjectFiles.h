#pragma once

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>

#include "settings/ResourceInstallation.h"

namespace settings {

// The files the program ships in its resource folder (mark PDFs, fonts,
// profiles, lists, archives, the user guide), read whole and kept once read.
// The folder is <folder of the executable>/../share/quirebind unless the
// environment variable QB_RESOURCE_DIR names another (tests, running from
// the build tree) or setResourceFolder() does. A file that is missing or
// cannot be read yields the empty array and is tried again on the next call,
// so a resource that appears later (or a transient read failure) is not lost
// for the rest of the run.
class ProjectFiles {
 public:
  ProjectFiles() = default;
  ProjectFiles(const ProjectFiles&) = delete;
  ProjectFiles& operator=(const ProjectFiles&) = delete;

  static QString defaultResourceFolder();
  QString resourceFolder() const;
  // Another folder; forgets what was read from the old one.
  void setResourceFolder(const QString& folder);

  // The whole contents of a file of the folder by its plain name; the empty
  // array for a name with a folder part (nothing outside the folder is read).
  QByteArray file(const QString& fileName);
  // The same as a reader for the resource installer.
  BundleReader reader();
  // The size of a file of the folder without reading it; -1 when it is not
  // there or the name has a folder part.
  qint64 fileSize(const QString& fileName) const;
  BundleSizer sizer();

  QByteArray MarksResources_quirebind() { return file(QStringLiteral("MarksResources_quirebind.txt")); }
  QByteArray ProfileNames() { return file(QStringLiteral("ProfileNames.txt")); }
  QByteArray FontResources() { return file(QStringLiteral("FontResources.txt")); }
  QByteArray RegistrationMarkPDF() { return file(QStringLiteral("RegistrationMarkPDF.pdf")); }
  QByteArray FoldingMarksPDF() { return file(QStringLiteral("FoldingMarksPDF.pdf")); }
  QByteArray SideLayLPDF() { return file(QStringLiteral("SideLayLPDF.pdf")); }
  QByteArray SideLayRPDF() { return file(QStringLiteral("SideLayRPDF.pdf")); }
  QByteArray TileMarkPDF() { return file(QStringLiteral("TileMarkPDF.pdf")); }
  QByteArray CompanyInfoBar() { return file(QStringLiteral("CompanyInfoBar.pdf")); }
  QByteArray Verdana() { return file(QStringLiteral("Verdana.ttf")); }
  QByteArray VerdanaItalic() { return file(QStringLiteral("Verdana Italic.ttf")); }
  QByteArray VerdanaBold() { return file(QStringLiteral("Verdana Bold.ttf")); }
  QByteArray VerdanaBoldItalic() { return file(QStringLiteral("Verdana Bold Italic.ttf")); }
  QByteArray PaginationImageResources() { return file(QStringLiteral("PaginationImageResources.zip")); }
  QByteArray BookExample() { return file(QStringLiteral("BookExample.zip")); }
  QByteArray BookExampleSource() { return file(QStringLiteral("BookExampleSource.zip")); }
  QByteArray TrelliformDocument() { return file(QStringLiteral("TrelliformDocument.ico")); }
  QByteArray TrelliformDocumentv3() { return file(QStringLiteral("TrelliformDocumentv3.ico")); }
  QByteArray QuirebindUserGuide() { return file(QStringLiteral("Quirebind User Guide.pdf")); }
  // An ICC profile by its name without ".icc" ("AdobeRGB1998").
  QByteArray Profile(const QString& name) { return file(name + QStringLiteral(".icc")); }
  // The built-in pagination layouts, as bytes without a text encoding.
  QByteArray paginationresources() { return file(QStringLiteral("paginationresources.text")); }

 private:
  mutable QMutex mutex_;
  QString folder_;
  QHash<QString, QByteArray> kept_;
  // Names whose absence has been logged: a missing font asked for at every
  // drawing is logged once.
  QSet<QString> reported_;
};

}  // namespace settings
