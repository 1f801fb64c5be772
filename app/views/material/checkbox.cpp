/*
 * Draws a labelled check box on top of QAbstractButton, which supplies the toggling, the keyboard
 * handling and the signals. Only the size, the clickable area and the painting are done here.
 * Layout and hit testing both rest on sizeHint(), so a longer label widens the two together.
 */
#include "views/material/checkbox.h"

#include "views/material/theme.h"

#include <QPainter>
#include <QPainterPath>

namespace arcavo::material {

namespace {

// The touch target around the box, and the gap before the label.
constexpr int objetivo = 40;
constexpr int caja = 18;
constexpr int separacion = 4;

} // namespace

Checkbox::Checkbox(const QString& text, QWidget* parent) : QAbstractButton(parent)
{
    setText(text);
    setCheckable(true);
    setFont(themeFont(TypeStyle::bodyMedium));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize Checkbox::sizeHint() const
{
    return {objetivo + separacion + fontMetrics().horizontalAdvance(text()) + 4, objetivo};
}

bool Checkbox::hitButton(const QPoint& pos) const
{
    // The base class would accept a click anywhere in the widget. When a layout stretches it, the
    // empty space past the label stays inactive.
    return QRect(QPoint(0, 0), sizeHint()).contains(pos);
}

void Checkbox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF objetivoRect(0, (height() - objetivo) / 2.0, objetivo, objetivo);
    const QColor acento = isChecked() ? colors().primary : colors().onSurface;
    if (const qreal capa = stateLayerOpacity(*this); capa > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(acento, capa));
        painter.drawEllipse(objetivoRect);
    }
    if (hasFocus() && !isDown())
        paintFocusRing(painter, objetivoRect, objetivo / 2.0);

    // Centred in the 40-pixel target, the 18-pixel box has 11 pixels free on each side.
    QRectF cuadro(0, 0, caja, caja);
    cuadro.moveCenter(objetivoRect.center());
    if (isChecked()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colors().primary);
        painter.drawRoundedRect(cuadro, 2, 2);
        QPainterPath marca;
        // From the box's top left corner, the mark runs through (4, 9), (7.5, 13) and (14, 5).
        marca.moveTo(cuadro.left() + 4, cuadro.center().y());
        marca.lineTo(cuadro.left() + 7.5, cuadro.bottom() - 5);
        marca.lineTo(cuadro.right() - 4, cuadro.top() + 5);
        painter.setPen(QPen(colors().onPrimary, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(marca);
    } else {
        painter.setPen(QPen(colors().onSurfaceVariant, 2));
        painter.setBrush(Qt::NoBrush);
        // A 2-pixel pen straddles its path, so the outline is drawn 1 pixel inside to keep its
        // outer edge at 18 pixels, the same as the filled box.
        painter.drawRoundedRect(cuadro.adjusted(1, 1, -1, -1), 2, 2);
    }

    painter.setPen(colors().onSurface);
    painter.setFont(font());
    painter.drawText(rect().adjusted(objetivo + separacion, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, text());
}

} // namespace arcavo::material
