#pragma once

#include <QString>
#include <vector>

namespace engine {

// What the preview shows about a link; the numbers are the ones the preview
// colours are chosen by.
enum class LinkDisplayColor : int {
  NoPageNumber = -1,  // a page cell without a page number (never a link)
  BlankByUser = 0,
  Linked = 1,
  FileVanished = 2,
  Missing = 3,
  Filler = 4,
};

// Status texts of links, as the user sees them.
namespace linktext {
inline QString intentionallyBlank() { return QStringLiteral("Intentionally Blank"); }
inline QString modified() { return QStringLiteral("PDF Link Modified "); }
inline QString missing() { return QStringLiteral("PDF Link Missing : "); }
inline QString notInDatabase() { return QStringLiteral("Link not available in the database!"); }
inline QString autoInserted() { return QStringLiteral("Auto Inserted Page"); }
inline QString noPageNumber() { return QStringLiteral("Double Click here to set Page Number"); }
inline QString fileNotFound(const QString& name) { return QStringLiteral("Link file not found!  ( ") + name + " )"; }
}  // namespace linktext

// One page slot of the book as the imposition uses it.
struct LinkEntry {
  QString LinkedFolderItemName;
  // The linked PDF (absolute path); empty for none.
  QString LinkedFolderItem;
  qint32 LinkedItemPageNumber = 1;
  // The page's size as the link stored it, its /Rotate not applied; the
  // page cell's size stands in when the link stored none.
  double LinkedItemWidth = 0;
  double LinkedItemHeight = 0;
  bool LinkedItemSizeStored = false;
  // The page box the link chose, by the program's code (0 art, 1 bleed,
  // 2 crop, 3 media, 4 trim; services::PageBoxCode).
  qint32 LinkedItemBBOX = 0;
  double PageShiftX = 0;
  double PageShiftY = 0;
  bool LinkedItemisBlankbyUser = false;
  bool LinkedItemisBlank = false;
  // The link's status; empty when it is in order.
  QString LinkError;
  // Where the arrangement moved the link ("Page position moved from ..."),
  // kept apart from the status so that a moved modified link still shows
  // as modified.
  QString LinkNote;
  LinkDisplayColor LinkDisplayColorCode = LinkDisplayColor::Linked;
  // The link number whose stored thumbnail the preview shows; -1 for none.
  qint32 LinkPreviewID = -1;
};

// The links of one imposition run in book order: entry i is book page i + 1.
struct LinkListClass {
  std::vector<LinkEntry> entries;
  int size() const { return static_cast<int>(entries.size()); }
};

}  // namespace engine
