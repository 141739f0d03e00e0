/*
 * Runs one check over a table of program-wide state holders: each is found fresh, marked, and
 * found marked, then all must look fresh inside a nested ScopedContext and marked again once it
 * has closed. A row pairs a lambda that changes its holder with one that tells whether the holder
 * is unchanged, so the loops need no knowledge of what a holder is. All marks are set before the
 * inner context opens, because the last loop looks for those same marks.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <functional>

#include "base/AppContext.h"
#include "base/Colors.h"
#include "base/FileDialogs.h"
#include "base/JobState.h"
#include "base/JobWindows.h"
#include "base/Log.h"
#include "base/MessageService.h"
#include "base/Progress.h"
#include "base/StartupWindows.h"
#include "model/ModelState.h"
#include "model/SignatureNeighbours.h"
#include "output/OutputSettingsDialog.h"
#include "output/OutputState.h"
#include "services/SettingsJobStoreOps.h"
#include "settings/LocalDatabaseSchema.h"
#include "settings/Store.h"

namespace {

// An empty ShowModal is enough, since the test only installs the object and never opens it.
class NoDialog : public output::OutputSettingsDialog {
 public:
  void ShowModal(output::OutputState&) override {}
};

// One holder of the program's state: how a test leaves its mark on it, and
// whether it is as a fresh context has it.
struct Holder {
  const char* name;
  // May capture the test's locals by reference, so those must outlive the table.
  std::function<void()> touch;
  // Has to be true before touch and false after it; otherwise the row proves nothing.
  std::function<bool()> fresh;
};

}  // namespace

// Every holder lives in the context: a fresh ScopedContext sees none of what
// the outer one holds, and the outer one gets it all back afterwards.
TEST(FreshContext, EveryHolderStartsFreshAndComesBack) {
  base::MainWindowHooks window;
  model::FoldingGapService gaps;
  NoDialog dialog;
  // These start null, so the address comparison in fresh holds until touch runs. Constructing the
  // object is the whole touch: the constructor itself puts it in place as the current one.
  std::unique_ptr<services::SettingsJobStoreOps> ops;
  std::unique_ptr<base::FakeMessageService> messages;
  std::unique_ptr<base::FakeStartupWindows> startup;
  const Holder holders[] = {
      {"settings store", [] { settings::Store::current().folders.dataRoot = "/somewhere"; },
       [] { return settings::Store::current().folders.dataRoot.isEmpty(); }},
      {"job state", [] { base::JobState::current().JobOpen = true; },
       [] { return !base::JobState::current().JobOpen; }},
      {"model state", [] { model::ModelState::current().HorizontalGapSum = 5; },
       [] { return model::ModelState::current().HorizontalGapSum == 0; }},
      {"model services", [&] { model::SignatureNeighbours::installed().gaps = &gaps; },
       [&] { return &model::SignatureNeighbours::Gaps() != &gaps; }},
      {"output state", [] { output::OutputState::current().FirstSignature = 3; },
       [] { return output::OutputState::current().FirstSignature == 0; }},
      {"output settings window", [&] { output::OutputSettingsDialog::install(&dialog); },
       [] { return output::OutputSettingsDialog::installed() == nullptr; }},
      {"job store operations", [&] { ops = std::make_unique<services::SettingsJobStoreOps>(); },
       [&] { return &services::JobStoreOps::current() != ops.get(); }},
      {"messages", [&] { messages = std::make_unique<base::FakeMessageService>(); },
       [&] { return &base::MessageService::current() != messages.get(); }},
      {"start-up windows", [&] { startup = std::make_unique<base::FakeStartupWindows>(); },
       [&] { return &base::StartupWindows::current() != startup.get(); }},
      {"file dialogs", [] { base::FileDialogs::current().LastDialogFolder = "/last"; },
       [] { return base::FileDialogs::current().LastDialogFolder.isEmpty(); }},
      {"progress", [] { base::SetProgressMessage("busy"); }, [] { return base::ProgressMessage().isEmpty(); }},
      {"colours", [] { base::AppColors().FrameGrey = QColor(1, 2, 3); },
       [] { return base::AppColors().FrameGrey == QColor(0, 0, 0); }},
      {"default font", [] { settings::DefaultFontName() = "Verdana"; },
       [] { return settings::DefaultFontName() == QStringLiteral("Arial"); }},
      {"window registry", [&] { base::JobWindows::installed().mainWindow = &window; },
       [&] { return &base::JobWindows::MainWindow() != &window; }},
      {"log", [] { base::Log::setLogFile("/tmp/never-written.log"); }, [] { return base::Log::logFile().isEmpty(); }},
  };
  for (const Holder& h : holders) {
    // Checked just before its own touch, after the earlier rows were marked, so this also shows
    // that marking one holder does not mark a later one.
    ASSERT_TRUE(h.fresh()) << h.name;
    h.touch();
    // Proves that fresh can see the mark. Without this, a touch with no effect would pass the
    // inner loop unnoticed.
    ASSERT_FALSE(h.fresh()) << h.name;
  }
  {
    // The braces matter: this context must be gone before the last loop asks the outer one for its
    // marks.
    base::ScopedContext inner;
    for (const Holder& h : holders) EXPECT_TRUE(h.fresh()) << h.name;
  }
  for (const Holder& h : holders) EXPECT_FALSE(h.fresh()) << h.name;
  // The outer context still holds the path set by the log row, and clearing it keeps later entries
  // of this process from going there.
  base::Log::setLogFile(QString());
}
