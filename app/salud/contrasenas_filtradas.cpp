/*
 * Finds a SHA-1 in a sorted text file by binary search over byte offsets, since lines vary in
 * length and have no index. The constructor maps the file and tests both ends; veces hashes a
 * password and passes the hex to vecesDelResumen, which halves a byte range and asks _lineaEn for
 * the whole line around its middle. Each line is validated as it is read, so a file of another
 * kind ends in an exception and not in a false count.
 */
#include "salud/contrasenas_filtradas.h"

#include "storage/errores.h"

#include <QCryptographicHash>

namespace arcavo::salud {

namespace {

constexpr qsizetype longitudDeResumen = 40;

bool esHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Compares 40 hex digits as the list sorts them, upper case.
int comparar(QByteArrayView a, QByteArrayView b)
{
    // Both views must hold at least 40 bytes; nothing here checks it.
    for (qsizetype i = 0; i < longitudDeResumen; ++i) {
        // The cast matters: toupper is undefined for a negative char.
        const char x = char(std::toupper(static_cast<unsigned char>(a[i])));
        const char y = char(std::toupper(static_cast<unsigned char>(b[i])));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

[[noreturn]] void noEsLaLista(const QString& ruta, const QString& motivo)
{
    throw ErrorParaMostrar(
        QStringLiteral("El archivo %1 no es una lista de contraseñas filtradas: %2").arg(ruta, motivo));
}

} // namespace

ContrasenasFiltradas::ContrasenasFiltradas(const QString& ruta) : _ruta(ruta), _archivo(ruta)
{
    if (!_archivo.open(QIODevice::ReadOnly))
        throw ErrorParaMostrar(QStringLiteral("No se pudo abrir %1: %2").arg(ruta, _archivo.errorString()));
    _tamano = _archivo.size();
    // Tested before mapping, because an empty file has no bytes to map or to read a line from.
    if (_tamano == 0)
        noEsLaLista(ruta, QStringLiteral("está vacío"));
    // The mapping lasts as long as _archivo keeps it, and the views in each Linea point into it.
    _datos = reinterpret_cast<const char*>(_archivo.map(0, _tamano));
    if (!_datos)
        throw ErrorParaMostrar(QStringLiteral("No se pudo abrir %1: %2").arg(ruta, _archivo.errorString()));
    // The first and last lines tell a file of another kind at once; any
    // other line is checked when a search reaches it.
    _lineaEn(0);
    _lineaEn(_tamano - 1);
}

ContrasenasFiltradas::~ContrasenasFiltradas() = default;

// Returns the line that holds the byte at posicion, which must be inside the file; a line break
// counts as part of the line it ends.
ContrasenasFiltradas::Linea ContrasenasFiltradas::_lineaEn(qint64 posicion) const
{
    qint64 inicio = posicion;
    // A final line break belongs to the last line.
    if (inicio > 0 && inicio == _tamano - 1 && _datos[inicio] == '\n')
        --inicio;
    while (inicio > 0 && _datos[inicio - 1] != '\n')
        --inicio;
    qint64 fin = inicio;
    while (fin < _tamano && _datos[fin] != '\n')
        ++fin;
    qint64 finDeTexto = fin;
    if (finDeTexto > inicio && _datos[finDeTexto - 1] == '\r')
        --finDeTexto;
    const QByteArrayView texto(_datos + inicio, finDeTexto - inicio);
    // A valid line is 40 hex digits, a colon and 1 to 20 decimal digits, so 42 to 61 bytes. A
    // blank line has no colon and is refused.
    const qsizetype dosPuntos = texto.indexOf(':');
    bool valida = dosPuntos == longitudDeResumen && texto.size() > longitudDeResumen + 1
        && texto.size() <= longitudDeResumen + 21;
    for (qsizetype i = 0; valida && i < texto.size(); ++i)
        valida = i < longitudDeResumen ? esHex(texto[i])
                                       : i == longitudDeResumen || (texto[i] >= '0' && texto[i] <= '9');
    if (!valida)
        noEsLaLista(_ruta, QStringLiteral("la línea que empieza en el byte %1 no es «SHA1:CUENTA»").arg(inicio));
    return {inicio, fin < _tamano ? fin + 1 : fin, texto.first(longitudDeResumen), texto.sliced(longitudDeResumen + 1)};
}

quint64 ContrasenasFiltradas::veces(const QString& clave) const
{
    QByteArray utf8 = clave.toUtf8();
    const QByteArray resumen = QCryptographicHash::hash(utf8, QCryptographicHash::Sha1).toHex().toUpper();
    utf8.fill('\0');
    return vecesDelResumen(resumen);
}

quint64 ContrasenasFiltradas::vecesDelResumen(const QByteArray& resumenHex) const
{
    // Also protects comparar, which reads 40 bytes without looking at the size.
    if (resumenHex.size() != longitudDeResumen)
        return 0;
    // Every line met must lie between the lines that bound the search so
    // far: one outside them shows a file not sorted by hash.
    QByteArrayView menor, mayor;
    // Both bounds stay on line starts or the end of the file. With three lines of 43 bytes, the
    // middle of 0 to 129 is byte 64, in the line from 43 to 86; a smaller hash leaves 0 to 43, a
    // larger one 86 to 129.
    qint64 desde = 0, hasta = _tamano;
    while (desde < hasta) {
        const Linea linea = _lineaEn(desde + (hasta - desde) / 2);
        // A null view means no line has bounded that side yet.
        if ((!menor.isNull() && comparar(linea.resumen, menor) <= 0)
            || (!mayor.isNull() && comparar(linea.resumen, mayor) >= 0))
            noEsLaLista(_ruta, QStringLiteral("no está ordenado por hash"));
        const int orden = comparar(linea.resumen, resumenHex);
        if (orden == 0)
            return linea.cuenta.toULongLong();
        if (orden < 0) {
            menor = linea.resumen;
            // Skips the whole line, so the range shrinks at every step and the loop ends.
            desde = linea.fin;
        } else {
            mayor = linea.resumen;
            hasta = linea.inicio;
        }
    }
    return 0;
}

} // namespace arcavo::salud
