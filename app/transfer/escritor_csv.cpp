/*
 * Builds the CSV export in memory: the shared header row, then one record per entry, with each
 * field passing through anexarCampo. That helper applies the formula protection first and the CSV
 * quoting second, the reverse of the order in which leerCsv undoes them.
 */
#include "transfer/escritor_csv.h"

#include "storage/texto.h"
#include "transfer/csv_propio.h"

namespace arcavo {

namespace {

void anexarCampo(QByteArray& salida, const QString& campo)
{
    // The quoting test and the doubling work on the protected text, so the apostrophe lands inside
    // the quotes: =A,B is written as "'=A,B".
    const QString valor = protegerDeFormula(campo);
    const bool entrecomillar = valor.contains(u',') || valor.contains(u'"') || valor.contains(u'\n')
        || valor.contains(u'\r');
    if (!entrecomillar) {
        anexarUtf8(salida, valor);
        return;
    }
    salida += '"';
    QString doblado = valor;
    doblado.replace(u'"', QStringLiteral("\"\""));
    anexarUtf8(salida, doblado);
    salida += '"';
}

} // namespace

QByteArray escribirCsv(const std::vector<EntradaTransferida>& entradas)
{
    QByteArray salida = cabeceraCsvPropia().join(u',').toUtf8() + "\r\n";
    // Only a starting capacity; longer entries make the array grow.
    salida.reserve(salida.size() + qsizetype(entradas.size()) * 160);
    for (const EntradaTransferida& entrada : entradas) {
        // Must follow the order of cabeceraCsvPropia, since the reader finds each field by its
        // header's position.
        const QString* campos[] = {
            &entrada.grupo, &entrada.titulo, &entrada.nombreDeUsuario, &entrada.clave, &entrada.correoElectronico,
            &entrada.url,   &entrada.notas};
        bool primero = true;
        for (const QString* campo : campos) {
            if (!primero)
                salida += ',';
            primero = false;
            anexarCampo(salida, *campo);
        }
        salida += "\r\n";
    }
    return salida;
}

} // namespace arcavo
