// The entry's fields by the names the command line uses for them.
#pragma once

#include "storage/entrada.h"

#include <QLatin1StringView>

#include <array>
#include <optional>

namespace arcavo::cli {

struct CampoDeEntrada {
    QLatin1StringView nombre; // the field's own name, as in the vault file
    QLatin1StringView opcion; // the option of agregar and editar that sets it
    QString Entrada::*miembro;
};

// The six fields a user fills in, in the entry form's order.
inline constexpr std::array<CampoDeEntrada, 6> camposDeEntrada = {{
    {QLatin1StringView("titulo"), QLatin1StringView("titulo"), &Entrada::titulo},
    {QLatin1StringView("nombreDeUsuario"), QLatin1StringView("usuario"), &Entrada::nombreDeUsuario},
    {QLatin1StringView("clave"), QLatin1StringView("clave"), &Entrada::clave},
    {QLatin1StringView("correoElectronico"), QLatin1StringView("correo"), &Entrada::correoElectronico},
    {QLatin1StringView("url"), QLatin1StringView("url"), &Entrada::url},
    {QLatin1StringView("notas"), QLatin1StringView("notas"), &Entrada::notas},
}};

// The field of that name, if there is one.
inline std::optional<QString Entrada::*> campoPorNombre(const QString& nombre)
{
    for (const CampoDeEntrada& campo : camposDeEntrada)
        if (campo.nombre == nombre)
            return campo.miembro;
    return std::nullopt;
}

} // namespace arcavo::cli
