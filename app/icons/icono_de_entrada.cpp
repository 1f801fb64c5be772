#include "icono_de_entrada.h"

#include "icons.h"

#include <QMutex>
#include <QPaintDevice>
#include <QPainter>

namespace arcavo {

// What a worker and its view share: the view while it lives. The view clears
// it on destruction, so a task that ends after its entry is gone delivers
// nothing, and one that has not started yet does no work.
struct IconoDeEntrada::Enlace {
    QMutex cerrojo;
    IconoDeEntrada* vista = nullptr;
};

IconoDeEntrada::IconoDeEntrada() : IconoDeEntrada(Aspecto::Llave)
{
}

IconoDeEntrada::IconoDeEntrada(Aspecto aspecto) : _aspecto(aspecto)
{
}

IconoDeEntrada::~IconoDeEntrada()
{
    if (_enlace) {
        QMutexLocker bloqueo(&_enlace->cerrojo);
        _enlace->vista = nullptr;
    }
}

std::unique_ptr<IconoDeEntrada> IconoDeEntrada::conTarea(const QString& directorio, const std::optional<QUrl>& uri)
{
    std::unique_ptr<IconoDeEntrada> vista(new IconoDeEntrada(Aspecto::Cargando));
    auto enlace = std::make_shared<Enlace>();
    enlace->vista = vista.get();
    vista->_enlace = enlace;

    auto cuerpo = [enlace, directorio, uri] {
        {
            QMutexLocker bloqueo(&enlace->cerrojo);
            if (!enlace->vista)
                return;
        }
        ResultadoDeTarea resultado = ejecutarTareaDeIcono(directorio, uri);
        QMutexLocker bloqueo(&enlace->cerrojo);
        // Posted while the view is known to live; should it die before the
        // call runs, Qt drops calls queued for a destroyed object.
        if (IconoDeEntrada* vista = enlace->vista)
            QMetaObject::invokeMethod(
                vista, [vista, resultado = std::move(resultado)]() mutable { vista->_recibir(std::move(resultado)); },
                Qt::QueuedConnection);
    };
    iniciarEnTrabajador(std::move(cuerpo));
    return vista;
}

void IconoDeEntrada::_recibir(ResultadoDeTarea resultado)
{
    if (resultado.archivo && !resultado.imagen.isNull()) {
        _aspecto = Aspecto::Imagen;
        _imagen = std::move(resultado.imagen);
    } else {
        _aspecto = Aspecto::Llave;
    }
    emit changed();
}

QSize IconoDeEntrada::sizeHint() const
{
    switch (_aspecto) {
    case Aspecto::Cargando:
        return QSize(tamanoDeMarcador, tamanoDeMarcador);
    case Aspecto::Imagen:
        return QSize(anchoDeImagen, qMax(1, qRound(qreal(anchoDeImagen) * _imagen.height() / _imagen.width())));
    case Aspecto::Llave:
        break;
    }
    return QSize(tamanoDeLlave, tamanoDeLlave);
}

void IconoDeEntrada::paint(QPainter& painter, const QRect& area) const
{
    const QSize tamano = sizeHint();
    const QRect destino(area.left(), area.top() + (area.height() - tamano.height()) / 2, tamano.width(), tamano.height());
    switch (_aspecto) {
    case Aspecto::Cargando:
        return;
    case Aspecto::Imagen: {
        const qreal proporcion = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        if (_escalada.isNull() || _proporcionEscalada != proporcion) {
            // Scaled once per pixel ratio with area averaging; a large favicon
            // sampled down on every paint would look ragged.
            _escalada = _imagen.scaled(destino.size() * proporcion, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            _escalada.setDevicePixelRatio(proporcion);
            _proporcionEscalada = proporcion;
        }
        painter.drawImage(destino.topLeft(), _escalada);
        return;
    }
    case Aspecto::Llave:
        material::paintIcon(painter, destino, material::Icon::Key, tamanoDeLlave, colorDeLlave);
        return;
    }
}

} // namespace arcavo
