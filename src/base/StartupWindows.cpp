/*
 * Hands out the start-up windows from a slot of the current application context, whose headless
 * default answers at once: it gives back the offered unit or declines the reset, with a log line.
 * The fake puts itself into the same slot and answers from the values a test has set.
 */
#include "base/StartupWindows.h"

#include "base/AppContext.h"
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
  void showSplash() override {}
};

ContextSlot<StartupWindows, HeadlessStartupWindows>& slot() {
  return AppContext::current().slot<StartupWindows, HeadlessStartupWindows>();
}

}  // namespace

StartupWindows& StartupWindows::current() { return slot().get(); }

void StartupWindows::install(StartupWindows* windows) { slot().install(windows); }

const QStringList& UnitSelectionUnits() {
  static const QStringList units{QStringLiteral("Points"), QStringLiteral("Inches Decimal"),
                                 QStringLiteral("Millimeters"), QStringLiteral("Centimeters")};
  return units;
}

// The destructor reinstalls previous_ without looking at who is installed by then, so fakes that
// overlap must be destroyed in reverse order.
FakeStartupWindows::FakeStartupWindows() : previous_(slot().install(this)) {}

FakeStartupWindows::~FakeStartupWindows() { install(previous_); }

void FakeStartupWindows::showPlainProgress() {
  progressVisible = true;
  // Closing does not lower this count, so a test can still tell that the window appeared.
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
