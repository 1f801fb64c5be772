/*
 * Shows content in a panel that slides over a layer widget, and takes the panel away again. One
 * number, _progress from 0 to 1, drives both slide and scrim: the animation sets it, place() turns
 * it into geometry and paintEvent() into opacity. place() also runs when the layer is resized, the
 * content's layout changes or a notice bar needs room. Scrim clicks and Esc go through
 * requestDismiss(), which a guard may hold up; dismiss() sets _closing, hands the focus back,
 * emits closed() and deletes the sheet after the closing slide.
 */
#include "views/material/modal_bottom_sheet.h"

#include "views/material/snackbar.h"
#include "views/material/theme.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace arcavo::material {

namespace {

constexpr int maxSheetWidth = 640;
// Material's "expanded" windows, and the room a sheet leaves above it there.
constexpr int expandedWidth = 840;
constexpr int largeWindowTopMargin = 72;
constexpr int cornerRadius = 28;
constexpr qreal scrimOpacity = 0.32;

// The sheet's surface: top corners rounded by 28.
class SheetSurface : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        const QRectF r = rect();
        path.moveTo(r.left(), r.bottom() + 1);
        path.lineTo(r.left(), r.top() + cornerRadius);
        // Angles count anticlockwise from three o'clock, so 180 with a sweep of -90 runs from the
        // left edge up to the top.
        path.arcTo(QRectF(r.left(), r.top(), 2 * cornerRadius, 2 * cornerRadius), 180, -90);
        path.lineTo(r.right() + 1 - cornerRadius, r.top());
        path.arcTo(QRectF(r.right() + 1 - 2 * cornerRadius, r.top(), 2 * cornerRadius, 2 * cornerRadius), 90, -90);
        path.lineTo(r.right() + 1, r.bottom() + 1);
        path.closeSubpath();
        painter.setPen(Qt::NoPen);
        painter.setBrush(colors().surfaceContainerLow);
        painter.drawPath(path);
    }
};

} // namespace

ModalBottomSheet* ModalBottomSheet::open(QWidget* layer, QWidget* content, const QMargins& padding)
{
    return new ModalBottomSheet(layer, content, padding);
}

ModalBottomSheet::ModalBottomSheet(QWidget* layer, QWidget* content, const QMargins& padding)
    : QWidget(layer), _layer(layer), _content(content), _padding(padding), _animation(new QVariantAnimation(this))
{
    // The window's own focus: the application's is empty while no window is active.
    _focusBefore = layer->window()->focusWidget();
    setAttribute(Qt::WA_NoSystemBackground);

    _sheet = new SheetSurface(this);
    auto* sheetLayout = new QVBoxLayout(_sheet);
    // These 14 pixels are counted again in place(); change both together, or the content is cut
    // short or gets a gap.
    sheetLayout->setContentsMargins(0, cornerRadius / 2, 0, 0);
    _scroll = new QScrollArea(_sheet);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    // Keeps Tab from stopping on the scroll area itself instead of on the controls inside it.
    _scroll->setFocusPolicy(Qt::NoFocus);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->viewport()->setAutoFillBackground(false);
    auto* holder = new QWidget;
    holder->setAutoFillBackground(false);
    auto* holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(padding);
    // The layout makes content a child of the holder, so it is deleted along with the sheet.
    holderLayout->addWidget(content);
    // Takes up the surplus when the viewport is taller than the content.
    holderLayout->addStretch(1);
    _scroll->setWidget(holder);
    sheetLayout->addWidget(_scroll);
    _snackbarHost = new SnackbarHost(_sheet);
    // A notice bar takes room below the content instead of covering its last
    // controls (the form's buttons): the sheet grows by the bar's height.
    connect(_snackbarHost, &SnackbarHost::occupiedHeightChanged, this, [this, sheetLayout](int height) {
        if (height == _reservedBottom)
            return;
        // Content shown down to its end stays so: the bar pushes it up.
        QScrollBar* bar = _scroll->verticalScrollBar();
        // Read before the new margin and height change the scroll range. activate() below lays the
        // sheet out at once, so that the maximum used afterwards fits the new layout.
        const bool atEnd = bar->value() == bar->maximum();
        _reservedBottom = height;
        sheetLayout->setContentsMargins(0, cornerRadius / 2, 0, height);
        place();
        sheetLayout->activate();
        if (atEnd)
            bar->setValue(bar->maximum());
    });

    layer->installEventFilter(this);
    content->installEventFilter(this);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &ModalBottomSheet::requestDismiss);

    _animation->setDuration(motionDuration(250));
    _animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        _progress = value.toReal();
        place();
        update();
    });
    // The opening slide ends here too; only the closing one may delete the sheet.
    connect(_animation, &QVariantAnimation::finished, this, [this] {
        if (_closing)
            deleteLater();
    });

    setGeometry(layer->rect());
    // _progress is still 0, so the sheet starts at y = layerHeight, just below the visible area.
    place();
    show();
    raise();
    // The content may have given the focus to one of its fields already.
    if (!isAncestorOf(window()->focusWidget()))
        setFocus();
    _animation->setStartValue(0.0);
    _animation->setEndValue(1.0);
    _animation->start();
}

// The search starts at the widget itself and goes up through its parents. A sheet already sliding
// away is passed over, so nothing new gets attached to it.
ModalBottomSheet* ModalBottomSheet::of(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (auto* sheet = qobject_cast<ModalBottomSheet*>(const_cast<QWidget*>(w)); sheet && !sheet->_closing)
            return sheet;
    return nullptr;
}

void ModalBottomSheet::dismiss()
{
    if (_closing)
        return;
    // Set before the focus moves and closed() is emitted: a handler that calls dismiss() or
    // requestDismiss() again then returns at once.
    _closing = true;
    // During the slide out, clicks already reach the window behind.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (_focusBefore && _focusBefore->isVisible())
        _focusBefore->setFocus();
    else
        focusFirstBehind();
    // Comes after the focus was handed back, so a handler can still move it elsewhere. The sheet
    // and its content exist until the slide ends.
    emit closed();
    _animation->stop();
    _animation->setEasingCurve(QEasingCurve::InCubic);
    _animation->setDuration(motionDuration(200));
    _animation->setStartValue(_progress);
    _animation->setEndValue(0.0);
    _animation->start();
}

void ModalBottomSheet::focusFirstBehind()
{
    // The focus chain is a ring through the whole window, so the walk ends when it is back at the
    // layer. The sheet's own controls are still visible and must be skipped. If nothing fits, the
    // focus stays where it is.
    for (QWidget* w = _layer->nextInFocusChain(); w && w != _layer; w = w->nextInFocusChain())
        if (!isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)
            && !w->focusProxy()) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
}

void ModalBottomSheet::requestDismiss()
{
    if (_closing)
        return;
    if (_guard)
        _guard();
    else
        dismiss();
}

void ModalBottomSheet::ensureVisible(QWidget* widget)
{
    // Laid out first: a widget just shown has no place yet.
    _scroll->widget()->layout()->activate();
    _scroll->ensureWidgetVisible(widget);
}

void ModalBottomSheet::place()
{
    const int layerWidth = _layer->width();
    const int layerHeight = _layer->height();
    setGeometry(0, 0, layerWidth, layerHeight);
    const int width = std::min(layerWidth, maxSheetWidth);
    // Wrapped text gets taller as it gets narrower, so its height is asked for at the width left
    // inside the padding.
    const int innerWidth = width - _padding.left() - _padding.right();
    const int contentHeight = _content->hasHeightForWidth() ? _content->heightForWidth(innerWidth)
                                                            : _content->sizeHint().height();
    const int wanted = cornerRadius / 2 + _padding.top() + contentHeight + _padding.bottom();
    // The default window keeps the sheet within 9/16 of its height; a large
    // one gives it what its content needs, up to the window less a margin.
    const int tallest = layerWidth >= expandedWidth ? layerHeight - largeWindowTopMargin : layerHeight * 9 / 16;
    // The bar's height is added after the limit, so it never takes room from the content. In a
    // layer 600 by 800 the limit is 450; with padding of 24 and content of 500, wanted is 14 + 24
    // + 500 + 24 = 562, so the content scrolls within 450. A bar of 48 makes the sheet 498 high.
    const int height = std::min(wanted, tallest) + _reservedBottom;
    // Half way through the slide, a height of 498 in a layer of 800 gives 800 - 249 = 551.
    const int y = layerHeight - int(height * _progress);
    _sheet->setGeometry((layerWidth - width) / 2, y, width, height);
}

void ModalBottomSheet::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The scrim fades with the slide: at a _progress of 0.5 its opacity is 0.16.
    painter.fillRect(rect(), withOpacity(colors().scrim, scrimOpacity * _progress));
}

void ModalBottomSheet::mousePressEvent(QMouseEvent* event)
{
    // Presses that the panel's children leave unhandled arrive here as well, so the position
    // decides whether the scrim was hit.
    if (!_sheet->geometry().contains(event->position().toPoint()))
        requestDismiss();
    // Accepted in either case, so that the press does not travel on to the layer.
    event->accept();
}

void ModalBottomSheet::keyPressEvent(QKeyEvent* event)
{
    // Esc that no field inside took.
    if (event->key() == Qt::Key_Escape) {
        requestDismiss();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// QWidget passes an unanswered Tab up from parent to parent, so one pressed in a field inside
// arrives here before the window can move the focus elsewhere.
bool ModalBottomSheet::focusNextPrevChild(bool next)
{
    // Tab stays inside the sheet: what lies under the scrim is out of reach.
    QWidget* current = window()->focusWidget();
    QWidget* candidate = current;
    while (candidate) {
        candidate = next ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
        if (!candidate || candidate == current)
            break;
        // The TabFocus bit is part of StrongFocus but not of ClickFocus, so controls meant for the
        // mouse alone are passed over.
        if (isAncestorOf(candidate) && candidate->isVisibleTo(this) && candidate->isEnabled()
            && (candidate->focusPolicy() & Qt::TabFocus) && !candidate->focusProxy()) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    // Also true when no other control was found: the key counts as handled and the focus stays
    // put.
    return true;
}

bool ModalBottomSheet::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == _layer && event->type() == QEvent::Resize)
        || (watched == _content && event->type() == QEvent::LayoutRequest))
        place();
    // The events are only observed, so the layer and the content still handle them.
    return QWidget::eventFilter(watched, event);
}

} // namespace arcavo::material
