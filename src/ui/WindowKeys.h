#pragma once

class QWidget;

namespace ui {

// Ctrl+W (with the platform's other Close keys) closes the window it is
// typed in, exactly as that window's close box would, in every window that
// has a close box. The main window is left out: there the key is File >
// Close, which closes the job. Installed once for the application; calling
// it again does nothing.
void InstallWindowCloseKey();

// Every window of the program, made now or later, takes the tab chain read
// from its layout (controls::TabChainByLayout) each time it is shown, so Tab
// goes left to right, top to bottom, group by group, and one that has not
// put its focus anywhere opens with it on the first control of that order. Windows that keep that
// order themselves are left to it, and the standard dialogs Qt builds (files,
// messages, colours, fonts) keep the order Qt gives them. Installed once for
// the application; calling it again does nothing.
void InstallTabChainByLayout();

// Every window of the program, made now or later, draws the focus frame on
// the control that has the focus from the moment it shows. Qt leaves the
// frame off until Tab is first pressed in a window, so a window opened from
// the menus with keys showed no sign of where typing would land. Installed
// once for the application; calling it again does nothing.
void InstallVisibleFocus();

// Return or Enter on a push button or a tool button that has the focus
// presses it, in every window, as Space does. Qt presses a focused button on
// Return only in a dialog, and there only a button that may take the default
// role: in the utility windows, which are plain windows, the key went
// nowhere. Installed once for the application; calling it again does
// nothing.
void InstallReturnPressesFocusedButton();

// A key typed with Alt held never types into a field. A text field takes Alt
// with a letter for the letter itself when no access key in the window
// claims the chord, and a pop-up takes it for a search through its items, so
// a chord aimed at an access key wrote into the printer's note or changed a
// length. The field lets the key pass on to its window as if it had no use
// for it; AltGr, which types the characters of many keyboards, is a key of
// its own to Qt and types as before. Installed once for the application;
// calling it again does nothing.
void InstallAltKeysTypeNothing();

// Whether the window manager draws a close box on the window.
bool HasCloseBox(const QWidget* window);

}  // namespace ui
