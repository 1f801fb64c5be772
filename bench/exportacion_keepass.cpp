/*
 * Builds a KeePass 2 XML document in one byte array, purely by appending, so the order of the
 * calls is the order of the document. One helper writes a key and value pair, a second uses it to
 * write a whole entry, and the closing loops hand out the entry numbers among the groups. What
 * varies in an entry is computed from its number, with no clock or random source involved.
 */
#include "exportacion_keepass.h"

namespace arcavo::bench {

QByteArray exportacionKeePass(int n)
{
    QByteArray xml;
    // The cast comes before the product: 2,000,000 entries need 3,200,000,000 bytes, more than a
    // 32-bit int holds.
    xml.reserve(qsizetype(n) * 1600);
    xml += "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n<KeePassFile>\n\t<Meta>\n"
           "\t\t<Generator>KeePass</Generator>\n\t\t<DatabaseName>Banco</DatabaseName>\n"
           "\t\t<RecycleBinEnabled>True</RecycleBinEnabled>\n"
           "\t\t<RecycleBinUUID>AAAAAAAAAAAAAAAAAAAAAA==</RecycleBinUUID>\n\t</Meta>\n\t<Root>\n\t\t<Group>\n"
           "\t\t\t<UUID>cmFpegAAAAAAAAAAAAAAAA==</UUID>\n\t\t\t<Name>Banco</Name>\n";
    // The value goes in unescaped, so callers must pass text that is already valid XML.
    auto cadena = [&](const char* nombre, const QByteArray& valor, bool protegida = false) {
        xml += "\t\t\t\t\t<String>\n\t\t\t\t\t\t<Key>";
        xml += nombre;
        xml += protegida ? "</Key>\n\t\t\t\t\t\t<Value ProtectInMemory=\"True\">" : "</Key>\n\t\t\t\t\t\t<Value>";
        xml += valor;
        xml += "</Value>\n\t\t\t\t\t</String>\n";
    };
    auto entrada = [&](int i, const QByteArray& titulo) {
        const QByteArray numero = QByteArray::number(i);
        xml += "\t\t\t\t<Entry>\n\t\t\t\t\t<UUID>ZW50cmFkYQAAAAAAAAAAAA==</UUID>\n\t\t\t\t\t<IconID>0</IconID>\n"
               "\t\t\t\t\t<Times>\n\t\t\t\t\t\t<CreationTime>2024-01-01T00:00:00Z</CreationTime>\n"
               "\t\t\t\t\t\t<LastModificationTime>2024-01-01T00:00:00Z</LastModificationTime>\n"
               "\t\t\t\t\t\t<Expires>False</Expires>\n\t\t\t\t\t\t<UsageCount>0</UsageCount>\n\t\t\t\t\t</Times>\n";
        cadena("Notes", i % 5 == 0 ? "Línea uno del cajón ñandú\nLínea dos: 日本 &amp; más" : QByteArray());
        // Only the last two digits vary, so entries 134 and 234 share a password.
        cadena("Password", "Xk9#mP2$vL7@qR4!wZ" + numero.right(2), true);
        cadena("Title", titulo);
        cadena("URL", "https://sitio" + numero + ".example.com/entrar");
        cadena("UserName", "usuario" + numero);
        cadena("Email", "usuario" + numero + "@correo.example");
        xml += "\t\t\t\t\t<AutoType>\n\t\t\t\t\t\t<Enabled>True</Enabled>\n"
               "\t\t\t\t\t\t<DataTransferObfuscation>0</DataTransferObfuscation>\n\t\t\t\t\t</AutoType>\n";
        xml += "\t\t\t\t\t<History>\n";
        if (i % 10 == 0)
            for (int v = 0; v < 2; ++v)
                xml += "\t\t\t\t\t\t<Entry><UUID>ZW50cmFkYQAAAAAAAAAAAA==</UUID><String><Key>Title</Key>"
                       "<Value>Antes</Value></String><String><Key>Password</Key><Value>vieja</Value></String>"
                       "</Entry>\n";
        xml += "\t\t\t\t\t</History>\n\t\t\t\t</Entry>\n";
    };
    const int grupos = 50;
    for (int g = 0; g < grupos; ++g) {
        xml += "\t\t\t<Group>\n\t\t\t\t<UUID>Z3J1cG8AAAAAAAAAAAAAAA==</UUID>\n\t\t\t\t<Name>Grupo "
            + QByteArray::number(g) + "</Name>\n\t\t\t\t<Group>\n\t\t\t\t<Name>Subgrupo</Name>\n";
        // Entry i lands in group i % 50: with n = 120, group 0 gets 0, 50 and 100, and group 20
        // gets 20 and 70. Below 50 entries the last groups stay empty.
        for (int i = g; i < n; i += grupos)
            entrada(i, "Cuenta número " + QByteArray::number(i));
        xml += "\t\t\t\t</Group>\n\t\t\t</Group>\n";
    }
    xml += "\t\t</Group>\n\t\t<DeletedObjects />\n\t</Root>\n</KeePassFile>\n";
    return xml;
}

} // namespace arcavo::bench
