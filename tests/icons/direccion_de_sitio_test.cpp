#include "icons/cache_de_iconos.h"
#include "icons/direccion_de_sitio.h"
#include "registro_capturado.h"

#include <gtest/gtest.h>

using namespace arcavo;
using namespace arcavo::pruebas;

TEST(DireccionDeSitio, AddressesBecomeTheirSiteOrigin)
{
    struct Caso {
        const char* nombre;
        const char* direccion;
        std::optional<QString> origen;
    } casos[] = {
        {"no scheme gets https", "example.com", "https://example.com"},
        {"letter case", "ExAmPle.COM/Login", "https://example.com"},
        {"spaces around, path, query and fragment", " \t https://example.com/a/b?c=1#d \n", "https://example.com"},
        {"capital HTTP keeps http", "HTTP://Example.com/x", "http://example.com"},
        {"capital HTTPS", "HTTPS://EXAMPLE.COM", "https://example.com"},
        {"default https port", "https://example.com:443/", "https://example.com"},
        {"default http port", "http://example.com:80/", "http://example.com"},
        {"other port", "https://example.com:8443/a", "https://example.com:8443"},
        {"http's port on https", "example.com:80", "https://example.com:80"},
        {"https's port on http", "http://example.com:443", "http://example.com:443"},
        {"user and password", "https://yo:secreto@example.com/", "https://example.com"},
        {"another scheme is read as a host", "ftp://files.example/x", "https://ftp"},
        {"IPv6 literal", "http://[::1]:8080/", "http://[::1]:8080"},
        {"non-ASCII host", "https://ÑANDÚ.example", "https://xn--and-6ma2c.example"},
        {"only spaces: no host", "   ", std::nullopt},
        {"scheme alone: no host", "https://", std::nullopt},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        RegistroCapturado registro;
        const std::optional<QUrl> uri = _asegurarURI(QString::fromUtf8(caso.direccion));
        ASSERT_TRUE(uri.has_value());
        EXPECT_EQ(origenDe(*uri), caso.origen);
        EXPECT_TRUE(registro.lineas().isEmpty()) << registro.todo().toStdString();
    }
}

TEST(DireccionDeSitio, AddressThatDoesNotParseGivesNothingAndALogLine)
{
    struct Caso {
        const char* nombre;
        const char* direccion;
    } casos[] = {
        {"space inside the host", "mi example.com"},
        {"port not a number", "https://example.com:abc/"},
        {"port out of range", "example.com:99999"},
        {"bad IPv6 literal", "http://[zz]/example"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        RegistroCapturado registro;
        EXPECT_FALSE(_asegurarURI(QString::fromUtf8(caso.direccion)).has_value());
        ASSERT_EQ(registro.lineas().size(), 1);
        EXPECT_TRUE(registro.lineas().first().startsWith(QStringLiteral("No se pudo asegurar la URL: Error: ")))
            << registro.todo().toStdString();
        EXPECT_GT(registro.lineas().first().size(), QStringLiteral("No se pudo asegurar la URL: Error: ").size());
        // The address is vault content: the log names the fault, not the address.
        EXPECT_FALSE(registro.lineas().first().contains(QStringLiteral("example"))) << registro.todo().toStdString();
    }
}

TEST(DireccionDeSitio, CacheNameIsTheMd5OfTheOrigin)
{
    EXPECT_EQ(nombreEnCache(QStringLiteral("https://example.com")), QStringLiteral("c984d06aafbecf6bc55569f964148ea3"));
    EXPECT_EQ(nombreEnCache(QStringLiteral("http://127.0.0.1:8080")),
              QStringLiteral("ef301f25d1b8e2bca70fafc1316f1a92"));
}
