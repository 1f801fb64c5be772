/*
 * Joins JSON fragments into vault plaintexts and passes them through the program's own cipher, so
 * that a test decides the exact bytes a vault holds.
 */
#include "boveda_de_prueba.h"

#include "directorio_temporal.h"
#include "storage/cifrado.h"

namespace arcavo::pruebas {

void escribirBoveda(const QString& ruta, const QString& clave, const QByteArray& plano)
{
    escribirArchivo(ruta, cifrarUtf8(clave, plano));
}

QByteArray leerBoveda(const QString& ruta, const QString& clave)
{
    // A file that cannot be read is decrypted as an empty one.
    return descifrarUtf8(clave, leerArchivo(ruta).value_or(QByteArray()));
}

QByteArray elementoDeEntrada(const QByteArray& identificador, const QByteArray& titulo)
{
    // Both values go in unescaped, so they must already be valid inside a JSON string.
    return R"({"tipo":"entrada","entrada":{"identificador":")" + identificador + R"(","grupo":"","titulo":")" + titulo
        + R"(","nombreDeUsuario":"","clave":"","correoElectronico":"","url":"","notas":""},"grupoDeEntradas":null})";
}

QByteArray planoConEntradas(int entradas)
{
    QByteArray plano = R"({"elementos":[)";
    // Numbering from 100000 keeps the identifiers distinct and six digits long up to 900,000
    // entries.
    for (int i = 0; i < entradas; ++i)
        plano += (i ? "," : "") + elementoDeEntrada(QByteArray::number(100000 + i), "Sitio " + QByteArray::number(i));
    return plano + "]}";
}

} // namespace arcavo::pruebas
