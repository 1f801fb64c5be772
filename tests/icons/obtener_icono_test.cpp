// The icon view an entry shows, from the first request to the finished task.
#include "entorno_de_iconos.h"

#include "icons/cache_de_iconos.h"
#include "icons/obtener_icono.h"
#include "icons/sitio_web.h"
#include "icons/tarea_de_icono.h"
#include "storage/base_de_datos.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

using namespace arcavo;
using namespace arcavo::pruebas;

namespace {

using Aspecto = IconoDeEntrada::Aspecto;
using Respuesta = ServidorHttpDePrueba::Respuesta;

// Fully opaque; esperarLlave compares it with pixels of alpha 255 only.
const QColor azulGris = QColor::fromRgba(0xFF607D8B);

// Gives these tests a suite name of their own; folder, log, server and clock come from IconosTest,
// new for each test.
class IconoEntradaTest : public IconosTest {};

// The key look, as a user sees it: a blue-grey glyph in a 20 pixel square at
// the left, centred vertically, and nothing else.
void esperarLlave(const IconoDeEntrada& vista)
{
    EXPECT_EQ(vista.aspecto(), Aspecto::Llave);
    EXPECT_EQ(vista.sizeHint(), QSize(20, 20));
    const QImage pintada = pintar(vista, QSize(32, 32));
    // An area 32 high leaves 12 rows around a 20 pixel square, 6 above it, so the glyph may touch
    // rows 6 to 25 and columns 0 to 19.
    const QRect cuadro(0, 6, 20, 20);
    int opacos = 0;
    for (int y = 0; y < pintada.height(); ++y)
        for (int x = 0; x < pintada.width(); ++x) {
            const QColor c = pintada.pixelColor(x, y);
            if (c.alpha() == 0)
                continue;
            // Each painted pixel, however faint, must lie in the square. The colour is compared
            // only where alpha is 255, because smoothed edges are partly transparent and need not
            // match exactly.
            EXPECT_TRUE(cuadro.contains(x, y)) << x << "," << y;
            if (c.alpha() == 255) {
                ++opacos;
                EXPECT_EQ(c, azulGris) << x << "," << y;
            }
        }
    // Without this, a view that paints nothing would pass the loop above.
    EXPECT_GT(opacos, 20);
}
} // namespace

TEST_F(IconoEntradaTest, EmptyAddressShowsTheKeyAtOnceAndStartsNothing)
{
    Entrada sinDireccion = entrada(QString());
    IconoDeEntrada& vista = icono(sinDireccion);
    esperarLlave(vista);
    // The entry keeps no view for an empty address, yet the second call below returns the same
    // object, so callers can hold the reference in both cases.
    EXPECT_EQ(sinDireccion.iconoEnCache, nullptr);
    EXPECT_EQ(trabajadoresDeIconos().activeThreadCount(), 0);
    EXPECT_EQ(&icono(sinDireccion), &vista);
    // The icon folder is not made just by asking for a view.
    EXPECT_FALSE(QFileInfo::exists(directorio()));
    EXPECT_TRUE(registro.lineas().isEmpty());
}

TEST_F(IconoEntradaTest, AddressOfOnlySpacesRunsATaskThatEndsWithTheKey)
{
    // Spaces are not an empty string: unlike the test above, the view starts as loading, is kept
    // in the entry and turns into the key only when its task delivers.
    Entrada espacios = entrada(QStringLiteral("   "));
    IconoDeEntrada& vista = icono(espacios);
    EXPECT_EQ(vista.aspecto(), Aspecto::Cargando);
    EXPECT_EQ(espacios.iconoEnCache.get(), &vista);
    ASSERT_TRUE(esperarResultado(vista));
    esperarLlave(vista);
    EXPECT_FALSE(QFileInfo::exists(directorio()));
    EXPECT_TRUE(registro.lineas().isEmpty()) << registro.todo().toStdString();
}

TEST_F(IconoEntradaTest, AddressThatDoesNotParseIsLoggedAtOnceAndShowsTheKey)
{
    // The space inside the host is what makes the address invalid. The log is checked before
    // esperarResultado, since that call runs events and would hide when the line was written.
    Entrada mala = entrada(QStringLiteral("exa mple.com"));
    IconoDeEntrada& vista = icono(mala);
    // Parsed on the calling thread, before any event runs.
    EXPECT_EQ(registro.lineas().size(), 1);
    EXPECT_TRUE(registro.contiene(QStringLiteral("No se pudo asegurar la URL: Error: ")));
    ASSERT_TRUE(esperarResultado(vista));
    esperarLlave(vista);
}

TEST_F(IconoEntradaTest, FetchedIconIsStoredAndShownEighteenPixelsWide)
{
    // Twice as wide as tall: shown 18 by 9.
    const QByteArray ico = icoDeColor(Qt::red, 32, 16);
    // Only this path is set and the server gives 404 for others, so an image below proves that the
    // icon was asked for at the root of the site, without the entry's own path and query.
    servidor->responder("/favicon.ico", {200, ico});
    Entrada conDireccion = entrada(servidor->origen() + QStringLiteral("/cuenta/entrar?x=1"));
    IconoDeEntrada& vista = icono(conDireccion);
    // The spy has to be connected before esperarResultado runs the event loop, or it would miss
    // the one change it must count.
    QSignalSpy cambios(&vista, &IconoDeEntrada::changed);

    EXPECT_EQ(vista.aspecto(), Aspecto::Cargando);
    EXPECT_EQ(vista.sizeHint(), QSize(24, 24));
    // While loading, the view takes up 24 by 24 but paints nothing.
    EXPECT_EQ(pixelesPintados(pintar(vista)), 0);

    ASSERT_TRUE(esperarResultado(vista));
    EXPECT_EQ(cambios.count(), 1);
    EXPECT_EQ(vista.aspecto(), Aspecto::Imagen);
    EXPECT_EQ(vista.sizeHint(), QSize(18, 9));
    // With a height of 29 and an image of 9 rows, 20 rows are left over, 10 of them above: the
    // image starts at row 10.
    const QImage pintada = pintar(vista, QSize(30, 29));
    EXPECT_EQ(pixelesPintados(pintada), 18 * 9);
    EXPECT_EQ(pixelesDeColor(pintada, Qt::red), 18 * 9);
    // At the left, centred vertically: rows 10 to 18.
    EXPECT_EQ(pintada.pixelColor(0, 10), QColor(Qt::red));
    EXPECT_EQ(pintada.pixelColor(17, 18), QColor(Qt::red));
    EXPECT_EQ(pintada.pixelColor(0, 9).alpha(), 0);

    // The icon is stored byte for byte as received, not encoded again. The stamp beside it is the
    // time in milliseconds as decimal text, which can be compared exactly because the clock stands
    // still.
    EXPECT_EQ(leerArchivo(archivoDeIcono(servidor->origen())), ico);
    EXPECT_EQ(leerArchivo(archivoDeMarca(servidor->origen())), QByteArray::number(ahora));
}

TEST_F(IconoEntradaTest, IconIsDrawnSharplyOnHighDensityScreens)
{
    servidor->responder("/favicon.ico", {200, icoDeColor(Qt::blue, 64, 64)});
    Entrada conDireccion = entrada(servidor->origen());
    IconoDeEntrada& vista = icono(conDireccion);
    ASSERT_TRUE(esperarResultado(vista));
    // 64 device pixels at a ratio of 2 are the 32 by 32 logical area painted below. The icon is 18
    // logical pixels wide, so it must cover 36 by 36 device pixels.
    QImage pantalla(QSize(64, 64), QImage::Format_ARGB32);
    pantalla.setDevicePixelRatio(2);
    pantalla.fill(Qt::transparent);
    QPainter pintor(&pantalla);
    vista.paint(pintor, QRect(0, 0, 32, 32));
    // The painter must be finished before the image it paints on is read.
    pintor.end();
    EXPECT_EQ(pixelesDeColor(pantalla, Qt::blue), 36 * 36);
}

TEST_F(IconoEntradaTest, AnswersThatGiveNoImageShowTheKey)
{
    struct Caso {
        const char* nombre;
        Respuesta respuesta;
        // What the icon file must hold afterwards; nullopt means that there is no file. A 200 with
        // a body is stored even if it cannot be decoded, while a 404 or an empty body stores
        // nothing.
        std::optional<QByteArray> guardado;
    } casos[] = {
        {"body that is not an image", {200, "<html>no es un icono</html>"}, "<html>no es un icono</html>"},
        {"404 without a cached icon", {404}, std::nullopt},
        {"200 with an empty body", {200, ""}, std::nullopt},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // A server for each case, so that no answer set for one case carries over to the next.
        ServidorHttpDePrueba sitio;
        sitio.responder("/favicon.ico", caso.respuesta);
        Entrada conDireccion = entrada(sitio.origen());
        IconoDeEntrada& vista = icono(conDireccion);
        ASSERT_TRUE(esperarResultado(vista));
        esperarLlave(vista);
        EXPECT_EQ(leerArchivo(archivoDeIcono(sitio.origen())), caso.guardado);
    }
}

TEST_F(IconoEntradaTest, CachedIconIsShownWhenItsRefreshFails)
{
    const QString origen = servidor->origen();
    escribirArchivo(archivoDeIcono(origen), icoDeColor(Qt::green));
    // A stamp of 0 lies far before the test's clock, so the icon counts as old and is requested
    // again; the single request below confirms it.
    escribirArchivo(archivoDeMarca(origen), "0");
    servidor->responder("/favicon.ico", {404});
    Entrada conDireccion = entrada(origen);
    IconoDeEntrada& vista = icono(conDireccion);
    ASSERT_TRUE(esperarResultado(vista));
    EXPECT_EQ(vista.aspecto(), Aspecto::Imagen);
    EXPECT_EQ(pixelesDeColor(pintar(vista), Qt::green), 18 * 18);
    EXPECT_EQ(servidor->peticiones(), 1);
    // A failed refresh leaves the old stamp, so the icon is not taken for a fresh one.
    EXPECT_EQ(leerArchivo(archivoDeMarca(origen)), QByteArray("0"));
    EXPECT_EQ(registro.lineas(), QStringList{QStringLiteral("Favicon no encontrado: Código 404.")});
}

TEST_F(IconoEntradaTest, EachEntryObjectRunsItsTaskOnce)
{
    servidor->responder("/favicon.ico", {200, icoDeColor(Qt::red)});
    Entrada conDireccion = entrada(servidor->origen());
    IconoDeEntrada& primera = icono(conDireccion);
    EXPECT_EQ(&icono(conDireccion), &primera);
    ASSERT_TRUE(esperarResultado(primera));
    EXPECT_EQ(&icono(conDireccion), &primera);

    // Moving the entry, as the vault's list does, keeps its view.
    Entrada movida = std::move(conDireccion);
    EXPECT_EQ(&icono(movida), &primera);
    // A second task started by mistake would still be running here; waiting for the workers lets
    // its request arrive before the count is checked.
    trabajadoresDeIconos().waitForDone();
    EXPECT_EQ(servidor->peticiones(), 1);

    // A copy, as the entry form saves it, starts afresh.
    Entrada copia = movida.copia();
    // copia() does not carry the view over, so this call makes a new one and runs a second task.
    IconoDeEntrada& otra = icono(copia);
    EXPECT_NE(&otra, &primera);
    ASSERT_TRUE(esperarResultado(otra));
    EXPECT_EQ(otra.aspecto(), Aspecto::Imagen);
    // The copy found the icon cached and fresh.
    EXPECT_EQ(servidor->peticiones(), 1);
}

TEST_F(IconoEntradaTest, SiteThatNeverAnswersDoesNotHoldBackTheOthers)
{
    ServidorHttpDePrueba mudo;
    mudo.responder("/favicon.ico", Respuesta::silencio());
    Entrada lenta = entrada(mudo.origen());
    IconoDeEntrada& vistaLenta = icono(lenta);
    // The silent site must have its request before the others start; otherwise its task might
    // still be queued and hold back nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return mudo.peticiones() == 1; }, 60'000));

    // Held by pointer because a server can be neither copied nor moved, which a growing vector
    // would need.
    std::vector<std::unique_ptr<ServidorHttpDePrueba>> sitios;
    std::vector<Entrada> entradas;
    for (int i = 0; i < 8; ++i) {
        sitios.push_back(std::make_unique<ServidorHttpDePrueba>());
        sitios.back()->responder("/favicon.ico", {200, icoDeColor(Qt::red)});
        entradas.push_back(entrada(sitios.back()->origen()));
    }
    // All eight are started before any is waited for, so they compete for the workers while the
    // silent request is still open. Calling icono again below returns the view already started.
    for (Entrada& otra : entradas)
        icono(otra);
    for (Entrada& otra : entradas) {
        ASSERT_TRUE(esperarResultado(icono(otra)));
        EXPECT_EQ(icono(otra).aspecto(), Aspecto::Imagen);
    }
    // Still loading shows that the others finished beside the silent request and not after it.
    EXPECT_EQ(vistaLenta.aspecto(), Aspecto::Cargando);
}

TEST_F(IconoEntradaTest, SiteThatNeverAnswersEndsInATimeOut)
{
    // The silent server accepts the connection and says nothing, so only a time limit can end the
    // task; 300 ms keeps the test short.
    fijarLimitesDeTiempo(std::nullopt, std::chrono::milliseconds(300));
    const QString origen = servidor->origen();
    escribirArchivo(archivoDeIcono(origen), icoDeColor(Qt::green));
    servidor->responder("/favicon.ico", Respuesta::silencio());
    Entrada lenta = entrada(origen);
    IconoDeEntrada& vista = icono(lenta);
    ASSERT_TRUE(esperarResultado(vista));
    // No stamp: the refresh failed, and the icon there is shown.
    EXPECT_EQ(vista.aspecto(), Aspecto::Imagen);
    EXPECT_FALSE(QFileInfo::exists(archivoDeMarca(origen)));
    ASSERT_EQ(registro.lineas().size(), 1);
    EXPECT_TRUE(registro.lineas().first().startsWith(QStringLiteral("No se pudo obtener favicon: Error: ")));
    EXPECT_TRUE(registro.lineas().first().contains(QStringLiteral("Timeout"))) << registro.todo().toStdString();
}

TEST_F(IconoEntradaTest, RefusedConnectionShowsTheKey)
{
    // The port was free a moment ago and nothing listens on it, so the connection fails without
    // waiting for a time limit.
    Entrada cerrada = entrada(QStringLiteral("http://127.0.0.1:%1/").arg(puertoSinServidor()));
    IconoDeEntrada& vista = icono(cerrada);
    ASSERT_TRUE(esperarResultado(vista));
    esperarLlave(vista);
    EXPECT_TRUE(registro.contiene(QStringLiteral("No se pudo obtener favicon: Error: ")))
        << registro.todo().toStdString();
    // Neither an icon nor a stamp is left behind by a failed connection.
    EXPECT_TRUE(archivosEnCache().isEmpty());
}

TEST_F(IconoEntradaTest, EntriesOfOneSiteShareOnePairOfFilesNeverSeenHalfWritten)
{
    // A large icon, so that writes take long enough to overlap.
    QImage grande(1024, 1024, QImage::Format_ARGB32);
    // Each pixel differs from its neighbours so that the PNG does not shrink as a flat colour
    // would. qRgba keeps the low 8 bits of each value: x = 40 gives 280, stored as 24.
    for (int y = 0; y < grande.height(); ++y)
        for (int x = 0; x < grande.width(); ++x)
            grande.setPixel(x, y, qRgba(x * 7, y * 13, (x ^ y) & 0xFF, 255));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(grande.save(&buffer, "PNG"));
    servidor->responder("/favicon.ico", {200, png});

    const QString origen = servidor->origen();
    const QString host = origen.mid(QStringLiteral("http://").size());
    // Eight spellings of one site: scheme in capitals, spaces around, and different paths, query
    // and fragment. All must lead to the same two files.
    const QStringList direcciones = {
        origen,
        origen + QStringLiteral("/entrar"),
        QStringLiteral("HTTP://") + host + QStringLiteral("/Cuenta?x=1"),
        QStringLiteral("  ") + origen + QStringLiteral("/#arriba  "),
        origen + QStringLiteral("/a"),
        origen + QStringLiteral("/b"),
        origen + QStringLiteral("/c"),
        origen + QStringLiteral("/d"),
    };
    std::vector<Entrada> entradas;
    for (const QString& direccion : direcciones)
        entradas.push_back(entrada(direccion));
    for (Entrada& una : entradas)
        icono(una);

    int lecturas = 0;
    // True once no view is loading. It only changes when processEvents below delivers finished
    // tasks to this thread; without that call the loop would never end.
    auto terminadas = [&] {
        for (Entrada& una : entradas)
            if (icono(una).aspecto() == Aspecto::Cargando)
                return false;
        return true;
    };
    while (!terminadas()) {
        // No file yet is fine, but a file that exists must be complete at any moment it is read.
        // The size is compared first, and the bytes inside ASSERT_TRUE, so a failure does not
        // print the whole image.
        if (const auto leido = leerArchivo(archivoDeIcono(origen))) {
            ++lecturas;
            ASSERT_EQ(leido->size(), png.size());
            ASSERT_TRUE(*leido == png);
        }
        if (const auto marca = leerArchivo(archivoDeMarca(origen))) {
            ASSERT_EQ(*marca, QByteArray::number(ahora));
        }
        QCoreApplication::processEvents();
    }
    // Stored whole, but larger than an icon may be: every row shows the key.
    for (Entrada& una : entradas)
        EXPECT_EQ(icono(una).aspecto(), Aspecto::Llave);
    // The exact list also rules out temporary files left by the writers.
    EXPECT_EQ(archivosEnCache(), (QStringList{nombreEnCache(origen), nombreEnCache(origen) + QLatin1Char('f')}));
    EXPECT_EQ(leerArchivo(archivoDeIcono(origen)), png);
    // Tasks that overlap may each fetch the icon, while one that starts after it was stored finds
    // it fresh. The number therefore depends on timing, between 1 and 8.
    EXPECT_GE(servidor->peticiones(), 1);
    EXPECT_LE(servidor->peticiones(), int(direcciones.size()));
    // Recorded and not checked, since a quick run may finish before any read finds the file.
    RecordProperty("lecturas", lecturas);
}

// Entry and server are held by pointer so that the test can end them in this order: the entry
// while its request is open, then the server.
TEST_F(IconoEntradaTest, EntryGoneBeforeItsTaskEndsIsLeftAlone)
{
    auto mudo = std::make_unique<ServidorHttpDePrueba>();
    mudo->responder("/favicon.ico", Respuesta::silencio());
    auto lenta = std::make_unique<Entrada>(entrada(mudo->origen()));
    icono(*lenta);
    ASSERT_TRUE(QTest::qWaitFor([&] { return mudo->peticiones() == 1; }, 60'000));
    lenta.reset();
    // Closing the silent server ends the request; the task then finishes
    // for a view that no longer exists.
    mudo.reset();
    // First the worker ends, then events run, so a result queued for the destroyed view would be
    // delivered here, inside the test.
    trabajadoresDeIconos().waitForDone();
    QCoreApplication::processEvents();
    EXPECT_TRUE(registro.contiene(QStringLiteral("No se pudo obtener favicon: Error: ")))
        << registro.todo().toStdString();
}
