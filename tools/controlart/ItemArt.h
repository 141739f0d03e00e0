#pragma once

#include <QString>

// The page item editor's orientation pictures, "Orientation_image0" to
// "Orientation_image270", and the marks window's page picture "CropsDark"
// with its mask "CropsMask".
void drawItemEditorPictures(const QString& folder);
