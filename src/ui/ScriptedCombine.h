#pragma once

#include <QMainWindow>
#include <QObject>
#include <QStringList>
#include <memory>

#include "base/FileDialogs.h"
#include "base/MessageService.h"
#include "output/OutputLauncher.h"

namespace ui {

// For the exit checks, which must quit the real program the moment a large
// combine has ended: with "--test-combine=SOURCE" and
// "--test-combine-into=DESTINATION" among the arguments (the first one once
// or more), the program opens Utilities > Combine PDF Files, imports each
// SOURCE, combines them into DESTINATION and, when the run has ended,
// closes the main window, so that it quits the way a user's quit does. The
// file dialogs are answered with the paths, messages go to standard error
// and the written file is not handed to the desktop. Without both
// arguments it does nothing.
class ScriptedCombine : public QObject {
  Q_OBJECT
 public:
  // Starts once the event loop runs.
  ScriptedCombine(const QStringList& arguments, QMainWindow& mainWindow);
  ~ScriptedCombine() override;

 private:
  class Messages;
  void combine();

  QMainWindow& mainWindow_;
  QStringList sources_;
  QString destination_;
  std::unique_ptr<base::FakeFileDialogs> dialogs_;
  std::unique_ptr<Messages> messages_;
  std::unique_ptr<output::ScopedLaunchRecorder> launches_;
};

}  // namespace ui
