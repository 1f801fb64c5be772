/*
 * Reads and writes three settings as name=value lines in one small text file. Reading starts from
 * the defaults and overwrites them with the valid saved values. It tells two kinds of trouble
 * apart: a malformed file discards everything read so far, while a number out of range costs only
 * that setting; each kind has its own notice. Writing checks the two numeric ranges first, so it
 * does not save a number that reading would reject.
 */
#include "storage/preferencias.h"

#include "storage/archivos.h"
#include "storage/errores.h"
#include "storage/registro.h"

#include <QByteArray>
#include <QStandardPaths>

namespace arcavo::preferencias {

namespace {

const QByteArray claveDeBloqueo = QByteArrayLiteral("bloqueo-en-minutos");
const QByteArray claveDelPortapapeles = QByteArrayLiteral("portapapeles-en-segundos");
const QByteArray claveDeIconos = QByteArrayLiteral("iconos-de-sitios");

// A few preferences never take more; anything longer is not our file.
constexpr qint64 tamanoMaximo = 4096;

bool dentro(int valor, int minimo, int maximo)
{
    return valor >= minimo && valor <= maximo;
}

} // namespace

QString ruta()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/arcavo")
        + QStringLiteral("/preferencias");
}

LecturaDePreferencias leer()
{
    QByteArray texto;
    try {
        // One byte beyond the limit is asked for, so that a file longer than 4096 bytes can be
        // told from one of exactly that size.
        texto = archivos::leerPrincipio(ruta(), tamanoMaximo + 1);
    } catch (const ErrorArchivoNoEncontrado&) {
        return {}; // never saved: the defaults, nothing to tell
    } catch (const std::exception& error) {
        qCDebug(registroArcavo).noquote() << "[40817261] Preferencias no leídas: " + textoDeError(error);
        return {Preferencias{}, avisoIlegible};
    }
    const LecturaDePreferencias danada{Preferencias{}, avisoIlegible};
    if (texto.size() > tamanoMaximo) {
        qCDebug(registroArcavo) << "[40817262] Preferencias dañadas: archivo demasiado grande";
        return danada;
    }

    LecturaDePreferencias lectura;
    Preferencias& leidas = lectura.preferencias;
    bool fueraDeLimites = false;
    for (const QByteArray& linea : texto.split('\n')) {
        const QByteArray limpia = linea.trimmed();
        if (limpia.isEmpty())
            continue;
        // Rejects a line with no equals sign (-1) and one with nothing before it (0).
        const qsizetype igual = limpia.indexOf('=');
        if (igual <= 0) {
            qCDebug(registroArcavo) << "[40817262] Preferencias dañadas: línea sin valor";
            return danada;
        }
        const QByteArray nombre = limpia.left(igual).trimmed();
        bool numero = false;
        // A number too big for int also fails to convert, so it counts as damage and not as out of
        // range.
        const int valor = limpia.mid(igual + 1).trimmed().toInt(&numero);
        // Names this version does not know (a later version's) are left alone.
        if (nombre != claveDeBloqueo && nombre != claveDelPortapapeles && nombre != claveDeIconos)
            continue;
        // Reached only for known names, so an unknown setting may hold text without spoiling the
        // file.
        if (!numero) {
            qCDebug(registroArcavo).noquote()
                << "[40817262] Preferencias dañadas: valor no numérico en " + QString::fromLatin1(nombre);
            return danada;
        }
        if (nombre == claveDeBloqueo) {
            // A saved 0 fails the 1 to 60 range: the default 5 in leidas stays and the notice is
            // raised. If the name is repeated, its last valid line wins.
            if (dentro(valor, Preferencias::minimoMinutosDeBloqueo, Preferencias::maximoMinutosDeBloqueo))
                leidas.minutosDeBloqueo = valor;
            else
                fueraDeLimites = true;
        } else if (nombre == claveDelPortapapeles) {
            if (dentro(valor, Preferencias::minimoSegundosDelPortapapeles, Preferencias::maximoSegundosDelPortapapeles))
                leidas.segundosDelPortapapeles = valor;
            else
                fueraDeLimites = true;
        } else {
            if (valor == 0 || valor == 1)
                leidas.iconosDeSitios = valor == 1;
            else
                fueraDeLimites = true;
        }
    }
    if (fueraDeLimites)
        lectura.aviso = avisoFueraDeLimites;
    return lectura;
}

void escribir(const Preferencias& preferencias)
{
    // Checked before the file is touched; the icon setting is a bool and needs no range.
    if (!dentro(preferencias.minutosDeBloqueo, Preferencias::minimoMinutosDeBloqueo,
                Preferencias::maximoMinutosDeBloqueo)
        || !dentro(preferencias.segundosDelPortapapeles, Preferencias::minimoSegundosDelPortapapeles,
                   Preferencias::maximoSegundosDelPortapapeles))
        throw Error(QStringLiteral("[40817263] Preferencias fuera de sus límites"));
    const QByteArray texto = claveDeBloqueo + '=' + QByteArray::number(preferencias.minutosDeBloqueo) + '\n'
        + claveDelPortapapeles + '=' + QByteArray::number(preferencias.segundosDelPortapapeles) + '\n' + claveDeIconos
        + '=' + (preferencias.iconosDeSitios ? '1' : '0') + '\n';
    archivos::reemplazar(ruta(), texto, true);
}

} // namespace arcavo::preferencias
