/*
 * Shows a yes-or-no question as a card over a scrim that covers the whole layer widget. The card
 * is painted, not a widget, and its rectangle is worked out from the wrapped texts whenever it is
 * needed; painting, button placement and the test for a press outside all use that one
 * calculation. The buttons, Escape and an outside press all end in finish(), which reports the
 * answer and schedules the dialog's deletion. An event filter on the layer keeps the dialog fitted
 * to it.
 */
#include "views/material/dialog.h"

#include "views/material/elevation.h"
#include "views/material/text_button.h"
#include "views/material/theme.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>

namespace arcavo::material {

namespace {

constexpr int minCardWidth = 280;
constexpr int maxCardWidth = 400;
constexpr int radius = 28;
constexpr qreal scrimOpacity = 0.32;

} // namespace

Dialog* Dialog::ask(QWidget* layer, const QString& headline, const QString& confirm, const QString& dismiss,
                    std::function<void(bool)> done)
{
    // The empty supporting text makes cardGeometry() leave out its gap and height.
    return new Dialog(layer, headline, QString(), confirm, dismiss, std::move(done));
}

Dialog* Dialog::ask(QWidget* layer, const QString& headline, const QString& supportingText, const QString& confirm,
                    const QString& dismiss, std::function<void(bool)> done)
{
    return new Dialog(layer, headline, supportingText, confirm, dismiss, std::move(done));
}

Dialog::Dialog(QWidget* layer, const QString& headline, const QString& supportingText, const QString& confirm,
               const QString& dismiss, std::function<void(bool)> done)
    : QWidget(layer), _layer(layer), _headline(headline), _supportingText(supportingText), _done(std::move(done))
{
    // Qt must not fill the background, or the layer would not show through the translucent scrim.
    setAttribute(Qt::WA_NoSystemBackground);
    _dismiss = new TextButton(dismiss, this);
    _confirm = new TextButton(confirm, this);
    // place() lines the buttons up by their widths, so they need their final size before it runs.
    _dismiss->resize(_dismiss->sizeHint());
    _confirm->resize(_confirm->sizeHint());
    connect(_dismiss, &QAbstractButton::clicked, this, [this] { finish(false); });
    connect(_confirm, &QAbstractButton::clicked, this, [this] { finish(true); });
    // Qt does not resize a child along with its parent; the filter is how the dialog learns of a
    // new layer size.
    layer->installEventFilter(this);
    place();
    show();
    raise();
    // Focus starts on the dismissing button, so a key pressed too soon does not confirm.
    _dismiss->setFocus(Qt::OtherFocusReason);
}

QFont Dialog::headlineFont()
{
    QFont font = themeFont(TypeStyle::titleMedium);
    font.setPixelSize(24);
    font.setWeight(QFont::Normal);
    return font;
}

QFont Dialog::supportingFont()
{
    return themeFont(TypeStyle::bodyMedium);
}

int Dialog::cardWidth() const
{
    // Leaves 24 pixels at each side where it can: a 360-pixel layer gives 312, an 800-pixel one
    // stops at 400. At 300 the minimum of 280 wins over 252, and at 200 the lower bound itself
    // drops to 200, so the card is never wider than the layer.
    return std::clamp(width() - 48, std::min(minCardWidth, width()), maxCardWidth);
}

QRect Dialog::headlineRect() const
{
    // The 48 is the 24-pixel padding on both sides: a 400-pixel card wraps its text at 352.
    // paintEvent() must draw with the same font and flags, or the lines would not fit the measured
    // height.
    return QFontMetrics(headlineFont()).boundingRect(QRect(0, 0, cardWidth() - 48, 1000), Qt::TextWordWrap, _headline);
}

QRect Dialog::supportingRect() const
{
    if (_supportingText.isEmpty())
        return {};
    return QFontMetrics(supportingFont())
        .boundingRect(QRect(0, 0, cardWidth() - 48, 1000), Qt::TextWordWrap, _supportingText);
}

QRect Dialog::cardGeometry() const
{
    const int w = cardWidth();
    // 24 around the headline, 16 between it and the supporting text, 24
    // above and below the 40-pixel button row.
    const QRect texto = supportingRect();
    // A headline 30 pixels high alone gives 142; a supporting text of 20 adds 36, making 178.
    const int h = 24 + headlineRect().height() + (texto.isEmpty() ? 0 : 16 + texto.height()) + 24 + 40 + 24;
    return QRect((width() - w) / 2, (height() - h) / 2, w, h);
}

void Dialog::finish(bool confirmed)
{
    if (_finished)
        return;
    // Set before the callback runs, so a second click or key press cannot report another answer.
    _finished = true;
    hide();
    // The call can come from a button's own clicked signal or from an event handler, so the
    // deletion has to wait for the event loop.
    deleteLater();
    if (_done)
        _done(confirmed);
}

void Dialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), withOpacity(colors().scrim, scrimOpacity));
    const QRect card = cardGeometry();
    paintShadow(painter, card, radius, 6);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors().surfaceContainerHigh);
    painter.drawRoundedRect(QRectF(card), radius, radius);
    painter.setFont(headlineFont());
    painter.setPen(colors().onSurface);
    const QRect titulo = headlineRect().translated(card.topLeft() + QPoint(24, 24));
    painter.drawText(titulo, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, _headline);
    if (!_supportingText.isEmpty()) {
        painter.setFont(supportingFont());
        painter.setPen(colors().onSurfaceVariant);
        // QRect's bottom() is the last row inside the rectangle, hence the 1 before the 16-pixel
        // gap.
        painter.drawText(supportingRect().translated(titulo.left(), titulo.bottom() + 1 + 16),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, _supportingText);
    }
}

void Dialog::place()
{
    setGeometry(_layer->rect());
    // Buttons at the card's bottom right, the confirming one last.
    const QRect card = cardGeometry();
    // For a card at y 100 and 142 high, bottom() is 241 and y becomes 178: a 40-pixel button then
    // ends at 218, 24 above the card's edge at 242.
    const int y = card.bottom() + 1 - 24 - 40;
    _confirm->move(card.right() + 1 - 24 - _confirm->width(), y);
    _dismiss->move(_confirm->x() - 8 - _dismiss->width(), y);
}

void Dialog::mousePressEvent(QMouseEvent* event)
{
    // The base handler is not called, so a press on the card or the scrim stays accepted and does
    // not travel on to the layer.
    if (!cardGeometry().contains(event->position().toPoint()))
        finish(false);
}

void Dialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        finish(false);
        return;
    }
    QWidget::keyPressEvent(event);
}

bool Dialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _layer && event->type() == QEvent::Resize)
        place();
    // Passing the event on lets the layer handle its own resize as well.
    return QWidget::eventFilter(watched, event);
}

bool Dialog::focusNextPrevChild(bool)
{
    // Tab moves between the two buttons only.
    (_dismiss->hasFocus() ? _confirm : _dismiss)->setFocus(Qt::TabFocusReason);
    // Returning true tells Qt that the move is done, which keeps the focus from leaving for
    // widgets under the scrim. With two stops, forward and backward come to the same.
    return true;
}

} // namespace arcavo::material
