#pragma once

#include <QString>
#include <QStringList>

#include "model/BookSettingsModel.h"
#include "model/SignatureNeighbours.h"
#include "settings/SettingsDictionary.h"

namespace settings {
class Database;
}

namespace model {

// The signature model: what happens to the job when the book settings are
// applied, over the model of the book settings window. Settings are read
// from the store's SignatureSettings where the window has already copied
// them, and from the model where the window's controls are meant.

// ---- Page-cell default settings

// The default settings of one page cell (row and column counted from the
// bottom-left of the sheet, 1-based) for its front or back. Every cell
// starts from an empty record with each key at its neutral value, so that
// nothing of the cell made before leaks into it.
settings::DictionaryRef ItemDicDefaults(const BookSettingsModel& model, int row, int column, bool backSide);
// The keys of a page cell that hold a number, as every cell's neutral record
// has them. A text found under one of them is damage.
QStringList PageCellNumberKeys();
// The same as DicData; MasterItemSettings holds the record afterwards. The
// empty text on failure.
QString GetItemDicDefaults(const BookSettingsModel& model, int row, int column, bool backSide);

// ---- Page-cell rows and folding-gap tables

// Reads the grid, the bleed, the binding gap and the imposing style from
// SignatureSettings into the model and decides how bleed meets at a binding
// gap (BindingGapNegHalfValue, RemoveOverLap).
void PrepareMasterItems(BookSettingsModel& model);
// The most page cells (and the most folding lines in one direction) a sheet
// is rebuilt with: counts from a damaged or mistyped job beyond it would
// write rows without end, so the rebuild refuses them.
constexpr qint64 MaxSheetCells = 10000;

// Replaces the front and back page cells through an open connection; throws
// when a row cannot be written or the grid is beyond MaxSheetCells.
void WriteMasterItems(const BookSettingsModel& model, settings::Database& db);
// Replaces the four folding-gap tables through an open connection; throws
// when a row cannot be written or a direction has more than MaxSheetCells
// lines.
void WriteFoldings(const BookSettingsModel& model, settings::Database& db);

// Each in a transaction of its own; False (nothing changed) on failure. The
// page-count argument does not change the rows.
bool CreateMasterItems(BookSettingsModel& model, int requiredPageCount);
bool CreateFoldings(const BookSettingsModel& model);
// Page cells and folding tables together: all of it or nothing.
bool RebuildSignature(BookSettingsModel& model);

// ---- Repairs, press data, checks

// Corrects combinations the layout cannot use, in the model's controls.
void FindIllegalSettings(BookSettingsModel& model);

double CalculatePlateCenter(const BookSettingsModel& model);
// Fills the press fields from the user database's press of that name.
bool LoadMachine(BookSettingsModel& model, const QString& name);
void SetPageSizes(BookSettingsModel& model, double width, double height);

bool CheckSignatureChanged(const BookSettingsModel& model);
bool IsBasicLayoutChanged(const BookSettingsModel& model);
bool IsEligibilForAutoPagenumbering(const BookSettingsModel& model);
bool CheckSignaturelistNeedUpdate(const BookSettingsModel& model);
// The reset question in its normal or reset wording; True when confirmed.
bool ShowNewSettingsMessage(const BookSettingsModel& model);
void CheckValuesareOK(BookSettingsModel& model);

// ---- Applying

// Writes the DocumentSettings row of a new job from SignatureSettings.
bool CreateNewDocument(BookSettingsModel& model);
// Applies the book settings to the job. True when the apply completed (the
// window was closed); False when a check refused or something failed, and
// then the job's settings, page cells and folding tables are as they were.
bool OkPressed(BookSettingsModel& model, BookSettingsView& view);
// The "Reset.." button: rebuilds the unchanged layout afresh. False when
// settings were changed since the window opened; the button then explains
// itself and stays disabled for this window.
bool ResetPressed(BookSettingsModel& model, BookSettingsView& view);

}  // namespace model
