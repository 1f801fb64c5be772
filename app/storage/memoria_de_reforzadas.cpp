/*
 * Keeps a text file that maps cleaned absolute vault paths to byte identifiers. Each query or
 * change reads the whole file afresh into a sorted map, and a change writes the whole map back, so
 * no copy stays in memory between calls. A read or write that throws a standard exception is
 * absorbed here and does not reach the caller.
 */
#include "storage/memoria_de_reforzadas.h"

#include "storage/archivos.h"
#include "storage/errores.h"
#include "storage/registro.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QStandardPaths>

namespace arcavo::memoriaDeReforzadas {

namespace {

// One line per vault: the identifier in hexadecimal, a tab, the absolute
// path of the vault file in UTF-8.
using Memoria = QMap<QString, QByteArray>;

// The same vault whatever folder the program was started from.
QString clave(const QString& rutaDeBoveda)
{
    // A relative path is resolved against the current folder and then tidied as text alone, so
    // /a/b/../v gives /a/v; symbolic links are not followed.
    return QDir::cleanPath(QFileInfo(rutaDeBoveda).absoluteFilePath());
}

Memoria leerMemoria()
{
    Memoria memoria;
    QByteArray texto;
    try {
        texto = archivos::leer(ruta());
    } catch (const std::exception&) {
        return memoria; // none yet, or unreadable: nothing remembered
    }
    for (const QByteArray& linea : texto.split('\n')) {
        const qsizetype tabulador = linea.indexOf('\t');
        // Drops the empty piece after the final newline, where indexOf gives -1, and a line that
        // starts with its tab.
        if (tabulador <= 0)
            continue;
        const QByteArray identificador = QByteArray::fromHex(linea.left(tabulador));
        if (!identificador.isEmpty())
            memoria.insert(QString::fromUtf8(linea.mid(tabulador + 1)), identificador);
    }
    return memoria;
}

void escribirMemoria(const Memoria& memoria)
{
    QByteArray texto;
    for (auto it = memoria.cbegin(); it != memoria.cend(); ++it)
        texto += it.value().toHex() + '\t' + it.key().toUtf8() + '\n';
    try {
        archivos::reemplazar(ruta(), texto, true);
    } catch (const std::exception& error) {
        qCDebug(registroArcavo).noquote()
            << "[67201490] Memoria de bóvedas reforzadas no escrita: " + textoDeError(error);
    }
}

} // namespace

QString ruta()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/arcavo")
        + QStringLiteral("/bovedas-reforzadas");
}

std::optional<QByteArray> identificador(const QString& rutaDeBoveda)
{
    const Memoria memoria = leerMemoria();
    const auto encontrado = memoria.constFind(clave(rutaDeBoveda));
    if (encontrado == memoria.cend())
        return std::nullopt;
    return *encontrado;
}

void recordar(const QString& rutaDeBoveda, const QByteArray& identificador)
{
    Memoria memoria = leerMemoria();
    const QString nombre = clave(rutaDeBoveda);
    // A path not in the map yields an empty array here, so an empty identifier for a new path is
    // not written.
    if (memoria.value(nombre) == identificador)
        return;
    memoria.insert(nombre, identificador);
    escribirMemoria(memoria);
}

void olvidar(const QString& rutaDeBoveda)
{
    Memoria memoria = leerMemoria();
    // An unknown path leaves the file untouched.
    if (memoria.remove(clave(rutaDeBoveda)) > 0)
        escribirMemoria(memoria);
}

} // namespace arcavo::memoriaDeReforzadas
