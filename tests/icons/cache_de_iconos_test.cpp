// The lookup, refresh and save of one origin's cache files, run straight on
// the test's thread against the local server.
#include "entorno_de_iconos.h"

#include "icons/cache_de_iconos.h"
#include "icons/tarea_de_icono.h"

#include <QDir>

using namespace arcavo;
using namespace arcavo::pruebas;

namespace {

using Respuesta = ServidorHttpDePrueba::Respuesta;

const QByteArray iconoViejo = "icono guardado antes";
const QByteArray iconoNuevo = "icono recien descargado";

QByteArray marca(qint64 milisegundos)
{
    return QByteArray::number(milisegundos);
}

class CacheDeIconos : public IconosTest {
protected:
    const QByteArray marcaDeAhora = marca(ahora);
};

} // namespace

TEST_F(CacheDeIconos, RefreshFollowsTheCachedFilesAndTheAnswer)
{
    struct Caso {
        const char* nombre;
        std::optional<QByteArray> icono;
        std::optional<QByteArray> marca;
        Respuesta respuesta;
        bool pide;
        bool muestra;
        std::optional<QByteArray> iconoDespues;
        std::optional<QByteArray> marcaDespues;
        const char* diagnostico;
    } casos[] = {
        {"fresh copy",
         iconoViejo,
         marca(ahora - 1000),
         {200, iconoNuevo},
         false,
         true,
         iconoViejo,
         marca(ahora - 1000),
         nullptr},
        {"stamp exactly thirty days old is fresh",
         iconoViejo,
         marca(ahora - 2'592'000'000),
         {200, iconoNuevo},
         false,
         true,
         iconoViejo,
         marca(ahora - 2'592'000'000),
         nullptr},
        {"one millisecond older is stale",
         iconoViejo,
         marca(ahora - 2'592'000'001),
         {200, iconoNuevo},
         true,
         true,
         iconoNuevo,
         marcaDeAhora,
         nullptr},
        {"stamp in the future is fresh",
         iconoViejo,
         marca(ahora + 86'400'000),
         {200, iconoNuevo},
         false,
         true,
         iconoViejo,
         marca(ahora + 86'400'000),
         nullptr},
        {"empty stamp counts as 0", iconoViejo, "", {200, iconoNuevo}, true, true, iconoNuevo, marcaDeAhora, nullptr},
        {"stamp that is not a number counts as 0",
         iconoViejo,
         "mañana",
         {200, iconoNuevo},
         true,
         true,
         iconoNuevo,
         marcaDeAhora,
         nullptr},
        {"no stamp", iconoViejo, std::nullopt, {200, iconoNuevo}, true, true, iconoNuevo, marcaDeAhora, nullptr},
        {"fresh stamp without its icon",
         std::nullopt,
         marca(ahora),
         {200, iconoNuevo},
         true,
         true,
         iconoNuevo,
         marcaDeAhora,
         nullptr},
        {"nothing cached",
         std::nullopt,
         std::nullopt,
         {200, iconoNuevo},
         true,
         true,
         iconoNuevo,
         marcaDeAhora,
         nullptr},
        {"404 keeps a stale icon in use and its stamp",
         iconoViejo,
         marca(1),
         {404},
         true,
         true,
         iconoViejo,
         marca(1),
         "Favicon no encontrado: Código 404."},
        {"404 with nothing cached",
         std::nullopt,
         std::nullopt,
         {404},
         true,
         false,
         std::nullopt,
         std::nullopt,
         "Favicon no encontrado: Código 404."},
        {"404 with an icon but no stamp",
         iconoViejo,
         std::nullopt,
         {404},
         true,
         true,
         iconoViejo,
         std::nullopt,
         "Favicon no encontrado: Código 404."},
        {"404 with a fresh stamp but no icon",
         std::nullopt,
         marca(ahora),
         {404},
         true,
         false,
         std::nullopt,
         marca(ahora),
         "Favicon no encontrado: Código 404."},
        {"200 with an empty body stores nothing",
         std::nullopt,
         std::nullopt,
         {200, ""},
         true,
         false,
         std::nullopt,
         std::nullopt,
         nullptr},
        {"200 with an empty body keeps a stale icon",
         iconoViejo,
         marca(1),
         {200, ""},
         true,
         true,
         iconoViejo,
         marca(1),
         nullptr},
        {"a body that is no image is stored unchanged",
         std::nullopt,
         std::nullopt,
         {200, QByteArray("<html>\0\xff</html>", 15)},
         true,
         true,
         QByteArray("<html>\0\xff</html>", 15),
         marcaDeAhora,
         nullptr},
    };
    const QString origen = servidor->origen();
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        QDir(directorio()).removeRecursively();
        if (caso.icono)
            escribirArchivo(archivoDeIcono(origen), *caso.icono);
        if (caso.marca)
            escribirArchivo(archivoDeMarca(origen), *caso.marca);
        servidor->responder("/favicon.ico", caso.respuesta);
        const int antes = servidor->peticiones();
        RegistroCapturado registro;

        const std::optional<QString> resultado = _obtenerIconoDesdeURL(directorio(), origen);

        EXPECT_EQ(servidor->peticiones() - antes, caso.pide ? 1 : 0);
        EXPECT_EQ(resultado, caso.muestra ? std::optional(archivoDeIcono(origen)) : std::nullopt);
        EXPECT_EQ(leerArchivo(archivoDeIcono(origen)), caso.iconoDespues);
        EXPECT_EQ(leerArchivo(archivoDeMarca(origen)), caso.marcaDespues);
        EXPECT_EQ(registro.lineas(),
                  caso.diagnostico ? QStringList{QString::fromUtf8(caso.diagnostico)} : QStringList())
            << registro.todo().toStdString();
    }
}

TEST_F(CacheDeIconos, FailedRefreshIsTriedAgainAtTheNextLookup)
{
    const QString origen = servidor->origen();
    escribirArchivo(archivoDeIcono(origen), iconoViejo);
    escribirArchivo(archivoDeMarca(origen), marca(1));
    servidor->responder("/favicon.ico", {404});
    EXPECT_EQ(_obtenerIconoDesdeURL(directorio(), origen), archivoDeIcono(origen));
    EXPECT_EQ(_obtenerIconoDesdeURL(directorio(), origen), archivoDeIcono(origen));
    EXPECT_EQ(servidor->peticiones(), 2);

    servidor->responder("/favicon.ico", {200, iconoNuevo});
    EXPECT_EQ(_obtenerIconoDesdeURL(directorio(), origen), archivoDeIcono(origen));
    EXPECT_EQ(_obtenerIconoDesdeURL(directorio(), origen), archivoDeIcono(origen));
    EXPECT_EQ(servidor->peticiones(), 3);
    EXPECT_EQ(leerArchivo(archivoDeIcono(origen)), iconoNuevo);
    EXPECT_EQ(leerArchivo(archivoDeMarca(origen)), marcaDeAhora);
}

TEST_F(CacheDeIconos, StampThatCannotBeReadShowsNothingAndFetchesNothing)
{
    struct Caso {
        const char* nombre;
        std::function<void(const QString& marca)> preparar;
    } casos[] = {
        {"stamp is not UTF-8", [](const QString& ruta) { escribirArchivo(ruta, "17\xff\xfe"); }},
        {"stamp is a folder", [](const QString& ruta) { QDir().mkpath(ruta); }},
    };
    const QString origen = servidor->origen();
    servidor->responder("/favicon.ico", {200, iconoNuevo});
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        QDir(directorio()).removeRecursively();
        escribirArchivo(archivoDeIcono(origen), iconoViejo);
        caso.preparar(archivoDeMarca(origen));
        RegistroCapturado registro;

        EXPECT_EQ(_obtenerIconoDesdeURL(directorio(), origen), std::nullopt);

        EXPECT_EQ(servidor->peticiones(), 0);
        EXPECT_EQ(leerArchivo(archivoDeIcono(origen)), iconoViejo);
        ASSERT_EQ(registro.lineas().size(), 1) << registro.todo().toStdString();
        EXPECT_TRUE(registro.lineas().first().startsWith(QStringLiteral("No se pudo obtener el ícono: Error: ")))
            << registro.todo().toStdString();
    }
}

TEST_F(CacheDeIconos, FailedSaveKeepsWhatWasWrittenAndIsTriedAgain)
{
    const QString origen = servidor->origen();
    servidor->responder("/favicon.ico", {200, "abc"});
    {
        // Room for the three bytes of the icon, not for the stamp's thirteen.
        EscriturasQueFallan disco(5);
        RegistroCapturado registro;
        EXPECT_EQ(_obtenerIconoDesdeURL(directorio(), origen), std::nullopt);
        ASSERT_EQ(registro.lineas().size(), 1);
        EXPECT_TRUE(registro.lineas().first().startsWith(
            QStringLiteral("No se pudo guardar el ícono en local: No queda espacio en el dispositivo")))
            << registro.todo().toStdString();
    }
    EXPECT_EQ(archivosEnCache(), QStringList{nombreEnCache(origen)});
    EXPECT_EQ(leerArchivo(archivoDeIcono(origen)), QByteArray("abc"));

    EXPECT_EQ(_obtenerIconoDesdeURL(directorio(), origen), archivoDeIcono(origen));
    EXPECT_EQ(servidor->peticiones(), 2);
    EXPECT_EQ(leerArchivo(archivoDeMarca(origen)), marcaDeAhora);
}

TEST_F(CacheDeIconos, FailedSaveOverAnOldIconKeepsItWhole)
{
    const QString origen = servidor->origen();
    escribirArchivo(archivoDeIcono(origen), iconoViejo);
    escribirArchivo(archivoDeMarca(origen), marca(1));
    servidor->responder("/favicon.ico", {200, iconoNuevo});
    EscriturasQueFallan disco(4);
    RegistroCapturado registro;

    EXPECT_EQ(_obtenerIconoDesdeURL(directorio(), origen), archivoDeIcono(origen));

    EXPECT_TRUE(registro.contiene(QStringLiteral("No se pudo guardar el ícono en local: ")))
        << registro.todo().toStdString();
    EXPECT_EQ(archivosEnCache(), (QStringList{nombreEnCache(origen), nombreEnCache(origen) + QLatin1Char('f')}));
    EXPECT_EQ(leerArchivo(archivoDeIcono(origen)), iconoViejo);
    EXPECT_EQ(leerArchivo(archivoDeMarca(origen)), marca(1));
}
