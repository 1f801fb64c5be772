/*
 * Shows a menu as a transparent widget stretched over the whole layer, with a panel of rows inside
 * it, so a press beside the panel lands on the menu and dismisses it. Keys come to the menu
 * itself, while pointer events on the rows come through its event filter; both move the highlight
 * through setCurrent(). choose() and dismiss() meet in finish(), which hides the menu, schedules
 * its deletion, gives the focus back and then reports the result, once. _items and _rows run in
 * parallel, so one index serves both.
 */
#include "views/material/popup_menu.h"

#include "views/material/elevation.h"
#include "views/material/theme.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace arcavo::material {

namespace {

constexpr int verticalPadding = 8;
constexpr int horizontalPadding = 12;
constexpr int widthStep = 56;
constexpr int minWidth = 112;
constexpr int maxWidth = 280;
constexpr int screenPadding = 8;
constexpr int shadowRoom = 8;

// The menu's surface and shadow.
class MenuPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The widget is 8 pixels larger than the visible surface on each side, because a widget
        // can't paint its shadow outside its own rectangle.
        const QRectF box = QRectF(rect()).adjusted(shadowRoom, shadowRoom, -shadowRoom, -shadowRoom);
        paintShadow(painter, box, 4, 3);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colors().surfaceContainer);
        painter.drawRoundedRect(box, 4, 4);
    }
};

} // namespace

PopupMenuRow::PopupMenuRow(PopupMenu* menu, int index, QWidget* content, int height, QWidget* parent)
    : QWidget(parent), _menu(menu), _index(index), _content(content)
{
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(height);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(horizontalPadding, 0, horizontalPadding, 0);
    layout->addWidget(content);
    // The row has to receive the pointer events that the menu filters; otherwise the content and
    // its children could take them first.
    content->setAttribute(Qt::WA_TransparentForMouseEvents);
}

QString PopupMenuRow::text() const
{
    if (!_content->accessibleName().isEmpty())
        return _content->accessibleName();
    QStringList texts;
    for (const QLabel* label : _content->findChildren<QLabel*>())
        if (!label->text().trimmed().isEmpty())
            texts << label->text().trimmed();
    return texts.join(QLatin1Char(' '));
}

void PopupMenuRow::setHighlighted(bool highlighted, bool byKeyboard)
{
    if (_highlighted == highlighted && _byKeyboard == byKeyboard)
        return;
    _highlighted = highlighted;
    _byKeyboard = byKeyboard;
    update();
}

void PopupMenuRow::paintEvent(QPaintEvent*)
{
    if (!_highlighted)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), withOpacity(colors().onSurface, _byKeyboard ? focusOpacity : hoverOpacity));
    if (_byKeyboard)
        paintFocusRing(painter, QRectF(rect()), 0);
}

PopupMenu* PopupMenu::open(QWidget* layer, const RelativeRect& anchor, QList<PopupMenuItem> items,
                           std::chrono::milliseconds duration, Result done)
{
    return new PopupMenu(layer, anchor, std::move(items), duration, std::move(done));
}

PopupMenu::PopupMenu(QWidget* layer, const RelativeRect& anchor, QList<PopupMenuItem> items,
                     std::chrono::milliseconds duration, Result done)
    : QWidget(layer), _layer(layer), _anchor(anchor), _items(std::move(items)), _done(std::move(done)),
      _animation(new QVariantAnimation(this))
{
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    // Given back when the menu closes, so the keyboard goes on where it was.
    _focusBefore = layer->window()->focusWidget();
    _panel = new MenuPanel(this);

    int contentWidth = 0;
    int height = 2 * verticalPadding;
    for (const PopupMenuItem& item : _items) {
        auto* row = new PopupMenuRow(this, int(_rows.size()), item.content, item.height, _panel);
        row->installEventFilter(this);
        _rows.append(row);
        contentWidth = std::max(contentWidth, item.content->sizeHint().width() + 2 * horizontalPadding);
        height += item.height;
    }
    // Menus are as wide as their widest row, in steps of 56.
    const int stepped = int(std::ceil(contentWidth / double(widthStep))) * widthStep;
    // A widest content of 130 gives 130 + 24 = 154, rounded up to 3 * 56 = 168. The limits are
    // whole steps too, 2 and 5 of them.
    _panelSize = QSize(std::clamp(stepped, minWidth, maxWidth), height);
    int y = shadowRoom + verticalPadding;
    for (int i = 0; i < _rows.size(); ++i) {
        _rows[i]->setGeometry(shadowRoom, y, _panelSize.width(), _items[i].height);
        y += _items[i].height;
    }

    layer->installEventFilter(this);
    _animation->setDuration(motionDuration(int(duration.count())));
    _animation->setStartValue(0.0);
    _animation->setEndValue(1.0);
    connect(_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        _progress = value.toReal();
        place();
    });

    place();
    show();
    raise();
    // Focus comes before highlight(0), as setCurrent() announces a row only while the menu has the
    // focus.
    setFocus(Qt::PopupFocusReason);
    QAccessibleEvent opened(this, QAccessible::PopupMenuStart);
    QAccessible::updateAccessibility(&opened);
    // Opened by a key on a focused button (a menu button), the menu starts
    // on its first row, so the keyboard and a screen reader are on an item.
    if (qobject_cast<QAbstractButton*>(_focusBefore.data()) && !_focusBefore->underMouse())
        highlight(0);
    _animation->start();
}

QList<int> PopupMenu::values() const
{
    QList<int> result;
    for (const PopupMenuItem& item : _items)
        result.append(item.value);
    return result;
}

PopupMenuRow* PopupMenu::row(int index) const
{
    return _rows.value(index);
}

QRect PopupMenu::menuGeometry() const
{
    return QRect(_panel->pos() + QPoint(shadowRoom, shadowRoom), _panelSize);
}

void PopupMenu::placeBeside(int top, int bottom)
{
    const int height = _panelSize.height();
    // In a layer 600 high, a menu of 112 for the band 500 to 548 would end at 660, past 592, so it
    // goes above, at 500 - 112 = 388.
    const bool below = bottom + height <= _layer->height() - screenPadding;
    const int y = below ? bottom : top - height;
    _anchor.top = y;
    _anchor.bottom = _layer->height() - y;
    place();
}

void PopupMenu::place()
{
    const QSize layerSize = _layer->size();
    setGeometry(QRect(QPoint(0, 0), layerSize));
    const QSize child = _panelSize;
    qreal x;
    // The anchor holds distances from the edges, so a larger left means nearer the right. With a
    // layer of 800, left 600, right 150 and a menu of 168, x is 800 - 150 - 168 = 482.
    if (_anchor.left > _anchor.right)
        x = layerSize.width() - _anchor.right - child.width();
    else
        x = _anchor.left;
    qreal y = _anchor.top;
    // std::clamp needs a lower bound that isn't above the upper one; the inner max ensures this
    // when the layer is too small for the menu, which then starts at 8.
    x = std::clamp(x, qreal(screenPadding),
                   std::max(qreal(screenPadding), qreal(layerSize.width() - screenPadding - child.width())));
    y = std::clamp(y, qreal(screenPadding),
                   std::max(qreal(screenPadding), qreal(layerSize.height() - screenPadding - child.height())));
    // Opening, the menu unrolls downwards from its top edge.
    const int shown = int(std::lround(child.height() * _progress));
    // Only the panel's height follows _progress; the rows keep their places in it and are cut off
    // at its lower edge. A menu 112 high shows 56 at 0.5, plus 16 for the shadow.
    _panel->setGeometry(int(x) - shadowRoom, int(y) - shadowRoom, child.width() + 2 * shadowRoom,
                        shown + 2 * shadowRoom);
}

void PopupMenu::paintEvent(QPaintEvent*)
{
}

void PopupMenu::mousePressEvent(QMouseEvent* event)
{
    // Any press outside the menu dismisses it.
    event->accept();
    dismiss();
}

void PopupMenu::highlight(int index)
{
    if (index >= 0 && index < int(_rows.size()))
        setCurrent(index);
}

int PopupMenu::highlighted() const
{
    return _current;
}

void PopupMenu::setCurrent(int index, bool byKeyboard)
{
    const bool moved = index != _current;
    _current = index;
    for (int i = 0; i < _rows.size(); ++i)
        _rows[i]->setHighlighted(i == index, byKeyboard);
    // The menu keeps the keyboard focus; a screen reader follows the row.
    if (moved && index >= 0 && hasFocus()) {
        QAccessibleEvent focus(_rows[index], QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

void PopupMenu::keyPressEvent(QKeyEvent* event)
{
    const int count = int(_rows.size());
    switch (event->key()) {
    case Qt::Key_Escape: dismiss(); break;
    case Qt::Key_Down:
    case Qt::Key_Tab:
        // The check keeps a zero divisor away from % in an empty menu. With no row current, -1 + 1
        // starts at row 0; from the last of 3 rows, (2 + 1) % 3 wraps to 0.
        if (count)
            setCurrent((_current + 1) % count);
        break;
    case Qt::Key_Up:
    case Qt::Key_Backtab:
        if (count)
            setCurrent((_current - 1 + count) % count);
        break;
    case Qt::Key_Home:
        if (count)
            setCurrent(0);
        break;
    case Qt::Key_End:
        if (count)
            setCurrent(count - 1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (_current >= 0)
            choose(_items[_current].value);
        break;
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

// Qt tries this before it passes Tab to keyPressEvent(); false keeps the focus here and lets Tab
// and Backtab move the highlight.
bool PopupMenu::focusNextPrevChild(bool)
{
    return false;
}

bool PopupMenu::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _layer) {
        if (event->type() == QEvent::Resize)
            place();
        return QWidget::eventFilter(watched, event);
    }
    const int index = int(_rows.indexOf(static_cast<PopupMenuRow*>(watched)));
    if (index < 0)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::MouseMove: setCurrent(index, false); break;
    case QEvent::Leave:
        // The highlight may already have moved to another row, for instance by an arrow key; only
        // the row that still has it may clear it.
        if (_current == index)
            setCurrent(-1, false);
        break;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            choose(_items[index].value);
            return true;
        }
        break;
    // Consumed, or the press would go up through the panel to mousePressEvent() and dismiss the
    // menu before the release chooses a row.
    case QEvent::MouseButtonPress: return true;
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

void PopupMenu::choose(int value)
{
    finish(value);
}

void PopupMenu::dismiss()
{
    finish(std::nullopt);
}

void PopupMenu::finish(std::optional<int> value)
{
    // The menu lives on until the event loop deletes it, and a further choice or dismissal in that
    // time must not call _done again.
    if (_finished)
        return;
    _finished = true;
    QAccessibleEvent closed(this, QAccessible::PopupMenuEnd);
    QAccessible::updateAccessibility(&closed);
    hide();
    // Deletion waits for the event loop, because this can run inside event handlers of the menu
    // and its rows.
    deleteLater();
    // Given back before the callback, so that focus set by _done isn't taken away again. The
    // guarded pointer is null if that widget has been deleted meanwhile.
    if (_focusBefore)
        _focusBefore->setFocus(Qt::PopupFocusReason);
    if (_done)
        _done(value);
}

} // namespace arcavo::material
