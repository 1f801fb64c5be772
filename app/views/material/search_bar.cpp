/*
 * Paints a pill-shaped search field around a frameless, transparent QLineEdit, which holds the
 * text and takes the keyboard focus for the whole widget. The widget draws the pill, the icon and
 * the focus ring, and the edit lies on top. Since focus changes happen on the edit, an event
 * filter tells the widget when to repaint.
 */
#include "views/material/search_bar.h"

#include "glyphs/icons.h"
#include "views/material/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>

namespace arcavo::material {

namespace {
constexpr int barHeight = 56;
constexpr int iconPlace = 56; // 16 margin, 24 icon, 16 gap
} // namespace

SearchBar::SearchBar(const QString& hint, QWidget* parent) : QWidget(parent)
{
    setFixedHeight(barHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::IBeamCursor);
    _edit = new QLineEdit(this);
    _edit->setPlaceholderText(hint);
    _edit->setAccessibleName(hint);
    _edit->installEventFilter(this);
    _edit->setFrame(false);
    _edit->setFont(themeFont(TypeStyle::bodyLarge));
    QPalette palette = _edit->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, colors().onSurface);
    palette.setColor(QPalette::PlaceholderText, colors().onSurfaceVariant);
    _edit->setPalette(palette);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(iconPlace, 0, 16, 0);
    layout->addWidget(_edit);
    // Code that calls setFocus on the bar reaches the edit through this proxy.
    setFocusProxy(_edit);
}

QString SearchBar::text() const
{
    return _edit->text();
}

void SearchBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors().surfaceContainerHigh);
    // Half the height as radius, 28 of 56, turns both ends into half circles.
    painter.drawRoundedRect(QRectF(rect()), barHeight / 2.0, barHeight / 2.0);
    paintIcon(painter, QRectF(16, (barHeight - defaultIconSize) / 2.0, defaultIconSize, defaultIconSize), Icon::Search,
              defaultIconSize, colors().onSurfaceVariant);
    if (_edit->hasFocus())
        paintFocusRing(painter, QRectF(rect()), barHeight / 2.0);
}

bool SearchBar::eventFilter(QObject* watched, QEvent* event)
{
    // The ring runs around the whole pill, outside the edit's own area, so a focus change there
    // must repaint the bar. The event is only watched and still goes on to the edit.
    if (watched == _edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    return QWidget::eventFilter(watched, event);
}

void SearchBar::mousePressEvent(QMouseEvent*)
{
    // The whole pill is the field's target, icon included.
    _edit->setFocus(Qt::MouseFocusReason);
}

} // namespace arcavo::material
