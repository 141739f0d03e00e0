/*
 * Lets a test set up a job in memory and on disk, run model code on it and read the outcome back
 * from the database. Settings go straight into the dictionaries, while folding rows, page cells
 * and pagination layouts are written with SQL through probes that open the database files
 * themselves. The reading helpers query the file anew on each call, so they show what the model
 * code really stored.
 */
#pragma once

// A temporary job database with the page-cell and folding tables, a user
// database with the pagination-layout table, fresh settings, job and model
// state, and recorded messages.

#include <gtest/gtest.h>

#include <QList>
#include <QVariant>

#include "base/JobState.h"
#include "model/ModelState.h"
#include "settings/DatabaseAccess.h"
#include "settings/DicData.h"
#include "settings/JobDatabaseSetup.h"
#include "settings/Store.h"
#include "settings/UserDatabaseSetup.h"
#include "support/SqliteProbe.h"
#include "support/TempSupportFolders.h"

namespace modeltest {

// The constructor body may use t and job although they are declared at the end, since members are
// initialised before it runs.
struct ModelFixture {
  ModelFixture() {
    // Set before the tables are created, as CreateJobTables is given only table names and no file;
    // probe() opens this same path later.
    t.databases().JobFile = t.root.path() + QStringLiteral("/job.tfdd");
    EXPECT_TRUE(settings::CreateJobTables(
        QStringLiteral("FrontItemSettings:BackItemSettings:FoldingSettingsHorizontal:FoldingSettingsVertical:"
                       "BackFoldingSettingsHorizontal:BackFoldingSettingsVertical"),
        true));
    EXPECT_TRUE(settings::CreateUserTables(QStringLiteral("AutoPageNumbers:")));
    settings::CloseAllDatabases();
    t.s().CreateSettingsDictionaries();
    job->JobOpen = true;
  }

  // Changes only the dictionary in memory; no database row is written.
  void set(const char* key, const settings::Value& value) {
    t.s().SignatureSettings->set(QString::fromLatin1(key), value);
  }
  void setPreference(const char* key, const settings::Value& value) {
    t.s().GlobalPreferences->set(QString::fromLatin1(key), value);
  }
  // Columns and rows of one side, page repeats, sides and turning.
  void layout(int columns, int rows, int sides = 1, int turning = 0, int repeatH = 0, int repeatV = 0) {
    set("HorizontalRepeatField", columns);
    set("VerticalRepeatField", rows);
    set("SignaturePerFormPopup", sides - 1);
    set("PaperTurningPopupMenu", turning);
    set("PagerepeatHorizontalPopup", repeatH);
    set("PagerepeatVerticalPopup", repeatV);
  }

  testsupport::SqliteProbe probe() { return testsupport::SqliteProbe(t.databases().JobFile); }

  // A folding table filled with rows of these types and widths, IDs from 1.
  void folding(const QString& table, const QList<int>& types, const QList<double>& values = {}) {
    // One probe serves the delete and all the inserts, where calling probe() for each statement
    // would make a new one every time.
    testsupport::SqliteProbe db = probe();
    // Old rows go first, so a repeated call replaces the table and its IDs start at 1 again. The
    // table name is joined into the text because SQL can't bind a name as a parameter.
    db.exec(QStringLiteral("DELETE FROM ") + table);
    // Widths may be fewer than types: the rows left over get 0.0. Types {-1, 0, -1} without widths
    // make three rows of width 0.
    for (int i = 0; i < types.size(); ++i)
      db.exec(
          QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (ID, FoldingType, FoldingValue) VALUES (?, ?, ?)"),
          {i + 1, types[i], i < values.size() ? values[i] : 0.0});
  }
  // The same rows in all four tables.
  void foldingAll(const QList<int>& horizontal, const QList<int>& vertical) {
    // The prefixes "" and "Back" give the front and back table names. No widths are passed on, so
    // this resets all widths to 0; a test that needs others has to call folding() after it.
    for (const char* back : {"", "Back"}) {
      folding(QString::fromLatin1(back) + QStringLiteral("FoldingSettingsHorizontal"), horizontal);
      folding(QString::fromLatin1(back) + QStringLiteral("FoldingSettingsVertical"), vertical);
    }
  }
  QList<int> types(const QString& table) {
    QList<int> list;
    for (const QVariant& v : probe().values(table, QStringLiteral("FoldingType"))) list << v.toInt();
    return list;
  }
  QList<double> widths(const QString& table) {
    QList<double> list;
    for (const QVariant& v : probe().values(table, QStringLiteral("FoldingValue"))) list << v.toDouble();
    return list;
  }

  // count page cells, each with its page number and a marker of its own.
  void cells(const QString& table, const QList<int>& pages) {
    testsupport::SqliteProbe db = probe();
    db.exec(QStringLiteral("DELETE FROM ") + table);
    for (int i = 0; i < pages.size(); ++i) {
      settings::DictionaryRef d = settings::makeDictionary();
      d->set(QStringLiteral("SymbolicPageNumberPopupRowtag"), settings::Value(pages[i]));
      // Equals the row's ID when inserted, so a marker of 2 found in another row later tells that
      // the second cell was moved or copied there.
      d->set(QStringLiteral("CellMarker"), settings::Value(i + 1));
      db.exec(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (ID, DicData) VALUES (?, ?)"),
              {i + 1, settings::EncodeDictionary(d)});
    }
  }
  void blankCells(const QString& table, int count) { cells(table, QList<int>(count, 0)); }
  QList<int> cellValues(const QString& table, const char* key) {
    QList<int> list;
    // The temporary probe is gone after this statement, while the rows are still read in the loop
    // below.
    const settings::RecordSetRef rows =
        probe().select(QStringLiteral("SELECT DicData FROM ") + table + QStringLiteral(" ORDER BY ID"));
    // A null record set gives an empty list instead of a crash.
    for (; rows && !rows->atEnd(); rows->moveNext())
      list << settings::DecodeDicData(rows->field(QStringLiteral("DicData")).text())
                  ->value(QString::fromLatin1(key))
                  .toInt();
    return list;
  }
  QList<int> pages(const QString& table) { return cellValues(table, "SymbolicPageNumberPopuprowtag"); }

  // One pagination layout row of the user database.
  void paginationLayout(int id, int sides, int columns, int rows, const QString& front, const QString& back,
                        int flip = 0, int axis = 0, int method = 0, bool enabled = true, int pdfPage = 0) {
    // Opens the user database, not the job file that probe() opens.
    testsupport::SqliteProbe db(t.folders().UserDatabaseFile);
    // The bound values follow this column list, not the parameter order. A pdfPage of 0 stands for
    // the full page count, so 4 columns, 2 rows and 2 sides store 16.
    db.exec(QStringLiteral("INSERT INTO AutoPageNumbers (ID, Name, FlipMethod, SideCount, PaginationMethod, "
                           "ColumnCount, RowCount, SpineAxis, FrontNumbers, BackNumbers, PDFPage, JobType, Enabled) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {id, QStringLiteral("Layout %1").arg(id), flip, sides, method, columns, rows, axis, front, back,
             pdfPage ? pdfPage : columns * rows * sides, 0, enabled ? 1 : 0});
  }

  // Destroyed in reverse order: the model state and job state go first, the temporary folders with
  // the database files last.
  testsupport::TempSupportFolders t;
  base::ScopedJobState job;
  model::ScopedModelState state;
};

}  // namespace modeltest
