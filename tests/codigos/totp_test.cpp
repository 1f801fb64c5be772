// One-time codes against RFC 6238's own table, and the secrets and URIs that
// must be refused whole.
#include "codigos/base32.h"
#include "codigos/totp.h"
#include "storage/errores.h"

#include <gtest/gtest.h>

namespace arcavo::codigos {
namespace {

// RFC 6238, appendix B: the ASCII seeds "1234567890" repeated to 20, 32 and
// 64 bytes, here in base32.
const char* const semillaSha1 = "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ";
// Base32 turns 5 bytes into 8 characters. 32 bytes are six full groups and 2 bytes more, which
// take 4 characters and four signs of padding: 56 in all. The 20 bytes of the first seed divide
// evenly and need none.
const char* const semillaSha256 = "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZA====";
// 64 bytes leave 4 over after twelve groups: 7 characters and one padding sign, 104 in all.
const char* const semillaSha512 = "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZ"
                                  "DGNBVGY3TQOJQGEZDGNA=";

TEST(Totp, GivesTheCodesOfTheRfcTable)
{
    // Codes are text because a leading zero counts, as in 07081804. With 30-second steps,
    // 1111111109 and 1111111111 lie on either side of the boundary at 1111111110 and give
    // different codes. The last time does not fit in 32 bits.
    struct Caso {
        qint64 segundos;
        const char* sha1;
        const char* sha256;
        const char* sha512;
    };
    const Caso casos[] = {
        {59, "94287082", "46119246", "90693936"},         {1111111109, "07081804", "68084774", "25091201"},
        {1111111111, "14050471", "67062674", "99943326"}, {1234567890, "89005924", "91819424", "93441116"},
        {2000000000, "69279037", "90698825", "38618901"}, {20000000000, "65353130", "77737706", "47863826"},
    };
    // The padding signs go into the query unescaped, so reading secret must not stop at a later
    // equals sign. The table needs digits=8, since the default is 6.
    const auto totp = [](const char* semilla, const char* algoritmo) {
        return Totp::leer(QStringLiteral("otpauth://totp/RFC?secret=%1&algorithm=%2&digits=8&period=30")
                              .arg(QLatin1String(semilla), QLatin1String(algoritmo)));
    };
    const Totp sha1 = totp(semillaSha1, "SHA1");
    const Totp sha256 = totp(semillaSha256, "SHA256");
    const Totp sha512 = totp(semillaSha512, "SHA512");
    for (const Caso& caso : casos) {
        EXPECT_EQ(sha1.codigoEn(caso.segundos), QLatin1String(caso.sha1)) << caso.segundos;
        EXPECT_EQ(sha256.codigoEn(caso.segundos), QLatin1String(caso.sha256)) << caso.segundos;
        EXPECT_EQ(sha512.codigoEn(caso.segundos), QLatin1String(caso.sha512)) << caso.segundos;
    }
}

TEST(Totp, BareSecretGetsTheUsualParametersAndKeepsItsFormInTheUri)
{
    // Spaces, hyphens and lower case are accepted, as people copy secrets in groups.
    const Totp totp = Totp::leer(QStringLiteral("  jbsw y3dp-ehpk 3pxp "));
    EXPECT_EQ(totp.algoritmo(), Algoritmo::sha1);
    EXPECT_EQ(totp.cifras(), 6);
    EXPECT_EQ(totp.periodo(), 30);
    EXPECT_EQ(totp.codigoEn(59).size(), 6);
    // The period less the seconds already gone: 30 - 59 % 30 = 1. On the boundary, 60 gives a full
    // 30 and not 0.
    EXPECT_EQ(totp.segundosRestantes(59), 1);
    EXPECT_EQ(totp.segundosRestantes(60), 30);

    // The URI read back gives the same codes, issuer and label kept.
    const Totp conEmisor = Totp::leer(
        QStringLiteral("otpauth://totp/Ejemplo%20S.A.:ana%40example.com?secret=JBFHX9CSUMMI2IFV&issuer=Ejemplo%20S.A."
                       "&digits=7&period=45&algorithm=sha256"));
    // The values differ from the defaults, so a parameter left out of the URI would show in the
    // codes.
    const Totp releido = Totp::leer(conEmisor.uri());
    EXPECT_EQ(releido.emisor(), QStringLiteral("Ejemplo S.A."));
    EXPECT_EQ(releido.etiqueta(), QStringLiteral("Ejemplo S.A.:ana@example.com"));
    EXPECT_EQ(releido.uri(), conEmisor.uri());
    // With a period of 45 the last two times fall in neighbouring steps, divided at 1700000010, so
    // a wrong period would be noticed.
    for (qint64 t : {0LL, 1700000000LL, 1700000044LL})
        EXPECT_EQ(releido.codigoEn(t), conEmisor.codigoEn(t));
}

TEST(Totp, RefusesWhatItCannotUseAndSaysWhy)
{
    // Each motivo is a piece of the message that tells this refusal from the others. The secret
    // cut to 15 letters has 75 bits: 9 bytes and 3 bits over, which are 111 from the final X and
    // not the zeros that a complete encoding leaves.
    const struct {
        const char* texto;
        const char* motivo;
    } casos[] = {
        {"JBSWY3DP1HPK3PXP", "no es base32"},
        {"", "está vacío"},
        {"JBSWY3DPEHPK3PX", "no es base32"}, // cut short: the last letter leaves bits over
        {"otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&period=0", "el periodo"},
        {"otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&period=100000", "el periodo"},
        {"otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&digits=5", "las cifras"},
        {"otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&digits=10", "las cifras"},
        {"otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&digits=seis", "las cifras"},
        {"otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&algorithm=MD5", "MD5"},
        {"otpauth://hotp/x?secret=JBFHX9CSUMMI2IFV&counter=1", "hotp"},
        {"otpauth://totp/x?issuer=Nadie", "falta el secreto"},
        {"otpauth://steam/x?secret=JBFHX9CSUMMI2IFV", "otpauth://totp/"},
    };
    for (const auto& caso : casos) {
        try {
            Totp::leer(QString::fromUtf8(caso.texto));
            // Reached only when nothing was thrown. It records the failure and lets the remaining
            // rows run.
            ADD_FAILURE() << "accepted " << caso.texto;
        } catch (const ErrorParaMostrar& e) {
            const QString mensaje = QString::fromUtf8(e.what());
            EXPECT_TRUE(mensaje.startsWith(QStringLiteral("Secreto no válido: "))) << mensaje.toStdString();
            EXPECT_TRUE(mensaje.contains(QString::fromUtf8(caso.motivo)))
                << caso.texto << " -> " << mensaje.toStdString();
        }
    }
}

TEST(Base32, RoundTripsEveryLength)
{
    QByteArray bytes;
    // Lengths 0 to 20 go through each remainder of 5 bytes, and so each amount of padding, at
    // least four times.
    for (int longitud = 0; longitud <= 20; ++longitud) {
        EXPECT_EQ(desdeBase32(aBase32(bytes)), bytes) << longitud;
        // Appended after the check, so the empty array is tested first and the size equals
        // longitud. The cast keeps the low byte, which gives varied but repeatable values: 0xA5,
        // 0x80, 0xEF and so on.
        bytes.append(char(0xA5 ^ (longitud * 37)));
    }
}

} // namespace
} // namespace arcavo::codigos
