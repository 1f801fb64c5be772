#include "storage/aleatorio.h"

#include <memory>
#include <random>

namespace arcavo {

namespace {

constexpr char16_t alfabeto[] = u"AaBbCcDdEeFfGgHhIiJjKkLlMmNnOoPpQqRrSsTtUuVvWwXxYyZz1234567890";

QString identificadorDe(std::mt19937& generador)
{
    std::uniform_int_distribution<int> indice(0, 61);
    QString identificador(6, Qt::Uninitialized);
    for (QChar& c : identificador)
        c = QChar(alfabeto[indice(generador)]);
    return identificador;
}

// Seeded with 256 bits from the platform, not one 32-bit value: a
// generator seeded with 2^32 values can draw at most 2^32 first identifiers,
// far fewer than the 62^6 there are, and two machines would meet on one
// much sooner.
std::mt19937 generadorSembrado()
{
    std::random_device dispositivo;
    std::seed_seq semilla{dispositivo(), dispositivo(), dispositivo(), dispositivo(),
                          dispositivo(), dispositivo(), dispositivo(), dispositivo()};
    return std::mt19937(semilla);
}

} // namespace

QString aleatorio()
{
    std::mt19937 generador = generadorSembrado();
    return identificadorDe(generador);
}

std::function<QString()> fuenteDeAleatorios()
{
    auto generador = std::make_shared<std::mt19937>(generadorSembrado());
    return [generador] { return identificadorDe(*generador); };
}

} // namespace arcavo
