#pragma once

#include <QString>

// The page item editor's orientation pictures, "Orientation_image0" to
// "Orientation_image270".
void drawItemEditorPictures(const QString& folder);
