/*
 * Picks a reader from the first significant byte of the content and runs it between two limit
 * checks. For XML and CSV the byte alone is not enough, so the document element or the header row
 * is examined too. Recognition never throws ErrorDeImportacion for a header it cannot parse; it
 * answers desconocido, which leerArchivoDeImportacion turns into the message for the user.
 */
#include "transfer/reconocer_formato.h"

#include "transfer/lector_bitwarden_json.h"
#include "transfer/lector_csv.h"
#include "transfer/lector_keepass_xml.h"
#include "transfer/limites_de_importacion.h"

#include <QXmlStreamReader>

namespace arcavo {

namespace {

// The first byte that is not a byte-order mark or white space.
char primerSigno(const QByteArray& bytes)
{
    qsizetype i = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n'))
        ++i;
    // Empty or all-blank content yields '\0', which the switch in reconocerFormato takes as
    // unknown.
    return i < bytes.size() ? bytes[i] : '\0';
}

} // namespace

FormatoDeImportacion reconocerFormato(const QByteArray& bytes)
{
    switch (primerSigno(bytes)) {
    case '<': {
        // A document type names the document element before its entities
        // could be expanded: the KeePass reader refuses it with its reason.
        QXmlStreamReader xml(bytes);
        // A syntax error also makes atEnd() true, so XML that breaks before its first element ends
        // the loop as unknown.
        while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType signo = xml.readNext();
            if (signo == QXmlStreamReader::DTD || signo == QXmlStreamReader::StartElement)
                return (signo == QXmlStreamReader::DTD ? xml.dtdName() : xml.name()) == u"KeePassFile"
                    ? FormatoDeImportacion::keepassXml
                    : FormatoDeImportacion::desconocido;
        }
        return FormatoDeImportacion::desconocido;
    }
    // The brace alone decides, so any JSON object, whatever its fields, reaches leerBitwardenJson.
    case '{': return FormatoDeImportacion::bitwardenJson;
    case '\0': return FormatoDeImportacion::desconocido;
    default:
        try {
            // Only the header row is looked at here.
            const qsizetype salto = bytes.indexOf('\n');
            // With no line feed in the file, the whole content counts as the header row.
            const QString cabecera = QString::fromUtf8(salto < 0 ? bytes : bytes.first(salto + 1));
            const std::vector<QStringList> registros = leerRegistrosCsv(
                QStringView(cabecera).mid(cabecera.startsWith(QChar(0xFEFF)) ? 1 : 0));
            if (!registros.empty() && reconocerColumnas(registros.front()))
                return FormatoDeImportacion::csv;
        } catch (const ErrorDeImportacion&) {
        }
        return FormatoDeImportacion::desconocido;
    }
}

std::vector<EntradaTransferida> leerArchivoDeImportacion(const QByteArray& bytes)
{
    comprobarTamanoDeImportacion(bytes.size());
    std::vector<EntradaTransferida> entradas;
    switch (reconocerFormato(bytes)) {
    case FormatoDeImportacion::keepassXml: entradas = leerKeePassXml(bytes); break;
    case FormatoDeImportacion::bitwardenJson: entradas = leerBitwardenJson(bytes); break;
    case FormatoDeImportacion::csv: entradas = leerCsv(bytes); break;
    case FormatoDeImportacion::desconocido: throw ErrorDeImportacion(mensajeDeFormatoDesconocido());
    }
    // Applied after the switch so that the same bound holds for the entries of all three formats.
    comprobarLongitudDeValores(entradas);
    return entradas;
}

} // namespace arcavo
