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

} // namespace

QString aleatorio()
{
    std::mt19937 generador(std::random_device{}());
    return identificadorDe(generador);
}

std::function<QString()> fuenteDeAleatorios()
{
    auto generador = std::make_shared<std::mt19937>(std::random_device{}());
    return [generador] { return identificadorDe(*generador); };
}

} // namespace arcavo
