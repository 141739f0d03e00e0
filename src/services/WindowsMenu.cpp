#include "services/WindowsMenu.h"

namespace services {

QString WindowsMenuTitle(const QString& className) {
  static const struct {
    const char* kind;
    const char* title;
  } kinds[] = {
      {"TemplateWindow", "Template Window"},
      {"MainWindow", "Layout Window"},
      {"LinkWindow", "PDF Link Window"},
      {"LinkStatusWindow", "Link Status Window"},
      {"StartupScreenWindow", "About Window"},
      {"ConvertSpreadstoPagesWindow", "Convert Spread to Pages Window"},
      {"PDFtoImageWindow", "PDF to Images Window"},
      {"ImagetoPDFWindow", "Images to PDF Window"},
      {"SplitPDFWindow", "Split PDF Files Window"},
      {"CombinePDFWindow", "Combine PDF Window"},
      {"DownprogWindow", "Download New Update Window"},
      {"VersionUpdateWindow", "Software Update Window"},
      {"NoteWindow", "Notes Window"},
  };
  const QString kind = className.section(QStringLiteral("::"), -1);
  for (const auto& k : kinds)
    if (kind == QLatin1String(k.kind)) return QString::fromLatin1(k.title);
  return QString();
}

}  // namespace services
