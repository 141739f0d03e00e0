/*
 * Routes file and folder dialogs through whichever implementation is installed in the current
 * application context, with a headless one that cancels every request as the default. The fake
 * swaps itself in and keeps the implementation it displaced, then logs each request and takes one
 * scripted answer for it. All four kinds of dialog draw on the same answer queue, so a test must
 * queue answers in the order the dialogs will open.
 */
#include "base/FileDialogs.h"

#include "base/AppContext.h"

namespace base {

namespace {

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

ContextSlot<FileDialogs, HeadlessFileDialogs>& slot() {
  return AppContext::current().slot<FileDialogs, HeadlessFileDialogs>();
}

}  // namespace

FileDialogs& FileDialogs::current() { return slot().get(); }

void FileDialogs::install(FileDialogs* dialogs) { slot().install(dialogs); }

FakeFileDialogs::FakeFileDialogs() : previous_(slot().install(this)) {}

// Fakes may nest, but they must be destroyed in reverse order of construction, as each one puts
// back the pointer it saved.
FakeFileDialogs::~FakeFileDialogs() { install(previous_); }

std::optional<QStringList> FakeFileDialogs::next() {
  // A scripted cancel and an exhausted script both come back as nullopt; a cancel uses up an
  // entry.
  if (answers.isEmpty()) return std::nullopt;
  return answers.takeFirst();
}

std::optional<QString> FakeFileDialogs::openFile(const QString& title, const QString& startFolder,
                                                 const FileType& type) {
  // Recorded before the answer is taken, so cancelled dialogs appear in requests too.
  requests.append({Kind::OpenFile, title, startFolder, type.name, QString()});
  std::optional<QStringList> a = next();
  // An empty list counts as a cancel here, and from a longer one such as {a, b} the caller gets a
  // while b is dropped.
  if (!a || a->isEmpty()) return std::nullopt;
  return a->first();
}

std::optional<QStringList> FakeFileDialogs::openFiles(const QString& title, const QString& startFolder,
                                                      const FileType& type) {
  requests.append({Kind::OpenFiles, title, startFolder, type.name, QString()});
  // Unlike the single-path dialogs, this passes a scripted empty list on as an answer.
  return next();
}

std::optional<QString> FakeFileDialogs::chooseFolder(const QString& title, const QString& startFolder) {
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

}  // namespace base
