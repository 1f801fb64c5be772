// What a vault element offers in its context menu, and the text that each
// copy option puts on the clipboard.
#pragma once

#include "storage/elemento.h"

#include <QList>
#include <QString>

namespace arcavo {

enum class OpcionDeMenuContextualValor {
    copiarUsuario,
    copiarClave,
    copiarCorreo,
    copiarURL,
    copiarNotas,
    editarEntrada,
    editarGrupoDeEntradas,
    // Offered by the entry list after the entry's own options.
    eliminarEntrada,
};

// "OpcionDeMenuContextualValor.copiarClave", as in diagnostics.
QString textoLargoDeOpcion(OpcionDeMenuContextualValor valor);

// One copy option per non-empty field (a text of spaces is not empty), in
// the order user name, password, e-mail, URL, notes; then "edit entry".
QList<OpcionDeMenuContextualValor> opcionesDeMenuContextual(const Entrada& entrada);
QList<OpcionDeMenuContextualValor> opcionesDeMenuContextual(const GrupoDeEntradas& grupo);
// By the element's kind; an element whose content does not match its kind
// offers nothing.
QList<OpcionDeMenuContextualValor> opcionesDeMenuContextual(const Elemento& elemento);

// The field that a copy option copies, exactly as stored; the empty text for
// the edit and delete options.
QString textoParaCopiar(const Entrada& entrada, OpcionDeMenuContextualValor valor);
QString textoParaCopiar(const Elemento& elemento, OpcionDeMenuContextualValor valor);

} // namespace arcavo
