// The key derivation against the published answers: Argon2id from RFC 9106
// (with its secret and associated data) and from the reference library's
// own tests, HKDF-SHA256 from RFC 5869.
#include "storage/derivacion.h"

#include <QByteArray>

#include <gtest/gtest.h>

using namespace arcavo;

namespace {

QByteArray hex(const Secreto& secreto)
{
    return QByteArray(reinterpret_cast<const char*>(secreto.datos()), qsizetype(secreto.tamano())).toHex();
}

TEST(DerivacionTest, Argon2idGivesThePublishedTags)
{
    struct Caso {
        const char* nombre;
        QByteArray clave, sal, secreto, datosAsociados;
        ParametrosArgon2 parametros;
        QByteArray esperado;
    };
    const Caso casos[] = {
        {"RFC 9106 5.3",
         QByteArray(32, 0x01),
         QByteArray(16, 0x02),
         QByteArray(8, 0x03),
         QByteArray(12, 0x04),
         {32, 3, 4},
         "0d640df58d78766c08c037a34a8b53c9d01ef0452d75b65eb52520e96b01e659"},
        {"reference, t=2 m=64 MiB p=1",
         "password",
         "somesalt",
         {},
         {},
         {65536, 2, 1},
         "09316115d5cf24ed5a15a31a3ba326e5cf32edc24702987c02b6566f61913cf7"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        Secreto salida(32);
        argon2id(caso.clave, caso.sal, caso.parametros, salida, caso.secreto, caso.datosAsociados);
        EXPECT_EQ(hex(salida), caso.esperado);
    }
}

TEST(DerivacionTest, HkdfSha256WithoutSaltGivesTheRfc5869Answer)
{
    // RFC 5869 test case 3: no salt, no info.
    Secreto clave(22);
    std::fill_n(clave.datos(), 22, 0x0b);
    EXPECT_EQ(hex(hkdfSha256(clave, {}, 42)),
              "8da4e775a563c18f715f802a063c5a31b8a11f5c5ee1879ec3454e5f3c738d2d9d201395faa4b61a96c8");
    // Another info text gives an unrelated key.
    EXPECT_NE(hex(hkdfSha256(clave, "arcavo 2 cabecera", 32)), hex(hkdfSha256(clave, "arcavo 2 contenido", 32)));
}

TEST(DerivacionTest, NewVaultsUse64MiBAndFourLanesAndAtLeastThreePasses)
{
    const ParametrosArgon2 parametros = parametrosParaEstaMaquina();
    EXPECT_EQ(parametros.memoriaKiB, 65536u);
    EXPECT_EQ(parametros.carriles, 4u);
    EXPECT_GE(parametros.pasadas, 3u);
    EXPECT_LE(parametros.pasadas, 100u);
}

} // namespace
