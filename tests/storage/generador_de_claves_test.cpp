/*
 * Checks the password generator at three levels: finished passwords, the choice of one index from
 * random bytes, and the spread of characters over a long output. indiceUniforme takes its bytes
 * from a callable, so fixed bytes can be fed to it and exact results expected. The tests of
 * generarClave run on its own random output and check properties of it, with alfabetoDeClaves as
 * the yardstick.
 */
#include "storage/generador_de_claves.h"

#include <QSet>

#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace arcavo;

TEST(GeneradorDeClaves, PasswordsHoldOnlyTheAlphabetAtTheAskedLength)
{
    struct Caso {
        const char* nombre;
        int longitud;
        bool conSimbolos;
    };
    const Caso casos[] = {{"default", longitudDeClavePorDefecto, true},
                          {"no symbols", 20, false},
                          {"one", 1, true},
                          {"long", 200, true},
                          {"none", 0, true}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const QString alfabeto = alfabetoDeClaves(caso.conSimbolos);
        const QString clave = generarClave(caso.longitud, caso.conSimbolos);
        EXPECT_EQ(clave.size(), caso.longitud);
        for (QChar c : clave)
            EXPECT_TRUE(alfabeto.contains(c)) << int(c.unicode());
    }
    EXPECT_EQ(generarClave().size(), 20);
    // With at least 62 characters to choose from and 20 places, two equal passwords by chance are
    // out of the question.
    EXPECT_NE(generarClave(), generarClave());
    EXPECT_EQ(alfabetoDeClaves(false).size(), 62);
    EXPECT_FALSE(alfabetoDeClaves(false).contains(QLatin1Char('#')));
    EXPECT_TRUE(alfabetoDeClaves(true).contains(QLatin1Char('#')));
    // No character twice in the alphabet: each is drawn with the same chance.
    const QString alfabeto = alfabetoDeClaves(true);
    EXPECT_EQ(QSet<QChar>(alfabeto.begin(), alfabeto.end()).size(), alfabeto.size());
}

TEST(GeneradorDeClaves, BytesAboveTheLastFullCycleAreDrawnAgain)
{
    // For 90 characters the bytes 180 to 255 would favour the first 76.
    struct Caso {
        const char* nombre;
        int n;
        std::vector<std::uint8_t> bytes;
        int esperado;
    };
    // 90 fits twice into 256, so 0 to 179 are usable: 179 gives 179 - 90 = 89, while 255, 200 and
    // 181 are skipped and 95 gives 5. 256 is a multiple of 64, so there even 255 counts, as 255 %
    // 64 = 63.
    const Caso casos[] = {
        {"accepted at once", 90, {179}, 89},
        {"first byte past the cycle", 90, {180, 7}, 7},
        {"several rejected", 90, {255, 200, 181, 95}, 5},
        {"power of two takes every byte", 64, {255}, 63},
        {"whole byte range", 256, {255}, 255},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        std::size_t leidos = 0;
        // at() throws if more bytes are asked for than the case lists; the check of leidos below
        // catches too few.
        const int indice = indiceUniforme(caso.n, [&] { return caso.bytes.at(leidos++); });
        EXPECT_EQ(indice, caso.esperado);
        EXPECT_EQ(leidos, caso.bytes.size());
    }
}

TEST(GeneradorDeClaves, EveryCharacterComesUpAboutEquallyOften)
{
    const QString alfabeto = alfabetoDeClaves(true);
    std::map<QChar, int> cuentas;
    const int total = 200000;
    const QString clave = generarClave(total);
    for (QChar c : clave)
        ++cuentas[c];
    // The loop below walks the map, where a character that was never drawn has no entry, so this
    // must hold first.
    ASSERT_EQ(int(cuentas.size()), int(alfabeto.size()));
    // About 2,200 draws each; 25 % off is more than ten standard deviations.
    const double esperado = double(total) / double(alfabeto.size());
    for (const auto& [c, cuenta] : cuentas) {
        SCOPED_TRACE(QString(c).toStdString());
        EXPECT_GT(cuenta, esperado * 0.75);
        EXPECT_LT(cuenta, esperado * 1.25);
    }
}
