#include <QApplication>

#include "services/JobState.h"
#include "services/Progress.h"
#include "services/SettingsJobStoreOps.h"
#include "settings/DefaultFont.h"
#include "settings/LocalDatabaseSchema.h"
#include "settings/Store.h"
#include "ui/ProgressWindow.h"
#include "ui/QtFileDialogs.h"
#include "ui/QtMessageService.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quirebind"));
  QApplication::setOrganizationName(QStringLiteral("Quirebind"));
  ui::QtMessageService messages;

  settings::Store store;
  settings::Store::setCurrent(&store);
  store.CreateSettingsDictionaries();
  // Before the factory preferences can be written, which name it.
  settings::DefaultFontName() = settings::FindDefaultFontName();

  services::JobState jobState;
  services::JobState::setCurrent(&jobState);
  services::ProgressService progress;
  services::ProgressService::install(&progress);
  ui::QtProgressView progressWindow(progress);
  ui::QtFileDialogs fileDialogs;
  services::SettingsJobStoreOps jobStoreOps;

  // Start-up initialisation of the settings store comes next; until the main
  // window exists the program quits once its stores are in place.
  if (app.arguments().contains(QStringLiteral("--quit-after-startup"))) return 0;
  return 0;
}
