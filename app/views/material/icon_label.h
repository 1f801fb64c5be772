// A Material Icons glyph as a widget of its own, and the same glyph as a
// round icon button (the close button of the notice bars).
#pragma once

#include "glyphs/icons.h"

#include <QAbstractButton>
#include <QWidget>

namespace arcavo::material {

class IconLabel : public QWidget {
    Q_OBJECT

public:
    IconLabel(Icon icon, const QColor& color, int size = defaultIconSize, QWidget* parent = nullptr);

    Icon icon() const { return _icon; }
    QColor color() const { return _color; }
    int iconSize() const { return _size; }

    QSize sizeHint() const override { return {_size, _size}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Icon _icon;
    QColor _color;
    int _size;
};

class IconButton : public QAbstractButton {
    Q_OBJECT

public:
    IconButton(Icon icon, const QColor& color, QWidget* parent = nullptr);

    Icon icon() const { return _icon; }
    void setIcon(Icon icon);
    QSize sizeHint() const override { return {40, 40}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Icon _icon;
    QColor _color;
};

} // namespace arcavo::material
