/*
 * Finds the file behind a link and classes it by existence and modification date. The recorded
 * path wins over a search by name, and files of the example folder are exempt from the date
 * comparison.
 */
#include "services/LinkFileTest.h"

#include <QDir>
#include <QFileInfo>
#include <optional>

#include "services/LinkDates.h"
#include "services/LinkFinder.h"
#include "settings/Store.h"

namespace services {

namespace {
// Cleaning and case folding make C:/Jobs/../Ex and c:/ex compare equal on Windows.
QString samePathKey(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()).toCaseFolded(); }
}  // namespace

bool IsExampleResourceFile(const QString& file) {
  settings::Store* store = settings::Store::currentOrNull();
  if (file.isEmpty() || !store || store->folders.ExampleResourcesFolder.isEmpty()) return false;
  // Only the file's direct parent is compared, so a file in a subfolder does not match.
  return samePathKey(QFileInfo(file).absolutePath()) == samePathKey(store->folders.ExampleResourcesFolder);
}

QString DisplayLinkPath(const QString& file) {
  if (file.isEmpty()) return QString();
  return IsExampleResourceFile(file) ? QStringLiteral("Quirebind Built in Example PDF file!") : file;
}

LinkFileTest TestLinkFile(const QString& recordedPath, const QString& name, double dateModified, bool compareDate) {
  LinkFileTest test;
  const QFileInfo recorded(recordedPath);
  // A relative path goes to the name search, since it would otherwise resolve against the working
  // directory.
  if (!recordedPath.isEmpty() && recorded.isAbsolute() && recorded.isFile())
    test.file = recorded.absoluteFilePath();
  else if (std::optional<QString> found = FindLinkedPDFFile(name, false))
    test.file = *found;
  // Nothing found: kind keeps its initial value.
  if (test.file.isEmpty()) return test;
  if (!QFileInfo(test.file).isFile()) {
    test.kind = LinkFileTest::Vanished;
    return test;
  }
  test.example = IsExampleResourceFile(test.file);
  test.kind = compareDate && !test.example && LinkFileModified(test.file, dateModified) ? LinkFileTest::Modified
                                                                                        : LinkFileTest::Present;
  return test;
}

}  // namespace services
