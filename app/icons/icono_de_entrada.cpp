#include "icons/icono_de_entrada.h"

#include "glyphs/icons.h"

#include <QGuiApplication>
#include <QMutex>
#include <QPaintDevice>
#include <QPainter>
#include <QScreen>

namespace arcavo {

namespace {

qreal proporcionMaximaDePantallas()
{
    qreal mayor = 1.0;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        for (const QScreen* pantalla : QGuiApplication::screens())
            mayor = qMax(mayor, pantalla->devicePixelRatio());
    return mayor;
}

} // namespace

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

    const qreal proporcion = proporcionMaximaDePantallas();
    auto cuerpo = [enlace, directorio, uri, proporcion] {
        {
            QMutexLocker bloqueo(&enlace->cerrojo);
            if (!enlace->vista)
                return;
        }
        ResultadoDeTarea resultado = ejecutarTareaDeIcono(directorio, uri, anchoDeImagen, proporcion);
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
    case Aspecto::Cargando: return QSize(tamanoDeMarcador, tamanoDeMarcador);
    case Aspecto::Imagen:
        return QSize(anchoDeImagen, qMax(1, qRound(qreal(anchoDeImagen) * _imagen.height() / _imagen.width())));
    case Aspecto::Llave: break;
    }
    return QSize(tamanoDeLlave, tamanoDeLlave);
}

void IconoDeEntrada::paint(QPainter& painter, const QRect& area) const
{
    QSize tamano = sizeHint();
    if (tamano.width() > area.width() || tamano.height() > area.height())
        tamano = tamano.scaled(area.size(), Qt::KeepAspectRatio);
    const QRect destino(area.left(), area.top() + (area.height() - tamano.height()) / 2, tamano.width(),
                        tamano.height());
    switch (_aspecto) {
    case Aspecto::Cargando: return;
    case Aspecto::Imagen:
        // The image is at most a few dozen pixels a side, so scaling it here
        // to another pixel ratio or a smaller area is cheap.
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(destino), _imagen);
        painter.restore();
        return;
    case Aspecto::Llave:
        material::paintIcon(painter, destino, material::Icon::Key, tamanoDeLlave, colorDeLlave);
        return;
    }
}

} // namespace arcavo
