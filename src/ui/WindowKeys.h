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
// goes left to right, top to bottom, group by group. Windows that keep that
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

// Whether the window manager draws a close box on the window.
bool HasCloseBox(const QWidget* window);

}  // namespace ui
