#pragma once

#include <QList>

class QWidget;

namespace controls {

// The order in which Tab visits a window's controls, taken from where they
// stand: left to right and top to bottom, and a group (any widget holding
// several controls, a tab page, the OK/Cancel bar) visited whole where it
// stands, before what follows it. Controls that sit beside a taller one are
// read as its row. Hidden and disabled controls keep their place, so the
// order holds when they appear.
QList<QWidget*> TabChainByLayout(QWidget* window);

// Sets the window's tab chain to that order, as its controls stand now.
void SetTabChainByLayout(QWidget* window);

// An active window that has not put its focus anywhere gets it on the first
// control of that order that can take it: Qt would give it to the control
// made first, wherever that stands. Called as the window becomes active,
// before Qt picks a control of its own.
void FocusFirstByLayout(QWidget* window);

// Sets the window's tab chain to that order each time it is shown, after its
// layouts have placed everything, and its first focus as above.
void KeepTabChainByLayout(QWidget* window);

// Whether the window keeps that order itself (KeepTabChainByLayout).
bool KeepsTabChainByLayout(const QWidget* window);

}  // namespace controls
