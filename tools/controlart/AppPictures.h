#pragma once

#include <QImage>
#include <QString>
#include <functional>

namespace controlart {

// The program's own pictures: its icon in the sizes the small windows show,
// the splash picture and the credits picture. Each is handed to save under
// its resource name.
void drawAppPictures(const std::function<void(const QString&, const QImage&)>& save);

}  // namespace controlart
