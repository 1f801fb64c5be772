// The icon view at the head of an entry's row: empty while its task runs,
// then the site's cached image or the key glyph.
#pragma once

#include "icons/tarea_de_icono.h"
#include "storage/vista_de_icono.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QRect>
#include <QSize>

#include <memory>

class QPainter;

namespace arcavo {

class IconoDeEntrada : public QObject, public VistaDeIcono {
    Q_OBJECT

public:
    enum class Aspecto { Cargando, Imagen, Llave };

    static constexpr int tamanoDeMarcador = 24;
    static constexpr int anchoDeImagen = 18;
    static constexpr int tamanoDeLlave = 20;
    static inline const QColor colorDeLlave = QColor::fromRgba(0xFF607D8B);

    // The widest an icon is ever drawn in a row, whatever its view asks for.
    static constexpr int anchoMaximo = tamanoDeMarcador;

    // A view that shows the key glyph and never changes.
    IconoDeEntrada();
    ~IconoDeEntrada() override;

    // Queues the icon task on the icon workers with copies of its inputs and of
    // the largest device pixel ratio of the screens; the view shows nothing
    // until the result reaches the UI thread.
    static std::unique_ptr<IconoDeEntrada> conTarea(const QString& directorio, const std::optional<QUrl>& uri);

    Aspecto aspecto() const { return _aspecto; }
    // The decoded icon while the view shows an image: already at its drawn
    // size, so painting never scales a large image.
    const QImage& imagen() const { return _imagen; }

    // Draws the current look at the left of the area, centred vertically,
    // shrunk to fit the area when it is taller or wider.
    void paint(QPainter& painter, const QRect& area) const;
    QSize sizeHint() const;

signals:
    // The task finished and the look changed: the row must be drawn again.
    void changed();

private:
    struct Enlace;

    explicit IconoDeEntrada(Aspecto aspecto);
    void _recibir(ResultadoDeTarea resultado);

    Aspecto _aspecto;
    QImage _imagen;
    std::shared_ptr<Enlace> _enlace;
};

} // namespace arcavo
