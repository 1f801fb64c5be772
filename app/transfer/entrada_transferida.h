// One entry as it crosses the vault's edge: read from another program's
// export, or written to an export of ours. Its group is the folder's path as
// text, since identifiers mean nothing outside the vault.
#pragma once

#include "storage/elemento.h"
#include "storage/errores.h"

#include <QString>

#include <vector>

namespace arcavo {

struct EntradaTransferida {
    QString grupo; // the folder's path ("Banco/Tarjetas"), empty when in none
    QString titulo;
    QString nombreDeUsuario;
    QString clave;
    QString correoElectronico;
    QString url;
    QString notas;

    bool operator==(const EntradaTransferida&) const = default;
};

// Every entry of the list in vault order, for an export. The group is the
// title of the group the entry's grupo names, or grupo itself when no group
// of the list has that identifier.
std::vector<EntradaTransferida> entradasParaExportar(const std::vector<Elemento>& elementos);

// A file that cannot be imported; what() is the message shown to the user.
class ErrorDeImportacion : public Error {
public:
    using Error::Error;
};

// The message for a file that is none of the known exports.
QString mensajeDeFormatoDesconocido();

// Whether the name of another program's custom field holds an e-mail
// address: "Email", "E-mail", "e_mail", "Correo", "Correo electrónico", ...
bool esNombreDeCorreo(const QString& nombre);

} // namespace arcavo
