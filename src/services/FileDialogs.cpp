/*
 * Runs file and folder questions through one replaceable dialog provider. The Select functions
 * work out a start folder, ask the current provider and remember the folder of the answer; a
 * cancel, an empty answer or an exception gives std::nullopt. The current provider is a
 * process-wide pointer, with a fallback that cancels every question when none is installed.
 * FakeFileDialogs installs itself for its lifetime, records the requests and replies from a queue
 * of prepared answers.
 */
#include "services/FileDialogs.h"

#include <QFileInfo>
#include <atomic>

#include "services/ErrorReporting.h"
#include "settings/Store.h"

namespace services {

namespace {

// Answers each question as a cancel, so callers take their normal cancel path and nothing waits
// for a user.
class HeadlessFileDialogs : public FileDialogs {
 public:
  std::optional<QString> openFile(const QString&, const QString&, const FileType&) override { return std::nullopt; }
  std::optional<QStringList> openFiles(const QString&, const QString&, const FileType&) override {
    return std::nullopt;
  }
  std::optional<QString> chooseFolder(const QString&, const QString&) override { return std::nullopt; }
  std::optional<QString> saveFile(const QString&, const QString&, const QString&, const FileType&) override {
    return std::nullopt;
  }
};

// Built on first use, so current() has an object to return however early it is called.
HeadlessFileDialogs& headless() {
  static HeadlessFileDialogs dialogs;
  return dialogs;
}

// Not owned: whoever installs a provider must keep it alive until it is replaced. The atomic
// covers the pointer, not the members of the object behind it.
std::atomic<FileDialogs*> installed{nullptr};

const QString kLocation = QStringLiteral("dialog W Engine-003");

// The first non-empty source wins. With no initialFolder and "/a" stored under folderKey the
// dialog starts in "/a"; with nothing stored it starts in LastDialogFolder.
QString startFolderFor(const QString& initialFolder, const QString& folderKey) {
  if (!initialFolder.isEmpty()) return initialFolder;
  if (!folderKey.isEmpty()) {
    const QString stored = settings::GetLocalSetting(folderKey).toText();
    if (!stored.isEmpty()) return stored;
  }
  return FileDialogs::current().LastDialogFolder;
}

// An empty folder leaves both memories as they were. LastDialogFolder is updated even when there
// is no key or no local settings.
void rememberFolder(const QString& folder, const QString& folderKey) {
  if (folder.isEmpty()) return;
  if (!folderKey.isEmpty()) {
    settings::DictionaryRef& local = settings::Store::current().LocalSettings;
    if (local) local->set(folderKey, settings::Value(folder));
  }
  FileDialogs::current().LastDialogFolder = folder;
}

// "/jobs/a.pdf" gives "/jobs". "/jobs/" has no file name and gives an empty string, which
// rememberFolder ignores.
QString parentFolderOf(const QString& file) {
  const QFileInfo info(file);
  if (info.fileName().isEmpty()) return QString();
  return info.absolutePath();
}

std::optional<QString> selectOneFile(const QString& title, const QString& defaultTitle, const QString& initialFolder,
                                     const QString& folderKey, const FileType& type) {
  try {
    const QString start = startFolderFor(initialFolder, folderKey);
    std::optional<QString> chosen =
        FileDialogs::current().openFile(title.isEmpty() ? defaultTitle : title, start, type);
    if (!chosen || chosen->isEmpty()) return std::nullopt;
    // A cancel has returned by now, so it cannot overwrite the remembered folder.
    rememberFolder(parentFolderOf(*chosen), folderKey);
    return chosen;
  } catch (...) {
    HandleExceptionAt(kLocation);
    return std::nullopt;
  }
}

}  // namespace

FileDialogs& FileDialogs::current() {
  // Loaded once, so the null test and the dereference see the same pointer even if install() runs
  // in between.
  FileDialogs* d = installed.load();
  return d ? *d : headless();
}

// Passing null brings the cancelling fallback back.
void FileDialogs::install(FileDialogs* dialogs) { installed.store(dialogs); }

std::optional<QString> SelectPDFDocument(const QString& title, const QString& initialFolder, const QString& folderKey) {
  return selectOneFile(title, QStringLiteral("Select a PDF Document"), initialFolder, folderKey,
                       FileTypeAdobePDFDocument());
}

std::optional<QString> SelectImageDocument(const QString& title, const QString& initialFolder,
                                           const QString& folderKey) {
  return selectOneFile(title, QStringLiteral("Select an Image"), initialFolder, folderKey, FileTypeImageFiles());
}

std::optional<QString> SelectLayoutFile(const QString& title, const QString& initialFolder, const QString& folderKey) {
  return selectOneFile(title, QStringLiteral("Select an Quirebind Layout file"), initialFolder, folderKey,
                       FileTypeTrelliformDocumentAll());
}

std::optional<QString> SelectFolder(const QString& title, const QString& initialFolder, const QString& folderKey) {
  try {
    const QString start = startFolderFor(initialFolder, folderKey);
    std::optional<QString> chosen =
        FileDialogs::current().chooseFolder(title.isEmpty() ? QStringLiteral("Select a Folder") : title, start);
    if (!chosen || chosen->isEmpty()) return std::nullopt;
    // A relative answer is made absolute before it is stored, so it does not depend on the working
    // directory later. The caller still gets the provider's own text.
    rememberFolder(QFileInfo(*chosen).absoluteFilePath(), folderKey);
    return chosen;
  } catch (...) {
    HandleExceptionAt(kLocation);
    return std::nullopt;
  }
}

std::optional<QStringList> SelectPDFDocuments(const QString& title, const QString& initialFolder,
                                              const QString& folderKey) {
  try {
    const QString start = startFolderFor(initialFolder, folderKey);
    std::optional<QStringList> chosen =
        FileDialogs::current().openFiles(title.isEmpty() ? QStringLiteral("Select One or more PDF Documents") : title,
                                         start, FileTypeAdobePDFDocument());
    if (!chosen || chosen->isEmpty()) return std::nullopt;
    // The empty list was turned away above, so first() has an element. When the files come from
    // several folders, the first one decides.
    rememberFolder(parentFolderOf(chosen->first()), folderKey);
    return chosen;
  } catch (...) {
    HandleExceptionAt(kLocation);
    return std::nullopt;
  }
}

// previous_ is read in the initializer, before install() replaces the pointer. Nested fakes must
// be destroyed in reverse order, since each puts back what it found.
FakeFileDialogs::FakeFileDialogs() : previous_(installed.load()) { install(this); }

FakeFileDialogs::~FakeFileDialogs() { install(previous_); }

// Each request uses up one answer, in order; an empty queue acts as a cancel.
std::optional<QStringList> FakeFileDialogs::next() {
  if (answers.isEmpty()) return std::nullopt;
  return answers.takeFirst();
}

std::optional<QString> FakeFileDialogs::openFile(const QString& title, const QString& startFolder,
                                                 const FileType& type) {
  // Recorded before the answer is taken, so a cancelled request can be checked too.
  requests.append({Kind::OpenFile, title, startFolder, type.name, QString()});
  std::optional<QStringList> a = next();
  // A single-file question uses the first entry: an answer holding "a" and "b" gives "a", and "b"
  // is dropped.
  if (!a || a->isEmpty()) return std::nullopt;
  return a->first();
}

std::optional<QStringList> FakeFileDialogs::openFiles(const QString& title, const QString& startFolder,
                                                      const FileType& type) {
  requests.append({Kind::OpenFiles, title, startFolder, type.name, QString()});
  // The answer is passed on whole, so an empty list arrives as such and SelectPDFDocuments treats
  // it as a cancel.
  return next();
}

std::optional<QString> FakeFileDialogs::chooseFolder(const QString& title, const QString& startFolder) {
  // A folder request has no file type and no suggested name, so both stay empty.
  requests.append({Kind::Folder, title, startFolder, QString(), QString()});
  std::optional<QStringList> a = next();
  if (!a || a->isEmpty()) return std::nullopt;
  return a->first();
}

std::optional<QString> FakeFileDialogs::saveFile(const QString& title, const QString& startFolder,
                                                 const QString& suggestedName, const FileType& type) {
  requests.append({Kind::Save, title, startFolder, type.name, suggestedName});
  std::optional<QStringList> a = next();
  if (!a || a->isEmpty()) return std::nullopt;
  return a->first();
}

}  // namespace services
