#include <QApplication>

#include "settings/Store.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quirebind"));
  QApplication::setOrganizationName(QStringLiteral("Quirebind"));

  settings::Store store;
  settings::Store::setCurrent(&store);
  store.CreateSettingsDictionaries();

  // Start-up initialisation of the settings store comes next; until the main
  // window exists the program quits once its stores are in place.
  if (app.arguments().contains(QStringLiteral("--quit-after-startup"))) return 0;
  return 0;
}
