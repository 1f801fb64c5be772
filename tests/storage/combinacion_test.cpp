// The merge of two copies of a vault, as a table of small copies: each row
// gives both copies and what the merge must hold; every row is also merged
// the other way round, with itself and twice.
#include "storage/base_de_datos.h"
#include "storage/combinacion.h"
#include "storage/escritor_json.h"
#include "storage/marcas_de_tiempo.h"

#include <QSet>

#include <functional>

#include <gtest/gtest.h>

using namespace arcavo;

namespace {

// One side of a merge: its elements, and the records of what it deleted. Without the records, an
// element missing from one side could not be told from one that the other side added.
struct Copia {
    std::vector<Elemento> elementos;
    std::vector<Eliminado> eliminados;
};

VersionDeEntrada version(const char* titulo, qint64 modificado, const char* grupo = "")
{
    // Fields not set here keep their defaults, so two versions built alike differ only in title,
    // group and time.
    VersionDeEntrada v;
    v.titulo = QString::fromUtf8(titulo);
    v.grupo = QString::fromUtf8(grupo);
    v.modificado = modificado;
    return v;
}

Elemento entrada(const char* identificador, qint64 creado, qint64 modificado, const char* titulo,
                 std::vector<VersionDeEntrada> historial = {}, const char* grupo = "")
{
    // The set is new on each call, so the fixed identifier is not found in use, and two elements
    // can be given the same one on purpose.
    QSet<QString> enUso;
    Entrada nueva = BaseDeDatos::nuevaEntrada(enUso, QString(), [&] { return QString::fromUtf8(identificador); });
    nueva.titulo = QString::fromUtf8(titulo);
    nueva.grupo = QString::fromUtf8(grupo);
    // Both times are set after nuevaEntrada, so rows depend on the small numbers they name and not
    // on the clock.
    nueva.creado = creado;
    nueva.modificado = modificado;
    nueva.historial = std::move(historial);
    return Elemento::deEntrada(std::move(nueva));
}

Elemento grupo(const char* identificador, qint64 creado, qint64 modificado, const char* titulo)
{
    // The type given to the constructor and the member filled in below have to match, as the rest
    // of the code picks the member by it.
    Elemento elemento(ElementoInicialTipo::grupoDeEntradas);
    elemento.grupoDeEntradas = std::make_unique<GrupoDeEntradas>();
    elemento.grupoDeEntradas->identificador = QString::fromUtf8(identificador);
    elemento.grupoDeEntradas->titulo = QString::fromUtf8(titulo);
    elemento.grupoDeEntradas->creado = creado;
    elemento.grupoDeEntradas->modificado = modificado;
    return elemento;
}

Elemento enLaPapelera(Elemento elemento, qint64 desde)
{
    // Holds the moment of going into the trash; zero means the element is not there.
    elemento.papelera = desde;
    return elemento;
}

// The deletions come first because a parameter pack must be last to be deduced. Elements are moved
// in one by one, where an initializer list would have to copy them.
template <typename... Elementos>
Copia copia(std::vector<Eliminado> eliminados, Elementos... elementos)
{
    Copia c;
    (c.elementos.push_back(std::move(elementos)), ...);
    c.eliminados = std::move(eliminados);
    return c;
}

// Everything the merge decides, as the file would hold it.
QByteArray json(const std::vector<Elemento>& elementos, const std::vector<Eliminado>& eliminados)
{
    // Two lists are written one after the other, which is enough for comparing bytes. The order of
    // elements and of deletions counts in that comparison.
    EscritorJson escritor;
    escritor.abrirLista();
    for (const Elemento& elemento : elementos)
        elemento.toJson(escritor);
    escritor.cerrarLista();
    escritor.abrirLista();
    for (const Eliminado& eliminado : eliminados)
        eliminado.toJson(escritor);
    escritor.cerrarLista();
    return escritor.tomarResultado();
}

// Leaves out the summaries and difiereDeSuyos, which depend on the side from which the merge is
// seen and would differ between the two orders.
QByteArray json(const Combinacion& c)
{
    return json(c.elementos, c.eliminados);
}

// The first copy plays the own side and the second the other. The elements must not depend on that
// choice, but resumen and difiereDeSuyos do.
Combinacion combinar(const Copia& a, const Copia& b)
{
    return arcavo::combinar(a.elementos, a.eliminados, b.elementos, b.eliminados);
}

Copia comoCopia(const Combinacion& c)
{
    // Makes a result usable as input for another merge. The deletions have to come along, or an
    // older copy merged in later could bring a deleted element back.
    Copia copia;
    for (const Elemento& elemento : c.elementos)
        copia.elementos.push_back(elemento.copia());
    copia.eliminados = c.eliminados;
    return copia;
}

// One line per element: identifier (or "nuevo" for one the merge named),
// title, time of the last change, and the titles and times of the history.
QStringList describir(const Combinacion& c, const QSet<QString>& conocidos)
{
    // A line reads "AAAAAA Banco B@30 <Banco A@20 <Banco@1", with the history in its stored order.
    // Creation times, the group of an entry and the deletion records are not shown, so a
    // difference in those can only be seen through json.
    QStringList lineas;
    for (const Elemento& elemento : c.elementos) {
        const QString identificador = elemento.identificador();
        QString linea = (conocidos.contains(identificador) ? identificador : QStringLiteral("nuevo")) + QLatin1Char(' ')
            + elemento.titulo() + QLatin1Char('@') + QString::number(elemento.modificado());
        if (elemento.entrada)
            for (const VersionDeEntrada& v : elemento.entrada->historial)
                linea += QStringLiteral(" <") + v.titulo + QLatin1Char('@') + QString::number(v.modificado);
        if (elemento.papelera != 0)
            linea += QStringLiteral(" [papelera@") + QString::number(elemento.papelera) + QLatin1Char(']');
        lineas << linea;
    }
    return lineas;
}

std::vector<VersionDeEntrada> versiones(int desde, int hasta)
{
    // Newest first, the order in which the rows expect a history: versiones(1, 10) gives v10@10
    // down to v1@1, both ends included.
    std::vector<VersionDeEntrada> historial;
    for (int i = hasta; i >= desde; --i)
        historial.push_back(version(QByteArray("v" + QByteArray::number(i)).constData(), i));
    return historial;
}

// The copies are functions, so each test builds its own fresh elements. The summary counts entries
// added, modified and deleted, then groups added, modified and deleted; a row with three numbers
// leaves the groups at their defaults.
struct Caso {
    const char* nombre;
    std::function<Copia()> nuestra;
    std::function<Copia()> suya;
    QStringList esperado;
    ResumenDeCombinacion resumen; // seen from nuestra
};

// Times are small integers, so that each row can be checked by hand. The expected lines follow
// creation time: entries created at 1, 3 and 5 come out in that order, whichever copy held them.
// Time in the trash is weighed against the last change on the other side: trashed at 30, an entry
// edited at 20 stays there and one edited at 40 comes back.
const Caso casos[] = {
    {"each copy added an entry",
     [] { return copia({}, entrada("AAAAAA", 1, 1, "Banco"), entrada("BBBBBB", 5, 5, "Correo")); },
     [] { return copia({}, entrada("AAAAAA", 1, 1, "Banco"), entrada("CCCCCC", 3, 3, "Tienda")); },
     {"AAAAAA Banco@1", "CCCCCC Tienda@3", "BBBBBB Correo@5"},
     {1, 0, 0}},
    {"both copies edited one entry: the later wins, the others go to the history",
     [] { return copia({}, entrada("AAAAAA", 1, 20, "Banco A", {version("Banco", 1)})); },
     [] { return copia({}, entrada("AAAAAA", 1, 30, "Banco B", {version("Banco", 1)})); },
     {"AAAAAA Banco B@30 <Banco A@20 <Banco@1"},
     {0, 1, 0}},
    {"edits saved at the same moment: the texts decide, not the side",
     [] { return copia({}, entrada("AAAAAA", 1, 20, "Banco A", {version("Banco", 1)})); },
     [] { return copia({}, entrada("AAAAAA", 1, 20, "Banco B", {version("Banco", 1)})); },
     {"AAAAAA Banco B@20 <Banco A@20 <Banco@1"},
     {0, 1, 0}},
    {"an edit before a deletion is deleted",
     [] { return copia({}, entrada("AAAAAA", 1, 20, "Banco A", {version("Banco", 1)}), entrada("BBBBBB", 2, 2, "B")); },
     [] {
         // The record holds the identifier and the moment of deletion. The edit at 20 comes before
         // 30, so the entry goes, history included, while BBBBBB, which no record names, stays.
         return copia({{"AAAAAA", 30}}, entrada("BBBBBB", 2, 2, "B"));
     },
     {"BBBBBB B@2"},
     {0, 0, 1}},
    {"an edit after a deletion survives it",
     [] { return copia({}, entrada("AAAAAA", 1, 40, "Banco A", {version("Banco", 1)})); },
     [] {
         // The summary is all zeros because our copy already held the surviving edit at 40, so
         // nothing came in from the other side.
         return copia({{"AAAAAA", 30}});
     },
     {"AAAAAA Banco A@40 <Banco@1"},
     {0, 0, 0}},
    {"an edit at the moment of the deletion is deleted",
     [] { return copia({}, entrada("AAAAAA", 1, 30, "Banco A")); },
     [] {
         // On equal times the deletion wins: an entry survives only with a change strictly later
         // than 30.
         return copia({{"AAAAAA", 30}});
     },
     {},
     {0, 0, 1}},
    {"two machines drew the same identifier: both entries stay",
     [] { return copia({}, entrada("AAAAAA", 10, 10, "Banco")); },
     [] { return copia({}, entrada("AAAAAA", 11, 11, "Correo")); },
     {"AAAAAA Banco@10", "nuevo Correo@11"},
     {1, 0, 0}},
    {"a deleted group keeps the entries that survive, an empty one goes",
     [] {
         // Only GGGGGG has an entry in it. HHHHHH is empty, so its deletion at 20 takes effect and
         // gives the one deleted group in the summary.
         return copia({}, grupo("GGGGGG", 1, 1, "Bancos"), entrada("AAAAAA", 2, 2, "Banco", {}, "GGGGGG"),
                      grupo("HHHHHH", 3, 3, "Viejo"));
     },
     [] {
         // The entry still names GGGGGG although this copy deleted that group. Its edit at 30
         // survives, so the group is kept for it despite the record at 20.
         return copia({{"GGGGGG", 20}, {"HHHHHH", 20}},
                      entrada("AAAAAA", 2, 30, "Banco nuevo", {version("Banco", 2, "GGGGGG")}, "GGGGGG"));
     },
     {"GGGGGG Bancos@1", "AAAAAA Banco nuevo@30 <Banco@2"},
     {0, 1, 0, 0, 0, 1}},
    {"a copy merged with itself",
     [] {
         // ZZZZZZ is held by neither copy; its record must change neither the elements nor the
         // counts.
         return copia({{"ZZZZZZ", 5}}, grupo("GGGGGG", 1, 1, "G"), entrada("AAAAAA", 2, 9, "A", {version("a", 2)}));
     },
     [] {
         return copia({{"ZZZZZZ", 5}}, grupo("GGGGGG", 1, 1, "G"), entrada("AAAAAA", 2, 9, "A", {version("a", 2)}));
     },
     {"GGGGGG G@1", "AAAAAA A@9 <a@2"},
     {0, 0, 0}},
    {"the united history keeps every version of both",
     [] { return copia({}, entrada("AAAAAA", 1, 11, "v11", versiones(1, 10))); },
     [] { return copia({}, entrada("AAAAAA", 1, 12, "otra", versiones(1, 10))); },
     {"AAAAAA otra@12 <v11@11 <v10@10 <v9@9 <v8@8 <v7@7 <v6@6 <v5@5 <v4@4 <v3@3 <v2@2 <v1@1"},
     {0, 1, 0}},
    {"an edit that loses to ten newer versions stays in the history",
     [] { return copia({}, entrada("AAAAAA", 1, 5, "mío", {version("v1", 1)})); },
     [] { return copia({}, entrada("AAAAAA", 1, 20, "v20", versiones(10, 19))); },
     {"AAAAAA v20@20 <v19@19 <v18@18 <v17@17 <v16@16 <v15@15 <v14@14 <v13@13 <v12@12 <v11@11 <v10@10 <mío@5 "
      "<v1@1"},
     {0, 1, 0}},
    {"a deletion removes only the element it names: same identifier, another creation time",
     [] { return copia({}, entrada("AAAAAA", 10, 10, "Banco"), entrada("BBBBBB", 12, 12, "Correo")); },
     [] {
         // The third number is the creation time of the deleted element. AAAAAA was created at 10
         // and the record says 11, so it means another element and this one stays; for BBBBBB both
         // say 12, so it goes.
         return copia({{"AAAAAA", 30, 11}, {"BBBBBB", 30, 12}});
     },
     {"AAAAAA Banco@10"},
     {0, 0, 1}},
    {"a deletion recorded before creation times were kept names the identifier alone",
     [] { return copia({}, entrada("AAAAAA", 10, 10, "Banco")); },
     [] {
         // With no creation time in the record there is nothing to compare, so the identifier is
         // enough to match the entry created at 10.
         return copia({{"AAAAAA", 30}});
     },
     {},
     {0, 0, 1}},
    {"a group another copy added or renamed is counted",
     [] { return copia({}, grupo("GGGGGG", 1, 1, "Bancos")); },
     [] { return copia({}, grupo("GGGGGG", 1, 5, "Finanzas"), grupo("HHHHHH", 2, 2, "Viajes")); },
     {"GGGGGG Finanzas@5", "HHHHHH Viajes@2"},
     {0, 0, 0, 1, 1, 0}},
    {"in the trash here, edited there before it went in: in the trash with the edit",
     [] { return copia({}, enLaPapelera(entrada("AAAAAA", 1, 10, "Banco"), 30)); },
     [] { return copia({}, entrada("AAAAAA", 1, 20, "Banco nuevo", {version("Banco", 10)})); },
     {"AAAAAA Banco nuevo@20 <Banco@10 [papelera@30]"},
     {0, 1, 0}},
    {"in the trash here, edited there after it went in: back in the list with the edit",
     [] { return copia({}, enLaPapelera(entrada("AAAAAA", 1, 10, "Banco"), 30)); },
     [] { return copia({}, entrada("AAAAAA", 1, 40, "Banco nuevo", {version("Banco", 10)})); },
     {"AAAAAA Banco nuevo@40 <Banco@10"},
     {0, 1, 0}},
    {"in the trash here, restored there afterwards: back in the list",
     [] { return copia({}, enLaPapelera(entrada("AAAAAA", 1, 10, "Banco"), 30)); },
     [] { return copia({}, entrada("AAAAAA", 1, 31, "Banco")); },
     {"AAAAAA Banco@31"},
     {0, 1, 0}},
    {"in the trash on both: the later going in stands",
     [] { return copia({}, enLaPapelera(entrada("AAAAAA", 1, 10, "Banco"), 30)); },
     [] { return copia({}, enLaPapelera(entrada("AAAAAA", 1, 10, "Banco"), 35)); },
     {"AAAAAA Banco@10 [papelera@35]"},
     {0, 0, 0}},
    {"in the trash here, deleted for good there: gone",
     [] { return copia({}, enLaPapelera(entrada("AAAAAA", 1, 10, "Banco"), 30), entrada("BBBBBB", 2, 2, "B")); },
     [] {
         // The deletion at 40 is later than both the last change at 10 and the going into the
         // trash at 30, and its creation time, 1, matches the entry's.
         return copia({{"AAAAAA", 40, 1}}, entrada("BBBBBB", 2, 2, "B"));
     },
     {"BBBBBB B@2"},
     {0, 0, 1}},
    {"the same edit on both machines adds no history",
     [] { return copia({}, entrada("AAAAAA", 1, 20, "Banco B", {version("Banco", 1)})); },
     [] { return copia({}, entrada("AAAAAA", 1, 25, "Banco B", {version("Banco", 1)})); },
     {"AAAAAA Banco B@25 <Banco@1"},
     {0, 0, 0}},
};

QSet<QString> identificadoresDe(const Copia& a, const Copia& b)
{
    // Gathers the identifiers of both inputs; one that appears only in the result must have been
    // given by the merge.
    QSet<QString> conocidos;
    for (const Copia* c : {&a, &b})
        for (const Elemento& elemento : c->elementos)
            conocidos.insert(elemento.identificador());
    return conocidos;
}

} // namespace

TEST(CombinacionTest, RulesOfTheMerge)
{
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const Copia a = caso.nuestra();
        const Copia b = caso.suya();
        const Combinacion ab = combinar(a, b);
        // Joined into one string, so the order of the elements is checked too and a mismatch
        // prints as readable text.
        EXPECT_EQ(describir(ab, identificadoresDe(a, b)).join(u'\n').toStdString(),
                  caso.esperado.join(u'\n').toStdString());
        EXPECT_EQ(ab.resumen, caso.resumen);
    }
}

TEST(CombinacionTest, EveryRowGivesOneResultWhicheverCopyComesFirstAndMergingAgainChangesNothing)
{
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const Copia a = caso.nuestra();
        const Copia b = caso.suya();
        const Combinacion ab = combinar(a, b);
        const QByteArray resultado = json(ab);
        const Combinacion ba = combinar(b, a);
        // This also covers the row with two entries under one identifier: the new name given to
        // the second has to come out the same in both orders, or two machines would never reach
        // the same file.
        EXPECT_EQ(json(ba), resultado);
        // Each summary seen from the other copy is the other order's own.
        EXPECT_EQ(ab.resumenDeSuyos, ba.resumen);
        EXPECT_EQ(ba.resumenDeSuyos, ab.resumen);

        // Merging an input into the result again must add nothing, with the result in either
        // position. After a clash of identifiers, the old copy still has its entry under the
        // shared name, and it must be matched with the renamed one and not appear twice.
        const Copia unida = comoCopia(ab);
        EXPECT_EQ(json(combinar(unida, a)), resultado);
        EXPECT_EQ(json(combinar(b, unida)), resultado);
        const Combinacion otraVez = combinar(unida, unida);
        EXPECT_EQ(json(otraVez), resultado);
        EXPECT_TRUE(otraVez.resumen.vacio());
        for (const Copia* c : {&a, &b}) {
            const Combinacion consigo = combinar(*c, *c);
            // The deletions are taken from the result on both sides, so this checks the elements
            // alone. A new row has to list its elements in the order the merge gives them, or it
            // fails here.
            EXPECT_EQ(json(consigo), json(c->elementos, consigo.eliminados));
            EXPECT_TRUE(consigo.resumen.vacio());
        }
    }
}

TEST(CombinacionTest, TheSummaryNamesWhatCameIn)
{
    // The singular is used for exactly one, and the first three counts are written even when zero.
    EXPECT_EQ(textoDeResumen({3, 1, 2}), QStringLiteral("3 entradas nuevas, 1 modificada, 2 eliminadas"));
    EXPECT_EQ(textoDeResumen({1, 2, 1}), QStringLiteral("1 entrada nueva, 2 modificadas, 1 eliminada"));
    // The part about groups appears only when there is something to tell, and skips its zero
    // counts: no modified groups are mentioned here.
    EXPECT_EQ(textoDeResumen({0, 0, 0, 1, 0, 2}),
              QStringLiteral("0 entradas nuevas, 0 modificadas, 0 eliminadas; 1 grupo nuevo, 2 grupos eliminados"));
}

// Whether the second copy lacks anything of the result, which decides
// whether a re-read writes the file back: a group, a version, a deletion.
TEST(CombinacionTest, TellsWhenTheSecondCopyLacksSomething)
{
    // The flag looks one way only. When the other copy is newer the result equals that copy, so it
    // is false even though our own copy is behind.
    const struct {
        const char* nombre;
        std::function<Copia()> nuestra;
        std::function<Copia()> suya;
        bool difiere;
    } casos[] = {
        {"the same copy", [] { return copia({}, entrada("AAAAAA", 1, 1, "A")); },
         [] { return copia({}, entrada("AAAAAA", 1, 1, "A")); }, false},
        {"the other copy is newer", [] { return copia({}, entrada("AAAAAA", 1, 1, "A")); },
         [] { return copia({}, entrada("AAAAAA", 1, 5, "B", {version("A", 1)})); }, false},
        {"a group made here", [] { return copia({}, entrada("AAAAAA", 1, 1, "A"), grupo("GGGGGG", 2, 2, "G")); },
         [] { return copia({}, entrada("AAAAAA", 1, 1, "A")); }, true},
        {"a group renamed here", [] { return copia({}, grupo("GGGGGG", 2, 9, "Nuevo")); },
         [] { return copia({}, grupo("GGGGGG", 2, 2, "G")); }, true},
        {"a version only here", [] { return copia({}, entrada("AAAAAA", 1, 5, "B", {version("A", 1)})); },
         [] { return copia({}, entrada("AAAAAA", 1, 5, "B")); }, true},
        {"a deletion only here",
         [] {
             // Both copies hold the same elements, so the deletion record alone has to raise the
             // flag.
             return copia({{"ZZZZZZ", 3, 2}}, entrada("AAAAAA", 1, 1, "A"));
         },
         [] { return copia({}, entrada("AAAAAA", 1, 1, "A")); }, true},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        EXPECT_EQ(combinar(caso.nuestra(), caso.suya()).difiereDeSuyos, caso.difiere);
    }
}

// A deleted group that stayed for one of its entries stays once that entry
// is deleted too: the copy merged with itself changes nothing.
TEST(CombinacionTest, AGroupKeptForAnEntryStaysWhenTheEntryGoes)
{
    // This side deleted the group at 20 but kept the entry that names it; the other side edited
    // that entry at 30, which is why the merge below keeps the group.
    const Copia borroElGrupo = copia({{"GGGGGG", 20, 1}}, entrada("AAAAAA", 2, 2, "Banco", {}, "GGGGGG"));
    const Copia editoLaEntrada = copia(
        {}, grupo("GGGGGG", 1, 1, "Bancos"),
        entrada("AAAAAA", 2, 30, "Banco nuevo", {version("Banco", 2, "GGGGGG")}, "GGGGGG"));
    const Combinacion unida = combinar(borroElGrupo, editoLaEntrada);
    ASSERT_EQ(describir(unida, {"GGGGGG", "AAAAAA"}),
              (QStringList{"GGGGGG Bancos@1", "AAAAAA Banco nuevo@30 <Banco@2"}));

    // The entry is deleted as a save here does it.
    std::vector<Elemento> antes;
    // Copies are taken so that unida stays whole for the steps that follow.
    for (const Elemento& elemento : unida.elementos)
        antes.push_back(elemento.copia());
    std::vector<Elemento> despues;
    // The front element is the group, as the assertion above has established, so leaving out the
    // rest leaves out the entry.
    despues.push_back(unida.elementos.front().copia());
    // Starts from the records the merge left, as a real save would, and not from an empty list.
    std::vector<Eliminado> eliminados = unida.eliminados;
    // The time 40 is later than the edit at 30, so the deletion of the entry outweighs it in the
    // next merge.
    marcarCambios(antes, despues, eliminados, 40);
    Copia sinLaEntrada;
    sinLaEntrada.elementos = std::move(despues);
    sinLaEntrada.eliminados = eliminados;

    const Combinacion consigo = combinar(sinLaEntrada, sinLaEntrada);
    // Here the deletions are compared with those of the input as well. The group is now empty and
    // was once deleted at 20; if the merge weighed that deletion afresh, the group would vanish
    // without anyone having removed it.
    EXPECT_EQ(json(consigo), json(sinLaEntrada.elementos, sinLaEntrada.eliminados));
    EXPECT_TRUE(consigo.resumen.vacio());
    // If this were true, re-reading an unchanged file would write it back.
    EXPECT_FALSE(consigo.difiereDeSuyos);
}
