#include "settings/LocalDatabaseSchema.h"

#include "base/AppContext.h"
#include "settings/TableList.h"

namespace settings {

namespace {
struct TableDefinition {
  const char* name;
  QStringList pieces;
};

const std::vector<TableDefinition>& localTables() {
  static const std::vector<TableDefinition> tables{
      {"LocalSettings", {QStringLiteral("(DicData Varchar")}},
      {"UnitSettings",
       {QStringLiteral("(Name Varchar, "), QStringLiteral("Shortname Varchar, "), QStringLiteral("Format Varchar, "),
        QStringLiteral("Value Double")}},
      {"AdminSettings", {QStringLiteral("(DicData Varchar")}},
      {"GlobalPreferences", {QStringLiteral("(DicData Varchar")}},
      {"RecentFiles",
       {QStringLiteral("(FileName Varchar, "), QStringLiteral("FilePath Varchar, "),
        QStringLiteral("ModifiedDate Double, "), QStringLiteral("ThumbNail Binary")}},
  };
  return tables;
}
}  // namespace

QString LocalTableStatement(const QString& table) {
  for (const TableDefinition& t : localTables()) {
    if (table.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0)
      return CreateTableStatement(QString::fromLatin1(t.name), t.pieces);
  }
  return QString();
}

const std::vector<UnitRow>& FactoryUnitRows() {
  // The rates are the stored ones, shorter than the exact conversions on
  // purpose: files written before keep comparing equal.
  static const std::vector<UnitRow> rows{
      {QStringLiteral("Points"), QStringLiteral("pt"), QStringLiteral("-##0.#"), 1},
      {QStringLiteral("Inches Decimal"), QStringLiteral("in"), QStringLiteral("-##0.0#"), 72},
      {QStringLiteral("Millimeters"), QStringLiteral("mm"), QStringLiteral("-##0.#"), 2.834645},
      {QStringLiteral("Centimeters"), QStringLiteral("cm"), QStringLiteral("-##0.0#"), 28.346},
  };
  return rows;
}

namespace {
// The font chosen at start-up, kept in the application context.
struct DefaultFont : base::ContextPart {
  QString name = QStringLiteral("Arial");
};
}  // namespace

QString& DefaultFontName() { return base::AppContext::current().part<DefaultFont>().name; }

void SetFactoryGlobalPreferences(Dictionary& p) {
  p.set(QStringLiteral("Unit"), QStringLiteral("Millimeters"));
  p.set(QStringLiteral("UnitFormat"), QStringLiteral("-##0.0"));
  p.set(QStringLiteral("UnitShortname"), QStringLiteral("mm"));
  p.set(QStringLiteral("UnitRate"), 2.834645669291339);
  p.set(QStringLiteral("UnitRatePoints"), 1);
  p.set(QStringLiteral("UnitRateInches"), 72);
  p.set(QStringLiteral("UnitRateCentimeters"), 28.34645669291339);
  p.set(QStringLiteral("UnitRateMillimeters"), 2.834645669291339);
  p.set(QStringLiteral("PDFVersionPopupmenu"), 1);
  p.set(QStringLiteral("MeasurementUnitPopup"), 2);
  p.set(QStringLiteral("PageNudgeField"), 2.83464566929134);
  p.set(QStringLiteral("Colormodepopupmenu"), 1);
  p.set(QStringLiteral("PDFStandardPopupmenu"), 2);
  p.set(QStringLiteral("ColorbarOffsetField"), 13);
  p.set(QStringLiteral("CropMarkOffsetField"), 8.5039370078832);
  p.set(QStringLiteral("CollattingMarkWidthField"), 8.5039370078832);
  p.set(QStringLiteral("FoldingMarkOffsetField"), 8.5039370078832);
  p.set(QStringLiteral("CropMarklengthField"), 5);
  p.set(QStringLiteral("CropMarklineWidthField"), 0.25);
  p.set(QStringLiteral("FoldingMarklineWidthField"), 0.75);
  p.set(QStringLiteral("FoldingMarklengthfield"), 12);
  p.set(QStringLiteral("VerticalFoldingGapField"), 34);
  p.set(QStringLiteral("HorizontalFoldingGapField"), 34);
  // No owner name is known on a fresh machine; the user types it into the slug line.
  p.set(QStringLiteral("JobSluglineField"), QStringLiteral("by "));
  p.set(QStringLiteral("DoCropMarkCheckBox"), true);
  p.set(QStringLiteral("DoFoldingMarkCheckBox"), true);
  p.set(QStringLiteral("DoColorBarCheckBox"), true);
  p.set(QStringLiteral("DoGrayBarCheckBox"), true);
  p.set(QStringLiteral("SlugPositionPopupMenu"), 0);
  p.set(QStringLiteral("DoCompanyInfoBarCheckBox"), true);
  p.set(QStringLiteral("ConvertRGBtoGrayCheckBox"), true);
  p.set(QStringLiteral("DoSmallColorBarCheckBox"), true);
  p.set(QStringLiteral("SlugTextSizeField"), QStringLiteral("6"));
  p.set(QStringLiteral("SlugFontNameMenu"), DefaultFontName());
  p.set(QStringLiteral("DoRegisterMarkCheckBox"), true);
  p.set(QStringLiteral("DoSlugCheckBox"), true);
  p.set(QStringLiteral("OutputProfilePopupmenuNew"), QStringLiteral("Default"));
  p.set(QStringLiteral("ConvertRGBtoGrayCheckBox"), true);
  p.set(QStringLiteral("AutoFormBreakupCheck"), true);
  p.set(QStringLiteral("CheckUpdateweeklyCheck"), true);
  p.set(QStringLiteral("OutputNamingSchemePopupMenu"), 1);
}

void SetFactoryLocalSettings(Dictionary& local) {
  local.set(QStringLiteral("ShowOutputFileCheck"), true);
  local.set(QStringLiteral("CombineCheck"), true);
  local.set(QStringLiteral("JobFolderNames"), QStringLiteral("None"));
}

void SetFactoryAdminSettings(Dictionary& admin) { admin.set(QStringLiteral("Mine"), QStringLiteral("None")); }

}  // namespace settings
