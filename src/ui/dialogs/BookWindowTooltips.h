#pragma once

#include <QWidget>
#include <utility>
#include <vector>

namespace ui {

// Tooltips by control name, word for word.
using ControlTooltips = std::vector<std::pair<const char*, const char*>>;

// What the page repeat fields say, in every window that has one.
extern const char* const kRepeatFieldsTooltip;

// The tooltips that the new book window and the book settings window give
// their controls of the same name alike.
const ControlTooltips& SharedBookTooltips();

// Gives each control of the window named in `tips` its tooltip; a name the
// window has no control of is passed over.
void SetControlTooltips(QWidget& window, const ControlTooltips& tips);

}  // namespace ui
