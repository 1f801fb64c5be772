// Tooltips kept inside the window. Qt keeps a tooltip on the screen only;
// the window's content is all the program owns (under the Windows host it is
// a child window, which clips whatever passes its edge), so a tooltip near
// the window's edge ("Agregar nueva entrada" by the add button) is moved in.
#pragma once

class QWidget;

namespace arcavo::material {

// Once per application; calling it again does nothing.
void keepToolTipsInsideWindows();

// Moves the tooltip on show, if any, inside the window's content (to its
// left or top edge when the tooltip is wider or taller than the window).
void placeToolTipInside(const QWidget* window);

} // namespace arcavo::material
