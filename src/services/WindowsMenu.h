#pragma once

#include <QString>

namespace services {

// The Windows menu's title for a window of that class (its class name, with
// or without the namespace: "ui::LinkWindow" or "LinkWindow"); empty for a
// kind the menu does not list. Only these kinds get an item, whatever their
// window's own title says.
QString WindowsMenuTitle(const QString& className);

}  // namespace services
