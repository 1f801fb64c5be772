#include "transfer/reconocer_formato.h"

#include "transfer/lector_bitwarden_json.h"
#include "transfer/lector_csv.h"
#include "transfer/lector_keepass_xml.h"

#include <QXmlStreamReader>

namespace arcavo {

namespace {

// The first byte that is not a byte-order mark or white space.
char primerSigno(const QByteArray& bytes)
{
    qsizetype i = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n'))
        ++i;
    return i < bytes.size() ? bytes[i] : '\0';
}

} // namespace

FormatoDeImportacion reconocerFormato(const QByteArray& bytes)
{
    switch (primerSigno(bytes)) {
    case '<': {
        QXmlStreamReader xml(bytes);
        return xml.readNextStartElement() && xml.name() == u"KeePassFile" ? FormatoDeImportacion::keepassXml
                                                                          : FormatoDeImportacion::desconocido;
    }
    case '{': return FormatoDeImportacion::bitwardenJson;
    case '\0': return FormatoDeImportacion::desconocido;
    default:
        try {
            // Only the header row is looked at here.
            const qsizetype salto = bytes.indexOf('\n');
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
    switch (reconocerFormato(bytes)) {
    case FormatoDeImportacion::keepassXml: return leerKeePassXml(bytes);
    case FormatoDeImportacion::bitwardenJson: return leerBitwardenJson(bytes);
    case FormatoDeImportacion::csv: return leerCsv(bytes);
    case FormatoDeImportacion::desconocido: break;
    }
    throw ErrorDeImportacion(mensajeDeFormatoDesconocido());
}

} // namespace arcavo
