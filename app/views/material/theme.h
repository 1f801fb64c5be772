// The light Material 3 theme of the program: the colour roles of the scheme
// generated from the seed colour, the type scale, and the Qt style, palette
// and font that carry them to every widget.
#pragma once

#include <QColor>
#include <QFont>

class QApplication;

class QAbstractButton;
class QPainter;
class QRectF;

namespace arcavo::material {

// The seed from which the colour scheme is generated (blue accent).
constexpr QRgb seedColor = 0xFF448AFF;

struct ColorScheme {
    QColor primary;
    QColor onPrimary;
    QColor primaryContainer;
    QColor onPrimaryContainer;
    QColor secondary;
    QColor onSecondary;
    QColor secondaryContainer;
    QColor onSecondaryContainer;
    QColor error;
    QColor onError;
    QColor surface;
    QColor onSurface;
    QColor surfaceVariant;
    QColor onSurfaceVariant;
    QColor outline;
    QColor outlineVariant;
    QColor shadow;
    QColor scrim;
    QColor inverseSurface;
    QColor inverseOnSurface;
    QColor inversePrimary;
    QColor surfaceContainerLowest;
    QColor surfaceContainerLow;
    QColor surfaceContainer;
    QColor surfaceContainerHigh;
    QColor surfaceContainerHighest;
};

// The light scheme of Material's tonal-spot algorithm for seedColor.
const ColorScheme& colors();

enum class TypeStyle { bodyLarge, bodyMedium, bodySmall, labelLarge, titleMedium };

// The application font at a style of the type scale.
QFont themeFont(TypeStyle style);
// The application font at a pixel size and weight.
QFont themeFont(int pixelSize, QFont::Weight weight = QFont::Normal);

// The colour with its alpha multiplied by opacity (state layers, scrims).
QColor withOpacity(QColor color, qreal opacity);

// State-layer opacities.
constexpr qreal hoverOpacity = 0.08;
constexpr qreal pressedOpacity = 0.10;
constexpr qreal focusOpacity = 0.10;

// The opacity of a button's state layer: pressed, else hovered, else
// focused, else none.
qreal stateLayerOpacity(const QAbstractButton& button);

// Material's focus indicator: a ring 3 pixels wide in the secondary colour
// (or the colour given, on a dark container), its outer edge on the box.
// Every control that takes the keyboard focus draws it while it has it.
constexpr qreal focusRingWidth = 3;
void paintFocusRing(QPainter& painter, const QRectF& box, qreal radius, const QColor& color = QColor());

// Motion: every animation of the layer (sheets, menus, floating labels)
// lasts motionDuration(its length), which is nothing once animations are
// turned off. The view tests turn them off, so each change shows at once.
void setAnimationsEnabled(bool enabled);
int motionDuration(int milliseconds);

// Sets the style, palette and font of the whole application. Light only:
// the system's dark setting is not followed.
void applyTheme(QApplication& application);

} // namespace arcavo::material
