// The soft shadow under raised surfaces (buttons, menus, bars, sheets).
#pragma once

#include <QRectF>

class QPainter;

namespace arcavo::material {

// Paints the shadow of a rounded rectangle raised by elevation logical
// pixels (Material's levels: 1, 3, 6, 8, 12). The shadow falls slightly below.
void paintShadow(QPainter& painter, const QRectF& rect, qreal radius, qreal elevation);

} // namespace arcavo::material
