#pragma once

#include <QImage>
#include <QString>
#include <functional>

namespace controlart {

// The rotate button beside a width and height field: its picture, its
// pressed picture and its mask (black where the picture is opaque).
void drawRotatePictures(const std::function<void(const QString&, const QImage&)>& save);

}  // namespace controlart
