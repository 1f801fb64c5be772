/*
 * Shows short messages in a bar laid over the bottom of a page. The host, a child of the page,
 * keeps at most one bar: showing another first hides the old one, and the timer, the close button
 * and the action button all end in hideCurrent. The bar reports clicks through closeRequested and
 * leaves its removal to the host. Placing or removing a bar emits the height taken, so that other
 * controls can make way.
 */
#include "views/material/snackbar.h"

#include "views/material/accessibility.h"
#include "views/material/elevation.h"
#include "views/material/icon_label.h"
#include "views/material/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace arcavo::material {

namespace {
constexpr int margin = 12;

// The bar's text button: its label in the inverse primary colour.
class ActionButton : public QAbstractButton {
public:
    ActionButton(const QString& label, QWidget* parent) : QAbstractButton(parent)
    {
        setText(label);
        setFont(themeFont(TypeStyle::labelLarge));
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::TabFocus);
    }
    QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(text()) + 24, 40}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor color = colors().inversePrimary;
        if (const qreal layer = stateLayerOpacity(*this); layer > 0) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(withOpacity(color, layer));
            painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        }
        if (hasFocus() && !isDown())
            paintFocusRing(painter, QRectF(rect()), height() / 2.0, color);
        painter.setPen(color);
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};
constexpr int maxWidth = 600;
// Transparent border inside the widget on each side, where the shadow is painted; the margins and
// the geometry below account for it.
constexpr int shadowRoom = 6;
} // namespace

Snackbar::Snackbar(const QString& text, const QColor& background, QWidget* parent)
    : QWidget(parent), _background(background)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16 + shadowRoom, 4 + shadowRoom, 4 + shadowRoom, 4 + shadowRoom);
    layout->setSpacing(8);
    _label = new QLabel(text, this);
    _label->setWordWrap(true);
    _label->setFont(themeFont(TypeStyle::bodyMedium));
    QPalette palette = _label->palette();
    palette.setColor(QPalette::WindowText, colors().inverseOnSurface);
    _label->setPalette(palette);
    _label->setTextInteractionFlags(Qt::NoTextInteraction);
    _label->setMinimumHeight(40);
    _close = new IconButton(Icon::Close, colors().inverseOnSurface, this);
    _close->setAccessibleName(QStringLiteral("Cerrar"));
    layout->addWidget(_label, 1);
    layout->addWidget(_close, 0, Qt::AlignVCenter);
    connect(_close, &QAbstractButton::clicked, this, &Snackbar::closeRequested);
}

void Snackbar::setAction(const QString& label, std::function<void()> action)
{
    delete _action;
    _action = new ActionButton(label, this);
    static_cast<QHBoxLayout*>(layout())->insertWidget(1, _action, 0, Qt::AlignVCenter);
    connect(_action, &QAbstractButton::clicked, this, [this, action = std::move(action)] {
        // The bar is closed first: were the action to show a new bar, a later closeRequested would
        // hide that one instead. The old bar still exists here, as the host removes it with
        // deleteLater.
        emit closeRequested();
        if (action)
            action();
    });
}

QString Snackbar::text() const
{
    return _label->text();
}

int Snackbar::heightForWidth(int width) const
{
    return layout()->totalHeightForWidth(width);
}

void Snackbar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(shadowRoom, shadowRoom, -shadowRoom, -shadowRoom);
    paintShadow(painter, box, 4, 6);
    painter.setPen(Qt::NoPen);
    painter.setBrush(_background);
    painter.drawRoundedRect(box, 4, 4);
}

SnackbarHost::SnackbarHost(QWidget* page) : QObject(page), _page(page), _timer(new QTimer(this))
{
    _timer->setSingleShot(true);
    connect(_timer, &QTimer::timeout, this, &SnackbarHost::hideCurrent);
    page->installEventFilter(this);
}

Snackbar* SnackbarHost::showSnackbar(const QString& text, const QColor& background, std::chrono::milliseconds duration)
{
    hideCurrent();
    auto* bar = new Snackbar(text, background, _page);
    connect(bar, &Snackbar::closeRequested, this, &SnackbarHost::hideCurrent);
    _current = bar;
    bar->show();
    announce(bar);
    place();
    _timer->start(duration);
    // Placed again once the caller has added its action.
    QTimer::singleShot(0, this, &SnackbarHost::place);
    return bar;
}

int SnackbarHost::occupiedHeight() const
{
    if (!_current || !_current->isVisible())
        return 0;
    // A bar widget 60 pixels high gives 60: 48 visible pixels and the 12 of margin below them. The
    // shadow's room above is not counted.
    return _page->height() - _current->geometry().top() - shadowRoom;
}

// Without a bar this only stops the timer. deleteLater is needed because the call may come from a
// click on the bar's own button, and _current is cleared before the signal so that listeners
// already find no bar.
void SnackbarHost::hideCurrent()
{
    _timer->stop();
    if (_current) {
        _current->hide();
        _current->deleteLater();
        _current = nullptr;
        emit occupiedHeightChanged(0);
    }
}

void SnackbarHost::place()
{
    if (!_current)
        return;
    // The visible box keeps the margin and the widget exceeds it by the shadow's room. On a
    // 400-pixel page, min(376, 600) + 12 = 388, so x is 6 and the box starts at 12.
    const int width = std::min(_page->width() - 2 * margin, maxWidth) + 2 * shadowRoom;
    const int height = _current->heightForWidth(width);
    const int x = (_page->width() - width) / 2;
    const int y = _page->height() - margin - height + shadowRoom;
    _current->setGeometry(x, y, width, height);
    _current->raise();
    emit occupiedHeightChanged(occupiedHeight());
}

bool SnackbarHost::eventFilter(QObject* watched, QEvent* event)
{
    // A child added later would lie above the bar, and it may not be fully built when ChildAdded
    // arrives, so place, which raises the bar, runs from the event loop afterwards.
    if (watched == _page && (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded))
        QTimer::singleShot(0, this, &SnackbarHost::place);
    return QObject::eventFilter(watched, event);
}

SnackbarHost* SnackbarHost::of(const QWidget* widget)
{
    // Looks at direct children only, because a host is the child of its page; a deeper search
    // could return the host of a nested page.
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (auto* host = w->findChild<SnackbarHost*>(QString(), Qt::FindDirectChildrenOnly))
            return host;
    return nullptr;
}

} // namespace arcavo::material
