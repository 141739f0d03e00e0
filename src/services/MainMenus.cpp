/*
 * Holds the main menu as one flat table and works out from it how each entry should look at a
 * given moment. The table is built once and then only read; parents are given by name, so the tree
 * lies in the entries' parent fields. ComputeMenuStates starts from the table's defaults and lays
 * the application's, the main window's and the edit field's rules over them, returning a fresh map
 * and changing nothing else. Entry names are the keys that tie the two together, so a renamed
 * entry must be renamed in the rule lists too. The recent job files are read separately, from the
 * local database.
 */
#include "services/MainMenus.h"

#include "services/RecentFiles.h"
#include "settings/DatabaseAccess.h"
#include "settings/RecordSet.h"

namespace services {

namespace {

using Kind = MenuEntry::Kind;
using Role = MenuEntry::Role;

// A top-level menu is marked by its empty parent. An ampersand in a caption marks the mnemonic
// letter in Qt, so "&File" answers to Alt+F where the platform shows mnemonics.
MenuEntry menu(const char* name, const char* caption) { return {Kind::Menu, name, QString(), caption, QString()}; }
MenuEntry sub(const char* parent, const char* name, const char* caption) {
  return {Kind::Submenu, name, parent, caption, QString()};
}
// autoEnable is the enabled state an entry starts with, and it stands unless ComputeMenuStates
// sets another. To pass a role, the shortcut and autoEnable have to be written out as well, as the
// About entry does with an empty shortcut.
MenuEntry item(const char* parent, const char* name, const char* caption, const char* shortcut = "",
               bool autoEnable = true, Role role = Role::None) {
  // The braces fill the leading fields by position, so their order here must match the struct's
  // declaration. The role is assigned by name afterwards and does not depend on its position.
  MenuEntry e{Kind::Item, name, parent, caption, shortcut, autoEnable};
  e.role = role;
  return e;
}
MenuEntry sep(const char* parent, const char* name) { return {Kind::Separator, name, parent, "-", QString()}; }

// The order of the calls is the order of the table, and each parent is pushed before its children.
// The parent argument alone places an entry, not the prefix of its name:
// UtilitiesConvertSpreadstoPages belongs to CommandsMenu. Names must stay unique, since the state
// map keeps one state for each name and a lookup stops at the first match.
std::vector<MenuEntry> buildTable() {
  std::vector<MenuEntry> t;
  t.push_back(menu("FileMenu", "&File"));
  t.push_back(item("FileMenu", "FileCreateBookfromPDF", "Create New Book from PDF..", "Ctrl+N"));
  t.push_back(item("FileMenu", "FileNew", "Create New Book Layout..", "Ctrl+Shift+N"));
  t.push_back(sep("FileMenu", "UntitledSeparator"));
  t.push_back(item("FileMenu", "FileOpen", "Open Book Layout File..", "Ctrl+O", false));
  // This submenu has no children in the table; its files are not fixed entries.
  t.push_back(sub("FileMenu", "FileOpenRecent", "Open Recent"));
  t.push_back(sep("FileMenu", "UntitledSeparator9"));
  t.push_back(item("FileMenu", "FileShowExample", "Show Example Book"));
  t.push_back(sep("FileMenu", "UntitledSeparator10"));
  t.push_back(item("FileMenu", "FileSave", "Save", "Ctrl+S", false));
  t.push_back(item("FileMenu", "FileSaveAs", "Save As..", "Ctrl+Shift+S", false));
  t.push_back(sep("FileMenu", "UntitledSeparator15"));
  t.push_back(item("FileMenu", "FileSaveSignatureasimage", "Save Signature as Image (72ppi).."));
  t.push_back(item("FileMenu", "FileSaveForEmail", "Save a Copy for Email.."));
  t.push_back(item("FileMenu", "FileSavewithoutPreview", "Save Without Preview", "Ctrl+Alt+S"));
  t.push_back(sep("FileMenu", "UntitledSeparator3"));
  t.push_back(item("FileMenu", "FileMakeOutput", "Make PDF for Printing..", "Ctrl+P"));
  t.push_back(sep("FileMenu", "UntitledSeparator1"));
  t.push_back(item("FileMenu", "FileClose", "Close", "Ctrl+W", false));
  t.push_back(sep("FileMenu", "UntitledSeparator4"));
  // back() is the entry pushed just before, here the separator above Quit. A line inserted between
  // the two would hide the wrong entry; the same holds for the other places that clear visible
  // this way.
  t.back().visible = false;
  t.push_back(item("FileMenu", "FileQuit", "Quit", "Ctrl+Q", true, Role::Quit));

  t.push_back(menu("EditMenu", "&Edit"));
  t.push_back(item("EditMenu", "EditUndo", "&Undo", "Ctrl+Z"));
  t.push_back(sep("EditMenu", "UntitledMenu0"));
  t.push_back(item("EditMenu", "EditCut", "Cu&t", "Ctrl+X"));
  t.push_back(item("EditMenu", "EditCopy", "&Copy", "Ctrl+C"));
  t.push_back(item("EditMenu", "EditPaste", "&Paste", "Ctrl+V"));
  t.push_back(item("EditMenu", "EditClear", "Clear"));
  t.push_back(sep("EditMenu", "UntitledSeparator11"));
  t.push_back(item("EditMenu", "EditSelectAll", "Select All", "Ctrl+A", false));
  t.push_back(sep("EditMenu", "UntitledSeparator23"));
  t.push_back(item("EditMenu", "EditView", "Dict View"));
  t.back().visible = false;

  t.push_back(menu("ViewMenu", "&View"));
  t.push_back(item("ViewMenu", "ViewZoomIn", "Zoom In", "Ctrl+="));
  t.push_back(item("ViewMenu", "ViewZoomOut", "Zoom Out", "Ctrl+-"));
  t.push_back(item("ViewMenu", "ViewScaledtofit", "Scaled to Fit", "Ctrl+0"));
  t.push_back(item("ViewMenu", "ViewOriginalSize", "Original Size", "Ctrl+1"));
  t.push_back(sep("ViewMenu", "UntitledSeparator7"));
  t.push_back(item("ViewMenu", "ViewShowAllElements", "Show Page Preview with Details", "Ctrl+2"));

  t.push_back(menu("CommandsMenu", "&Commands"));
  t.push_back(item("CommandsMenu", "CommandsAutoPageination", "Apply Auto Pagination.."));
  t.push_back(sep("CommandsMenu", "UntitledSeparator24"));
  t.push_back(sub("CommandsMenu", "CommandsCopyPageNumbersto", "Copy Page Numbers to"));
  t.push_back(
      item("CommandsCopyPageNumbersto", "CopyPageNumberstoAllPagesintheSignature", "All Pages in the Signature"));
  t.push_back(
      item("CommandsCopyPageNumbersto", "CopyPageNumberstoAllPagesinCurrentRow", "All Pages in the Selected Row"));
  t.push_back(item("CommandsCopyPageNumbersto", "CopyPageNumberstoAllPagesinCurrentColumn",
                   "All Pages in the Selected Column"));
  t.push_back(sub("CommandsMenu", "EditApplySettingstoOppositSide", "Copy to Opposite Signature"));
  t.push_back(item("EditApplySettingstoOppositSide", "ApplySettingstoOppositSideAllSettings", "All Settings"));
  t.push_back(item("EditApplySettingstoOppositSide", "ApplySettingstoOppositSidePageSettings", "Page Settings"));
  t.push_back(item("EditApplySettingstoOppositSide", "ApplySettingstoOppositSideFoldingValues", "Folding Values"));
  t.push_back(item("CommandsMenu", "UtilitiesConvertSpreadstoPages", "Convert PDF Spreads to PDF Pages.."));
  t.push_back(sep("CommandsMenu", "UntitledSeparator8"));
  t.push_back(item("CommandsMenu", "CommandsMoveIndividualPages", "Move Current Page.."));
  t.push_back(item("CommandsMenu", "CommandsResetCurrentPagePosition", "Reset Current Page Position"));
  t.push_back(sep("CommandsMenu", "UntitledSeparator25"));
  t.push_back(item("CommandsMenu", "CommandsSetPageSizesfromPDFLink", "Set Page Sizes from PDF Link"));
  t.push_back(item("CommandsMenu", "CommandsChangePaperTurningStyle", "Swap Paper Turning Style Silently"));

  t.push_back(menu("SetupMenu", "&Setup"));
  t.push_back(item("SetupMenu", "SetupSignatureSetup", "Book Settings..", "Ctrl+G", false));
  t.push_back(item("SetupMenu", "SetupLinksSetup", "PDF Links Setup..", "Ctrl+L", false));
  // Ctrl+P is Make PDF for Printing's alone: Qt fires neither action of an
  // ambiguous shortcut.
  t.push_back(item("SetupMenu", "SetupPageProperties", "Page Properties.."));
  // Starts disabled like the other entries passing false, but the state rules enable it with or
  // without an open job and also replace this caption.
  t.push_back(item("SetupMenu", "SetupJobPreferences", "Preferences..", "Ctrl+,", false, Role::Preferences));
  t.push_back(sep("SetupMenu", "PreferencesSeparator"));
  t.push_back(item("SetupMenu", "SetupCreepSetup", "Creep Setup.."));
  t.push_back(sep("SetupMenu", "UntitledSeparator13"));
  t.push_back(item("SetupMenu", "SetupLinksStatus", "PDF Links Status.."));
  t.push_back(sep("SetupMenu", "UntitledSeparator2"));
  t.push_back(item("SetupMenu", "SetupNotes", "Notes.."));
  t.push_back(sep("SetupMenu", "UntitledSeparator14"));
  t.push_back(item("SetupMenu", "SetupMediaSetup", "Paper Size Setup.."));

  t.push_back(menu("UtilitiesMenu", "&Utilities"));
  t.push_back(item("UtilitiesMenu", "UtilitiesCombinePDFFiles", "Combine PDF Files"));
  t.push_back(sep("UtilitiesMenu", "UntitledSeparator16"));
  t.push_back(item("UtilitiesMenu", "UtilitiesConvertPDFtoImagefromPDF", "Create Image from a PDF file.."));
  t.push_back(
      item("UtilitiesMenu", "UtilitiesConvertPDFtoImagefromFolder", "Create Images from PDF files in a Folder.."));
  t.push_back(sep("UtilitiesMenu", "UntitledSeparator17"));
  t.push_back(item("UtilitiesMenu", "UtilitiesConvertImagetoPDF", "Create PDF from Image.."));
  t.push_back(item("UtilitiesMenu", "UtilitiesConvertImagetoPDFfromFolder", "Create PDFs from Images in a Folder.."));
  t.push_back(sep("UtilitiesMenu", "UntitledSeparator18"));
  t.push_back(item("UtilitiesMenu", "UtilitiesSplitPDFPages", "Split / Tile PDF Document.."));
  t.push_back(item("UtilitiesMenu", "UtilitiesRotatePDFFile", "Rotate PDF Pages.."));

  t.push_back(menu("WindowsMenu", "&Windows"));

  t.push_back(menu("HelpMenu", "&Help"));
  t.push_back(item("HelpMenu", "FileAboutTrelliform", "About Quirebind..", "", true, Role::About));
  t.push_back(sep("HelpMenu", "UntitledSeparator5"));
  t.push_back(sep("HelpMenu", "UntitledSeparator6"));
  t.push_back(item("HelpMenu", "HelpUserGuide", "Quirebind User Guide", "F1"));
  t.push_back(item("HelpMenu", "HelpWhatisNew", "What is New in this version", "", false));
  t.back().visible = false;
  t.push_back(sep("HelpMenu", "UntitledSeparator0"));
  t.push_back(item("HelpMenu", "HelpResetQuirebind", "Reset Quirebind Settings.."));
  t.push_back(sep("HelpMenu", "UntitledSeparator12"));
  t.push_back(item("HelpMenu", "HelpCheckforUpdate", "Check for Version Update.."));
  return t;
}

}  // namespace

// The static local is built on the first call, and C++ guarantees that this happens once even with
// several threads. The table never changes after that, so references and pointers into it stay
// valid while the program runs.
const std::vector<MenuEntry>& MainMenuTable() {
  static const std::vector<MenuEntry> table = buildTable();
  return table;
}

// Compares without regard to case, unlike the state map, whose keys must match exactly. The result
// points into the shared table and must not be deleted; an unknown name gives null.
const MenuEntry* FindMenuEntry(const QString& name) {
  for (const MenuEntry& e : MainMenuTable())
    if (e.name.compare(name, Qt::CaseInsensitive) == 0) return &e;
  return nullptr;
}

// Later assignments win over earlier ones, so the table's defaults have to be copied in first. The
// result depends only on the input and the table: nothing carries over from an earlier call, and a
// change in the job, selection or edit field shows only after another call.
std::map<QString, MenuItemState> ComputeMenuStates(const MenuStateInput& in) {
  std::map<QString, MenuItemState> states;
  // Entries that no rule below names keep these values, for example UtilitiesRotatePDFFile, which
  // stays enabled whether or not a job is open.
  for (const MenuEntry& e : MainMenuTable()) states[e.name] = {e.autoEnable, e.visible, e.caption};
  // operator[] inserts a missing key, so a misspelt name raises no error: it adds a stray state
  // and leaves the intended entry at its default.
  auto set = [&](const char* name, bool enabled) { states[QString::fromLatin1(name)].enabled = enabled; };

  // The application's part.
  for (const char* help : {"FileAboutTrelliform", "HelpUserGuide", "HelpResetQuirebind", "HelpCheckforUpdate"})
    set(help, true);
  states[QStringLiteral("HelpWhatisNew")].visible = false;
  set("FileOpenRecent", true);
  for (const char* title :
       {"FileMenu", "EditMenu", "ViewMenu", "SetupMenu", "UtilitiesMenu", "CommandsMenu", "HelpMenu"})
    set(title, true);

  // The main window's part.
  const bool open = in.jobOpen;
  // These entries are available only while no job is open, the reverse of the list that follows.
  // With a job open, FileOpen is disabled and FileClose enabled; closing the job swaps them.
  for (const char* noJob :
       {"FileCreateBookfromPDF", "FileNew", "FileOpen", "FileShowExample", "UtilitiesCombinePDFFiles"})
    set(noJob, !open);
  for (const char* withJob : {"FileSave",
                              "FileSaveAs",
                              "FileSaveSignatureasimage",
                              "FileSaveForEmail",
                              "FileMakeOutput",
                              "FileClose",
                              "ViewZoomIn",
                              "ViewZoomOut",
                              "ViewScaledtofit",
                              "ViewOriginalSize",
                              "ViewShowAllElements",
                              "CommandsAutoPageination",
                              "UtilitiesConvertSpreadstoPages",
                              "CommandsMoveIndividualPages",
                              "CommandsResetCurrentPagePosition",
                              "CommandsSetPageSizesfromPDFLink",
                              "CommandsChangePaperTurningStyle",
                              "SetupSignatureSetup",
                              "SetupLinksSetup",
                              "SetupCreepSetup",
                              "SetupLinksStatus",
                              "SetupNotes"})
    set(withJob, open);
  // Index 0 is a valid selection, so the test is for not negative. An index left set after the job
  // has closed does not enable the copy commands.
  const bool selected = open && in.selectedItemIndex >= 0;
  for (const char* copy : {"CopyPageNumberstoAllPagesintheSignature", "CopyPageNumberstoAllPagesinCurrentRow",
                           "CopyPageNumberstoAllPagesinCurrentColumn"})
    set(copy, selected);
  const bool twoSides = in.signaturePerFormPopup == 1;
  for (const char* opposite : {"ApplySettingstoOppositSideAllSettings", "ApplySettingstoOppositSidePageSettings",
                               "ApplySettingstoOppositSideFoldingValues"})
    set(opposite, open && twoSides);
  set("EditApplySettingstoOppositSide", twoSides);
  set("SetupPageProperties", open && in.selectionBorderDrawn);
  // The standard editing commands, for the field they would act on.
  const EditFieldState& field = in.editField;
  // Commands that change the text need a field that is present and editable, while Copy and Select
  // All need only a present one. In a read-only field with selected text, Copy and Select All
  // (given hasText) are enabled, and Cut, Paste, Clear and Undo are not.
  const bool writable = field.present && field.editable;
  set("EditUndo", writable && field.canUndo);
  set("EditCut", writable && field.hasSelection);
  set("EditCopy", field.present && field.hasSelection);
  set("EditPaste", writable && field.clipboardHasText);
  set("EditClear", writable && field.hasSelection);
  set("EditSelectAll", field.present && field.hasText);
  // The reference stays valid although other keys may be inserted later, because std::map does not
  // move its elements.
  MenuItemState& prefs = states[QStringLiteral("SetupJobPreferences")];
  prefs.enabled = true;
  prefs.caption = open ? QStringLiteral("Preferences..") : QStringLiteral("Global Preferences..");
  MenuItemState& noPreview = states[QStringLiteral("FileSavewithoutPreview")];
  if (!open) {
    // The open job is tested first, so holding Control without a job does not bring the entry up.
    noPreview.visible = false;
  } else {
    // Either the input's own flag or the held Control key shows the entry, so the states must be
    // computed again when the key goes down or up.
    noPreview.visible = in.saveWithoutPreviewVisible || in.controlHeld;
    if (in.controlHeld) noPreview.enabled = true;
  }
  // The caption names what choosing the entry would do next, so it is the opposite of what is
  // shown now.
  states[QStringLiteral("ViewShowAllElements")].caption =
      in.guidesShown ? QStringLiteral("Hide Page Preview Details") : QStringLiteral("Show Page Preview with Details");
  return states;
}

// Gives the newest files first; rows with the same ModifiedDate are ordered by the higher rowid,
// which keeps the order stable between calls. The limit is bound as a parameter and counts rows
// before empty paths are dropped, so the list can be shorter than kRecentFilesShown even when more
// rows are stored.
QStringList RecentJobFiles() {
  QStringList files;
  settings::RecordSetRef rows = settings::SelectLocalDatabase(
      QStringLiteral("SELECT FilePath FROM RecentFiles ORDER BY ModifiedDate DESC, rowid DESC LIMIT ?"),
      {kRecentFilesShown});
  // Without a record set the list is empty, which a caller cannot tell from having no recent
  // files.
  if (!rows) return files;
  for (; !rows->atEnd(); rows->moveNext()) {
    const QString path = rows->field(QStringLiteral("FilePath")).text();
    if (!path.isEmpty()) files << path;
  }
  rows->close();
  return files;
}

}  // namespace services
