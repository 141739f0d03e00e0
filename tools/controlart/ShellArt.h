#pragma once

#include <QImage>
#include <QString>

// The pictures of the layout window and the application shell: toolbar
// icons, the panel and logo, the close, lock, note, zoom and signal icons,
// the signature list's rows and the output button's workflow icon.
void drawShellPictures(const QString& folder);

// The program's mark as a square picture of the given side.
QImage ProgramIcon(int size);
