#include "views/material/circular_progress_indicator.h"

#include "views/material/theme.h"

#include <QPainter>
#include <QTimer>

#include <cmath>

namespace arcavo::material {

namespace {
constexpr int strokeWidth = 4;
constexpr int frameInterval = 16; // ms, about 60 frames a second
// One grow-and-shrink of the arc, and one turn of the whole indicator.
constexpr qreal cycleMs = 1333;
constexpr qreal turnMs = 2000;
constexpr qreal minSweep = 10;
constexpr qreal maxSweep = 270;

qreal easeInOut(qreal x)
{
    return x * x * (3 - 2 * x);
}
} // namespace

CircularProgressIndicator::CircularProgressIndicator(int size, QWidget* parent)
    : QProgressBar(parent), _size(size), _frames(new QTimer(this))
{
    setRange(0, 0);
    setTextVisible(false);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(size, size);
    _frames->setInterval(frameInterval);
    connect(_frames, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

void CircularProgressIndicator::showEvent(QShowEvent* event)
{
    QProgressBar::showEvent(event);
    _clock.start();
    _frames->start();
}

void CircularProgressIndicator::hideEvent(QHideEvent* event)
{
    QProgressBar::hideEvent(event);
    _frames->stop();
}

void CircularProgressIndicator::paintEvent(QPaintEvent*)
{
    // The tail stays while the head runs ahead, then the tail catches up;
    // each cycle starts where the last one left the tail.
    // Started a third into a cycle, so the first frame already shows a
    // recognisable arc rather than a dot.
    const qreal elapsed = (_clock.isValid() ? qreal(_clock.elapsed()) : 0) + cycleMs / 3;
    const qreal cycles = elapsed / cycleMs;
    const qreal completed = std::floor(cycles);
    const qreal phase = cycles - completed;
    const qreal growth = maxSweep - minSweep;
    qreal tail = 0;
    qreal head = maxSweep;
    if (phase < 0.5)
        head = minSweep + growth * easeInOut(phase * 2);
    else
        tail = growth * easeInOut((phase - 0.5) * 2);
    const qreal start = std::fmod(completed * growth + tail + elapsed * 360 / turnMs, 360);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(colors().primary, strokeWidth);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    const qreal inset = strokeWidth / 2.0 + 2;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    // Qt counts angles anticlockwise from three o'clock; the arc runs
    // clockwise from twelve.
    painter.drawArc(box, int((90 - start) * 16), int(-(head - tail) * 16));
}

} // namespace arcavo::material
