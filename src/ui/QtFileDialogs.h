#pragma once

#include "base/FileDialogs.h"

namespace ui {

// Where the dialogs start before any folder was chosen: the Desktop where
// this platform has one, else the user's documents folder, else home.
QString DefaultDialogFolder();

// The file and folder dialogs on Qt's modal dialogs. Installs itself for its
// lifetime and starts the dialogs in DefaultDialogFolder().
class QtFileDialogs : public base::FileDialogs {
 public:
  QtFileDialogs();
  ~QtFileDialogs() override;

  std::optional<QString> openFile(const QString& title, const QString& startFolder,
                                  const base::FileType& type) override;
  std::optional<QStringList> openFiles(const QString& title, const QString& startFolder,
                                       const base::FileType& type) override;
  std::optional<QString> chooseFolder(const QString& title, const QString& startFolder) override;
  std::optional<QString> saveFile(const QString& title, const QString& startFolder, const QString& suggestedName,
                                  const base::FileType& type) override;
};

}  // namespace ui
