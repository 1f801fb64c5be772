// Material's regular floating action button: 56 by 56, rounded by 16, in the
// primary container colour, with an icon and a tooltip.
#pragma once

#include "glyphs/icons.h"

#include <QAbstractButton>

namespace arcavo::material {

class FloatingActionButton : public QAbstractButton {
    Q_OBJECT

public:
    FloatingActionButton(Icon icon, const QString& tooltip, QWidget* parent = nullptr);

    Icon icon() const { return _icon; }
    // Room for the shadow around the 56-pixel button.
    static constexpr int shadowMargin = 8;

    QSize sizeHint() const override { return {56 + 2 * shadowMargin, 56 + 2 * shadowMargin}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    QRectF buttonRect() const;

    Icon _icon;
};

} // namespace arcavo::material
