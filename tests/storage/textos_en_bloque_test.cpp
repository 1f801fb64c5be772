#include "storage/textos_en_bloque.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace arcavo;

namespace {

// Every text must read as QString::fromUtf8 reads it, whether it lands in a
// block, at a block's end or in storage of its own, and stay a C string.
TEST(TextosEnBloqueTest, TextsReadAsFromUtf8AndEndInANull)
{
    const std::vector<std::string> casos = {
        "",
        "a",
        "Banco \"Central\"",
        "línea 1\nlínea 2 😀 日本",
        "\xEF\xBB\xBF"
        "empieza con marca de orden",
        std::string(2047, 'x'), // the longest that goes into a block
        std::string(2048, 'y'), // the shortest that gets its own
        std::string(700, 'z') + "ñ" + std::string(700, 'z'),
    };
    std::vector<QString> textos;
    {
        TextosEnBloque bloques;
        // Enough rounds to fill several blocks, so texts meet block ends.
        for (int ronda = 0; ronda < 40; ++ronda)
            for (const std::string& caso : casos)
                textos.push_back(bloques.texto(caso));
    }
    // The block builder is gone; the texts hold their blocks.
    for (std::size_t i = 0; i < textos.size(); ++i) {
        const std::string& caso = casos[i % casos.size()];
        const QString esperado = QString::fromUtf8(caso.data(), qsizetype(caso.size()));
        ASSERT_EQ(textos[i], esperado) << "case " << i % casos.size() << ", round " << i / casos.size();
        EXPECT_EQ(textos[i].utf16()[textos[i].size()], 0) << "case " << i % casos.size();
    }
}

TEST(TextosEnBloqueTest, ChangingOneTextLeavesItsNeighboursAsTheyWere)
{
    TextosEnBloque bloques;
    QString primero = bloques.texto("alfa");
    QString segundo = bloques.texto("beta");
    const QString tercero = bloques.texto("gamma");
    const QString copia = segundo;

    primero += QStringLiteral(" ampliado hasta pisar lo que sigue");
    segundo[0] = QLatin1Char('B');
    segundo.replace(QStringLiteral("eta"), QStringLiteral("ETA"));
    primero.squeeze();

    EXPECT_EQ(primero, QStringLiteral("alfa ampliado hasta pisar lo que sigue"));
    EXPECT_EQ(segundo, QStringLiteral("BETA"));
    EXPECT_EQ(copia, QStringLiteral("beta"));
    EXPECT_EQ(tercero, QStringLiteral("gamma"));
}

} // namespace
