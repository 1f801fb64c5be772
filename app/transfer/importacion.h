// Bringing imported entries into a vault: one change, one save.
#pragma once

#include "storage/aleatorio.h"
#include "storage/base_de_datos.h"
#include "transfer/entrada_transferida.h"

#include <functional>
#include <vector>

namespace arcavo {

struct ResumenDeImportacion {
    int entradas = 0;
    int grupos = 0; // groups made new; a group the vault has already is reused
    // Entries left out because the list held one equal in every field, in
    // the same group, already (outside the trash).
    int yaEstaban = 0;
};

// Appends the entries after the elements there, preceded by one new group
// per folder path that no group of the list has as its title; each entry's
// grupo holds its group's identifier. Every new element gets an identifier
// no element of the list has. An entry equal in every field, group included,
// to one the list held before is left out, so importing a file twice adds
// nothing the second time.
ResumenDeImportacion agregarImportadas(std::vector<Elemento>& elementos,
                                       const std::vector<EntradaTransferida>& importadas,
                                       const QString& rutaDeDirectorioDeIconos,
                                       const std::function<QString()>& sorteo = aleatorio);

// "Se importaron N entradas", or "Se importó 1 entrada"; when some were left
// out, "N entradas importadas, M ya estaban".
QString mensajeDeEntradasImportadas(int entradas, int yaEstaban = 0);
// "N grupos", or "1 grupo".
QString textoDeGrupos(int grupos);

// The same as a change of the vault, written in one save; when the save
// fails the vault's list and file stay as they were and the error is thrown on.
ResumenDeImportacion importar(BaseDeDatos& baseDeDatos, const QString& rutaDeDirectorioDeIconos,
                              const std::vector<EntradaTransferida>& importadas);

} // namespace arcavo
