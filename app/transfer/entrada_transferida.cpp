/*
 * Turns the vault's element list into flat records for the export writers, and gives the import
 * readers two things they share: the message for an unknown format and the test for e-mail field
 * names. An export first maps group identifiers to titles, then walks the list again for the
 * entries, so a record carries readable text in place of an identifier.
 */
#include "transfer/entrada_transferida.h"

#include "storage/papelera.h"

#include <QHash>

namespace arcavo {

std::vector<EntradaTransferida> entradasParaExportar(const std::vector<Elemento>& elementos)
{
    // Gathered in a pass of its own because an entry may stand before its group in the list. When
    // two groups share an identifier, the first one's title is used.
    QHash<QString, QString> tituloDeGrupo;
    for (const Elemento& elemento : elementos)
        if (elemento.grupoDeEntradas && !tituloDeGrupo.contains(elemento.grupoDeEntradas->identificador))
            tituloDeGrupo.insert(elemento.grupoDeEntradas->identificador, elemento.grupoDeEntradas->titulo);

    std::vector<EntradaTransferida> entradas;
    entradas.reserve(elementos.size());
    for (const Elemento& elemento : elementos) {
        // What is in the trash is on its way out: not exported.
        if (!elemento.entrada || enPapelera(elemento))
            continue;
        const Entrada& entrada = *elemento.entrada;
        entradas.push_back({tituloDeGrupo.value(entrada.grupo, entrada.grupo), entrada.titulo, entrada.nombreDeUsuario,
                            entrada.clave, entrada.correoElectronico, entrada.url, entrada.notas});
    }
    return entradas;
}

QString mensajeDeFormatoDesconocido()
{
    return QStringLiteral("El archivo no es una exportación conocida: se admiten KeePass 2 XML, JSON de Bitwarden "
                          "sin cifrar y CSV con fila de títulos.");
}

bool esNombreDeCorreo(const QString& nombre)
{
    // Compared on the letters alone, without case or accents, so that
    // spelling variants of one name all match.
    QString letras;
    // Form D splits "ó" into "o" and a combining accent, and the filter then drops the accent
    // along with spaces, digits and punctuation: "Correo electrónico" becomes "correoelectronico",
    // and "E-mail 2" becomes "email".
    for (QChar c : nombre.normalized(QString::NormalizationForm_D))
        if (c.isLetter() && c.unicode() < 0x80)
            letras.append(c.toLower());
    static const QLatin1StringView nombres[] = {
        QLatin1StringView("email"),
        QLatin1StringView("mail"),
        QLatin1StringView("emailaddress"),
        QLatin1StringView("correo"),
        QLatin1StringView("correoelectronico"),
        QLatin1StringView("ecorreo"),
        QLatin1StringView("correoe"),
        QLatin1StringView("direcciondecorreo"),
        QLatin1StringView("direcciondecorreoelectronico"),
    };
    // The whole name must match: "Work email" becomes "workemail" and is refused.
    for (QLatin1StringView candidato : nombres)
        if (letras == candidato)
            return true;
    return false;
}

} // namespace arcavo
