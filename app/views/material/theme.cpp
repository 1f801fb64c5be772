/*
 * Holds the colours, fonts and painting helpers that the widgets share, and installs them
 * application-wide through applyTheme. The colour scheme and the font family are worked out on
 * first use and then kept for the rest of the run. One flag switches the animation lengths to
 * zero. The font family comes from Qt's font database, so fonts can be requested only once the
 * QApplication exists.
 */
#include "views/material/theme.h"

#include "views/material/scroll_bar_style.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontDatabase>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QToolTip>

#include <algorithm>

namespace arcavo::material {

// The scheme is built once and returned by reference, valid until the program ends. The designated
// initialisers have to follow the field order of ColorScheme, so a new colour goes at the same
// place in both.
const ColorScheme& colors()
{
    // Computed with Material's colour utilities (tonal spot, contrast 0)
    // for the seed 0xFF448AFF.
    static const ColorScheme scheme{
        .primary = QColor::fromRgba(0xFF445E91),
        .onPrimary = QColor::fromRgba(0xFFFFFFFF),
        .primaryContainer = QColor::fromRgba(0xFFD8E2FF),
        .onPrimaryContainer = QColor::fromRgba(0xFF2B4678),
        .secondary = QColor::fromRgba(0xFF575E71),
        .onSecondary = QColor::fromRgba(0xFFFFFFFF),
        .secondaryContainer = QColor::fromRgba(0xFFDBE2F9),
        .onSecondaryContainer = QColor::fromRgba(0xFF3F4759),
        .error = QColor::fromRgba(0xFFBA1A1A),
        .onError = QColor::fromRgba(0xFFFFFFFF),
        .surface = QColor::fromRgba(0xFFF9F9FF),
        .onSurface = QColor::fromRgba(0xFF1A1B20),
        .surfaceVariant = QColor::fromRgba(0xFFE1E2EC),
        .onSurfaceVariant = QColor::fromRgba(0xFF44474F),
        .outline = QColor::fromRgba(0xFF75777F),
        .outlineVariant = QColor::fromRgba(0xFFC4C6D0),
        .shadow = QColor::fromRgba(0xFF000000),
        .scrim = QColor::fromRgba(0xFF000000),
        .inverseSurface = QColor::fromRgba(0xFF2F3036),
        .inverseOnSurface = QColor::fromRgba(0xFFF0F0F7),
        .inversePrimary = QColor::fromRgba(0xFFADC6FF),
        .surfaceContainerLowest = QColor::fromRgba(0xFFFFFFFF),
        .surfaceContainerLow = QColor::fromRgba(0xFFF3F3FA),
        .surfaceContainer = QColor::fromRgba(0xFFEEEDF4),
        .surfaceContainerHigh = QColor::fromRgba(0xFFE8E7EF),
        .surfaceContainerHighest = QColor::fromRgba(0xFFE2E2E9),
    };
    return scheme;
}

namespace {

QString fontFamily()
{
    // Roboto when it is installed, else the family of the application font at the first call.
    // Being kept, the result is not affected by the setFont in applyTheme.
    static const QString family = [] {
        const QString roboto = QStringLiteral("Roboto");
        return QFontDatabase::families().contains(roboto) ? roboto : QApplication::font().family();
    }();
    return family;
}

// Fusion, with the bullet of the described password fields and Material's
// thin scroll bars without arrow buttons.
class MaterialStyle : public ScrollBarStyle {
public:
    MaterialStyle() : ScrollBarStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        switch (hint) {
        case SH_LineEdit_PasswordCharacter: return 0x2022; // "•"
        // No delay: a typed character is masked at once instead of showing briefly.
        case SH_LineEdit_PasswordMaskDelay: return 0;
        default: return ScrollBarStyle::styleHint(hint, option, widget, returnData);
        }
    }
};

} // namespace

QFont themeFont(int pixelSize, QFont::Weight weight)
{
    QFont f(fontFamily());
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
#ifdef Q_OS_WIN
    // Vertical hinting only, as Linux's font configuration asks: full hinting
    // rounds every glyph's advance and spreads small text unevenly.
    f.setHintingPreference(QFont::PreferVerticalHinting);
#endif
    return f;
}

QFont themeFont(TypeStyle style)
{
    struct Medida {
        int size;
        QFont::Weight weight;
        qreal tracking;
    };
    // Starts at zero, and Qt rejects a pixel size of zero, so every TypeStyle needs its case
    // below.
    Medida m{};
    switch (style) {
    case TypeStyle::bodyLarge: m = {16, QFont::Normal, 0.5}; break;
    case TypeStyle::bodyMedium: m = {14, QFont::Normal, 0.25}; break;
    case TypeStyle::bodySmall: m = {12, QFont::Normal, 0.4}; break;
    case TypeStyle::labelLarge: m = {14, QFont::Medium, 0.1}; break;
    case TypeStyle::titleMedium: m = {16, QFont::Medium, 0.15}; break;
    }
    QFont f = themeFont(m.size, m.weight);
    // The tracking is in pixels per letter, whatever the font size: ten letters of bodyLarge grow
    // by about 5 pixels.
    f.setLetterSpacing(QFont::AbsoluteSpacing, m.tracking);
    return f;
}

namespace {
bool animationsEnabled = true;
} // namespace

void setAnimationsEnabled(bool enabled)
{
    animationsEnabled = enabled;
}

// Reads the flag at the time of the call: 200 gives 200 or 0. A length already handed out does not
// change when the flag does.
int motionDuration(int milliseconds)
{
    return animationsEnabled ? milliseconds : 0;
}

// Scales the alpha rather than setting it: an opaque colour at 0.38 ends at 0.38, one at half
// alpha at 0.19.
QColor withOpacity(QColor color, qreal opacity)
{
    color.setAlphaF(color.alphaF() * opacity);
    return color;
}

void applyTheme(QApplication& application)
{
    const ColorScheme& c = colors();
    // The application takes ownership of the style.
    application.setStyle(new MaterialStyle);

    QPalette palette;
    palette.setColor(QPalette::Window, c.surface);
    palette.setColor(QPalette::WindowText, c.onSurface);
    palette.setColor(QPalette::Base, c.surface);
    palette.setColor(QPalette::AlternateBase, c.surfaceContainerLow);
    palette.setColor(QPalette::Text, c.onSurface);
    palette.setColor(QPalette::PlaceholderText, c.onSurfaceVariant);
    palette.setColor(QPalette::Button, c.surfaceContainerHigh);
    palette.setColor(QPalette::ButtonText, c.onSurface);
    palette.setColor(QPalette::Highlight, c.primary);
    palette.setColor(QPalette::HighlightedText, c.onPrimary);
    palette.setColor(QPalette::Link, c.primary);
    palette.setColor(QPalette::ToolTipBase, c.inverseSurface);
    palette.setColor(QPalette::ToolTipText, c.inverseOnSurface);
    // setColor without a group fills every group, Disabled included, so these two must come after
    // the general Text and WindowText entries or they would be overwritten.
    palette.setColor(QPalette::Disabled, QPalette::Text, withOpacity(c.onSurface, 0.38));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, withOpacity(c.onSurface, 0.38));
    application.setPalette(palette);
    QToolTip::setPalette(palette);
    QToolTip::setFont(themeFont(TypeStyle::bodySmall));

    application.setFont(themeFont(TypeStyle::bodyMedium));
}

void paintFocusRing(QPainter& painter, const QRectF& box, qreal radius, const QColor& color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(color.isValid() ? color : colors().secondary, focusRingWidth));
    // The pen is centred on its path, so the path moves in by half the width for the ring's outer
    // edge to meet the box. A radius of 20 becomes 18.5, and radii under 1.5 stop at 0.
    const qreal half = focusRingWidth / 2;
    const qreal inner = std::max<qreal>(0, radius - half);
    painter.drawRoundedRect(box.adjusted(half, half, -half, -half), inner, inner);
    painter.restore();
}

// The first match wins and the values are not added up: a button that is both hovered and focused
// gets 0.08, not 0.18.
qreal stateLayerOpacity(const QAbstractButton& button)
{
    if (button.isDown())
        return pressedOpacity;
    if (button.underMouse())
        return hoverOpacity;
    if (button.hasFocus())
        return focusOpacity;
    return 0;
}

} // namespace arcavo::material
