/*
 * Describes the tables of the user database and turns built-in or supplied lists into the records
 * that fill them. UserTableStatement builds a creation statement from the column definitions. The
 * three row functions cut a text into lines and fields, convert millimetres to points where a
 * field is a length, and set the values under the column names defined here. A name used in a row
 * function therefore has to match its column in userTables. Nothing here touches a database:
 * callers get statements and records.
 */
#include "settings/UserDatabaseSchema.h"

#include <QByteArray>
#include <algorithm>
#include <vector>

#include "base/ErrorReporting.h"
#include "base/Log.h"
#include "settings/SettingsValue.h"
#include "settings/TableList.h"

namespace settings {

namespace {
// Each column is a pair of name and type, in the order in which the statement lists them.
struct TableDefinition {
  const char* name;
  std::vector<std::pair<const char*, const char*>> columns;
};

// Built on the first call and kept for the rest of the run, so the returned reference stays valid.
const std::vector<TableDefinition>& userTables() {
  static const std::vector<TableDefinition> tables{
      {"MachineSettings",
       {{"ID", "Integer"},
        {"Name", "Varchar"},
        {"Shortname", "Varchar"},
        {"OutputTarget", "Integer"},
        {"PlateWidth", "Double"},
        {"PlateHeight", "Double"},
        {"LeadingEdge", "Double"},
        {"Gripper", "Double"},
        {"MachinePaperHeight", "Double"},
        {"MachinePaperWidth", "Double"},
        {"PaperWidth", "Double"},
        {"PaperHeight", "Double"},
        {"DefaultItem", "Boolean"}}},
      {"MediaSettings",
       {{"ID", "Integer"},
        {"Name", "Varchar"},
        {"Shortname", "Varchar"},
        {"MediaWidth", "Double"},
        {"MediaHeight", "Double"},
        {"FavouriteItem", "Boolean"},
        {"DefaultItem", "Boolean"}}},
      {"AutoPageNumbers",
       {{"ID", "Integer"},
        {"Name", "Varchar"},
        {"FlipMethod", "Integer"},
        {"SideCount", "Integer"},
        {"PaginationMethod", "Integer"},
        {"ColumnCount", "Integer"},
        {"RowCount", "Integer"},
        {"SpineAxis", "Integer"},
        {"BindingMethod", "Integer"},
        {"FrontNumbers", "Varchar"},
        {"BackNumbers", "Varchar"},
        {"PDFPage", "Integer"},
        {"DefaultItem", "Boolean"},
        {"JobType", "Integer"},
        {"SingleCut", "Boolean"},
        {"ImageName", "Varchar"},
        {"Details", "Varchar"},
        {"ThumbNail", "Binary"},
        {"Enabled", "Boolean"}}},
      {"WorkflowSettings",
       {{"ID", "Integer"},
        {"Name", "Varchar"},
        {"LayoutFileName", "Varchar"},
        {"LayoutFilePath", "Varchar"},
        {"InputFolderName", "Varchar"},
        {"InputFolderPath", "Varchar"},
        {"OutputFolderName", "Varchar"},
        {"OutputFolderPath", "Varchar"},
        {"ArchiveFolderName", "Varchar"},
        {"ArchiveFolderPath", "Varchar"},
        {"LinkFileCount", "Integer"},
        {"Enabled", "Boolean"},
        {"OpenOutputFile", "Boolean"},
        {"BeepWhenDone", "Boolean"},
        {"ArchiveEachJobs", "Boolean"},
        {"SoundFilePath", "Varchar"},
        {"DicData", "Varchar"},
        {"ActionOnStart", "Integer"},
        {"ActionOnEnd", "Integer"},
        {"ErrorAction", "Integer"},
        {"ErrorMessages", "Varchar"},
        {"UpdateMethod", "Integer"},
        {"ModifiedDate", "Double"},
        {"ThumbNail", "Binary"}}},
  };
  return tables;
}

// Fields counted from 1; a field past the last one is the empty text.
QString field(const QStringList& fields, int n) { return n >= 1 && n <= fields.size() ? fields.at(n - 1) : QString(); }

// A missing field is read as the empty text, so a short row does not run past its end.
qint32 integerField(const QStringList& fields, int n) { return truncateToInt(leadingNumber(field(fields, n))); }

// Both line ends end a row, and every piece is a row, an empty one included.
QStringList listRows(const QString& list) {
  QString text = list;
  // A CR LF pair turns into two row ends and so gives an empty row between two lines; a line end
  // at the very end of the list gives one more empty row.
  text.replace(QChar(10), QChar(13));
  return text.split(QChar(13));
}

// Returns both numbers in points, in the order written. The separator must be the one the list
// uses: "841xxx1189" split at "x" gives "841", two empty pieces and "1189", so the second number
// would be read from an empty piece.
std::pair<double, double> sizePair(const QString& sizeField, const QString& separator) {
  QString size = sizeField;
  size.remove(QLatin1Char(' '));
  const QStringList parts = size.split(separator);
  return {leadingNumber(field(parts, 1)) * MillimetreToPoint, leadingNumber(field(parts, 2)) * MillimetreToPoint};
}

// Fields in order: name, short name, output target, gripper, leading edge, plate size, sheet size,
// with lengths in millimetres. PressRows reads them by position, so a new row needs all seven in
// this order.
const char* const pressRows[] = {
    "Printmaster QM 46M\tQM 46M\t0\t7\t35\t340x505\t310x445",
    "Printmaster GTO 52\tGTO 52\t0\t9\t35\t400x510\t360x520",
    "Speedmaster SM 52\tSM 52\t0\t9\t58\t459x525\t370x520",
    "Speedmaster SM 74\tSM 74\t0\t9\t59.5\t605x745\t530x740",
    "Speedmaster XL 75F\tXL 75F\t0\t9\t43\t660x745\t605x750",
    "Speedmaster XL 75C\tXL 75C\t0\t9\t59.5\t660x745\t530x750",
    "Speedmaster SM 102\tSM 102\t0\t11\t43\t770x1030\t720x1020",
    "Speedmaster SM 102-AP\tSM 102-AP\t0\t11\t52\t790x1030\t720x1020",
    "Speedmaster CD 102\tCD 102\t0\t11\t43\t770x1030\t720x1020",
    "Speedmaster CD 102-AP\tCD 102-AP\t0\t11\t52\t790x1030\t720x1020",
};

// The separator is the literal text "<<tab>>", not a tab character, and "xxx" stands between the
// two measures in millimetres. A row "-<<tab>>" is a divider between groups. The order counts,
// since PaperRows numbers the rows by position.
const char* const paperRows[] = {
    "ISO / DIN A0<<tab>>A0<<tab>>841xxx1189",
    "ISO / DIN A1<<tab>>A1<<tab>>594xxx841",
    "ISO / DIN A2<<tab>>A2<<tab>>420xxx594",
    "ISO / DIN A3<<tab>>A3<<tab>>297xxx420",
    "ISO / DIN A4<<tab>>A4<<tab>>210xxx297",
    "ISO / DIN A5<<tab>>A5<<tab>>148xxx210",
    "ISO / DIN A6<<tab>>A6<<tab>>105xxx148.5",
    "ISO / DIN A7<<tab>>A7<<tab>>74xxx105",
    "ISO / DIN A8<<tab>>A8<<tab>>52xxx74",
    "ISO / DIN A9<<tab>>A9<<tab>>37xxx52",
    "ISO / DIN A10<<tab>>A10<<tab>>26xxx37",
    "-<<tab>>",
    "ISO / DIN B0<<tab>>B0<<tab>>1000xxx1414",
    "ISO / DIN B1<<tab>>B1<<tab>>707xxx1000",
    "ISO / DIN B2<<tab>>B2<<tab>>500xxx707",
    "ISO / DIN B3<<tab>>B3<<tab>>353xxx500",
    "ISO / DIN B4<<tab>>B4<<tab>>250xxx353",
    "ISO / DIN B5<<tab>>B5<<tab>>176xxx250",
    "ISO / DIN B6<<tab>>B6<<tab>>125xxx176",
    "ISO / DIN B7<<tab>>B7<<tab>>88xxx125",
    "ISO / DIN B8<<tab>>B8<<tab>>62xxx88",
    "ISO / DIN B9<<tab>>B9<<tab>>44xxx62",
    "ISO / DIN B10<<tab>>B10<<tab>>31xxx44",
    "-<<tab>>",
    "ISO / DIN C0<<tab>>C0<<tab>>917xxx1297",
    "ISO / DIN C1<<tab>>C1<<tab>>648xxx917",
    "ISO / DIN C2<<tab>>C2<<tab>>458xxx648",
    "ISO / DIN C3<<tab>>C3<<tab>>324xxx458",
    "ISO / DIN C4<<tab>>C4<<tab>>229xxx324",
    "ISO / DIN C5<<tab>>C5<<tab>>162xxx229",
    "ISO / DIN C6<<tab>>C6<<tab>>114xxx162",
    "ISO / DIN C7<<tab>>C7<<tab>>81xxx114",
    "ISO / DIN C8<<tab>>C8<<tab>>57xxx81",
    "ISO / DIN C9<<tab>>C9<<tab>>40xxx57",
    "ISO / DIN C10<<tab>>C10<<tab>>28xxx40",
    "-<<tab>>",
    "Raw A0<<tab>>RA0<<tab>>860xxx1220",
    "Raw A1<<tab>>RA1<<tab>>610xxx860",
    "Raw A2<<tab>>RA2<<tab>>430xxx610",
    "Raw A3<<tab>>RA3<<tab>>305xxx430",
    "Raw A4<<tab>>RA4<<tab>>215xxx305",
    "-<<tab>>",
    "Supplementary Raw A0<<tab>>SRA0<<tab>>900xxx1280",
    "Supplementary Raw A1<<tab>>SRA1<<tab>>640xxx900",
    "Supplementary Raw A2<<tab>>SRA2<<tab>>450xxx640",
    "Supplementary Raw A3<<tab>>SRA3<<tab>>320xxx450",
    "Supplementary Raw A4<<tab>>SRA4<<tab>>225xxx320",
    "-<<tab>>",
    "Regular B1 Stock<<tab>>70x100 Stock B1<<tab>>700xxx1000",
    "Regular B2 Stock<<tab>>50x70 Stock B2<<tab>>500xxx700",
    "Regular B3 Stock<<tab>>35x50 Stock B3<<tab>>350xxx500",
    "Regular B4 Stock<<tab>>25x35 Stock B4<<tab>>250xxx350",
    "-<<tab>>",
    "North American Letter<<tab>>Letter<<tab>>215.9xxx279.4",
    "North American Legal<<tab>>Legal<<tab>>215.9xxx355.6",
    "North American Junior Legal<<tab>>Junior Legal<<tab>>203.2xxx127",
    "North American Ledger<<tab>>Ledger<<tab>>431.8xxx279.4",
    "North American Tabloid<<tab>>Tabloid<<tab>>279.4xxx431.8",
    "-<<tab>>",
    "Business Card N. America<<tab>>B. Card N. America<<tab>>88.9xxx50.8",
    "Business Card S. America<<tab>>B. Card S. America<<tab>>90xxx50",
    "Business Card Australia<<tab>>B. Card Australia <<tab>>90xxx55",
    "Business Card UK<<tab>>B. Card UK <<tab>>85xxx55",
    "-<<tab>>",
    "DL<<tab>>DL<<tab>>99xxx210",
    "DL Envelope<<tab>>DLE<<tab>>110xxx220",
    "F4<<tab>>F4<<tab>>210xxx330",
    "A3+<<tab>>A3+<<tab>>329xxx483",
    "A3+A<<tab>>A3+A<<tab>>305xxx457",
    "-<<tab>>",
    "Traditional Emperor<<tab>>Emperor<<tab>>1219.00xxx1829.00",
    "Traditional Antiquarian<<tab>>Antiquarian<<tab>>787.00xxx1346.00",
    "Traditional Grand Eagle<<tab>>Grand Eagle<<tab>>730.00xxx1067.00",
    "Traditional Double Elephant<<tab>>Double Elephant<<tab>>678.00xxx1016.00",
    "Traditional Atlas<<tab>>Atlas<<tab>>660.00xxx864.00",
    "Traditional Colombier<<tab>>Colombier<<tab>>597.00xxx876.00",
    "Traditional Double Demy<<tab>>Double Demy<<tab>>572.00xxx902.00",
    "Traditional Imperial<<tab>>Imperial<<tab>>559.00xxx762.00",
    "Traditional Double Large Post<<tab>>Double Large Post<<tab>>533.00xxx838.00",
    "Traditional Elephant<<tab>>Elephant<<tab>>584.00xxx711.00",
    "Traditional Princess<<tab>>Princess<<tab>>546.00xxx711.00",
    "Traditional Cartridge<<tab>>Cartridge<<tab>>533.00xxx660.00",
    "Traditional Royal<<tab>>Royal<<tab>>508.00xxx635.00",
    "Traditional Sheet, Half Post<<tab>>Sheet, Half Post<<tab>>495.00xxx597.00",
    "Traditional Double Post<<tab>>Double Post<<tab>>483.00xxx762.00",
    "Traditional Super Royal<<tab>>Super Royal<<tab>>483.00xxx686.00",
    "Traditional Medium<<tab>>Medium<<tab>>470.00xxx584.00",
    "Traditional Demy<<tab>>Demy<<tab>>445.00xxx572.00",
    "Traditional Large Post<<tab>>Large Post<<tab>>419.00xxx533.00",
    "Traditional Copy Draught<<tab>>Copy Draught<<tab>>406.00xxx508.00",
    "Traditional Large Post<<tab>>Large Post<<tab>>419.00xxx533.00",
    "Traditional Post<<tab>>Post<<tab>>394.00xxx489.00",
    "Traditional Crown<<tab>>Crown<<tab>>381.00xxx508.00",
    "Traditional Pinched Post<<tab>>Pinched Post<<tab>>375.00xxx470.00",
    "Traditional Foolscap<<tab>>Foolscap<<tab>>432.00xxx343.00",
    "Traditional Small Foolscap<<tab>>Small Foolscap<<tab>>337.00xxx419.00",
    "Traditional Brief<<tab>>Brief<<tab>>343.00xxx406.00",
    "Traditional Pott<<tab>>Pott<<tab>>318.00xxx381.00",
};

// The array's length is deduced, so rows can be added without keeping a count.
template <size_t N>
QString joinRows(const char* const (&rows)[N]) {
  QStringList list;
  for (const char* row : rows) list << QString::fromUtf8(row);
  // The separator goes between rows and not after the last, so listRows gives back exactly the
  // rows of the array without an empty one at the end.
  return list.join(QChar(13));
}

// Both limits are included: 1 and MaxLayoutGridSide pass, 0 and negative numbers do not.
bool inGridRange(qint32 v) { return v >= 1 && v <= MaxLayoutGridSide; }
}  // namespace

// The table is found without regard to case, but the statement uses the spelling of the
// definition. For "mediasettings" it begins "create table MediaSettings  (ID Integer, Name
// Varchar, ".
QString UserTableStatement(const QString& table) {
  for (const TableDefinition& t : userTables()) {
    if (table.compare(QLatin1String(t.name), Qt::CaseInsensitive) != 0) continue;
    QStringList columns;
    for (const auto& c : t.columns)
      columns << QString::fromLatin1(c.first) + QLatin1Char(' ') + QLatin1String(c.second);
    // The opening bracket is part of the single piece handed over, because CreateTableStatement
    // adds just the closing one.
    return CreateTableStatement(QString::fromLatin1(t.name),
                                {QStringLiteral("(") + columns.join(QStringLiteral(", "))});
  }
  // An unknown table gives the empty text, which the caller has to test before running it as a
  // statement.
  return QString();
}

QString DefaultPressList() { return joinRows(pressRows); }
QString DefaultPaperList() { return joinRows(paperRows); }

// Makes one record per line, without dropping empty or short lines. The first built-in row,
// "Printmaster QM 46M", gets ID 1, gripper 7 and leading edge 35, both times MillimetreToPoint.
QList<DatabaseRecord> PressRows(const QString& pressList) {
  QList<DatabaseRecord> rows;
  const QStringList lines = listRows(pressList);
  for (int i = 0; i < lines.size(); ++i) {
    const QStringList f = lines.at(i).split(base::TabText());
    // Fields are counted from 1 here, so 6 is the plate and 7 the sheet.
    const auto plate = sizePair(field(f, 6), QStringLiteral("x"));
    const auto sheet = sizePair(field(f, 7), QStringLiteral("x"));
    DatabaseRecord r;
    // The ID is the position in the list, so inserting a line shifts the IDs of the lines after
    // it.
    r.setInteger(QStringLiteral("ID"), i + 1);
    r.setText(QStringLiteral("Name"), field(f, 1));
    r.setText(QStringLiteral("Shortname"), field(f, 2));
    r.setInteger(QStringLiteral("OutputTarget"), integerField(f, 3));
    r.setDouble(QStringLiteral("Gripper"), leadingNumber(field(f, 4)) * MillimetreToPoint);
    r.setDouble(QStringLiteral("LeadingEdge"), leadingNumber(field(f, 5)) * MillimetreToPoint);
    // The list gives the sizes in either order; the longer side becomes the width. A plate of
    // "340x505" gets width 505 and height 340, converted to points.
    r.setDouble(QStringLiteral("PlateWidth"), std::max(plate.first, plate.second));
    r.setDouble(QStringLiteral("PlateHeight"), std::min(plate.first, plate.second));
    r.setDouble(QStringLiteral("MachinePaperWidth"), std::max(sheet.first, sheet.second));
    r.setDouble(QStringLiteral("MachinePaperHeight"), std::min(sheet.first, sheet.second));
    r.setBoolean(QStringLiteral("DefaultItem"), true);
    rows << r;
  }
  return rows;
}

// Differs from PressRows in keeping width and height as written: Ledger, "431.8xxx279.4", stays
// wider than it is high, while Tabloid has the same sides the other way round.
QList<DatabaseRecord> PaperRows(const QString& paperList) {
  const QString separator = QStringLiteral("<<tab>>");
  QList<DatabaseRecord> rows;
  const QStringList lines = listRows(paperList);
  for (int i = 0; i < lines.size(); ++i) {
    QStringList f = lines.at(i).split(separator);
    // A divider splits into "-" and an empty field. It is replaced by a full row with a blank as
    // short name and "0x0" as size, and it still takes an ID, so the dividers keep their place
    // among the papers.
    if (field(f, 1) == QLatin1String("-"))
      f = QStringList{QStringLiteral("-"), QStringLiteral(" "), QStringLiteral("0x0")};
    // The "0x0" of a divider contains no "xxx", so it stays one piece and the second measure is
    // read from the empty text.
    const auto size = sizePair(field(f, 3), QStringLiteral("xxx"));
    DatabaseRecord r;
    r.setInteger(QStringLiteral("ID"), i + 1);
    r.setText(QStringLiteral("Name"), field(f, 1));
    r.setText(QStringLiteral("Shortname"), field(f, 2));
    r.setDouble(QStringLiteral("MediaWidth"), size.first);
    r.setDouble(QStringLiteral("MediaHeight"), size.second);
    r.setBoolean(QStringLiteral("DefaultItem"), true);
    rows << r;
  }
  return rows;
}

// Decodes the Base64 text, then makes a record per line from 18 tab-separated fields. A line can
// end up as a full record, as a placeholder with ID 0, or be skipped for its grid size, so the
// result can be shorter than the list.
QList<DatabaseRecord> PaginationLayoutRows(const QByteArray& resourceText) {
  QList<DatabaseRecord> rows;
  const QString decoded = QString::fromUtf8(QByteArray::fromBase64(resourceText));
  // Needed because splitting an empty text still gives one empty line, which would go through the
  // loop as a layout.
  if (decoded.isEmpty()) return rows;
  // Splits at CR alone, unlike listRows, so an LF would stay inside a field.
  const QStringList lines = decoded.split(QChar(13));
  for (int i = 0; i < lines.size(); ++i) {
    const QStringList f = lines.at(i).split(base::TabText());
    const qint32 id = integerField(f, 1);
    // A line whose ID reads as 0 becomes a record with just ID and Enabled, which keeps its place
    // in the order; its other fields are not looked at.
    if (leadingNumber(field(f, 1)) == 0) {
      DatabaseRecord empty;
      empty.setInteger(QStringLiteral("ID"), 0);
      empty.setBoolean(QStringLiteral("Enabled"), true);
      rows << empty;
      continue;
    }
    const qint32 columns = integerField(f, 8);
    const qint32 rowCount = integerField(f, 9);
    // Checked before the record is built, so no layout with an empty or oversized grid gets into
    // the result. A layout of 4 columns and 0 rows is logged and left out, and the lines after it
    // are still read.
    if (!inGridRange(columns) || !inGridRange(rowCount)) {
      base::Log::write(
          QStringLiteral("Pagination layout %1 skipped: a grid of %2 x %3 cells").arg(id).arg(columns).arg(rowCount));
      continue;
    }
    QString details;
    const QString detailsField = field(f, 18);
    // Without this test an empty field would split into one empty piece and leave a lone line
    // break as the details.
    if (!detailsField.isEmpty()) {
      // "*" stands for a line end inside the field, and each piece gets a break after it, the last
      // one included: "A*B" becomes A, break, B, break.
      for (const QString& piece : detailsField.split(QLatin1Char('*'))) details += piece + base::LineBreak();
    }
    DatabaseRecord r;
    // The ID comes from the line itself, not from its position as with presses and papers, so a
    // skipped line does not renumber the others.
    r.setInteger(QStringLiteral("ID"), id);
    r.setText(QStringLiteral("Name"), field(f, 2));
    r.setInteger(QStringLiteral("FlipMethod"), integerField(f, 3));
    r.setInteger(QStringLiteral("SideCount"), integerField(f, 4));
    r.setInteger(QStringLiteral("PaginationMethod"), integerField(f, 5));
    r.setInteger(QStringLiteral("JobType"), integerField(f, 6));
    r.setBoolean(QStringLiteral("SingleCut"), TextToBoolean(field(f, 7)));
    // Uses the values tested above, so what is stored is what passed the range check.
    r.setInteger(QStringLiteral("ColumnCount"), columns);
    r.setInteger(QStringLiteral("RowCount"), rowCount);
    r.setInteger(QStringLiteral("SpineAxis"), integerField(f, 10));
    r.setInteger(QStringLiteral("BindingMethod"), integerField(f, 11));
    r.setBoolean(QStringLiteral("Enabled"), TextToBoolean(field(f, 12)));
    r.setText(QStringLiteral("FrontNumbers"), field(f, 13));
    r.setText(QStringLiteral("BackNumbers"), field(f, 14));
    r.setText(QStringLiteral("PDFPage"), field(f, 15));
    r.setBoolean(QStringLiteral("DefaultItem"), TextToBoolean(field(f, 16)));
    r.setText(QStringLiteral("ImageName"), field(f, 17));
    r.setText(QStringLiteral("Details"), details);
    rows << r;
  }
  return rows;
}

bool TextToBoolean(const QString& text) {
  // "true" and "TRUE" count, and so does exactly "1". Everything else is false, including the
  // empty text, "yes" and " True" with a blank in front, as nothing is trimmed.
  return text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || text == QLatin1String("1");
}

}  // namespace settings
