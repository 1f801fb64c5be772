#include "views/material/icon_label.h"

#include "views/material/theme.h"

#include <QPainter>

namespace arcavo::material {

IconLabel::IconLabel(Icon icon, const QColor& color, int size, QWidget* parent)
    : QWidget(parent), _icon(icon), _color(color), _size(size)
{
    setFixedSize(size, size);
}

void IconLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintIcon(painter, rect(), _icon, _size, _color);
}

IconButton::IconButton(Icon icon, const QColor& color, QWidget* parent)
    : QAbstractButton(parent), _icon(icon), _color(color)
{
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
    // Qt repaints on entering and leaving; underMouse() gives the hover look.
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
}

void IconButton::setIcon(Icon icon)
{
    _icon = icon;
    update();
}

void IconButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal layer = stateLayerOpacity(*this);
    if (layer > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(_color, layer));
        painter.drawEllipse(rect());
    }
    // The ring in the icon's own colour: it reads on whatever the icon reads
    // on (the dark notice bars too).
    if (hasFocus() && !isDown())
        paintFocusRing(painter, QRectF(rect()), height() / 2.0, _color);
    paintIcon(painter, rect(), _icon, defaultIconSize, _color);
}

} // namespace arcavo::material
