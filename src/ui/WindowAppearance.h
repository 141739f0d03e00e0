#pragma once

class QPalette;
class QWidget;

namespace ui {

// Build-time switch: the dialogs keep the platform's own background.
constexpr bool UseWindowBackColor = false;

// Called by every dialog when it opens: Tab then follows the window's layout
// (see controls/TabChain.h). With UseWindowBackColor on it would also give
// the window the program's window background colour; as built it leaves the
// window's look exactly as the window defines it.
void ApplyWindowAppearance(QWidget* window);

// Disabled text in a grey between the text's own colour and the background it
// stands on, so that it still reads: the style's own grey is hardly darker
// than its dialogs' background and vanishes on the main window's. For the
// plain texts, the buttons' and the fields'.
void KeepDisabledTextReadable(QPalette& palette);
// The same for the whole program's palette; run once the application exists.
void KeepDisabledTextReadable();

// The program's style over the platform's: a push button with the focus
// shows the dotted ring the canvas buttons show. The style's own sign of it
// is the blue frame it also draws round the default button, and the OK bar
// puts its default frame on the button that has the focus, so a focused
// OK, Close or Convert looked just as it does with the focus elsewhere. Run
// once the application exists, before its palette is adjusted (a new style
// brings its own); run again, it changes nothing.
void UseProgramStyle();

// Gives a window its initial size, taller where its text needs more room
// with this platform's fonts.
void ResizeToFit(QWidget* window, int width, int height);

// A dialog of tabs over a row of buttons: the tabs take the room, the small
// OK/Cancel bar stands at the right of the row and another button (or
// nothing) at its left.
void LayOutTabsAndButtons(QWidget* window, QWidget* tabs, QWidget* leftButton, QWidget* okCancel);

// Places a window, frame included, in the middle of the main screen.
void CentreOnMainScreen(QWidget* window);

}  // namespace ui
