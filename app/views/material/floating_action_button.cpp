/*
 * Draws a rounded square icon button inside a larger widget whose spare margin holds the shadow
 * and the focus ring. paintEvent() and hitButton() both take the square from buttonRect(), so what
 * is drawn and what can be clicked stay the same.
 */
#include "views/material/floating_action_button.h"

#include "views/material/elevation.h"
#include "views/material/theme.h"

#include <QPainter>

namespace arcavo::material {

FloatingActionButton::FloatingActionButton(Icon icon, const QString& tooltip, QWidget* parent)
    : QAbstractButton(parent), _icon(icon)
{
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setCursor(Qt::PointingHandCursor);
    // Qt repaints on entering and leaving; underMouse() gives the hover look.
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(sizeHint());
}

QRectF FloatingActionButton::buttonRect() const
{
    // Sits 2 above the middle of the 72 by 72 widget: 6 stays free above and 10 below, as the
    // shadow falls downwards.
    return QRectF(shadowMargin, shadowMargin - 2, 56, 56);
}

bool FloatingActionButton::hitButton(const QPoint& pos) const
{
    // The default accepts the whole widget rectangle, so a click on the shadow margin would press
    // the button.
    return buttonRect().contains(pos);
}

void FloatingActionButton::paintEvent(QPaintEvent*)
{
    const ColorScheme& c = colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = buttonRect();
    paintShadow(painter, box, 16, underMouse() ? 8 : 6);
    painter.setPen(Qt::NoPen);
    painter.setBrush(c.primaryContainer);
    painter.drawRoundedRect(box, 16, 16);
    const qreal layer = stateLayerOpacity(*this);
    if (layer > 0) {
        painter.setBrush(withOpacity(c.onPrimaryContainer, layer));
        painter.drawRoundedRect(box, 16, 16);
    }
    paintIcon(painter, box, _icon, defaultIconSize, c.onPrimaryContainer);
    // Two pixels outside the container, in the room left for the shadow.
    if (hasFocus() && !isDown())
        paintFocusRing(painter,
                       box.adjusted(-2 - focusRingWidth, -2 - focusRingWidth, 2 + focusRingWidth, 2 + focusRingWidth),
                       16 + 2 + focusRingWidth);
}

} // namespace arcavo::material
