/*
 * Pins down the text helpers and the compact JSON writer by exact results: which characters are
 * trimmed, which bytes a text becomes and how the writer escapes and separates values. The cases
 * run from tables under SCOPED_TRACE, so a failure names its character or case. Unpaired
 * surrogates are tried in both aUtf8 and EscritorJson, and both must give EF BF BD.
 */
#include "storage/escritor_json.h"
#include "storage/texto.h"

#include <gtest/gtest.h>

using namespace arcavo;

TEST(Texto, TrimsExactlyTheWhiteSpaceSet)
{
    const char16_t espacios[] = {0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,   0x85,   0xA0,   0x1680,
                                 0x2000, 0x2005, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000, 0xFEFF};
    for (char16_t c : espacios) {
        SCOPED_TRACE(int(c));
        const QString borde(QChar{c});
        // The inner copy must survive, since only the two ends are trimmed.
        EXPECT_EQ(recortarEspacios(borde + QStringLiteral("a") + borde + QStringLiteral("b") + borde),
                  QStringLiteral("a") + borde + QStringLiteral("b"));
    }
    // Near misses: 0x08 and 0x0E flank the run 0x09 to 0x0D, 0x1F comes just before the space, and
    // 0x200B just after 0x200A.
    const char16_t noEspacios[] = {0x08, 0x0E, 0x180E, 0x200B, 0x2060, 0x1F};
    for (char16_t c : noEspacios) {
        SCOPED_TRACE(int(c));
        const QString texto = QString(QChar{c}) + QStringLiteral("a");
        EXPECT_EQ(recortarEspacios(texto), texto);
    }
    // QString compares null and empty as equal, so either result passes.
    EXPECT_EQ(recortarEspacios(QStringLiteral("  \t ")), QString());
}

TEST(Texto, Utf8EncodesUnpairedSurrogatesAsReplacementCharacter)
{
    struct Caso {
        const char* nombre;
        QString texto;
        QByteArray utf8;
    } casos[] = {
        {"ascii", QStringLiteral("abc"), "abc"},
        {"two and three bytes", QStringLiteral("ñ€"), "\xC3\xB1\xE2\x82\xAC"},
        {"surrogate pair", QStringLiteral("😀"), "\xF0\x9F\x98\x80"},
        {"lone high surrogate", QString(QChar(0xD83D)) + QStringLiteral("a"),
         "\xEF\xBF\xBD"
         "a"},
        {"lone low surrogate at the end", QStringLiteral("a") + QChar(0xDE00), "a\xEF\xBF\xBD"},
        {"reversed pair", QString(QChar(0xDE00)) + QChar(0xD83D), "\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // Compared as hex, so a failure shows the differing bytes even where they are not
        // printable.
        EXPECT_EQ(aUtf8(caso.texto).toHex(' '), caso.utf8.toHex(' '));
    }
}

TEST(EscritorJson, WritesCompactEscapedUtf8)
{
    EscritorJson escritor;
    escritor.abrirObjeto();
    // The quote and the backslash are escaped; the slash, 0x7F and the non-ASCII characters go out
    // as they are.
    escritor.miembro(QLatin1StringView("a"), QStringLiteral("com\"illas \\ barra / ñ 😀 \x7f"));
    escritor.miembro(QLatin1StringView("b"), QStringLiteral("\b\f\n\r\t") + QChar(0x01) + QChar(0x1F));
    escritor.clave(QLatin1StringView("c"));
    escritor.abrirLista();
    escritor.nulo();
    escritor.texto(QString(QChar(0xDC00)));
    escritor.abrirObjeto();
    escritor.cerrarObjeto();
    escritor.abrirLista();
    escritor.cerrarLista();
    escritor.cerrarLista();
    escritor.cerrarObjeto();
    EXPECT_EQ(escritor.tomarResultado(),
              QByteArray(R"({"a":"com\"illas \\ barra / ñ 😀 )"
                         "\x7f"
                         R"(","b":"\b\f\n\r\t\u0001\u001f","c":[null,")"
                         "\xEF\xBF\xBD"
                         R"(",{},[]]})"));
}
