// What assistive technology learns of the Material layer's widgets, which
// paint what they show: Orca reads it over AT-SPI on Linux, Narrator over UI
// Automation on Windows, both from Qt's QAccessible interfaces.
#pragma once

#include <functional>

class QWidget;

namespace arcavo::material {

// Installs the layer's interfaces: roles, names and states for the widgets
// that Qt's own interfaces do not describe. Once per application, before
// its first window shows; calling it again does nothing.
void installAccessibility();

// Has the notice read out at once, without moving the focus: a notice bar
// or a message line that has just appeared.
void announce(QWidget* notice);

// Test seam: told of every announcement, whether or not anything listens
// (on Qt's off-screen platform no accessibility event goes anywhere).
void setAnnouncementObserver(std::function<void(QWidget*)> observer);

} // namespace arcavo::material
