/*
 * Draws and runs a button without a container: a translucent layer for its state, then the focus
 * ring, then the label on top.
 */
#include "views/material/text_button.h"

#include "views/material/theme.h"

#include <QKeyEvent>
#include <QPainter>

namespace arcavo::material {

TextButton::TextButton(const QString& text, QWidget* parent) : QAbstractButton(parent)
{
    setText(text);
    setFont(themeFont(TypeStyle::labelLarge));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize TextButton::sizeHint() const
{
    // Leaves 12 pixels on either side of the label: a 50-pixel label gives 74 by 40, and the fixed
    // size policy holds the button to that.
    return {fontMetrics().horizontalAdvance(text()) + 24, 40};
}

void TextButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = box.height() / 2;
    const QColor color = colors().primary;
    if (const qreal layer = stateLayerOpacity(*this); layer > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(color, layer));
        painter.drawRoundedRect(box, radius, radius);
    }
    if (hasFocus() && !isDown())
        paintFocusRing(painter, box, radius);
    painter.setPen(color);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

void TextButton::keyPressEvent(QKeyEvent* event)
{
    // QAbstractButton handles Space by itself; Return and Enter are added here and click at once,
    // on the key press. click does nothing on a disabled button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

} // namespace arcavo::material
