/*
 * Checks that the ways of searching a list of entries and groups agree: the rule coincide, applied
 * element by element, the index built by IndiceDeBusqueda, and the one IndiceEnSegundoPlano builds
 * on a worker. A query is cut into normalised words, and an answer is the ascending positions of
 * the matching elements. Most tests use one small list and name its positions 0 to 3. The others
 * follow one index through a typed query, rebuild it from an earlier one while counting the work,
 * and stop the worker to see who still holds the texts. An index is given its list first and asked
 * afterwards.
 */
#include "state/busqueda.h"
#include "state/indice_en_segundo_plano.h"
#include "storage/base_de_datos.h"
#include "storage/borrado.h"

#include <gtest/gtest.h>

#include <functional>

using namespace arcavo;

namespace {

// Goes through a throwaway database so that the entry starts as a new one does. The counter is
// static, so the identifiers E1, E2 and so on do not repeat across the lists of the whole program.
Elemento entrada(const QString& titulo, const QString& usuario = {}, const QString& url = {},
                 const QString& correo = {}, const QString& clave = {}, const QString& notas = {})
{
    static int siguiente = 0;
    const BaseDeDatos base(QStringLiteral("x"));
    Entrada e = base.nuevaEntrada(QString(), [] { return QStringLiteral("E%1").arg(++siguiente); });
    e.titulo = titulo;
    e.nombreDeUsuario = usuario;
    e.url = url;
    e.correoElectronico = correo;
    e.clave = clave;
    e.notas = notas;
    return Elemento::deEntrada(std::move(e));
}

// The identifier is fixed, so use one group per list. The element has no entry, which is why code
// that walks a list must test entrada before using it.
Elemento grupo(const QString& titulo)
{
    Elemento elemento(ElementoInicialTipo::grupoDeEntradas);
    elemento.grupoDeEntradas = std::make_unique<GrupoDeEntradas>();
    elemento.grupoDeEntradas->identificador = QStringLiteral("G");
    elemento.grupoDeEntradas->titulo = titulo;
    return elemento;
}

// The expected positions below depend on this order. The words are placed on purpose: "banco" is a
// title at 0 but a password at 1, "nandu" a title at 0 but a note at 1, and "Trabajo" both the
// group's title and a user name.
std::vector<Elemento> boveda()
{
    std::vector<Elemento> elementos;
    elementos.push_back(entrada(QStringLiteral("Banco Ñandú"), QStringLiteral("maria")));
    elementos.push_back(entrada(QStringLiteral("Correo"), QStringLiteral("jose"),
                                QStringLiteral("https://mail.example"), QStringLiteral("jose@example.org"),
                                QStringLiteral("banco secreto"), QStringLiteral("nandu en las notas")));
    elementos.push_back(grupo(QStringLiteral("Trabajo")));
    elementos.push_back(
        entrada(QStringLiteral("ÉLITE Foro"), QStringLiteral("Trabajo"), QStringLiteral("https://foro.example")));
    return elementos;
}

} // namespace

TEST(Busqueda, NormalisationDropsAccentsAndCase)
{
    EXPECT_EQ(normalizarParaBusqueda(QStringLiteral("Banco Ñandú")), QStringLiteral("banco nandu"));
    EXPECT_EQ(normalizarParaBusqueda(QStringLiteral("ÉLITE Çà")), QStringLiteral("elite ca"));
    EXPECT_EQ(palabrasDeConsulta(QStringLiteral("  Foro\t élite ")), (QStringList{"foro", "elite"}));
    // White space gives no words, and a query without words matches the whole list, as the empty
    // query below shows.
    EXPECT_TRUE(palabrasDeConsulta(QStringLiteral(" \t ")).isEmpty());
}

TEST(Busqueda, EveryWordMustMatchASearchedField)
{
    const std::vector<Elemento> elementos = boveda();
    struct Caso {
        const char* consulta;
        std::vector<int> esperado;
    };
    const Caso casos[] = {
        {"nandu", {0, 1}}, // accent-insensitive; entry 1 by its notes
        {"notas", {1}},    // the notes
        {"secreto", {}},   // the password is not searched
        {"BANCO", {0}},
        {"banco maria", {0}},  // words in two fields
        {"maria banco", {0}},  // in any order
        {"banco jose", {}},    // every word must match
        {"mail.example", {1}}, // the address
        {"jose@example", {1}}, // the e-mail
        {"trabajo", {2, 3}},   // the group by its title, the entry by its user name
        {"élite foro.example", {3}},
        {"ñandúmaria", {}}, // a word never spans two fields
        {"", {0, 1, 2, 3}},
        {"zzz", {}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.consulta);
        const QStringList palabras = palabrasDeConsulta(QString::fromUtf8(caso.consulta));
        std::vector<int> encontrados;
        for (int i = 0; i < int(elementos.size()); ++i)
            if (coincide(elementos[size_t(i)], palabras))
                encontrados.push_back(i);
        // The rule comes first: if it is wrong, the two index checks that follow say little.
        EXPECT_EQ(encontrados, caso.esperado);
        IndiceDeBusqueda indice;
        indice.construir(elementos);
        EXPECT_EQ(indice.filtrar(QString::fromUtf8(caso.consulta)), caso.esperado);
        // Built on a worker and asked before it was handed over, as a key
        // that comes right after the unlock.
        IndiceEnSegundoPlano enSegundoPlano;
        enSegundoPlano.seguir(elementos);
        // The query itself brings the finished index over: preparado is false before filtrar and
        // true after it, and the answer is already complete.
        ASSERT_FALSE(enSegundoPlano.preparado());
        EXPECT_EQ(enSegundoPlano.filtrar(QString::fromUtf8(caso.consulta)), caso.esperado);
        EXPECT_TRUE(enSegundoPlano.preparado());
    }
}

TEST(Busqueda, IndexFollowsATypedQueryKeyByKey)
{
    const std::vector<Elemento> elementos = boveda();
    IndiceDeBusqueda indice;
    indice.construir(elementos);
    // Typing, deleting and typing another word: narrowing reuses the last
    // matches, and a shorter or different query searches everything again.
    const std::pair<const char*, std::vector<int>> pasos[] = {
        {"j", {1, 2, 3}}, {"jo", {1, 2, 3}}, {"jos", {1}},    {"jo", {1, 2, 3}},  {"jo ", {1, 2, 3}}, {"jo f", {3}},
        {"jo fo", {3}},   {"jo m", {1, 3}},  {"jo mai", {1}}, {"", {0, 1, 2, 3}}, {"t", {1, 2, 3}},
    };
    // One index takes the steps in order, as each answer may start from the one before. After
    // "jos" has left only 1, going back to "jo" must find 2 and 3 again; reusing the last matches
    // would lose them. In "jo m", 3 stays because of "example" in its address.
    for (const auto& [consulta, esperado] : pasos) {
        SCOPED_TRACE(consulta);
        EXPECT_EQ(indice.filtrar(QString::fromUtf8(consulta)), esperado);
    }
}

namespace {

// The positions whose element matches, by the rule itself.
std::vector<int> coincidentes(const std::vector<Elemento>& elementos, const QString& consulta)
{
    const QStringList palabras = palabrasDeConsulta(consulta);
    std::vector<int> encontrados;
    for (int i = 0; i < int(elementos.size()); ++i)
        if (coincide(elementos[size_t(i)], palabras))
            encontrados.push_back(i);
    return encontrados;
}

} // namespace

TEST(Busqueda, AChangedListIsIndexedNormalisingOnlyWhatChanged)
{
    struct Caso {
        const char* cambio;
        std::function<void(std::vector<Elemento>&)> aplicar;
        // How many elements the rebuild may normalise, not how many texts: an edited field costs
        // its whole element, so 1.
        int normalizados;
    };
    // Deleting and moving cost nothing, so reuse must not depend on an element keeping its
    // position.
    const Caso casos[] = {
        {"nothing", [](std::vector<Elemento>&) {}, 0},
        {"a title edited", [](std::vector<Elemento>& e) { e[1].entrada->titulo = QStringLiteral("Buzón"); }, 1},
        {"an e-mail edited",
         [](std::vector<Elemento>& e) { e[3].entrada->correoElectronico = QStringLiteral("nube@example.org"); }, 1},
        {"a group renamed", [](std::vector<Elemento>& e) { e[2].grupoDeEntradas->titulo = QStringLiteral("Casa"); }, 1},
        {"the first deleted", [](std::vector<Elemento>& e) { e.erase(e.begin()); }, 0},
        {"two deleted", [](std::vector<Elemento>& e) { e.erase(e.begin(), e.begin() + 2); }, 0},
        {"one inserted",
         [](std::vector<Elemento>& e) {
             // The new entry pushes the later ones back by one place, yet only the new one is
             // counted.
             e.insert(e.begin() + 1, entrada(QStringLiteral("Nube"), QStringLiteral("x")));
         },
         1},
        {"one moved last", [](std::vector<Elemento>& e) { std::rotate(e.begin(), e.begin() + 1, e.end()); }, 0},
        {"read again: equal texts, none shared",
         [](std::vector<Elemento>& e) {
             // Each text gets data of its own, equal to the old. Reuse must therefore compare
             // contents, because shared data no longer shows that a text is the same. Groups have
             // no entry and are passed over.
             for (Elemento& elemento : e)
                 if (elemento.entrada)
                     for (QString* campo : {&elemento.entrada->titulo, &elemento.entrada->nombreDeUsuario,
                                            &elemento.entrada->url, &elemento.entrada->correoElectronico})
                         *campo = copiaPropia(*campo);
         },
         0},
    };
    // Holds words from before and after the edits. With the title "Correo" turned into "Buzón",
    // for instance, an index that kept old text would still find "correo" and miss "buzon".
    const char* consultas[] = {"nandu", "correo", "buzon", "trabajo", "casa", "nube", "example", "jose", "", "zzz"};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.cambio);
        std::vector<Elemento> elementos = boveda();
        IndiceDeBusqueda anterior;
        anterior.construir(elementos);
        // A build with nothing to reuse normalises each element, which gives the counts below
        // their meaning.
        ASSERT_EQ(anterior.normalizados(), int(elementos.size()));
        caso.aplicar(elementos);
        IndiceDeBusqueda indice;
        ASSERT_TRUE(indice.construir(TextosBuscables::de(elementos), &anterior));
        EXPECT_EQ(indice.normalizados(), caso.normalizados);
        EXPECT_EQ(indice.elementos(), int(elementos.size()));
        for (const char* consulta : consultas) {
            SCOPED_TRACE(consulta);
            // Doing less work must not change an answer, so each query is compared with the rule
            // applied to the changed list.
            EXPECT_EQ(indice.filtrar(QString::fromUtf8(consulta)),
                      coincidentes(elementos, QString::fromUtf8(consulta)));
        }
    }
}

TEST(Busqueda, StoppingTheWorkerLetsGoOfTheRecordsTexts)
{
    // Enough entries that the build is still under way when it is stopped.
    std::vector<Elemento> elementos;
    for (int i = 0; i < 20000; ++i)
        elementos.push_back(entrada(QStringLiteral("Sitio %1").arg(i), QStringLiteral("usuario%1").arg(i),
                                    QStringLiteral("https://sitio%1.example").arg(i)));
    // A QString is detached when no other string shares its data, so a copy still held by the
    // index or the worker makes this false. The other text fields are empty in these entries and
    // are not looked at.
    const auto soloDeLosRegistros = [&] {
        return std::all_of(elementos.begin(), elementos.end(), [](const Elemento& e) {
            return e.entrada->titulo.isDetached() && e.entrada->nombreDeUsuario.isDetached()
                && e.entrada->url.isDetached();
        });
    };
    IndiceEnSegundoPlano indice;
    // Stopped at once, and once built: either way, when descartar returns
    // nothing but the records holds their texts, so that a lock overwriting
    // the records overwrites every copy.
    for (bool construido : {false, true}) {
        SCOPED_TRACE(construido ? "built" : "under way");
        indice.seguir(elementos);
        if (construido) {
            // Asking waits for the build, so descartar now meets a finished index. On the first
            // pass it is called straight after seguir.
            ASSERT_EQ(indice.filtrar(QStringLiteral("sitio 19999")), std::vector<int>{19999});
        }
        // Must not return while the worker still holds a text, as the next check runs at once.
        indice.descartar();
        EXPECT_TRUE(soloDeLosRegistros());
        // A discarded index answers nothing until seguir gives it a list again, which the next
        // pass and the steps below do with this same object.
        EXPECT_TRUE(indice.filtrar(QStringLiteral("sitio")).empty());
    }
    // A new list while the old one is being indexed: the answer is the new one's.
    indice.seguir(elementos);
    // The records go while the first build may still be running. What was at 19999 moves to 19999
    // - 10000 = 9999, so an answer from the old list would show at once.
    elementos.erase(elementos.begin(), elementos.begin() + 10000);
    indice.seguir(elementos);
    EXPECT_EQ(indice.filtrar(QStringLiteral("sitio 19999")), std::vector<int>{9999});
    // The users left are 10000 to 19999, so none starts with a 5; the old list had many.
    EXPECT_EQ(indice.filtrar(QStringLiteral("usuario5")).size(), 0u);
}
