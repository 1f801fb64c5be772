// Material's scrollbars on top of the platform's style: a thin rounded thumb
// on a clear track, with no arrow buttons, wider while the pointer is on it.
#pragma once

#include <QProxyStyle>

namespace arcavo::material {

class ScrollBarStyle : public QProxyStyle {
    Q_OBJECT

public:
    static constexpr int thickness = 8;
    static constexpr int minimumThumb = 32;

    // Takes ownership of the base style.
    explicit ScrollBarStyle(QStyle* base) : QProxyStyle(base) {}

    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                         const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
};

} // namespace arcavo::material
