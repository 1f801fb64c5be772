/*
 * Replaces or clears one global password, passing the old text through borrar first.
 */
#include "storage/clave_maestra.h"

#include "storage/borrado.h"

namespace arcavo {

QString claveMaestra;

void fijarClaveMaestra(const QString& clave)
{
    // Copied before the wipe, since clave may refer to claveMaestra itself.
    QString propia = copiaPropia(clave);
    borrar(claveMaestra);
    claveMaestra = std::move(propia);
}

void borrarClaveMaestra()
{
    borrar(claveMaestra);
}

} // namespace arcavo
