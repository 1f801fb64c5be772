#include "entorno_de_iconos.h"

#include "icons/cache_de_iconos.h"
#include "icons/sitio_web.h"
#include "icons/tarea_de_icono.h"
#include "storage/base_de_datos.h"
#include "storage/rutas.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QTest>
#include <QThreadPool>

namespace arcavo::pruebas {

IconosTest::IconosTest()
{
    fijarRelojDeIconos(ahora);
}

IconosTest::~IconosTest()
{
    // Stopping the server first ends any request it kept waiting, so the
    // workers finish before the next test.
    servidor.reset();
    trabajadoresDeIconos().waitForDone();
    QCoreApplication::processEvents();
    fijarRelojDeIconos(std::nullopt);
    fijarLimitesDeTiempo(std::nullopt, std::nullopt);
}

QString IconosTest::directorio() const
{
    return dir.ruta(QStringLiteral("datos")) + separadorDeRuta + QStringLiteral("icn");
}

QString IconosTest::archivoDeIcono(const QString& origen) const
{
    return directorio() + separadorDeRuta + nombreEnCache(origen);
}

Entrada IconosTest::entrada(const QString& url) const
{
    Entrada nueva = BaseDeDatos(dir.ruta(QStringLiteral("v.arcbd"))).nuevaEntrada(directorio());
    nueva.url = url;
    return nueva;
}

QStringList IconosTest::archivosEnCache() const
{
    return dir.nombres(QStringLiteral("datos/icn"));
}

QByteArray icoDeColor(const QColor& color, int ancho, int alto)
{
    QImage imagen(ancho, alto, QImage::Format_ARGB32);
    imagen.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter escritor(&buffer, "ico");
    EXPECT_TRUE(escritor.write(imagen)) << escritor.errorString().toStdString();
    return bytes;
}

bool esperarResultado(const IconoDeEntrada& vista)
{
    return QTest::qWaitFor([&] { return vista.aspecto() != IconoDeEntrada::Aspecto::Cargando; }, 60'000);
}

QImage pintar(const IconoDeEntrada& vista, const QSize& area)
{
    QImage imagen(area, QImage::Format_ARGB32);
    imagen.fill(Qt::transparent);
    QPainter pintor(&imagen);
    vista.paint(pintor, QRect(QPoint(0, 0), area));
    pintor.end();
    return imagen;
}

int pixelesDeColor(const QImage& imagen, const QColor& color)
{
    int n = 0;
    for (int y = 0; y < imagen.height(); ++y)
        for (int x = 0; x < imagen.width(); ++x)
            n += imagen.pixelColor(x, y) == color;
    return n;
}

int pixelesPintados(const QImage& imagen)
{
    int n = 0;
    for (int y = 0; y < imagen.height(); ++y)
        for (int x = 0; x < imagen.width(); ++x)
            n += imagen.pixelColor(x, y).alpha() != 0;
    return n;
}

} // namespace arcavo::pruebas
