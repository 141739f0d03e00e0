#pragma once

#include <QString>
#include <QStringList>
#include <map>
#include <vector>

namespace services {

// The application's one menu bar, as data: the window builds its widgets
// from it and the enabling below works on item names, so both are tested
// without a window.
struct MenuEntry {
  enum class Kind { Menu, Submenu, Item, Separator };
  Kind kind;
  QString name;
  // The menu or submenu the entry stands in; empty for a menu title.
  QString parent;
  QString caption;
  // In Qt's portable form ("Ctrl+Shift+S"); empty for none.
  QString shortcut;
  bool autoEnable = true;
  bool visible = true;
  // The item the desktop moves into its application menu (About, Quit,
  // Preferences), kept here for the role it plays.
  enum class Role { None, About, Preferences, Quit } role = Role::None;
};

// Every menu, submenu, item and separator in the order they are shown, with
// the changes the application makes at start-up already applied (the
// preferences item on Ctrl+, and the hidden items).
const std::vector<MenuEntry>& MainMenuTable();
// The entry of that name (case-insensitive); null when there is none.
const MenuEntry* FindMenuEntry(const QString& name);

// What the menu enabling reads.
// What the text field that the Edit menu works on can take; all false when
// there is no such field.
struct EditFieldState {
  bool present = false;
  bool editable = false;  // not read-only
  bool canUndo = false;
  bool hasSelection = false;
  bool hasText = false;
  bool clipboardHasText = false;
};

struct MenuStateInput {
  bool jobOpen = false;
  qint32 selectedItemIndex = -1;
  bool selectionBorderDrawn = false;
  qint32 signaturePerFormPopup = 0;
  bool controlHeld = false;
  bool guidesShown = false;
  // "Save Without Preview" is currently shown: once revealed it stays for the
  // job.
  bool saveWithoutPreviewVisible = true;
  EditFieldState editField;
};

struct MenuItemState {
  bool enabled = false;
  bool visible = true;
  QString caption;
};

// The state of every entry of the table at a menu update: the automatic
// enabling, then the application's rules (Help, Open Recent, menu titles),
// then the main window's. A pure function of its input.
std::map<QString, MenuItemState> ComputeMenuStates(const MenuStateInput& input);

// The recent job files for Open Recent, newest first, at most kRecentFilesShown.
QStringList RecentJobFiles();

}  // namespace services
