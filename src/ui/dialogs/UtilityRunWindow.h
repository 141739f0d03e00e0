#pragma once

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <memory>

#include "controls/containers/PDFPageSelectionContainer.h"
#include "utilities/UtilityRun.h"
#include "utilities/UtilitySource.h"

namespace ui {

// What the PDF utilities' windows share: one run at a time on a worker,
// Cancel (and Escape while Cancel shows) asks it to stop, and the window
// refuses to close while its run goes on, since the run writes files the
// user will open. Idle, Escape closes the window.
class UtilityRunWindow : public QWidget {
  Q_OBJECT
 public:
  // From the start of a run (for some windows, from the question that comes
  // before it) until the window has taken its end.
  bool running() const { return running_; }
  utilities::UtilityWorker* worker() const { return worker_.get(); }
  void CancelButton_Action();

 protected:
  explicit UtilityRunWindow(QWidget* parent = nullptr);
  ~UtilityRunWindow() override;

  using Progressed = std::function<void(int value, int maximum, const QString& message)>;
  using Ended = std::function<void(const utilities::RunResult&)>;
  // Starts the run; `ended` gets its result on this thread once the window
  // shows it is idle again. Slot exceptions are reported under `location`.
  bool startRun(utilities::RunFunction run, bool useProgressWindow, int cancelMode, const char* location, Ended ended,
                Progressed progressed = nullptr);
  void setRunning(bool on);
  // The window shows that a run goes on, or that it is idle.
  virtual void showRunning(bool on) = 0;
  virtual QPushButton* cancelButton() const = 0;

  // Opening hides the start window, if one is open, and closing shows it
  // again.
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::unique_ptr<utilities::UtilityWorker> worker_;
  bool running_ = false;
  bool opened_ = false;
  bool TemplateWindowHided = false;
};

// The one-file utility windows' dialog: a chosen file that is hidden, not a
// PDF by its name, a folder or not writeable is refused without a message.
std::optional<QString> ChooseUtilityPdf(const QString& title, const QString& folderKey);

// Checks the chosen file again before a run, since it may have changed
// since: false, after telling the user why, when it is gone or read-only.
bool SourceIsStillFit(const QString& file);

// The range of the window's From and To fields checked against the file's
// `last` page: false, after the message and with the focus on the field at
// fault, when it is not one.
bool CheckPageRangeFields(QWidget& window, const QString& file, const QLineEdit& from, const QLineEdit& to, int last);

// Reads a file just chosen as the source of a one-file window. A file the
// window cannot use answers nothing, after the user is told why; one that
// is taken is answered with its pages, the user told first of what they
// should know of it (a repair, pages the run will skip). A refusal calls
// `letGo` first, so that the window has let go of the file chosen before
// while the user reads why. `tell` false reads it without a word, for a
// file the window chose itself.
std::optional<utilities::UtilitySource> ReadChosenPdf(const QString& file, const std::function<void()>& letGo,
                                                      bool tell = true);

// Shows pages first..last of the file in the picker, from the first.
void ShowInPicker(controls::PDFPageSelectionContainer& picker, const QString& file, int first, int last);

// The single window of a kind that a menu command shows: made on first use
// and discarded when closed.
template <typename Window>
Window& SingleWindow() {
  static QPointer<Window> window;
  if (!window) {
    window = new Window;
    window->setAttribute(Qt::WA_DeleteOnClose);
  }
  return *window;
}

}  // namespace ui
