// Material's outlined text field: a label inside the outline that floats up
// into a gap of the outline once the field has focus or text, an optional
// icon in front of the outline, hidden characters, and an error text below.
#pragma once

#include "glyphs/icons.h"

#include <QFont>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QLineEdit;
class QPlainTextEdit;
class QVariantAnimation;

namespace arcavo::material {

class OutlinedTextField : public QWidget {
    Q_OBJECT

public:
    // Rounded: Material's 4-pixel corners in the outline colour. Square:
    // square corners in black. Both turn primary and 2 pixels wide with
    // focus, and the error colour while an error is shown.
    enum class Outline { Rounded, Square };
    // What stands in front of the outline: nothing, an icon, or an empty
    // place as wide as an icon (keeps a field aligned with its neighbours).
    enum class IconPlace { None, Icon, Empty };

    explicit OutlinedTextField(const QString& label, QWidget* parent = nullptr);

    QString label() const { return _label; }
    void setLabelFont(const QFont& font);
    void setIcon(Icon icon, const QColor& color);
    void setEmptyIconPlace();
    void setOutline(Outline outline);
    // Every typed character is shown as "•".
    void setObscured(bool obscured);
    bool isObscured() const;
    // Switches to a text area that grows up to maxLines visible lines, where
    // Enter starts a new line.
    void setMultiLine(int maxLines);
    // The keyboard kind: e-mail or URL characters.
    void setInputHints(Qt::InputMethodHints hints);

    QString text() const;
    void setText(const QString& text);

    QString errorText() const { return _errorText; }
    // An empty text shows no error.
    void setErrorText(const QString& text);

    // The check that validate() runs; it gives the message to show, or nothing.
    void setValidator(std::function<std::optional<QString>()> validator);
    // Runs the check, shows or clears its message; true when it passed.
    bool validate();

    // Adds an icon button at the trailing end inside the outline (one-line
    // fields); the last one added sits at the end.
    QAbstractButton* addTrailingButton(Icon icon, const QString& tooltip);

    // The widget that holds the text and the keyboard focus.
    QWidget* editor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void textChanged(const QString& text);
    // Enter in a one-line field.
    void submitted();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int iconWidth() const;
    int labelReserve() const;
    int visibleLines() const;
    QRect outlineRect() const;
    void layoutEditor();
    void updateFloating();
    void setupEditor(QWidget* editor);

    QString _label;
    QFont _labelFont;
    IconPlace _iconPlace = IconPlace::None;
    Icon _icon = Icon::Lock;
    QColor _iconColor;
    Outline _outline = Outline::Rounded;
    QString _errorText;
    std::function<std::optional<QString>()> _validator;
    int _maxLines = 1;
    QList<QAbstractButton*> _trailing;

    QLineEdit* _lineEdit = nullptr;
    QPlainTextEdit* _textEdit = nullptr;
    bool _floating = false;
    qreal _floatProgress = 0; // 0 resting, 1 floating
    QVariantAnimation* _floatAnimation;
};

} // namespace arcavo::material
