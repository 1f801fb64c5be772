/*
 * Gives scroll bars a bare look on top of the proxied style, without arrows or a visible track.
 * subControlRect() splits the bar into the thumb and the page areas on both sides of it, and
 * drawComplexControl() asks it for the thumb, so that the painted thumb agrees with the geometry
 * Qt uses for hit testing. Drawing and geometry of other controls pass through to QProxyStyle.
 */
#include "views/material/scroll_bar_style.h"

#include "views/material/theme.h"

#include <QPainter>
#include <QStyleOptionSlider>

namespace arcavo::material {

int ScrollBarStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    switch (metric) {
    case PM_ScrollBarExtent: return thickness;
    case PM_ScrollBarSliderMin: return minimumThumb;
    default: return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

int ScrollBarStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                              QStyleHintReturn* returnData) const
{
    // A click on the track jumps there, as on touch-era platforms.
    if (hint == SH_ScrollBar_LeftClickAbsolutePosition)
        return true;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

QRect ScrollBarStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                                     const QWidget* widget) const
{
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || !bar)
        return QProxyStyle::subControlRect(control, option, subControl, widget);
    const QRect track = bar->rect;
    const bool vertical = bar->orientation == Qt::Vertical;
    const int length = vertical ? track.height() : track.width();
    const int range = bar->maximum - bar->minimum;
    // The thumb's share of the track is the page's share of the content: a track of 200 with page
    // step 100 and range 300 gives 100 * 200 / 400 = 50. The 64-bit product can't overflow. With
    // nothing to scroll, the thumb fills the track.
    int thumb = range > 0 ? int(qint64(bar->pageStep) * length / (qint64(range) + bar->pageStep)) : length;
    // On a track shorter than minimumThumb the minimum drops to the track's length, so the bounds
    // stay in order.
    thumb = qBound(qMin(minimumThumb, length), thumb, length);
    // The thumb's start has only length - thumb to move in. In the same example, position 150 of
    // 300 gives 75 of 150, so the parts before, in and after the thumb are 75, 50 and 75 long.
    const int start = sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition, length - thumb,
                                              bar->upsideDown);
    const auto along = [&](int from, int size) {
        return vertical ? QRect(track.left(), track.top() + from, track.width(), size)
                        : QRect(track.left() + from, track.top(), size, track.height());
    };
    switch (subControl) {
    // No arrow buttons: the track is the whole bar.
    case SC_ScrollBarAddLine:
    case SC_ScrollBarSubLine: return {};
    case SC_ScrollBarGroove: return track;
    case SC_ScrollBarSlider: return along(start, thumb);
    case SC_ScrollBarSubPage: return along(0, start);
    case SC_ScrollBarAddPage: return along(start + thumb, length - start - thumb);
    default: return QProxyStyle::subControlRect(control, option, subControl, widget);
    }
}

void ScrollBarStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                        const QWidget* widget) const
{
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || !bar) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // The track stays clear; the thumb is a pill inset from the edge, in the
    // outline colour, darker while hovered or dragged.
    const bool active = (bar->state & State_MouseOver)
        || (bar->activeSubControls & SC_ScrollBarSlider && bar->state & State_Sunken);
    // The slider rectangle itself stays whole for hit testing; just the painted pill is 2 pixels
    // smaller on each side.
    const QRect thumb = subControlRect(control, option, SC_ScrollBarSlider, widget).adjusted(2, 2, -2, -2);
    if (thumb.isEmpty() || bar->maximum == bar->minimum)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    // State_MouseOver stands for the whole bar, so the colour changes before the pointer reaches
    // the thumb; the drag test keeps it when the pointer leaves the bar.
    painter->setBrush(active ? colors().onSurfaceVariant : colors().outline);
    const qreal radius = qMin(thumb.width(), thumb.height()) / 2.0;
    painter->drawRoundedRect(QRectF(thumb), radius, radius);
    painter->restore();
}

} // namespace arcavo::material
