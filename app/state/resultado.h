// What an operation that the user started gives back: its summary when it
// went through, otherwise the message that tells the user why it did not.
#pragma once

#include <QString>

#include <optional>
#include <utility>

namespace arcavo {

template <typename Resumen>
class Resultado {
public:
    static Resultado exito(Resumen resumen) { return Resultado(std::move(resumen), std::nullopt); }
    static Resultado fallo(QString mensaje) { return Resultado(std::nullopt, std::move(mensaje)); }

    bool correcto() const { return _resumen.has_value(); }
    // Only when correcto().
    const Resumen& resumen() const { return *_resumen; }
    // Only when not correcto().
    const QString& mensaje() const { return *_mensaje; }

private:
    Resultado(std::optional<Resumen> resumen, std::optional<QString> mensaje)
        : _resumen(std::move(resumen)), _mensaje(std::move(mensaje))
    {
    }

    std::optional<Resumen> _resumen;
    std::optional<QString> _mensaje;
};

} // namespace arcavo
