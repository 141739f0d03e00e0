#include "base/StartupWindows.h"

#include <atomic>

#include "base/Log.h"

namespace base {

namespace {

class HeadlessStartupWindows : public StartupWindows {
 public:
  void showPlainProgress() override {}
  void closePlainProgress() override {}
  UnitChoice chooseUnit(const UnitChoice& offered) override {
    Log::write(QStringLiteral("No unit window: the unit stays %1").arg(offered.unit));
    return offered;
  }
  std::optional<ResetChoice> askReset() override {
    Log::write(QStringLiteral("No reset window: the reset is cancelled"));
    return std::nullopt;
  }
};

HeadlessStartupWindows headless;
std::atomic<StartupWindows*> installed{nullptr};

}  // namespace

StartupWindows& StartupWindows::current() {
  StartupWindows* windows = installed.load();
  return windows ? *windows : headless;
}

void StartupWindows::install(StartupWindows* windows) { installed.store(windows); }

const QStringList& UnitSelectionUnits() {
  static const QStringList units{QStringLiteral("Points"), QStringLiteral("Inches Decimal"),
                                 QStringLiteral("Millimeters"), QStringLiteral("Centimeters")};
  return units;
}

FakeStartupWindows::FakeStartupWindows() : previous_(installed.load()) { install(this); }

FakeStartupWindows::~FakeStartupWindows() { install(previous_); }

void FakeStartupWindows::showPlainProgress() {
  progressVisible = true;
  ++progressShown;
}

void FakeStartupWindows::closePlainProgress() { progressVisible = false; }

UnitChoice FakeStartupWindows::chooseUnit(const UnitChoice& offered) {
  ++unitWindowShown;
  return unitAnswer ? *unitAnswer : offered;
}

std::optional<ResetChoice> FakeStartupWindows::askReset() {
  ++resetWindowShown;
  return resetAnswer;
}

}  // namespace base
