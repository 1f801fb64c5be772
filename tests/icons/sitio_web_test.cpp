// The GET of "/favicon.ico" against servers on this machine.
#include "entorno_de_iconos.h"

#include "icons/sitio_web.h"

using namespace arcavo;
using namespace arcavo::pruebas;

namespace {

using Respuesta = ServidorHttpDePrueba::Respuesta;

// Drives the favicon request against small HTTP servers on this machine and checks the returned
// body, the number of requests and the diagnostic line together. A table of cases fills a fresh
// server with routes, each pairing a path with its answer, and the request then goes to that
// server's origin. The captured log tells quiet outcomes from reported ones: a good or empty
// answer leaves no line, a failure exactly one. Two further tests cover sites that cannot be
// reached, under shortened time limits, and the names of the headers sent.
struct Ruta {
    QByteArray ruta;
    Respuesta respuesta;
};

// A chain of n redirects from "/favicon.ico" to a 200 with the body.
std::vector<Ruta> redirecciones(int n, const QByteArray& cuerpo)
{
    // Holds n + 1 routes. For n = 2 they are "/favicon.ico" to "/salto1", "/salto1" to "/salto2",
    // and "/salto2" with the 200; for n = 0 only "/favicon.ico" with the 200.
    std::vector<Ruta> rutas;
    QByteArray desde = "/favicon.ico";
    for (int i = 1; i <= n; ++i) {
        const QByteArray hacia = "/salto" + QByteArray::number(i);
        rutas.push_back({desde, {302, {}, hacia}});
        desde = hacia;
    }
    rutas.push_back({desde, {200, cuerpo}});
    return rutas;
}

} // namespace

using SitioWeb = IconosTest;

TEST_F(SitioWeb, AnswersGiveTheBodyOrNothing)
{
    const QByteArray ico = icoDeColor(Qt::red);
    // Exactly the largest size allowed. With the case of limite + 'x' it brackets the limit from
    // both sides.
    const QByteArray limite(tamanoMaximoDeIcono, 'x');
    // Same host as the other servers, another port, and a valid icon behind it: a redirect
    // followed by mistake would succeed and be noticed. It lives outside the loop so that its
    // connections are counted over all cases.
    ServidorHttpDePrueba otroPuerto;
    otroPuerto.responder("/favicon.ico", {200, ico});
    struct Caso {
        const char* nombre;
        std::vector<Ruta> rutas;
        // nullopt also stands for a 200 or 204 with an empty body: the caller gets no answer at
        // all, not an answer holding zero bytes.
        std::optional<QByteArray> cuerpo;
        QString diagnostico; // the whole line, or its start when it ends in "Error: "
    } casos[] = {
        {"200 with an ICO body", {{"/favicon.ico", {200, ico}}}, ico, {}},
        {"200 with an empty body", {{"/favicon.ico", {200, ""}}}, std::nullopt, {}},
        {"204 without a body", {{"/favicon.ico", {204, ""}}}, std::nullopt, {}},
        {"404",
         {{"/favicon.ico", {404, "no hay"}}},
         std::nullopt,
         QStringLiteral("Favicon no encontrado: Código 404.")},
        {"500", {{"/favicon.ico", {500, "error"}}}, std::nullopt, QStringLiteral("Favicon no encontrado: Código 500.")},
        {"redirect without a target",
         {{"/favicon.ico", {302, "", {}}}},
         std::nullopt,
         QStringLiteral("Favicon no encontrado: Código 302.")},
        {"five redirects are followed", redirecciones(5, ico), ico, {}},
        {"six redirects are too many", redirecciones(6, ico), std::nullopt,
         QStringLiteral("No se pudo obtener favicon: Error: ")},
        {"redirect to a missing page",
         {{"/favicon.ico", {301, "", "/otro.ico"}}},
         std::nullopt,
         QStringLiteral("Favicon no encontrado: Código 404.")},
        {"redirect to another port of the same host",
         {{"/favicon.ico", {302, "", (otroPuerto.origen() + QStringLiteral("/favicon.ico")).toUtf8()}}},
         std::nullopt,
         QStringLiteral("No se pudo obtener favicon: Error: Redirección a otro sitio")},
        {"redirect to another protocol",
         {{"/favicon.ico", {302, "", "ftp://127.0.0.1/favicon.ico"}}},
         std::nullopt,
         QStringLiteral("No se pudo obtener favicon: Error: ")},
        {"redirect to a file",
         {{"/favicon.ico", {302, "", "file:///etc/hostname"}}},
         std::nullopt,
         QStringLiteral("No se pudo obtener favicon: Error: ")},
        {"body of the largest size", {{"/favicon.ico", {200, limite}}}, limite, {}},
        {"body one byte larger",
         {{"/favicon.ico", {200, limite + 'x'}}},
         std::nullopt,
         QStringLiteral("No se pudo obtener favicon: Error: La respuesta pasa de 4194304 bytes")},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // A new server for each case, so that neither routes nor request counts carry over from
        // the one before.
        ServidorHttpDePrueba sitio;
        for (const Ruta& ruta : caso.rutas)
            sitio.responder(ruta.ruta, ruta.respuesta);
        RegistroCapturado registro;

        const std::optional<RespuestaHttp> respuesta = _obtenerIconoDesdeSitioWeb(sitio.origen());

        EXPECT_EQ(respuesta.has_value(), caso.cuerpo.has_value());
        // The check above does not stop the test, so both optionals are tested again before they
        // are dereferenced.
        if (respuesta && caso.cuerpo) {
            EXPECT_EQ(respuesta->codigo, 200);
            // Compared inside EXPECT_TRUE so that a failure does not print bodies of up to four
            // megabytes.
            EXPECT_TRUE(respuesta->cuerpo == *caso.cuerpo);
        }
        // Redirect hops use other paths, so a count of 2 here would mean that the first request
        // was repeated.
        EXPECT_EQ(sitio.peticiones("/favicon.ico"), 1);
        if (caso.diagnostico.isEmpty()) {
            EXPECT_TRUE(registro.lineas().isEmpty()) << registro.todo().toStdString();
        } else {
            // Must be an ASSERT, since first() on an empty list is not allowed. A failure ends the
            // whole test, not just this case.
            ASSERT_EQ(registro.lineas().size(), 1) << registro.todo().toStdString();
            const QString linea = registro.lineas().first();
            // The rest of such a line is the HTTP library's wording, so only its presence is
            // required: the line has to be longer than the prefix.
            if (caso.diagnostico.endsWith(QStringLiteral("Error: ")))
                EXPECT_TRUE(linea.startsWith(caso.diagnostico) && linea.size() > caso.diagnostico.size())
                    << linea.toStdString();
            else
                EXPECT_EQ(linea, caso.diagnostico);
        }
    }
    // Looking only at the result would not show a connection that was opened and then discarded.
    EXPECT_EQ(otroPuerto.conexiones(), 0);
}

TEST_F(SitioWeb, SitesThatCannotBeReachedGiveNothing)
{
    // Short limits let the silent server's case end quickly.
    fijarLimitesDeTiempo(std::chrono::milliseconds(2'000), std::chrono::milliseconds(300));
    ServidorHttpDePrueba mudo;
    mudo.responder("/favicon.ico", Respuesta::silencio());
    struct Caso {
        const char* nombre;
        QString origen;
        const char* detalle;
    } casos[] = {
        {"connection refused", QStringLiteral("http://127.0.0.1:%1").arg(puertoSinServidor()), "Couldn't connect"},
        {"server that never answers", mudo.origen(), "Timeout"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        RegistroCapturado registro;
        EXPECT_FALSE(_obtenerIconoDesdeSitioWeb(caso.origen).has_value());
        ASSERT_EQ(registro.lineas().size(), 1) << registro.todo().toStdString();
        EXPECT_TRUE(registro.lineas().first().startsWith(QStringLiteral("No se pudo obtener favicon: Error: ")));
        EXPECT_TRUE(registro.lineas().first().contains(QString::fromUtf8(caso.detalle)))
            << registro.todo().toStdString();
        // The host comes from the vault and stays out of the log.
        EXPECT_FALSE(registro.lineas().first().contains(QStringLiteral("127.0.0.1"))) << registro.todo().toStdString();
    }
}

TEST_F(SitioWeb, RequestIsAPlainGetOfTheFavicon)
{
    servidor->responder("/favicon.ico", {200, "x"});
    ASSERT_TRUE(_obtenerIconoDesdeSitioWeb(servidor->origen()).has_value());
    // Names are cut at the colon and lowercased, since header names ignore case. The list
    // comparison below fixes their order and number as well.
    QStringList nombres;
    for (const QByteArray& cabecera : servidor->cabecerasDeLaPrimeraPeticion())
        nombres.append(QString::fromLatin1(cabecera.left(cabecera.indexOf(':'))).toLower());
    // Only what the HTTP library always sends: no user agent, and no
    // compression that would change the stored bytes.
    EXPECT_EQ(nombres, (QStringList{QStringLiteral("host"), QStringLiteral("accept")}));
    EXPECT_EQ(servidor->peticionesEnTotal(), 1);
}
