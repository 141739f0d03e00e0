#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "base/FileTypes.h"

namespace base {

// The program's modal file and folder dialogs. The application installs the
// Qt implementation; tests install FakeFileDialogs; with nothing installed
// every dialog answers as if cancelled. Paths are absolute; std::nullopt is a
// cancel.
class FileDialogs {
 public:
  virtual ~FileDialogs() = default;

  virtual std::optional<QString> openFile(const QString& title, const QString& startFolder, const FileType& type) = 0;
  // The chosen files in the dialog's order.
  virtual std::optional<QStringList> openFiles(const QString& title, const QString& startFolder,
                                               const FileType& type) = 0;
  virtual std::optional<QString> chooseFolder(const QString& title, const QString& startFolder) = 0;
  // An empty startFolder leaves the folder to the platform.
  virtual std::optional<QString> saveFile(const QString& title, const QString& startFolder,
                                          const QString& suggestedName, const FileType& type) = 0;

  // The folder of the last file or folder chosen in any Select dialog; the
  // application sets it to the Desktop at start-up.
  QString LastDialogFolder;

  // The installed dialogs; never null.
  static FileDialogs& current();
  // Installs dialogs (not owned); null restores the headless default.
  static void install(FileDialogs* dialogs);
};

// Records every dialog and answers from a script, for tests. Installs itself
// on construction and restores the previous dialogs when destroyed.
class FakeFileDialogs : public FileDialogs {
 public:
  enum class Kind { OpenFile, OpenFiles, Folder, Save };
  struct Request {
    Kind kind;
    QString title;
    QString startFolder;
    QString filter;  // the file type's name; empty for folders
    QString suggestedName;
  };

  FakeFileDialogs();
  ~FakeFileDialogs() override;

  std::optional<QString> openFile(const QString& title, const QString& startFolder, const FileType& type) override;
  std::optional<QStringList> openFiles(const QString& title, const QString& startFolder, const FileType& type) override;
  std::optional<QString> chooseFolder(const QString& title, const QString& startFolder) override;
  std::optional<QString> saveFile(const QString& title, const QString& startFolder, const QString& suggestedName,
                                  const FileType& type) override;

  // Answers, taken in order; a missing answer is a cancel.
  QList<std::optional<QStringList>> answers;
  void answer(const QString& path) { answers.append(QStringList{path}); }
  void answer(const QStringList& paths) { answers.append(paths); }
  void cancel() { answers.append(std::nullopt); }

  QList<Request> requests;

 private:
  std::optional<QStringList> next();
  FileDialogs* previous_;
};

}  // namespace base
