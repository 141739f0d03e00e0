#pragma once

#include "base/FileDialogs.h"

namespace ui {

// The file and folder dialogs on Qt's modal dialogs. Installs itself for its
// lifetime and starts the dialogs on the Desktop.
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
