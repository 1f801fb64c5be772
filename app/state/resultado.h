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
    static Resultado exito(Resumen resumen)
    {
        Resultado resultado;
        resultado._resumen.emplace(std::move(resumen));
        return resultado;
    }
    static Resultado fallo(QString mensaje)
    {
        Resultado resultado;
        resultado._mensaje = std::move(mensaje);
        return resultado;
    }

    bool correcto() const { return _resumen.has_value(); }
    // Only when correcto().
    const Resumen& resumen() const { return *_resumen; }
    // Only when not correcto().
    const QString& mensaje() const { return _mensaje; }

private:
    Resultado() = default;

    std::optional<Resumen> _resumen;
    QString _mensaje;
};

} // namespace arcavo
