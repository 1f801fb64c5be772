#include "views/material/dialog.h"

#include "views/material/elevation.h"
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

// A dialog's text button: primary label, state layer on hover and focus.
class TextButton : public QAbstractButton {
public:
    TextButton(const QString& label, QWidget* parent) : QAbstractButton(parent)
    {
        setText(label);
        setFont(themeFont(TypeStyle::labelLarge));
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::StrongFocus);
        resize(sizeHint());
    }
    QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(text()) + 24, 40}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        qreal layer = stateLayerOpacity(*this);
        if (hasFocus())
            layer = std::max(layer, focusOpacity);
        if (layer > 0) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(withOpacity(colors().primary, layer));
            painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        }
        painter.setPen(colors().primary);
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            click();
            return;
        }
        QAbstractButton::keyPressEvent(event);
    }
};

} // namespace

Dialog* Dialog::ask(QWidget* layer, const QString& headline, const QString& confirm, const QString& dismiss,
                    std::function<void(bool)> done)
{
    return new Dialog(layer, headline, confirm, dismiss, std::move(done));
}

Dialog::Dialog(QWidget* layer, const QString& headline, const QString& confirm, const QString& dismiss,
               std::function<void(bool)> done)
    : QWidget(layer), _layer(layer), _headline(headline), _done(std::move(done))
{
    setAttribute(Qt::WA_NoSystemBackground);
    _dismiss = new TextButton(dismiss, this);
    _confirm = new TextButton(confirm, this);
    connect(_dismiss, &QAbstractButton::clicked, this, [this] { finish(false); });
    connect(_confirm, &QAbstractButton::clicked, this, [this] { finish(true); });
    layer->installEventFilter(this);
    place();
    show();
    raise();
    _dismiss->setFocus(Qt::OtherFocusReason);
}

QFont Dialog::headlineFont()
{
    QFont font = themeFont(TypeStyle::titleMedium);
    font.setPixelSize(24);
    font.setWeight(QFont::Normal);
    return font;
}

QRect Dialog::cardGeometry() const
{
    const int w = std::clamp(width() - 48, std::min(minCardWidth, width()), maxCardWidth);
    // 24 around the headline, 24 above and below the 40-pixel button row.
    const QRect texto =
        QFontMetrics(headlineFont()).boundingRect(QRect(0, 0, w - 48, 1000), Qt::TextWordWrap, _headline);
    const int h = 24 + texto.height() + 24 + 40 + 24;
    return QRect((width() - w) / 2, (height() - h) / 2, w, h);
}

void Dialog::finish(bool confirmed)
{
    if (_finished)
        return;
    _finished = true;
    hide();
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
    painter.drawText(card.adjusted(24, 24, -24, -72), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, _headline);
}

void Dialog::place()
{
    setGeometry(_layer->rect());
    // Buttons at the card's bottom right, the confirming one last.
    const QRect card = cardGeometry();
    const int y = card.bottom() + 1 - 24 - 40;
    _confirm->move(card.right() + 1 - 24 - _confirm->width(), y);
    _dismiss->move(_confirm->x() - 8 - _dismiss->width(), y);
}

void Dialog::mousePressEvent(QMouseEvent* event)
{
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
    return QWidget::eventFilter(watched, event);
}

bool Dialog::focusNextPrevChild(bool)
{
    // Tab moves between the two buttons only.
    (_dismiss->hasFocus() ? _confirm : _dismiss)->setFocus(Qt::TabFocusReason);
    return true;
}

} // namespace arcavo::material
