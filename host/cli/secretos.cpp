#include "cli/secretos.h"

#include "cli/consola.h"
#include "cli/terminal.h"
#include "storage/borrado.h"

#include <algorithm>

namespace arcavo::cli {

namespace {

// The bytes are overwritten once decoded, so the secret is not left behind
// in freed memory. Bytes that are not UTF-8 are refused: replaced by U+FFFD,
// different passwords would give one key.
QString decodificarYBorrar(QByteArray& bytes)
{
    QString texto = QString::fromUtf8(bytes);
    // Only valid UTF-8 comes back unchanged from the round trip.
    QByteArray otraVez = texto.toUtf8();
    const bool valido = otraVez == bytes;
    borrar(otraVez);
    borrar(bytes);
    if (!valido) {
        borrar(texto);
        throw Fallo(
            QStringLiteral("Lo leído no es texto UTF-8 válido; no se usa una contraseña con caracteres sustituidos."));
    }
    return texto;
}

} // namespace

std::optional<QString> SecretosEnLineas::leer(const QString&)
{
    QByteArray linea;
    linea.reserve(256);
    bool leido = false;
    bool finDeLinea = false;
    for (int c; (c = std::getc(_flujo)) != EOF;) {
        leido = true;
        if (c == '\n') {
            finDeLinea = true;
            break;
        }
        // Grown by hand: Qt's realloc would leave the part read behind.
        if (linea.size() == linea.capacity())
            reservarBorrando(linea, linea.capacity() * 2);
        linea.append(char(c));
    }
    if (!leido)
        return std::nullopt;
    if (finDeLinea && linea.endsWith('\r'))
        linea.chop(1);
    return decodificarYBorrar(linea);
}

SecretosDeConsola::SecretosDeConsola() : _terminal(entradaEsTerminal()), _lineas(stdin)
{
    // Without stdio's buffer, which would keep the lines read, passwords
    // included, until the process ends. Nothing has read stdin yet.
    if (!_terminal)
        std::setvbuf(stdin, nullptr, _IONBF, 0);
}

std::optional<QString> SecretosDeConsola::leer(const QString& indicacion)
{
    if (!_terminal)
        return _lineas.leer(indicacion);
    std::optional<QByteArray> linea = leerSinEco(indicacion.toUtf8());
    if (!linea)
        return std::nullopt;
    return decodificarYBorrar(*linea);
}

} // namespace arcavo::cli
