/*
 * Describes the tables of a job file and derives creation statements, column lists and properly
 * spelled names from that description. JobTableStatement, JobTableColumns and JobTableName all
 * look a table up through findTable in one static list, so a statement and the columns reported
 * for it agree. NewJobTableNames keeps a separate list for the creation order.
 * SetDefaultDocumentSettings is independent of both and fills a dictionary with starting values.
 */
#include "settings/JobDatabaseSchema.h"

#include <vector>

#include "settings/TableList.h"

namespace settings {

namespace {
// The first piece opens the bracket and no piece closes it; CreateTableStatement receives them as
// they are. Each piece declares exactly one column, which JobTableColumns relies on.
struct TableDefinition {
  const char* name;
  QStringList pieces;
};

QStringList pieces(std::initializer_list<const char*> texts) {
  QStringList list;
  for (const char* t : texts) list << QString::fromLatin1(t);
  return list;
}

// Built on the first call and kept until the program ends, so the pointers findTable hands out
// stay valid.
const std::vector<TableDefinition>& jobTables() {
  // The blanks and commas inside the pieces are part of the stored schema:
  // some pieces end in a comma alone, some last pieces in a blank.
  static const std::vector<TableDefinition> tables{
      {"DocumentSettings", pieces({"(DicData Varchar, ", "DefaultItem Boolean, ", "ThumbNail Binary, ",
                                   "JobName Varchar, ", "ProtectedItem Boolean, ", "Password Varchar"})},
      {"Preferences", pieces({"(DicData Varchar"})},
      {"FrontItemSettings", pieces({"(ID integer, ", "DicData Varchar"})},
      {"BackItemSettings", pieces({"(ID integer, ", "DicData Varchar"})},
      {"FrontItemSettingsNewsPaper", pieces({"(ID integer, ", "DicData Varchar"})},
      {"BackItemSettingsNewsPaper", pieces({"(ID integer, ", "DicData Varchar"})},
      {"FoldingSettingsHorizontal", pieces({"(ID integer, ", "FoldingType integer, ", "FoldingValue Double"})},
      {"FoldingSettingsVertical", pieces({"(ID integer, ", "FoldingType integer, ", "FoldingValue Double"})},
      {"BackFoldingSettingsHorizontal", pieces({"(ID integer, ", "FoldingType integer, ", "FoldingValue Double"})},
      {"BackFoldingSettingsVertical", pieces({"(ID integer, ", "FoldingType integer, ", "FoldingValue Double"})},
      {"LinkSettings",
       pieces({"(LinkNumber integer, ", "Linked Boolean, ", "Name Varchar, ", "FilePath Varchar, ",
               "Blankpage integer, ", "PageNumber integer, ", "PageWidth Double, ", "PageHeight Double, ",
               "DateModified Double, ", "BBox Integer, ", "PageShiftX Double, ", "PageShiftY Double, ",
               "BBoxName Varchar, ", "Comments Varchar, ", "ThumbNail Binary "})},
      {"VDPSettings", pieces({"(ID integer, ", "Enabled Boolean, ", "Name Varchar, ", "DicData Varchar, ",
                              "Comments Varchar, ", "ThumbNail Binary "})},
      {"VDPObjectSettings", pieces({"(ParentID integer, ", "Enabled Boolean, ", "ID Integer,", "Name Varchar, ",
                                    "Kind Integer,", "DatabasePath Varchar,", "DatabaseField Varchar,",
                                    "Layer Integer,", "DicData Varchar, ", "Comments Varchar, ", "ThumbNail Binary "})},
      {"JobInfo",
       pieces({"(JobNumber Varchar, ", "JobName Varchar, ", "JobClient Varchar, ", "JobDate Double, ",
               "JobSalesPerson Varchar, ", "JobCreator Varchar, ", "ThumbNail Binary, ", "JobInstructions Varchar "})},
  };
  return tables;
}

// Null for an unknown name; the callers turn that into an empty result.
const TableDefinition* findTable(const QString& table) {
  for (const TableDefinition& t : jobTables()) {
    if (table.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0) return &t;
  }
  return nullptr;
}
}  // namespace

// The order differs from that of jobTables. A name listed here without a definition there gets an
// empty statement, and createJobTables passes over it, so a new table needs an entry in both
// lists.
QStringList NewJobTableNames() {
  return pieces({"LinkSettings", "Preferences", "FrontItemSettings", "BackItemSettings", "FrontItemSettingsNewsPaper",
                 "BackItemSettingsNewsPaper", "FoldingSettingsVertical", "FoldingSettingsHorizontal",
                 "BackFoldingSettingsVertical", "BackFoldingSettingsHorizontal", "VDPSettings", "VDPObjectSettings",
                 "JobInfo", "DocumentSettings"});
}

QString JobTableStatement(const QString& table) {
  const TableDefinition* t = findTable(table);
  return t ? CreateTableStatement(QString::fromLatin1(t->name), t->pieces) : QString();
}

QStringList JobTableColumns(const QString& table) {
  QStringList columns;
  const TableDefinition* t = findTable(table);
  if (!t) return columns;
  for (const QString& piece : t->pieces) {
    // "(LinkNumber integer, " loses its bracket and outer blanks, and the part before the first
    // blank is "LinkNumber". Trimming comes before the split because a leading blank would make
    // the first section empty.
    const QString column = QString(piece).remove(QLatin1Char('(')).trimmed().section(QLatin1Char(' '), 0, 0);
    if (!column.isEmpty()) columns << column;
  }
  return columns;
}

QString JobTableName(const QString& table) {
  const TableDefinition* t = findTable(table);
  return t ? QString::fromLatin1(t->name) : QString();
}

// Nothing is cleared first, so entries with other keys would stay; WriteDefaultDocumentSettings
// passes a new dictionary. Keep the types of the literals: the stored text has separate codes for
// integer and Double, so writing 100.0 for 100 could change what is stored.
void SetDefaultDocumentSettings(Dictionary& s, double verticalFoldingGap, double horizontalFoldingGap) {
  s.set(QStringLiteral("DefaultItem"), false);
  s.set(QStringLiteral("SignatureWidthField"), 1275.6);
  s.set(QStringLiteral("SignatureHeightField"), 907.1);
  s.set(QStringLiteral("LeadingEdgeField"), 127.559055118248);
  s.set(QStringLiteral("GripperField"), 31.2);
  s.set(QStringLiteral("PageCropWidthField"), 595.275590551824);
  s.set(QStringLiteral("PageCropHeightField"), 841.8897637804369);
  s.set(QStringLiteral("PageBleedField"), 8.5039370078832);
  s.set(QStringLiteral("BindingAxisPopupMenu"), 0);
  s.set(QStringLiteral("PageScaleField"), 100);
  s.set(QStringLiteral("HorizontalRepeatField"), 2);
  s.set(QStringLiteral("VerticalRepeatField"), 1);
  s.set(QStringLiteral("VerticalFoldingGapField"), verticalFoldingGap);
  s.set(QStringLiteral("HorizontalFoldingGapField"), horizontalFoldingGap);
  s.set(QStringLiteral("OutputMethodPopup"), 0);
  s.set(QStringLiteral("GripperTypePopup"), 0);
  s.set(QStringLiteral("PageScaleHorizontalField"), 100);
  s.set(QStringLiteral("PageScaleVerticalField"), 100);
  s.set(QStringLiteral("SignaturePerFormPopup"), 1);
  s.set(QStringLiteral("CreepPopupMenu"), 0);
  // A text with its unit, unlike the numbers around it, so it cannot be read as a plain number.
  s.set(QStringLiteral("CreepValueEditfield"), QStringLiteral("60 gsm"));
  s.set(QStringLiteral("LinksPerFormField"), 4);
  s.set(QStringLiteral("GripperAllowPopup"), 0);
  s.set(QStringLiteral("VersionInfoField"), 4);
  // Starts out equal to SignatureWidthField, as the height below does to SignatureHeightField.
  // Nothing links the pairs: changing one default leaves the other as it is.
  s.set(QStringLiteral("MediaWidthField"), 1275.6);
  s.set(QStringLiteral("MediaHeightField"), 907.1);
}

}  // namespace settings
