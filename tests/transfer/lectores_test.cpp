// The readers of other programs' exports, on a table of small files in each
// format and dialect, and the pieces they are made of.
#include "imprimir_entrada.h"
#include "transfer/lector_csv.h"
#include "transfer/reconocer_formato.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace arcavo;

namespace {

QByteArray fixture(const char* nombre)
{
    QFile archivo(QStringLiteral(ARCAVO_FIXTURES "/") + QLatin1String(nombre));
    // A missing file is reported by name and the function goes on. readAll on a file that isn't
    // open gives no bytes, so the caller's own checks then run on empty content.
    if (!archivo.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "fixture missing: " << nombre;
    return archivo.readAll();
}

// The arguments are in the member order of EntradaTransferida. All are plain texts, so two swapped
// ones compile and show only as a failed comparison.
EntradaTransferida e(const char* grupo, const char* titulo, const char* usuario, const char* clave, const char* correo,
                     const char* url, const char* notas)
{
    return {QString::fromUtf8(grupo),  QString::fromUtf8(titulo), QString::fromUtf8(usuario), QString::fromUtf8(clave),
            QString::fromUtf8(correo), QString::fromUtf8(url),    QString::fromUtf8(notas)};
}

// Taken from the function that words it, so the table below does not repeat the text.
const QString desconocido = mensajeDeFormatoDesconocido();

} // namespace

TEST(LectoresTest, FixturesGiveTheirEntries)
{
    // Nested groups are joined with a slash. An entry in the root group of the KeePass XML has an
    // empty group, while the KeePassXC CSV keeps Root as part of the path. Firefox has no title
    // column, so the host of the address serves as title, without port or path: foro.example for
    // the one on port 8443. A Chrome row whose title is empty keeps it empty, even with an
    // address.
    const struct {
        const char* archivo;
        FormatoDeImportacion formato;
        std::vector<EntradaTransferida> entradas;
    } casos[] = {
        {"keepass_anidado.xml",
         FormatoDeImportacion::keepassXml,
         {
             e("", "En la raíz", "raíz", "a<b&\"c\"", "", "", ""),
             e("Bancos", "Banco Ñandú", " usuario con espacios ", "clave, con coma", "ana@ejemplo.es",
               "https://ñandú.example/entrar", "Primera línea\nSegunda línea\r\n\tcon tabulador"),
             e("Bancos/Tarjetas", "Visa 日本", "", "1234", "pagos@ejemplo.es", "", ""),
         }},
        {"bitwarden.json",
         FormatoDeImportacion::bitwardenJson,
         {
             e("Trabajo", "Correo, corporativo", "yo", "\"comillas\" y \\barras\\", "yo@empresa.es",
               "https://correo.empresa.es", "Línea 1\nLínea 2"),
             e("Trabajo/Servidores", "Servidor ñ", "", "raíz", "", "", ""),
             e("", "Nota segura", "", "", "", "", "Código de la caja: 1234"),
             e("", "Sin carpeta", "solo", "", "", "", ""),
         }},
        {"keepassxc.csv",
         FormatoDeImportacion::csv,
         {
             e("Root", "Correo", "ana", "a,b", "", "https://correo.example", "Nota con \"comillas\"\ny segunda línea"),
             e("Root/Bancos", "Banco", "", "", "", "", ""),
         }},
        {"bitwarden.csv",
         FormatoDeImportacion::csv,
         {
             e("Personal", "Foro", "usuario", "secreto", "", "https://foro.example", ""),
             e("", "Nota", "", "", "", "", "Texto de la nota\ncon dos líneas"),
         }},
        {"chrome.csv",
         FormatoDeImportacion::csv,
         {
             e("", "ejemplo.es", "josé", "ññ", "", "https://ejemplo.es/", ""),
             e("", "", "", "", "", "https://vacio.example/", "nota\r\ncon CRLF"),
         }},
        {"firefox.csv",
         FormatoDeImportacion::csv,
         {
             e("", "www.mozilla.org", "zorro", "fuego", "", "https://www.mozilla.org", ""),
             e("", "foro.example", "", "sin usuario", "", "https://foro.example:8443/login", ""),
         }},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.archivo);
        const QByteArray bytes = fixture(caso.archivo);
        // Recognition is checked on its own, so a failure shows whether the format or the reading
        // was wrong.
        EXPECT_EQ(reconocerFormato(bytes), caso.formato);
        EXPECT_EQ(leerArchivoDeImportacion(bytes), caso.entradas);
    }
}

TEST(LectoresTest, FilesThatCannotBeImportedAreRefusedWithTheirReason)
{
    // Messages about quotes give a line of the file, whereas the one about missing fields gives a
    // record, counted without the header row: registro 1 is compared with the fila de títulos.
    const struct {
        const char* archivo;
        QString mensaje; // exact, or the start when it ends with "…"
    } casos[] = {
        {"keepass_valores_cifrados.xml",
         QStringLiteral(
             "El archivo KeePass tiene valores cifrados: expórtelo desde KeePass como «KeePass XML (2.x)».")},
        {"keepass_truncado.xml", QStringLiteral("El archivo KeePass XML está dañado (línea …")},
        {"otro_xml.xml", desconocido},
        {"bitwarden_cifrado.json",
         QStringLiteral("La exportación de Bitwarden está cifrada. Expórtela de nuevo en formato «.json» sin cifrar.")},
        {"bitwarden_protegido.json",
         QStringLiteral("La exportación de Bitwarden está cifrada. Expórtela de nuevo en formato «.json» sin cifrar.")},
        {"bitwarden_truncado.json",
         QStringLiteral("El archivo JSON de Bitwarden está dañado: JSON no válido en el byte …")},
        {"json_ajeno.json", QStringLiteral("El archivo JSON no es una exportación de Bitwarden.")},
        {"csv_comillas_sin_cerrar.csv", QStringLiteral("El archivo CSV está dañado: comillas sin cerrar (línea 2).")},
        {"csv_texto_tras_comillas.csv",
         QStringLiteral("El archivo CSV está dañado: texto tras unas comillas de cierre (línea 2).")},
        {"csv_campos_de_menos.csv",
         QStringLiteral("El archivo CSV está dañado: el registro 1 tiene 2 campos y la fila de títulos 3.")},
        {"csv_latin1.csv", QStringLiteral("El archivo CSV no está codificado en UTF-8.")},
        {"csv_ajeno.csv", desconocido},
        {"basura.bin", desconocido},
        {"vacio.txt", desconocido},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.archivo);
        try {
            leerArchivoDeImportacion(fixture(caso.archivo));
            // Without this line a file that was wrongly accepted would pass, as the checks are all
            // in the handler.
            ADD_FAILURE() << "no error";
        } catch (const ErrorDeImportacion& error) {
            // chopped(1) takes off the closing mark, and what is left has to be the start of the
            // message; the line or byte after it is free to vary.
            if (caso.mensaje.endsWith(u'…'))
                EXPECT_TRUE(error.texto().startsWith(caso.mensaje.chopped(1))) << error.texto().toStdString();
            else
                EXPECT_EQ(error.texto(), caso.mensaje);
        }
    }
}

TEST(LectoresTest, ApostrophesOfAnotherProgramsCsvAreKept)
{
    // Only our export puts an apostrophe before a formula, so only a file
    // with its header exactly as written has one taken off.
    const struct {
        const char* nombre;
        QByteArray cabecera;
    } casos[] = {
        {"KeePassXC's", R"("Group","Title","Username","Password","Email","URL","Notes")"},
        {"our column names in capitals", "GRUPO,TITULO,NOMBREDEUSUARIO,CLAVE,CORREOELECTRONICO,URL,NOTAS"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // Each of the seven fields has an apostrophe before a sign our export would escape, so
        // each would lose it if the file were taken for ours. The last one holds a CR and
        // therefore needs its quotes. The header in capitals still gives its columns, but that is
        // not enough to have apostrophes taken off.
        const QByteArray csv = caso.cabecera + "\r\n'=G,'=1+2,'@ana,'-x,'+c@d.es,'\t,\"'\rnota\"\r\n";
        EXPECT_EQ(leerArchivoDeImportacion(csv),
                  std::vector<EntradaTransferida>{e("'=G", "'=1+2", "'@ana", "'-x", "'+c@d.es", "'\t", "'\rnota")});
    }
}

TEST(LectoresTest, CsvRecordsFollowRfc4180)
{
    // An empty line and an empty field are told apart: a line with nothing on it gives no record,
    // a pair of quotes gives a record of one empty field, and a lone comma one of two empty
    // fields, even at the end of the text without a line end.
    const struct {
        const char* nombre;
        QString texto;
        std::vector<QStringList> registros;
    } casos[] = {
        {"last line without its end", QStringLiteral("a,b\nc,d"), {{"a", "b"}, {"c", "d"}}},
        {"CRLF, LF and CR end records", QStringLiteral("a\r\nb\nc\rd"), {{"a"}, {"b"}, {"c"}, {"d"}}},
        {"empty lines are skipped", QStringLiteral("a\n\n\r\nb\n"), {{"a"}, {"b"}}},
        {"a quoted empty field is a record", QStringLiteral("a\n\"\"\n"), {{"a"}, {""}}},
        {"trailing comma gives an empty field", QStringLiteral("a,\n,"), {{"a", ""}, {"", ""}}},
        {"doubled quotes and commas inside quotes", QStringLiteral("\"x,\"\"y\"\"\",z"), {{"x,\"y\"", "z"}}},
        {"line breaks inside quotes are kept", QStringLiteral("\"1\r\n2\n3\r4\",b"), {{"1\r\n2\n3\r4", "b"}}},
        {"spaces are kept", QStringLiteral(" a , b "), {{" a ", " b "}}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // There is no header at this level: the first line is a record like the others, and
        // records may differ in length.
        EXPECT_EQ(leerRegistrosCsv(caso.texto), caso.registros);
    }
}

TEST(LectoresTest, DamagedCsvNamesTheFaultAndItsLine)
{
    const struct {
        const char* nombre;
        QString texto;
        QString mensaje;
    } casos[] = {
        {"quote inside an unquoted field", QStringLiteral("a,b\nc,d\"e\n"),
         QStringLiteral("El archivo CSV está dañado: comillas dentro de un campo sin comillas (línea 2).")},
        {"unclosed quote after a field with line breaks", QStringLiteral("a\n\"1\r\n2\"\n\"abierta\n"),
         QStringLiteral("El archivo CSV está dañado: comillas sin cerrar (línea 4).")},
        {"text after a closing quote", QStringLiteral("\"a\" ,b"),
         QStringLiteral("El archivo CSV está dañado: texto tras unas comillas de cierre (línea 1).")},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        try {
            leerRegistrosCsv(caso.texto);
            ADD_FAILURE() << "no error";
        } catch (const ErrorDeImportacion& error) {
            EXPECT_EQ(error.texto(), caso.mensaje);
        }
    }
}

TEST(LectoresTest, CsvHeadersOfEachProgramAreRecognised)
{
    // The numbers are column positions from 0, with -1 for a column the header lacks. Firefox has
    // no title, so its titulo is -1; in Bitwarden's header name is at 3 and login_uri at 7. Where
    // a header is not recognised the zeros are fillers and are not compared.
    const struct {
        const char* nombre;
        QStringList cabecera;
        // Title and notes are two known columns and still not enough, as neither is a user name,
        // password or address. A password beside an unknown column is not enough either.
        bool reconocida;
        int titulo, usuario, clave, url;
    } casos[] = {
        {"KeePassXC", {"Group", "Title", "Username", "Password", "URL", "Notes"}, true, 1, 2, 3, 4},
        {"Chrome", {"name", "url", "username", "password", "note"}, true, 0, 2, 3, 1},
        {"Firefox", {"url", "username", "password", "httpRealm"}, true, -1, 1, 2, 0},
        {"Bitwarden",
         {"folder", "favorite", "type", "name", "notes", "fields", "reprompt", "login_uri", "login_username",
          "login_password", "login_totp"},
         true,
         3,
         8,
         9,
         7},
        {"ours",
         {"grupo", "titulo", "nombreDeUsuario", "clave", "correoElectronico", "url", "notas"},
         true,
         1,
         2,
         3,
         5},
        {"any case and spaces", {" TITLE ", "PassWord"}, true, 0, -1, 1, -1},
        {"no secret, account or address", {"title", "notes"}, false, 0, 0, 0, 0},
        {"a single known column", {"password", "fecha"}, false, 0, 0, 0, 0},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const std::optional<ColumnasCsv> columnas = reconocerColumnas(caso.cabecera);
        ASSERT_EQ(columnas.has_value(), caso.reconocida);
        // The assertion above has already compared the outcome, so an expected refusal ends here;
        // going on would read an empty optional.
        if (!columnas)
            continue;
        EXPECT_EQ(columnas->titulo, caso.titulo);
        EXPECT_EQ(columnas->nombreDeUsuario, caso.usuario);
        EXPECT_EQ(columnas->clave, caso.clave);
        EXPECT_EQ(columnas->url, caso.url);
    }
}

TEST(LectoresTest, EmailFieldNames)
{
    // Case does not matter, and a hyphen or an underscore may split the word. The Spanish names
    // count as well, with an accent or a longer form.
    for (const char* nombre :
         {"Email", "E-mail", "e_mail", "EMAIL", "Correo", "Correo electrónico", "correo-e", "Email address", "Mail"})
        EXPECT_TRUE(esNombreDeCorreo(QString::fromUtf8(nombre))) << nombre;
    // The whole name has to match: Emails and Correos are one letter longer than accepted names
    // and are refused, so a search for the word inside the name would be wrong.
    for (const char* nombre : {"Emails", "Usuario", "Correos", "", "PIN"})
        EXPECT_FALSE(esNombreDeCorreo(QString::fromUtf8(nombre))) << nombre;
}
