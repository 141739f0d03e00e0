#pragma once

class QWidget;

namespace ui {

// Ctrl+W (with the platform's other Close keys) closes the window it is
// typed in, exactly as that window's close box would, in every window that
// has a close box. The main window is left out: there the key is File >
// Close, which closes the job. Installed once for the application; calling
// it again does nothing.
void InstallWindowCloseKey();

// Whether the window manager draws a close box on the window.
bool HasCloseBox(const QWidget* window);

}  // namespace ui
