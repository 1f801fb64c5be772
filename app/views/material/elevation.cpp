#include "views/material/elevation.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace arcavo::material {

namespace {

struct Forma {
    int ancho;
    int alto;
    int radio;
    int elevacion;
    int escala; // device pixel ratio × 100
    bool operator==(const Forma&) const = default;
};

size_t qHash(const Forma& f, size_t semilla = 0)
{
    return qHashMulti(semilla, f.ancho, f.alto, f.radio, f.elevacion, f.escala);
}

// The layers painted once into an image. Painting translucent paths straight
// onto the window on every frame made Qt's raster engine split each fill
// across its worker threads and wait for them; a scroll step repainting the
// add button over the list could then wait on a thread that had no CPU.
QImage sombra(const QSizeF& tamano, qreal radius, qreal elevation, qreal escala, QPointF& origen)
{
    const qreal spread = elevation * 0.9;
    const QPointF offset(0, elevation * 0.45);
    const qreal margen = std::ceil(spread + 1);
    QImage imagen(QSize(int(std::ceil((tamano.width() + 2 * margen) * escala)),
                        int(std::ceil((tamano.height() + 2 * margen + offset.y()) * escala))),
                  QImage::Format_ARGB32_Premultiplied);
    imagen.setDevicePixelRatio(escala);
    imagen.fill(Qt::transparent);
    QPainter pintor(&imagen);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setPen(Qt::NoPen);
    // A few widening translucent layers approximate a blurred shadow.
    const int layers = std::clamp(int(elevation), 2, 8);
    const QRectF rect(QPointF(margen, margen), tamano);
    for (int i = layers; i >= 1; --i) {
        const qreal grow = spread * i / layers;
        QColor color(0, 0, 0);
        color.setAlphaF(0.22 / layers);
        pintor.setBrush(color);
        QPainterPath path;
        path.addRoundedRect(rect.translated(offset).adjusted(-grow, -grow, grow, grow), radius + grow, radius + grow);
        pintor.drawPath(path);
    }
    origen = QPointF(-margen, -margen);
    return imagen;
}

} // namespace

void paintShadow(QPainter& painter, const QRectF& rect, qreal radius, qreal elevation)
{
    if (elevation <= 0)
        return;
    const qreal escala = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const Forma forma{int(std::lround(rect.width() * 4)), int(std::lround(rect.height() * 4)),
                      int(std::lround(radius * 4)), int(std::lround(elevation * 4)), int(std::lround(escala * 100))};
    struct Guardada {
        QImage imagen;
        QPointF origen;
    };
    static QHash<Forma, Guardada> guardadas;
    auto it = guardadas.find(forma);
    if (it == guardadas.end()) {
        // Shapes come from a handful of widgets; a window resize makes new
        // ones, so the cache is simply started again when it grows.
        if (guardadas.size() > 64)
            guardadas.clear();
        Guardada nueva;
        nueva.imagen = sombra(rect.size(), radius, elevation, escala, nueva.origen);
        it = guardadas.insert(forma, nueva);
    }
    painter.drawImage(rect.topLeft() + it->origen, it->imagen);
}

} // namespace arcavo::material
