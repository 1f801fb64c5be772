// How a transferred entry shows in a failed assertion.
#pragma once

#include "transfer/entrada_transferida.h"

#include <ostream>

namespace arcavo {

inline void PrintTo(const EntradaTransferida& e, std::ostream* os)
{
    *os << "{grupo=\"" << e.grupo.toStdString() << "\" titulo=\"" << e.titulo.toStdString() << "\" usuario=\""
        << e.nombreDeUsuario.toStdString() << "\" clave=\"" << e.clave.toStdString() << "\" correo=\""
        << e.correoElectronico.toStdString() << "\" url=\"" << e.url.toStdString() << "\" notas=\""
        << e.notas.toStdString() << "\"}";
}

} // namespace arcavo
