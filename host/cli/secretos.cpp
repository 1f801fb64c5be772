#include "cli/secretos.h"

#include "cli/consola.h"
#include "cli/terminal.h"

#include <algorithm>

namespace arcavo::cli {

namespace {

// The bytes are cleared once decoded, so the secret is not left behind in
// freed memory more often than necessary. Bytes that are not UTF-8 are
// refused: replaced by U+FFFD, different passwords would give one key.
QString decodificarYBorrar(QByteArray& bytes)
{
    QString texto = QString::fromUtf8(bytes);
    // Only valid UTF-8 comes back unchanged from the round trip.
    QByteArray otraVez = texto.toUtf8();
    const bool valido = otraVez == bytes;
    std::fill(otraVez.begin(), otraVez.end(), '\0');
    std::fill(bytes.begin(), bytes.end(), '\0');
    if (!valido) {
        std::fill(texto.begin(), texto.end(), QChar(u'\0'));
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
