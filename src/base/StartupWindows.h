#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace base {

// What the user chose in the first-run unit window.
struct UnitChoice {
  QString unit;  // "Points", "Inches Decimal", "Millimeters" or "Centimeters"
  bool checkUpdateWeekly = true;
};

// What the user ticked in the settings-reset window.
struct ResetChoice {
  bool localDatabase = false;  // the application settings
  bool userDatabase = false;   // presses, papers and pagination layouts
};

// The small windows that the settings store's start-up and reset open: the
// plain progress window that stands while the store is set up, the first-run
// unit window, the settings-reset window and the splash. The application installs the Qt
// windows; tests install FakeStartupWindows; with nothing installed (a
// headless run) no window appears, the unit stays as offered and a reset is
// cancelled.
class StartupWindows {
 public:
  virtual ~StartupWindows() = default;

  // The plain progress window (ProgressBarWindowPlain): shown first at start-up,
  // closed when the store is up; closing a closed window is harmless.
  virtual void showPlainProgress() = 0;
  virtual void closePlainProgress() = 0;

  // The first-run unit window (UnitSelectionWindow), modal. It offers the
  // given choice and returns what the user confirmed.
  virtual UnitChoice chooseUnit(const UnitChoice& offered) = 0;

  // The settings-reset window (QuirebindResetMASWindow), modal: the ticks
  // after "Reset & Quit", or nothing after Cancel.
  virtual std::optional<ResetChoice> askReset() = 0;

  // The splash window (StartupScreenWindow), modal: returns once it has
  // closed itself, so that the main window comes after it.
  virtual void showSplash() = 0;

  // The installed windows; never null.
  static StartupWindows& current();
  // Installs windows (not owned); null restores the headless default.
  static void install(StartupWindows* windows);
};

// The list of the unit window's pop-up, in its order.
const QStringList& UnitSelectionUnits();

// Records every window call and answers from a script, for tests. Installs
// itself on construction and restores the previous windows when destroyed.
class FakeStartupWindows : public StartupWindows {
 public:
  FakeStartupWindows();
  ~FakeStartupWindows() override;

  void showPlainProgress() override;
  void closePlainProgress() override;
  UnitChoice chooseUnit(const UnitChoice& offered) override;
  std::optional<ResetChoice> askReset() override;
  void showSplash() override { ++splashShown; }

  bool progressVisible = false;
  int progressShown = 0;
  int unitWindowShown = 0;
  int resetWindowShown = 0;
  int splashShown = 0;
  std::optional<UnitChoice> unitAnswer;    // unset: confirm what is offered
  std::optional<ResetChoice> resetAnswer;  // unset: Cancel

 private:
  StartupWindows* previous_;
};

}  // namespace base
