/*
 * Wraps a frameless Qt editor in a painted input box: the child takes the typing, and the field
 * paints icon, outline, label and error around it. One of _lineEdit and _textEdit is in use at a
 * time, and editor() and text() pick it. Focus events from the event filter and text changes both
 * lead to updateFloating(), which animates _floatProgress between 0 and 1; paintEvent() derives
 * the label's size, its place and the gap in the outline from that number. outlineRect() serves
 * both painting and layoutEditor(), so whatever changes it must be followed by updateGeometry()
 * and layoutEditor().
 */
#include "views/material/outlined_text_field.h"

#include "views/material/icon_label.h"
#include "views/material/theme.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace arcavo::material {

namespace {

// One text line fills the container: 16 padding + 24 line + 16 padding = 56. Change one of the
// three and the others have to follow.
constexpr int containerHeight = 56;
constexpr int lineHeight = 24;
constexpr int innerPadding = 16;
constexpr int iconGap = 16;
constexpr int notchPadding = 4;
constexpr int supportingTop = 4;
constexpr int supportingHeight = 16;
constexpr qreal floatingScale = 0.75;

} // namespace

OutlinedTextField::OutlinedTextField(const QString& label, QWidget* parent)
    : QWidget(parent), _label(label), _labelFont(themeFont(TypeStyle::bodyLarge)),
      _floatAnimation(new QVariantAnimation(this))
{
    setAttribute(Qt::WA_Hover);
    // With a fixed vertical policy sizeHint() decides the height, so changes of line count, label
    // font or error text have to call updateGeometry().
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _floatAnimation->setDuration(motionDuration(150));
    _floatAnimation->setEasingCurve(QEasingCurve::OutCubic);
    connect(_floatAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        _floatProgress = value.toReal();
        update();
    });

    _lineEdit = new QLineEdit(this);
    _lineEdit->setFrame(false);
    setupEditor(_lineEdit);
    connect(_lineEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
        updateFloating();
        emit textChanged(text);
    });
    connect(_lineEdit, &QLineEdit::returnPressed, this, &OutlinedTextField::submitted);
}

void OutlinedTextField::setupEditor(QWidget* editor)
{
    editor->setFont(themeFont(TypeStyle::bodyLarge));
    editor->setAttribute(Qt::WA_MacShowFocusRect, false);
    // What a screen reader names the field by: its label.
    editor->setAccessibleName(_label);
    // The resting label is painted by the field beneath this child, so an opaque base would cover
    // it.
    QPalette palette = editor->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Window, Qt::transparent);
    palette.setColor(QPalette::Text, colors().onSurface);
    palette.setColor(QPalette::Highlight, withOpacity(colors().primary, 0.4));
    palette.setColor(QPalette::HighlightedText, colors().onSurface);
    editor->setPalette(palette);
    editor->installEventFilter(this);
    setFocusProxy(editor);
    setFocusPolicy(Qt::StrongFocus);
}

void OutlinedTextField::setLabelFont(const QFont& labelFont)
{
    _labelFont = labelFont;
    updateGeometry();
    layoutEditor();
    update();
}

void OutlinedTextField::setIcon(Icon icon, const QColor& color)
{
    _iconPlace = IconPlace::Icon;
    _icon = icon;
    _iconColor = color;
    updateGeometry();
    layoutEditor();
    update();
}

void OutlinedTextField::setEmptyIconPlace()
{
    _iconPlace = IconPlace::Empty;
    updateGeometry();
    layoutEditor();
    update();
}

void OutlinedTextField::setOutline(Outline outline)
{
    _outline = outline;
    update();
}

void OutlinedTextField::setObscured(bool obscured)
{
    if (_lineEdit)
        _lineEdit->setEchoMode(obscured ? QLineEdit::Password : QLineEdit::Normal);
}

bool OutlinedTextField::isObscured() const
{
    return _lineEdit && _lineEdit->echoMode() == QLineEdit::Password;
}

void OutlinedTextField::setMultiLine(int maxLines)
{
    if (_textEdit)
        return;
    _maxLines = std::max(1, maxLines);
    const QString current = _lineEdit->text();
    // editor(), text() and setText() take a null _lineEdit as the sign of multi-line mode, so the
    // pointer has to be cleared along with the deletion.
    delete _lineEdit;
    _lineEdit = nullptr;
    _textEdit = new QPlainTextEdit(this);
    _textEdit->setFrameShape(QFrame::NoFrame);
    _textEdit->setTabChangesFocus(true);
    _textEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _textEdit->document()->setDocumentMargin(0);
    // Set before textChanged is connected, so carrying the text over isn't reported as an edit.
    _textEdit->setPlainText(current);
    setupEditor(_textEdit);
    _textEdit->viewport()->setAutoFillBackground(false);
    connect(_textEdit, &QPlainTextEdit::textChanged, this, [this] {
        updateFloating();
        updateGeometry();
        layoutEditor();
        emit textChanged(_textEdit->toPlainText());
    });
    _textEdit->show();
    updateGeometry();
    layoutEditor();
}

void OutlinedTextField::setInputHints(Qt::InputMethodHints hints)
{
    editor()->setInputMethodHints(hints);
}

QString OutlinedTextField::text() const
{
    return _lineEdit ? _lineEdit->text() : _textEdit->toPlainText();
}

void OutlinedTextField::setText(const QString& text)
{
    if (_lineEdit)
        _lineEdit->setText(text);
    else
        _textEdit->setPlainText(text);
    updateFloating();
}

void OutlinedTextField::setErrorText(const QString& text)
{
    if (text == _errorText)
        return;
    _errorText = text;
    // A screen reader reads the error with the field's name.
    editor()->setAccessibleDescription(text);
    // The outline stands above the error line and keeps its place. Just the height changes, by 4 +
    // 16 = 20, so layoutEditor() isn't needed.
    updateGeometry();
    update();
}

void OutlinedTextField::setValidator(std::function<std::optional<QString>()> validator)
{
    _validator = std::move(validator);
}

bool OutlinedTextField::validate()
{
    // Without a validator the message is nullopt: an old error is cleared and the result is true.
    // The result follows the optional, not its text, so an empty string counts as failed though it
    // shows no error.
    const std::optional<QString> message = _validator ? _validator() : std::nullopt;
    setErrorText(message.value_or(QString()));
    return !message;
}

QWidget* OutlinedTextField::editor() const
{
    return _lineEdit ? static_cast<QWidget*>(_lineEdit) : static_cast<QWidget*>(_textEdit);
}

int OutlinedTextField::iconWidth() const
{
    return _iconPlace == IconPlace::None ? 0 : defaultIconSize + iconGap;
}

int OutlinedTextField::labelReserve() const
{
    // The floating label sits on the top line of the outline; half of it
    // stands above the outline.
    QFont floating = _labelFont;
    // A 16-pixel label font floats at 16 * 0.75 = 12 pixels; the lower bound keeps the size above
    // zero. The label font needs a size in pixels, since pixelSize() gives -1 for one set in
    // points.
    floating.setPixelSize(std::max(1, int(std::lround(_labelFont.pixelSize() * floatingScale))));
    return (QFontMetrics(floating).height() + 1) / 2;
}

int OutlinedTextField::visibleLines() const
{
    if (!_textEdit)
        return 1;
    // The document of a QPlainTextEdit gives its height in lines, not in pixels, with wrapped
    // lines counted.
    const int lines = int(std::ceil(_textEdit->document()->size().height()));
    return std::clamp(lines, 1, _maxLines);
}

QRect OutlinedTextField::outlineRect() const
{
    const int height = containerHeight + (visibleLines() - 1) * lineHeight;
    return QRect(iconWidth(), labelReserve(), width() - iconWidth(), height);
}

QSize OutlinedTextField::sizeHint() const
{
    const int height = containerHeight + (visibleLines() - 1) * lineHeight;
    int total = labelReserve() + height;
    if (!_errorText.isEmpty())
        total += supportingTop + supportingHeight;
    return QSize(280, total);
}

QSize OutlinedTextField::minimumSizeHint() const
{
    return QSize(iconWidth() + 80, sizeHint().height());
}

void OutlinedTextField::layoutEditor()
{
    const QRect outline = outlineRect();
    const int lines = visibleLines();
    constexpr int trailingSize = 40;
    const int trailing = int(_trailing.size()) * trailingSize;
    // Each trailing button takes 40 pixels from the text: an outline 300 wide with one button
    // leaves 300 - 32 - 40 = 228.
    const QRect area(outline.left() + innerPadding, outline.top() + innerPadding,
                     std::max(0, outline.width() - 2 * innerPadding - trailing), lines * lineHeight);
    // right() is the last pixel inside the rectangle, hence the + 1. With two buttons, the second
    // starts 44 pixels before the outline's end and the first 84, which leaves 4 free at the end.
    for (int i = 0; i < int(_trailing.size()); ++i)
        _trailing[i]->move(outline.right() - 4 - (int(_trailing.size()) - i) * trailingSize + 1,
                           outline.top() + (outline.height() - trailingSize) / 2);
    if (_lineEdit) {
        _lineEdit->setGeometry(area);
    } else {
        _textEdit->setGeometry(area);
        // visibleLines() stops at _maxLines; below that the box grows with the text instead of
        // scrolling.
        _textEdit->setVerticalScrollBarPolicy(lines >= _maxLines ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    }
}

QAbstractButton* OutlinedTextField::addTrailingButton(Icon icon, const QString& tooltip)
{
    auto* button = new IconButton(icon, colors().onSurfaceVariant, this);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    _trailing.append(button);
    layoutEditor();
    button->show();
    return button;
}

void OutlinedTextField::resizeEvent(QResizeEvent*)
{
    layoutEditor();
}

void OutlinedTextField::updateFloating()
{
    const bool floating = editor()->hasFocus() || !text().isEmpty();
    if (floating == _floating)
        return;
    _floating = floating;
    _floatAnimation->stop();
    // Starting from the current progress avoids a jump when the direction turns midway: focus lost
    // at 0.6 runs from 0.6 back to 0.
    _floatAnimation->setStartValue(_floatProgress);
    _floatAnimation->setEndValue(floating ? 1.0 : 0.0);
    _floatAnimation->start();
}

bool OutlinedTextField::eventFilter(QObject* watched, QEvent* event)
{
    // Qt moves the focus before it sends these events, so hasFocus() already gives the new state.
    // The event isn't consumed, and the editor still handles it.
    if (watched == editor() && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        updateFloating();
        update();
    }
    return QWidget::eventFilter(watched, event);
}

void OutlinedTextField::mousePressEvent(QMouseEvent* event)
{
    editor()->setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}

void OutlinedTextField::paintEvent(QPaintEvent*)
{
    const ColorScheme& c = colors();
    const bool focused = editor()->hasFocus();
    const bool error = !_errorText.isEmpty();

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    if (_iconPlace == IconPlace::Icon) {
        const QRect outline = outlineRect();
        // Centred on the first 56 pixels, not on the whole outline, so the icon stays beside the
        // first line as a multi-line field grows.
        const QRect iconArea(0, outline.top() + (containerHeight - defaultIconSize) / 2, defaultIconSize,
                             defaultIconSize);
        paintIcon(painter, iconArea, _icon, defaultIconSize, _iconColor);
    }

    // Label geometry, between resting (inside, first line) and floating (on the outline).
    const QRect outline = outlineRect();
    const qreal t = _floatProgress;
    // Halfway, at t = 0.5, the scale is 0.875 and the label's centre has risen from 28 to 14
    // pixels below the outline's top.
    const qreal scale = 1.0 - (1.0 - floatingScale) * t;
    QFontMetricsF metrics(_labelFont);
    const qreal labelWidth = metrics.horizontalAdvance(_label) * scale;
    const qreal labelHeight = metrics.height() * scale;
    const qreal labelX = outline.left() + innerPadding;
    const qreal restingCenter = outline.top() + innerPadding + lineHeight / 2.0;
    const qreal floatingCenter = outline.top();
    const qreal labelCenter = restingCenter + (floatingCenter - restingCenter) * t;

    // Outline, with a gap for the floating label.
    QColor outlineColor;
    qreal outlineWidth = 1;
    // An error overrides focus in the colour, while focus still sets the width. Hover shows only
    // on an unfocused rounded outline without an error.
    if (error) {
        outlineColor = c.error;
        outlineWidth = focused ? 2 : 1;
    } else if (focused) {
        outlineColor = c.primary;
        outlineWidth = 2;
    } else if (_outline == Outline::Square) {
        outlineColor = Qt::black;
    } else {
        outlineColor = underMouse() ? c.onSurface : c.outline;
    }
    painter.save();
    if (t > 0 && !_label.isEmpty()) {
        QPainterPath clip;
        clip.addRect(rect());
        QPainterPath notch;
        // The gap opens from the left as the label rises: a scaled label 60 wide gives (60 + 8) *
        // 0.5 = 34 at t = 0.5. Cutting it from the clip means no background colour has to be
        // painted over the line.
        const qreal notchWidth = (labelWidth + 2 * notchPadding) * t;
        notch.addRect(QRectF(labelX - notchPadding, 0, notchWidth, outline.top() + outlineWidth + 1));
        painter.setClipPath(clip.subtracted(notch));
    }
    painter.setPen(QPen(outlineColor, outlineWidth));
    painter.setBrush(Qt::NoBrush);
    // Moving in by half the pen width keeps the whole stroke inside outlineRect(), at 1 pixel as
    // at 2.
    const QRectF box = QRectF(outline).adjusted(outlineWidth / 2, outlineWidth / 2, -outlineWidth / 2,
                                                -outlineWidth / 2);
    if (_outline == Outline::Rounded)
        painter.drawRoundedRect(box, 4, 4);
    else
        painter.drawRect(box);
    painter.restore();

    // Label.
    if (!_label.isEmpty()) {
        QColor labelColor = error ? c.error : (focused ? c.primary : c.onSurfaceVariant);
        painter.save();
        painter.setPen(labelColor);
        painter.setFont(_labelFont);
        // labelHeight is already scaled, but metrics is not: the translation finds the scaled
        // label's top, and the painter then scales the ascent.
        painter.translate(labelX, labelCenter - labelHeight / 2);
        painter.scale(scale, scale);
        painter.drawText(QPointF(0, metrics.ascent()), _label);
        painter.restore();
    }

    // Error text below the outline.
    if (error) {
        painter.setPen(c.error);
        painter.setFont(themeFont(TypeStyle::bodySmall));
        const QRect textArea(outline.left() + innerPadding, outline.bottom() + 1 + supportingTop,
                             outline.width() - 2 * innerPadding, supportingHeight);
        painter.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter, _errorText);
    }
}

} // namespace arcavo::material
