#include "aleatorio.h"

#include <random>

namespace arcavo {

QString aleatorio()
{
    static constexpr char16_t alfabeto[] = u"AaBbCcDdEeFfGgHhIiJjKkLlMmNnOoPpQqRrSsTtUuVvWwXxYyZz1234567890";
    std::mt19937 generador(std::random_device{}());
    std::uniform_int_distribution<int> indice(0, 61);
    QString identificador(6, Qt::Uninitialized);
    for (QChar& c : identificador)
        c = QChar(alfabeto[indice(generador)]);
    return identificador;
}

} // namespace arcavo
