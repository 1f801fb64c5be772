#include "elevation.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace arcavo::material {

void paintShadow(QPainter& painter, const QRectF& rect, qreal radius, qreal elevation)
{
    if (elevation <= 0)
        return;
    painter.save();
    painter.setPen(Qt::NoPen);
    // A few widening translucent layers approximate a blurred shadow.
    const int layers = std::clamp(int(elevation), 2, 8);
    const qreal spread = elevation * 0.9;
    const QPointF offset(0, elevation * 0.45);
    for (int i = layers; i >= 1; --i) {
        const qreal grow = spread * i / layers;
        QColor color(0, 0, 0);
        color.setAlphaF(0.22 / layers);
        painter.setBrush(color);
        QPainterPath path;
        path.addRoundedRect(rect.translated(offset).adjusted(-grow, -grow, grow, grow), radius + grow, radius + grow);
        painter.drawPath(path);
    }
    painter.restore();
}

} // namespace arcavo::material
