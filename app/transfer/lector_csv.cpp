/*
 * Reads CSV exports from several programs into entries. leerCsv decodes the bytes, parses the
 * first line alone and asks reconocerColumnas which column holds which field; only then does it
 * parse the whole text with leerRegistrosCsv and build one entry per record. Errors before the
 * header is recognised mean an unknown format, later ones a damaged or badly encoded file. The
 * column positions found in the header are used for every record, so each record must have as many
 * fields as the header.
 */
#include "transfer/lector_csv.h"

#include "transfer/csv_propio.h"

#include <QStringDecoder>
#include <QUrl>

namespace arcavo {

namespace {

[[noreturn]] void danado(const QString& detalle, int linea)
{
    throw ErrorDeImportacion(QStringLiteral("El archivo CSV está dañado: %1 (línea %2).").arg(detalle).arg(linea));
}

// The names each program gives its columns, compared without case.
struct NombresDeColumna {
    // A pointer to member, so that one loop can fill whichever position the matched name stands
    // for.
    int ColumnasCsv::*campo;
    std::initializer_list<QLatin1StringView> nombres;
};

// The e-mail column has no row here, as reconocerColumnas recognises it through esNombreDeCorreo.
// A name should appear in one row only: the search does not stop at a match, so a later row would
// override an earlier one.
const NombresDeColumna nombresDeColumna[] = {
    {&ColumnasCsv::grupo, {QLatin1StringView("grupo"), QLatin1StringView("group"), QLatin1StringView("folder")}},
    {&ColumnasCsv::titulo, {QLatin1StringView("titulo"), QLatin1StringView("title"), QLatin1StringView("name")}},
    {&ColumnasCsv::nombreDeUsuario,
     {QLatin1StringView("nombreDeUsuario"), QLatin1StringView("username"), QLatin1StringView("login_username"),
      QLatin1StringView("user name"), QLatin1StringView("user"), QLatin1StringView("login")}},
    {&ColumnasCsv::clave,
     {QLatin1StringView("clave"), QLatin1StringView("password"), QLatin1StringView("login_password")}},
    {&ColumnasCsv::url,
     {QLatin1StringView("url"), QLatin1StringView("login_uri"), QLatin1StringView("uri"), QLatin1StringView("website"),
      QLatin1StringView("web site")}},
    {&ColumnasCsv::notas,
     {QLatin1StringView("notas"), QLatin1StringView("notes"), QLatin1StringView("note"),
      QLatin1StringView("comments")}},
};

// The text of one field, empty when the header has no such column. Any other position must lie
// within the record, which leerCsv ensures by comparing the field counts first.
QString campo(const QStringList& registro, int columna, bool propio)
{
    if (columna < 0)
        return QString();
    return propio ? quitarProteccionDeFormula(registro[columna]) : registro[columna];
}

} // namespace

std::vector<QStringList> leerRegistrosCsv(QStringView texto)
{
    std::vector<QStringList> registros;
    const qsizetype n = texto.size();
    qsizetype i = 0;
    // Counts lines of the file, not records, for the error messages; line breaks inside quoted
    // fields count too.
    int linea = 1;
    auto finDeLinea = [&](qsizetype j) { return texto[j] == u'\n' || texto[j] == u'\r'; };
    // Moves past one line end (CRLF counts as one).
    auto saltarFinDeLinea = [&] {
        // To be called only with i at a line end.
        if (texto[i] == u'\r' && i + 1 < n && texto[i + 1] == u'\n')
            ++i;
        ++i;
        ++linea;
    };
    while (i < n) {
        QStringList registro;
        // Set when any field of the record was quoted. It tells a line holding just "", which is a
        // record with one empty field, from an empty line, which is skipped.
        bool entrecomillado = false;
        bool finDelRegistro = false;
        // Each turn reads one field and then what follows it. After a comma the loop turns again
        // even at the end of the text, so "a," gives two fields, the second empty.
        while (!finDelRegistro) {
            QString valor;
            if (i < n && texto[i] == u'"') {
                // Kept for the message: an unclosed quote is noticed only at the end of the text,
                // often far from where it was opened.
                const int lineaDeApertura = linea;
                entrecomillado = true;
                ++i;
                for (;;) {
                    if (i >= n)
                        danado(QStringLiteral("comillas sin cerrar"), lineaDeApertura);
                    const QChar c = texto[i];
                    if (c == u'"') {
                        // A doubled quote stands for one quote and the field goes on; a single one
                        // closes it. So "a""b" is read as a"b.
                        if (i + 1 < n && texto[i + 1] == u'"') {
                            valor.append(u'"');
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    // In a CRLF the CR is not counted, as the LF after it will be, so the pair
                    // adds one line. Both characters still go into the value.
                    if (c == u'\n' || (c == u'\r' && !(i + 1 < n && texto[i + 1] == u'\n')))
                        ++linea;
                    valor.append(c);
                    ++i;
                }
                // After the closing quote only a comma, a line end or the end of the text may
                // follow; "a"b is refused.
                if (i < n && texto[i] != u',' && !finDeLinea(i))
                    danado(QStringLiteral("texto tras unas comillas de cierre"), linea);
            } else {
                const qsizetype inicio = i;
                while (i < n && texto[i] != u',' && !finDeLinea(i)) {
                    // A field counts as quoted only if the quote is its first character, so ab"c
                    // is an error and is not guessed at.
                    if (texto[i] == u'"')
                        danado(QStringLiteral("comillas dentro de un campo sin comillas"), linea);
                    ++i;
                }
                // Nothing needs replacing in an unquoted field, so it is copied in one piece.
                valor = texto.sliced(inicio, i - inicio).toString();
            }
            registro.append(std::move(valor));
            if (i >= n) {
                finDelRegistro = true;
            } else if (texto[i] == u',') {
                ++i;
            } else {
                saltarFinDeLinea();
                finDelRegistro = true;
            }
        }
        // An empty line is no record.
        if (registro.size() == 1 && registro.first().isEmpty() && !entrecomillado)
            continue;
        registros.push_back(std::move(registro));
    }
    return registros;
}

std::optional<ColumnasCsv> reconocerColumnas(const QStringList& cabecera)
{
    ColumnasCsv columnas;
    // Counts distinct fields, not columns: a second "password" column does not raise it.
    int reconocidas = 0;
    for (int i = 0; i < cabecera.size(); ++i) {
        const QString nombre = cabecera[i].trimmed();
        int ColumnasCsv::*destino = nullptr;
        for (const NombresDeColumna& fila : nombresDeColumna)
            for (QLatin1StringView candidato : fila.nombres)
                if (nombre.compare(candidato, Qt::CaseInsensitive) == 0)
                    destino = fila.campo;
        // Tried only when the table gave no match, so the table's names take precedence.
        if (!destino && esNombreDeCorreo(nombre))
            destino = &ColumnasCsv::correoElectronico;
        // The first column of a name wins.
        if (destino && columnas.*destino < 0) {
            columnas.*destino = i;
            ++reconocidas;
        }
    }
    // A header of entries names a secret or an account, and one more field.
    const bool deCuentas = columnas.clave >= 0 || columnas.nombreDeUsuario >= 0 || columnas.url >= 0;
    // "title,notes" has two known fields but none of an account, and "url" alone is a single
    // field; both are refused. "name,url" is accepted.
    if (reconocidas < 2 || !deCuentas)
        return std::nullopt;
    return columnas;
}

std::vector<EntradaTransferida> leerCsv(const QByteArray& bytes)
{
    // Stateless makes a sequence cut off at the end of the bytes count as an error too, since no
    // later call could complete it.
    QStringDecoder decodificador(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString texto = decodificador.decode(bytes);
    const bool utf8Valido = !decodificador.hasError();
    if (texto.startsWith(QChar(0xFEFF)))
        texto.remove(0, 1);

    // The header alone decides whether this is a CSV of entries at all, so a
    // file of another kind is told as unknown rather than as damaged.
    const qsizetype finDeCabecera = [&] {
        // With line ends of CR alone there is no LF, so the whole text is parsed here and its
        // first record serves as the header.
        const qsizetype salto = texto.indexOf(u'\n');
        return salto < 0 ? texto.size() : salto + 1;
    }();
    std::optional<ColumnasCsv> columnas;
    // A parse error in this stretch is swallowed on purpose: it leaves columnas empty, which leads
    // to the unknown-format message below.
    try {
        const std::vector<QStringList> cabecera = leerRegistrosCsv(QStringView(texto).first(finDeCabecera));
        if (!cabecera.empty())
            columnas = reconocerColumnas(cabecera.front());
    } catch (const ErrorDeImportacion&) {
    }
    if (!columnas)
        throw ErrorDeImportacion(mensajeDeFormatoDesconocido());
    // Held back until the header is recognised, so that a binary file is reported as an unknown
    // format and not as a badly encoded CSV.
    if (!utf8Valido)
        throw ErrorDeImportacion(QStringLiteral("El archivo CSV no está codificado en UTF-8."));

    std::vector<QStringList> registros = leerRegistrosCsv(texto);
    // There is a first record, because the header pass found one at the start of this same text;
    // that also keeps the subtraction in the reserve below from wrapping around.
    const QStringList& cabecera = registros.front();
    // Only our own export put an apostrophe before a formula.
    const bool propio = cabecera == cabeceraCsvPropia();
    std::vector<EntradaTransferida> entradas;
    entradas.reserve(registros.size() - 1);
    for (std::size_t r = 1; r < registros.size(); ++r) {
        const QStringList& registro = registros[r];
        // Checked before any field is read, as campo indexes the record by the header's positions.
        // In the message the header counts as record 0, so the first entry is record 1.
        if (registro.size() != cabecera.size())
            throw ErrorDeImportacion(QStringLiteral("El archivo CSV está dañado: el registro %1 tiene %2 campos y la "
                                                    "fila de títulos %3.")
                                         .arg(r)
                                         .arg(registro.size())
                                         .arg(cabecera.size()));
        EntradaTransferida entrada;
        entrada.grupo = campo(registro, columnas->grupo, propio);
        entrada.titulo = campo(registro, columnas->titulo, propio);
        entrada.nombreDeUsuario = campo(registro, columnas->nombreDeUsuario, propio);
        entrada.clave = campo(registro, columnas->clave, propio);
        entrada.correoElectronico = campo(registro, columnas->correoElectronico, propio);
        entrada.url = campo(registro, columnas->url, propio);
        entrada.notas = campo(registro, columnas->notas, propio);
        // Depends on the column being absent, not on the title being empty: a blank title in a
        // file with a title column stays blank. An address from which QUrl gets no host, such as
        // one without a scheme, becomes the title whole.
        if (columnas->titulo < 0) {
            const QString host = QUrl(entrada.url).host();
            entrada.titulo = host.isEmpty() ? entrada.url : host;
        }
        entradas.push_back(std::move(entrada));
    }
    return entradas;
}

} // namespace arcavo
