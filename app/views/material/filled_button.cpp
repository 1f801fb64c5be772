/*
 * Draws a pill-shaped text button and lets Enter press it as well as Space. sizeHint() measures
 * the label in the font set by the constructor, and paintEvent() stacks shadow, container, state
 * layer, focus ring and label in that order, so the label stays on top.
 */
#include "views/material/filled_button.h"

#include "views/material/elevation.h"
#include "views/material/theme.h"

#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

namespace arcavo::material {

FilledButton::FilledButton(const QString& text, Variant variant, QWidget* parent)
    : QAbstractButton(parent), _variant(variant)
{
    setText(text);
    setFont(themeFont(TypeStyle::labelLarge));
    setCursor(Qt::PointingHandCursor);
    // Qt repaints on entering and leaving; underMouse() gives the hover look.
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QColor FilledButton::containerColor() const
{
    return _variant == Variant::Filled ? colors().primary : QColor::fromRgba(0xB3FFFFFF);
}

QColor FilledButton::labelColor() const
{
    return _variant == Variant::Filled ? colors().onPrimary : QColor::fromRgba(0xDD000000);
}

QSize FilledButton::sizeHint() const
{
    // A label 60 wide gives 108 by 40; one only 6 wide would give 54 and is held at 58.
    const int textWidth = fontMetrics().horizontalAdvance(text());
    return QSize(std::max(58, textWidth + 48), 40);
}

void FilledButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset leaves room for the shadow: at elevation 1 it reaches 0.9 sideways and 1.35 below,
    // within the 1 and 2 left here.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -2);
    const qreal radius = box.height() / 2;
    if (underMouse() && !isDown())
        paintShadow(painter, box, radius, 1);
    painter.setPen(Qt::NoPen);
    painter.setBrush(containerColor());
    painter.drawRoundedRect(box, radius, radius);

    const qreal layer = stateLayerOpacity(*this);
    if (layer > 0) {
        painter.setBrush(withOpacity(labelColor(), layer));
        painter.drawRoundedRect(box, radius, radius);
    }
    if (hasFocus() && !isDown())
        paintFocusRing(painter, box.adjusted(-1, -1, 1, 1), radius + 1);

    painter.setPen(labelColor());
    painter.setFont(font());
    painter.drawText(box, Qt::AlignCenter, text());
}

void FilledButton::keyPressEvent(QKeyEvent* event)
{
    // QAbstractButton by itself clicks on Space, not on Enter.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

} // namespace arcavo::material
