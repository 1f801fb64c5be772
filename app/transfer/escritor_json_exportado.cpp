/*
 * Writes the entries as one JSON list through EscritorJson, an object per entry, and then takes
 * the finished bytes from the writer. Calls that open and close the list and the objects must stay
 * paired around the members they enclose.
 */
#include "transfer/escritor_json_exportado.h"

#include "storage/escritor_json.h"

namespace arcavo {

QByteArray escribirJsonExportado(const std::vector<EntradaTransferida>& entradas)
{
    EscritorJson escritor;
    // A size estimate made before writing starts, with 4 bytes for what surrounds the entries.
    escritor.reservar(4 + qsizetype(entradas.size()) * 300);
    escritor.abrirLista();
    for (const EntradaTransferida& entrada : entradas) {
        escritor.abrirObjeto();
        escritor.miembro(QLatin1StringView("grupo"), entrada.grupo);
        escritor.miembro(QLatin1StringView("titulo"), entrada.titulo);
        escritor.miembro(QLatin1StringView("nombreDeUsuario"), entrada.nombreDeUsuario);
        escritor.miembro(QLatin1StringView("clave"), entrada.clave);
        escritor.miembro(QLatin1StringView("correoElectronico"), entrada.correoElectronico);
        escritor.miembro(QLatin1StringView("url"), entrada.url);
        escritor.miembro(QLatin1StringView("notas"), entrada.notas);
        escritor.cerrarObjeto();
    }
    escritor.cerrarLista();
    QByteArray salida = escritor.tomarResultado();
    // Added to the taken bytes, outside the JSON value.
    salida += '\n';
    return salida;
}

} // namespace arcavo
