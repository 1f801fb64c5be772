/*
 * Picks the writer for the chosen format; json goes to the JSON writer and every other value to
 * the CSV one.
 */
#include "transfer/exportacion.h"

#include "transfer/escritor_csv.h"
#include "transfer/escritor_json_exportado.h"

namespace arcavo {

QByteArray escribirExportacion(const std::vector<EntradaTransferida>& entradas, FormatoDeExportacion formato)
{
    return formato == FormatoDeExportacion::json ? escribirJsonExportado(entradas) : escribirCsv(entradas);
}

} // namespace arcavo
