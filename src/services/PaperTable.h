#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace services {

// The user's paper table, the MediaSettings rows of the user database, as the
// paper list and the paper edit windows read and write it.

// One row of the paper list. A divider has the ID 0; paper IDs start at 1.
struct PaperListRow {
  qint32 id = 0;
  QString name;
  QString shortname;
  double width = 0;  // points
  double height = 0;
  bool favourite = false;
  bool isDivider() const { return id == 0; }
};

struct PaperList {
  std::vector<PaperListRow> rows;
  // False when the user or the default papers could not be read, or no
  // default paper exists; the rows read so far are kept.
  bool ok = false;
};

// The user papers in ascending ID, a divider when there are any, then the
// default papers in ascending ID with their "-" entries as dividers (none
// leading the list).
PaperList LoadPaperList();

// True when the row exists and is a default paper; False for a user paper, a
// missing row or a failed read.
bool CheckForDefaultItem(qint32 id);

// Deletes the row with the ID; True when one was deleted.
bool RemoveEntry(qint32 id);

// The largest ID of the table, 0 for an empty one; -1 when it cannot be read.
qint32 GetMaximumIDfromDatabase();

// Stores the favourite flag of the row with the ID; True when stored.
bool EditFavourite(qint32 id, bool favourite);

// What the paper edit window holds.
struct PaperEntry {
  QString name;
  QString shortname;
  double width = 0;  // points
  double height = 0;
};

enum class PaperField { None, Name, Shortname, Width, Height };

// The row with the ID, or nothing when it is missing or cannot be read.
std::optional<PaperEntry> LoadPaper(qint32 id);

// The first unacceptable entry, after telling the user; None when all are
// acceptable.
PaperField IllegalValueFound(const PaperEntry& entry);

struct PaperSave {
  bool saved = false;
  qint32 id = 0;  // the row written
  // The field to focus when a duplicate name or short name refused the save.
  PaperField focus = PaperField::None;
};

// Adds the paper as a user paper with the ID one above the table's largest,
// both taken in one transaction; refused when another row uses its name or
// short name, or when that cannot be checked.
PaperSave AddPaperSettings(const PaperEntry& entry);

// Rewrites the row with the ID as a user paper, keeping its favourite flag;
// refused like an add when another row uses the name or short name, and not
// saved when the row is gone.
PaperSave EditPaperList(const PaperEntry& entry, qint32 id);

}  // namespace services
