// CSV exports with a header row (RFC 4180 quoting, UTF-8 with or without
// byte-order mark), as KeePassXC, Bitwarden, Chrome, Edge and Firefox write
// them, and as our own export does.
#pragma once

#include "transfer/entrada_transferida.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace arcavo {

// The records of a CSV text: fields split at commas, records at CRLF, LF or
// CR; a quoted field may hold commas, doubled quotes and line breaks, which
// are kept as written. A record that is only an empty line is skipped.
// Throws ErrorDeImportacion at an unclosed quote or text after a closing one.
std::vector<QStringList> leerRegistrosCsv(QStringView texto);

// Which entry field each column of a header row holds, by its name without
// case ("Title", "name", "login_username", "clave", ...); -1 for a column of
// no field. Nothing when the row does not look like a header of entries.
struct ColumnasCsv {
    int grupo = -1;
    int titulo = -1;
    int nombreDeUsuario = -1;
    int clave = -1;
    int correoElectronico = -1;
    int url = -1;
    int notas = -1;
};
std::optional<ColumnasCsv> reconocerColumnas(const QStringList& cabecera);

// The entries of the file, one per record after the header. Without a title
// column (Firefox) an entry's title is its address's host. In a file with
// our own export's header, the "'" our export put before a formula is taken
// off again; any other file's fields are kept as written. Throws
// ErrorDeImportacion for a file whose first row is no known header, a
// damaged file, a record with another number of fields than the header, and
// text that is not UTF-8.
std::vector<EntradaTransferida> leerCsv(const QByteArray& bytes);

} // namespace arcavo
