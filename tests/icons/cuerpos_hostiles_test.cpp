// Answers a hostile or careless site may give for its icon: each ends with
// the key glyph or a small image, memory stays flat, and no other host is asked.
#include "entorno_de_iconos.h"

#include "icons/decodificador_de_icono.h"
#include "icons/obtener_icono.h"
#include "icons/sitio_web.h"
#include "icons/tarea_de_icono.h"
#include "storage/base_de_datos.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImageWriter>
#include <QPainter>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <atomic>

#include <sys/resource.h>

using namespace arcavo;
using namespace arcavo::pruebas;

namespace {

using Aspecto = IconoDeEntrada::Aspecto;
using Respuesta = ServidorHttpDePrueba::Respuesta;

QByteArray pngDe(int ancho, int alto)
{
    // One bit per pixel, all one colour: a huge image in a few kilobytes.
    QImage imagen(ancho, alto, QImage::Format_Mono);
    imagen.fill(0);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter escritor(&buffer, "png");
    escritor.setQuality(0); // the strongest compression
    EXPECT_TRUE(escritor.write(imagen)) << escritor.errorString().toStdString();
    return bytes;
}

// A GIF of 65535 by 1 pixels, two colours, one LZW block that clears and ends.
QByteArray gifAncho()
{
    QByteArray gif("GIF89a");
    gif += QByteArray::fromHex("ffff0100"
                               "800000"
                               "000000ffffff");
    gif += QByteArray::fromHex("2c"
                               "00000000"
                               "ffff0100"
                               "00"
                               "02"
                               "012c00"
                               "3b");
    return gif;
}

qint64 memoriaMaximaKiB()
{
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_maxrss;
}

class CuerposHostiles : public IconosTest {};

} // namespace

TEST_F(CuerposHostiles, EachAnswerEndsWithTheKeyOrASmallImage)
{
    ServidorHttpDePrueba otro;
    otro.responder("/private?token=1", {200, icoDeColor(Qt::red)});
    const QByteArray alto1x999999 = pngDe(1, 999'999);
    ASSERT_LT(alto1x999999.size(), 16 * 1024);
    struct Caso {
        const char* nombre;
        Respuesta respuesta;
        std::optional<QSize> dibujado; // nothing: the key glyph
    } casos[] = {
        {"tall PNG of 1 by 999,999", {200, alto1x999999}, std::nullopt},
        {"GIF of 65535 by 1", {200, gifAncho()}, std::nullopt},
        {"SVG",
         {200,
          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"99999\" height=\"99999\">"
          "<rect width=\"99999\" height=\"99999\"/></svg>"},
         std::nullopt},
        {"truncated ICO", {200, icoDeColor(Qt::red, 32, 32).left(40)}, std::nullopt},
        {"endless body", Respuesta::sinFin(), std::nullopt},
        {"redirect to another host",
         {302, {}, QStringLiteral("http://localhost:%1/private?token=1").arg(otro.puerto()).toUtf8()},
         std::nullopt},
        // Another service on the same name, which rebinding could point anywhere.
        {"redirect to another port of the same host",
         {302, {}, (otro.origen() + QStringLiteral("/private?token=1")).toUtf8()},
         std::nullopt},
        {"PNG of 257 by 257", {200, pngDe(257, 257)}, std::nullopt},
        {"PNG of 63 by 256, beyond 1:4", {200, pngDe(63, 256)}, std::nullopt},
        {"PNG of 64 by 256, at 1:4", {200, pngDe(64, 256)}, QSize(18, 72)},
        {"PNG of 256 by 256", {200, pngDe(256, 256)}, QSize(18, 18)},
        {"ICO of 32 by 16", {200, icoDeColor(Qt::red, 32, 16)}, QSize(18, 9)},
    };
    const qint64 antes = memoriaMaximaKiB();
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        ServidorHttpDePrueba sitio;
        sitio.responder("/favicon.ico", caso.respuesta);
        Entrada conDireccion = entrada(sitio.origen());
        IconoDeEntrada& vista = icono(conDireccion);
        ASSERT_TRUE(esperarResultado(vista));
        if (caso.dibujado) {
            ASSERT_EQ(vista.aspecto(), Aspecto::Imagen);
            EXPECT_EQ(vista.sizeHint(), *caso.dibujado);
            // Only the drawn size is kept (this screen's pixel ratio is 1).
            EXPECT_EQ(vista.imagen().size(), *caso.dibujado);
        } else {
            EXPECT_EQ(vista.aspecto(), Aspecto::Llave);
        }
    }
    // Decoding or scaling the tall image alone would take tens of megabytes.
    EXPECT_LT(memoriaMaximaKiB() - antes, 32 * 1024);
    EXPECT_EQ(otro.conexiones(), 0);
}

TEST_F(CuerposHostiles, TallIconIsDrawnWithinTheRow)
{
    servidor->responder("/favicon.ico", {200, pngDe(64, 256)});
    Entrada conDireccion = entrada(servidor->origen());
    IconoDeEntrada& vista = icono(conDireccion);
    ASSERT_TRUE(esperarResultado(vista));
    ASSERT_EQ(vista.aspecto(), Aspecto::Imagen);
    // A 48-pixel row: the 18 by 72 icon is shrunk to 12 by 48 and stays in it.
    QImage fila(QSize(100, 48), QImage::Format_ARGB32);
    fila.fill(Qt::transparent);
    QPainter pintor(&fila);
    vista.paint(pintor, QRect(0, 0, 24, 48));
    pintor.end();
    const QImage afuera = fila.copy(QRect(13, 0, 87, 48));
    EXPECT_EQ(pixelesPintados(afuera), 0);
    EXPECT_GT(pixelesPintados(fila), 12 * 40);
}

TEST(Redirecciones, OnlyTheSameSiteIsFollowed)
{
    struct Caso {
        const char* desde;
        const char* hacia;
        bool seguida;
    } casos[] = {
        {"http://example.com/favicon.ico", "http://example.com/img/icon.ico", true},
        {"http://example.com/favicon.ico", "https://example.com/favicon.ico", true},
        {"https://example.com/favicon.ico", "http://example.com/favicon.ico", true},
        {"http://example.com/favicon.ico", "https://www.example.com/favicon.ico", true},
        {"http://www.example.com/favicon.ico", "https://example.com/favicon.ico", true},
        {"http://example.com/favicon.ico", "http://EXAMPLE.com:80/img/icon.ico", true},
        {"http://example.com:80/favicon.ico", "https://example.com:443/favicon.ico", true},
        {"https://example.com/favicon.ico", "http://www.example.com/favicon.ico", true},
        {"http://example.com:8080/favicon.ico", "http://example.com:8080/img/icon.ico", true},
        {"http://example.com:8080/favicon.ico", "https://example.com:8080/favicon.ico", true},
        {"http://example.com/favicon.ico", "http://EXAMPLE.com:8080/favicon.ico", false},
        {"http://example.com:8080/favicon.ico", "http://example.com/favicon.ico", false},
        {"http://example.com:8080/favicon.ico", "https://example.com/favicon.ico", false},
        {"https://example.com/favicon.ico", "https://www.example.com:8443/favicon.ico", false},
        {"http://example.com/favicon.ico", "http://example.com:443/favicon.ico", false},
        {"https://example.com/favicon.ico", "https://example.com:80/favicon.ico", false},
        {"http://127.0.0.1:8000/favicon.ico", "http://127.0.0.1:8001/favicon.ico", false},
        {"http://example.com/favicon.ico", "http://cdn.example.com/favicon.ico", false},
        {"http://example.com/favicon.ico", "http://www.www.example.com/favicon.ico", false},
        {"http://example.com/favicon.ico", "http://evilexample.com/favicon.ico", false},
        {"http://example.com/favicon.ico", "http://example.com.evil.net/favicon.ico", false},
        {"http://example.com/favicon.ico", "http://example.com@evil.net/favicon.ico", false},
        {"http://example.com/favicon.ico", "http://localhost/private?token=1", false},
        {"http://example.com/favicon.ico", "http://192.168.1.1/", false},
        {"http://example.com/favicon.ico", "ftp://example.com/favicon.ico", false},
        {"http://example.com/favicon.ico", "file:///etc/hostname", false},
        {"http://127.0.0.1:8000/favicon.ico", "http://localhost:8000/favicon.ico", false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::string(caso.desde) + " -> " + caso.hacia);
        EXPECT_EQ(redireccionPermitida(caso.desde, caso.hacia), caso.seguida);
    }
}

TEST_F(CuerposHostiles, ClosingDoesNotWaitLongForAWorkerThatDoesNotReturn)
{
    // A worker stuck where no interruption reaches it, as in a name lookup.
    std::atomic<bool> soltar = false;
    iniciarEnTrabajador([&] {
        while (!soltar.load())
            QThread::msleep(10);
    });
    servidor->responder("/favicon.ico", Respuesta::silencio());
    Entrada muda = entrada(servidor->origen());
    icono(muda);
    ASSERT_TRUE(QTest::qWaitFor([&] { return servidor->peticiones() == 1; }, 60'000));

    QElapsedTimer reloj;
    reloj.start();
    EXPECT_FALSE(detenerTrabajadoresDeIconos());
    EXPECT_LT(reloj.elapsed(), 3 * esperaMaximaDeTrabajadoresMs);
    EXPECT_GE(reloj.elapsed(), esperaMaximaDeTrabajadoresMs - 50);
    // The transfer was interrupted: its task has ended without waiting for the server.
    EXPECT_EQ(servidor->peticiones(), 1);

    soltar = true;
    trabajadoresDeIconos().waitForDone();
    reanudarDescargas();
}
