// Which element an ID on the command line names.
#pragma once

#include "storage/base_de_datos.h"

#include <QString>

#include <optional>

namespace arcavo::cli {

// The index of the element whose identifier is the text, or else of the
// element at that position counted from 1 as listar shows it. Identifiers
// are looked at first: one made only of digits wins over the same position.
std::optional<std::size_t> buscarElemento(const BaseDeDatos& base, const QString& id);

// The entry that the ID names; fails when there is none or it names a group.
const Entrada& entradaElegida(const BaseDeDatos& base, const QString& id);

} // namespace arcavo::cli
