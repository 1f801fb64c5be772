// Which entries a page is offered: the matching rules as one table, and the
// index by host giving the same answer as the rules over the whole vault.
#include "navegador/indice_de_sitios.h"
#include "navegador/reglas_de_sitio.h"
#include "storage/base_de_datos.h"
#include "storage/elemento.h"

#include <gtest/gtest.h>

#include <QSet>

namespace arcavo::navegador {
namespace {

// One table of entry, page and expected outcome drives two tests. The first puts each row to the
// rules directly. The second turns the rows into a vault and compares the index with a plain scan
// by the rules, for each page against all entries; it does not look at the expected outcome, so it
// proves agreement and relies on the first test for correctness. Entries go through
// Origen::deEntrada and pages through Origen::dePagina, since an entry may be written more
// loosely, for example without a scheme.
struct Caso {
    const char* nombre;
    // Both addresses are read as UTF-8, because some rows hold letters outside ASCII.
    const char* entrada;
    const char* pagina;
    bool ofrecida;
};

const Caso casos[] = {
    {"same origin", "https://example.com/login", "https://example.com/", true},
    {"path and query do not matter", "https://example.com/a?b=1", "https://example.com/c#d", true},
    {"capital letters in scheme and host", "HTTPS://Example.COM", "https://example.com/", true},
    {"trailing dot of the host", "https://example.com./", "https://example.com/", true},
    {"subdomain of a registrable domain", "https://example.com", "https://login.example.com/", true},
    {"deeper subdomain", "https://example.com", "https://a.b.example.com/", true},
    {"registrable domain under a two-label suffix", "https://example.co.uk", "https://www.example.co.uk/", true},
    {"parent of a subdomain entry", "https://login.example.com", "https://example.com/", false},
    {"sibling subdomain", "https://login.example.com", "https://mail.example.com/", false},
    {"string suffix that is another site", "https://example.com", "https://badexample.com/", false},
    {"entry's host as a label of another site", "https://example.com", "https://example.com.evil.net/", false},
    {"public suffix github.io", "https://github.io", "https://alice.github.io/", false},
    {"two sites under github.io", "https://alice.github.io", "https://bob.github.io/", false},
    {"own site under github.io", "https://alice.github.io", "https://alice.github.io/repo", true},
    {"public suffix co.uk", "https://co.uk", "https://example.co.uk/", false},
    {"two sites under co.uk", "https://shop.co.uk", "https://example.co.uk/", false},
    {"https entry on an http page", "https://example.com", "http://example.com/", false},
    {"https entry on an http subdomain", "https://example.com", "http://login.example.com/", false},
    {"http entry on an http page", "http://example.com", "http://example.com/", true},
    {"http entry on an https page", "http://example.com", "https://example.com/", false},
    {"explicit default port", "https://example.com:443", "https://example.com/", true},
    {"other port", "https://example.com:8443", "https://example.com/", false},
    {"same other port", "https://example.com:8443", "https://example.com:8443/", true},
    {"subdomain on another port", "https://example.com", "https://login.example.com:8443/", false},
    {"entry without a scheme", "example.com", "https://example.com/", true},
    {"entry without a scheme and a path", "example.com/login", "https://login.example.com/x", true},
    {"entry without a scheme on an http page", "example.com", "http://example.com/", false},
    {"entry without a scheme with a port", "localhost:8080", "https://localhost:8080/", true},
    {"entry with blanks around it", "  https://example.com  ", "https://example.com/", true},
    {"IDN entry in Unicode, page in punycode", "https://ñandú.es", "https://xn--and-6ma2c.es/", true},
    {"IDN entry in punycode, page in Unicode", "https://xn--and-6ma2c.es", "https://ñandú.es/", true},
    {"Cyrillic look-alike page", "https://apple.com", "https://\u0430pple.com/", false},
    {"Cyrillic look-alike entry", "https://\u0430pple.com", "https://apple.com/", false},
    {"subdomain of an IDN domain", "https://ñandú.es", "https://www.ñandú.es/", true},
    {"IPv4 address", "http://127.0.0.1:8000", "http://127.0.0.1:8000/", true},
    {"IPv4 address has no subdomains", "http://0.1", "http://127.0.0.1/", false},
    {"IPv6 address", "http://[::1]:9000", "http://[::1]:9000/", true},
    {"entry with another scheme", "ftp://example.com", "https://example.com/", false},
    {"empty entry", "", "https://example.com/", false},
    {"page that is not a web page", "https://example.com", "file:///etc/passwd", false},
    {"page of an extension", "https://example.com", "chrome-extension://abc/popup.html", false},
    {"page without a host", "https://example.com", "https:///x", false},
};

TEST(ReglasDeSitio, OfferEntryToPageByOriginAndRegistrableDomain)
{
    // Without the list of public suffixes the rows that expect a subdomain to be offered would
    // fail.
    if (!hayListaDeSufijos())
        GTEST_SKIP() << "built without libpsl: subdomains are never offered";
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const Origen entrada = Origen::deEntrada(QString::fromUtf8(caso.entrada));
        const Origen pagina = Origen::dePagina(QString::fromUtf8(caso.pagina));
        // The message prints the origins as parsed, which shows whether a failure comes from
        // reading the address or from the rule.
        EXPECT_EQ(ofrecer(entrada, pagina), caso.ofrecida)
            << "entry " << entrada.texto().toStdString() << ", page " << pagina.texto().toStdString();
    }
}

TEST(ReglasDeSitio, LookAlikeHostIsKeptInPunycode)
{
    // The first letter is the Cyrillic one. In punycode the host is visibly different from
    // apple.com, also where the text is shown to someone.
    EXPECT_EQ(Origen::dePagina(QStringLiteral("https://\u0430pple.com/")).texto(),
              QStringLiteral("https://xn--pple-43d.com"));
    // Host in small letters, path dropped, and the port kept because it is not the default one.
    EXPECT_EQ(Origen::deEntrada(QStringLiteral("https://Example.com:8443/x")).texto(),
              QStringLiteral("https://example.com:8443"));
}

TEST(IndiceDeSitios, GivesForEveryPageWhatTheRulesGiveOverTheWholeVault)
{
    std::vector<Elemento> elementos;
    QSet<QString> enUso;
    for (const Caso& caso : casos) {
        Entrada entrada = BaseDeDatos::nuevaEntrada(enUso, QString());
        // Rows with an empty address or another scheme go in too, so the index also has to cope
        // with entries that match no page.
        entrada.url = QString::fromUtf8(caso.entrada);
        // One element per row, in the table's order, so position i in the vault is row i.
        elementos.push_back(Elemento::deEntrada(std::move(entrada)));
    }
    // An element without an entry. The index has to pass over it, as the scan below does by
    // testing entrada before using it.
    elementos.emplace_back(ElementoInicialTipo::grupoDeEntradas);

    IndiceDeSitios indice;
    indice.construir(elementos);
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.pagina);
        const Origen pagina = Origen::dePagina(QString::fromUtf8(caso.pagina));
        // Positions in rising order. The vectors are compared whole, so the index must give the
        // same order and no duplicates.
        std::vector<int> esperadas;
        for (int i = 0; i < int(elementos.size()); ++i)
            if (elementos[std::size_t(i)].entrada
                && ofrecer(Origen::deEntrada(elementos[std::size_t(i)].entrada->url), pagina))
                esperadas.push_back(i);
        EXPECT_EQ(indice.para(pagina), esperadas);
    }
    // Guards against an empty pass: if both the index and the scan found nothing for each page,
    // the comparisons above would still hold. The row "same origin" alone is enough to give a
    // result here, even without the list of suffixes.
    EXPECT_FALSE(indice.para(Origen::dePagina(QStringLiteral("https://example.com/"))).empty());
}

} // namespace
} // namespace arcavo::navegador
