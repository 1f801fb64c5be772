// The KeePass XML reader on the edges of XML where pugixml, which reads a
// plain export in place, differs from the standard unless told or checked:
// line ends, references, CDATA, comments, encodings and namespaces are read
// as the standard says, and what the standard calls an error is refused with
// the streaming reader's message, line and column.
#include "imprimir_entrada.h"
#include "transfer/lector_keepass_xml.h"
#include "transfer/lector_keepass_xml_en_flujo.h"
#include "transfer/reconocer_formato.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

using namespace arcavo;

namespace {

// An export of one entry in the root group whose note is written as given;
// the prologue goes before the document element.
QByteArray conNota(const QByteArray& nota, const QByteArray& prologo = QByteArray(),
                   const QByteArray& atributosDelValor = QByteArray())
{
    // The note and the attributes go in unescaped, so a case can hold broken markup. Attributes
    // need a leading space, because they follow the name of the Value element directly. The entry
    // has a title as well, so a replacement made on the result can hit two String elements.
    return prologo
        + "<KeePassFile><Root><Group><Name>Raíz</Name><Entry><String><Key>Title</Key><Value>T</Value></String>"
          "<String><Key>Notes</Key><Value"
        + atributosDelValor + ">" + nota + "</Value></String></Entry></Group></Root></KeePassFile>";
}

// Reads through the general import function, so each case also shows that the file is still
// recognised as KeePass XML with its prologue, encoding or prefix.
QString notaLeida(const QByteArray& bytes)
{
    const std::vector<EntradaTransferida> entradas = leerArchivoDeImportacion(bytes);
    // front() on an empty list is undefined, so a wrong count is reported and an empty note
    // returned. The ASSERT macros can't be used in a function that returns a value.
    if (entradas.size() != 1) {
        ADD_FAILURE() << entradas.size() << " entries";
        return QString();
    }
    return entradas.front().notas;
}

// Gives the text of the error a reader throws, or "(read)" when it throws none, so that both
// readers can be run on the same bytes and compared. Another kind of exception passes through to
// the test.
QString refusal(std::vector<EntradaTransferida> (*lector)(const QByteArray&), const QByteArray& bytes)
{
    try {
        lector(bytes);
    } catch (const ErrorDeImportacion& error) {
        return error.texto();
    }
    return QStringLiteral("(read)");
}

} // namespace

TEST(LectorKeePassXmlTest, TextIsReadAsTheStandardSays)
{
    // Line ends are normalised in the literal text only: in the second case the written CR LF
    // becomes LF while the two CRs given by reference stay, which makes two CRs and an LF.
    // References are resolved once, so an ampersand that comes out of one does not start another.
    const struct {
        const char* nombre;
        QByteArray bytes;
        QString nota;
    } casos[] = {
        {"CR LF and a lone CR end lines as LF", conNota("a\r\nb\rc"), QStringLiteral("a\nb\nc")},
        {"a reference keeps its CR, as KeePass writes one", conNota("a&#13;&#xD;\r\nb"), QStringLiteral("a\r\r\nb")},
        {"a character beyond the BMP by reference", conNota("&#x1F600;&#128512;"),
         QStringLiteral("\U0001F600\U0001F600")},
        {"the five entities", conNota("&lt;&gt;&amp;&quot;&apos;&amp;amp;"), QStringLiteral("<>&\"'&amp;")},
        {"a value of whitespace only", conNota(" \t \n"), QStringLiteral(" \t \n")},
        {"CDATA is text, markup and references included", conNota("<![CDATA[a<b&amp;]]>"), QStringLiteral("a<b&amp;")},
        {"CDATA between whitespace keeps it", conNota(" <![CDATA[x]]> "), QStringLiteral(" x ")},
        {"a comment inside a value is left out", conNota("a <!-- no --> b"), QStringLiteral("a  b")},
        {"a processing instruction inside a value is left out", conNota("a<?aviso x?>b"), QStringLiteral("ab")},
        {"a byte-order mark at the start of a text is a character of it", conNota("\xEF\xBB\xBFx"),
         QStringLiteral("\uFEFFx")},
        {"a byte-order mark and a declaration in single quotes",
         conNota("ñ", "\xEF\xBB\xBF<?xml version='1.0' encoding='UTF-8' standalone='no'?>\r\n"), QStringLiteral("ñ")},
        {"a declared Latin-1 file", conNota("\xF1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"),
         QStringLiteral("ñ")},
        {"a UTF-16 file without a byte-order mark",
         QStringEncoder(QStringEncoder::Utf16LE)(QString::fromUtf8(conNota("ñ \xF0\x9F\x98\x80"))),
         QStringLiteral("ñ \U0001F600")},
        {"a key written with a reference", conNota("x").replace("<Key>Notes</Key>", "<Key>Not&#101;s</Key>"),
         QStringLiteral("x")},
        {"a namespace prefix on the entry's elements",
         conNota("x")
             .replace("<KeePassFile>", "<KeePassFile xmlns:k=\"urn:k\">")
             .replace("<String><Key>Notes</Key><Value>x</Value></String>",
                      "<k:String><k:Key>Notes</k:Key><k:Value>x</k:Value></k:String>"),
         QStringLiteral("x")},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        EXPECT_EQ(notaLeida(caso.bytes), caso.nota);
    }
}

TEST(LectorKeePassXmlTest, WhatTheStandardCallsAnErrorIsRefusedWithItsPlace)
{
    // The start these messages share, cut just before the line number, which differs from case to
    // case.
    const QString danado = QStringLiteral("El archivo KeePass XML está dañado (línea ");
    // In the control character case the next letter is z because C++ would read a hexadecimal
    // digit there as part of the escape. The case of the end tag that does not match changes both
    // Value end tags, so its first fault is at the title and not at the note.
    const struct {
        const char* nombre;
        QByteArray bytes;
    } casos[] = {
        {"an entity never declared", conNota("&nbsp;")},
        {"an ampersand alone", conNota("a & b")},
        {"a reference to NUL", conNota("&#0;")},
        {"a reference to a surrogate", conNota("&#xD800;")},
        {"a reference past U+10FFFF", conNota("&#x110000;")},
        {"an upper-case X in a reference", conNota("&#X41;")},
        {"U+FFFF in text", conNota("\xEF\xBF\xBF")},
        {"a control character", conNota("a\x01z")},
        {"bytes that are not UTF-8", conNota("\xFF")},
        {"an encoded surrogate", conNota("\xED\xA0\x80")},
        {"]]> in text", conNota("a]]>b")},
        {"a comment holding --", conNota("<!-- a -- b -->")},
        {"< in an attribute value", conNota("x", QByteArray(), " ProtectInMemory=\"<\"")},
        {"a repeated attribute", conNota("x", QByteArray(), " a=\"1\" a=\"2\"")},
        {"an undeclared namespace prefix", conNota("x").replace("<Name>", "<k:Name>").replace("</Name>", "</k:Name>")},
        {"an element inside a value", conNota("a<b/>c")},
        {"text after the document element", conNota("x") + "texto"},
        {"a second document element", conNota("x") + "<KeePassFile/>"},
        {"a declaration after whitespace", conNota("x", " <?xml version=\"1.0\"?>")},
        {"a declaration of version 1.1", conNota("x", "<?xml version=\"1.1\"?>")},
        {"standalone before encoding", conNota("x", "<?xml version=\"1.0\" standalone=\"yes\" encoding=\"utf-8\"?>")},
        {"an end tag that does not match", conNota("x").replace("</Value>", "</Valor>")},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const QString mensaje = refusal(leerKeePassXml, caso.bytes);
        // Two readers that both accepted the file would agree on "(read)" in the next check, so
        // the refusal itself is checked first.
        EXPECT_TRUE(mensaje.startsWith(danado)) << mensaje.toStdString();
        // Whole messages are compared, so line and column have to be the same in both readers.
        EXPECT_EQ(mensaje, refusal(leerKeePassXmlEnFlujo, caso.bytes));
    }
}

TEST(LectorKeePassXmlTest, ValuesEncryptedByKeePassAreRefusedHoweverTheAttributeIsWritten)
{
    // This message names no line or column: the XML is well formed, and it is the content that
    // can't be imported.
    const QString cifrados = QStringLiteral(
        "El archivo KeePass tiene valores cifrados: expórtelo desde KeePass como «KeePass XML (2.x)».");
    // All three say True once the XML is read: the last writes its e as character reference 101. A
    // search of the raw bytes for one spelling would miss the others and import the encrypted text
    // as if it were the value.
    for (const QByteArray atributo : {" Protected=\"True\"", " Protected='true'", " Protected=\"Tru&#101;\""}) {
        SCOPED_TRACE(atributo.constData());
        EXPECT_EQ(refusal(leerKeePassXml, conNota("x", QByteArray(), atributo)), cifrados);
    }
}
