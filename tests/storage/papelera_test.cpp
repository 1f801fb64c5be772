// The trash's rules on a list: its member in the vault's JSON, the moments
// stamped when an entry goes in and comes out, and the 30 days.
#include "storage/base_de_datos.h"
#include "storage/json_de_boveda.h"
#include "storage/marcas_de_tiempo.h"
#include "storage/papelera.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace arcavo;

namespace {

constexpr qint64 dia = 24 * 60 * 60 * 1000;

Elemento entrada(const char* identificador, const char* titulo, qint64 modificado, qint64 papelera = 0)
{
    QSet<QString> enUso;
    Entrada nueva = BaseDeDatos::nuevaEntrada(enUso, QString(), [&] { return QString::fromUtf8(identificador); });
    nueva.titulo = QString::fromUtf8(titulo);
    nueva.creado = 1;
    nueva.modificado = modificado;
    Elemento elemento = Elemento::deEntrada(std::move(nueva));
    elemento.papelera = papelera;
    return elemento;
}

std::vector<Elemento> lista(std::initializer_list<const Elemento*> elementos)
{
    std::vector<Elemento> copia;
    for (const Elemento* elemento : elementos)
        copia.push_back(elemento->copia());
    return copia;
}

} // namespace

TEST(PapeleraTest, TheMomentItWentInIsAMemberOfTheElementInTheReinforcedFormatOnly)
{
    std::vector<Elemento> elementos;
    elementos.push_back(entrada("AAAAAA", "Banco", 5, 1765929600000));
    elementos.push_back(entrada("BBBBBB", "Correo", 5));
    const QByteArray texto = json::jsonDeBoveda(elementos, {}, {});
    EXPECT_TRUE(texto.contains("\"grupoDeEntradas\":null,\"papelera\":1765929600000}")) << texto.toStdString();
    EXPECT_EQ(texto.count("papelera"), 1);

    const json::ContenidoDeBoveda reforzada = json::leerBoveda(texto, QString(), true);
    ASSERT_EQ(reforzada.elementos.size(), 2u);
    EXPECT_EQ(reforzada.elementos[0].papelera, 1765929600000);
    EXPECT_EQ(reforzada.elementos[1].papelera, 0);
    EXPECT_TRUE(reforzada.elementos[0].otrosMiembros.isEmpty());
    EXPECT_EQ(json::jsonDeBoveda(reforzada.elementos, {}, {}), texto);

    // The original format knows no trash and drops the member as any other.
    const json::ContenidoDeBoveda original = json::leerBoveda(texto, QString(), false);
    EXPECT_EQ(original.elementos[0].papelera, 0);
}

TEST(PapeleraTest, GoingInIsStampedAfterTheLastChangeAndComingOutAfterGoingIn)
{
    const Elemento banco = entrada("AAAAAA", "Banco", 1000);
    // This machine's clock is behind the one that made the last change.
    const qint64 ahora = 500;
    std::vector<Elemento> antes = lista({&banco});
    std::vector<Elemento> despues = lista({&banco});
    despues[0].papelera = 1; // whatever the change put there
    std::vector<Eliminado> eliminados;
    marcarCambios(antes, despues, eliminados, ahora);
    EXPECT_EQ(despues[0].papelera, 1001);
    EXPECT_EQ(despues[0].modificado(), 1000);
    EXPECT_TRUE(despues[0].entrada->historial.empty());
    EXPECT_TRUE(eliminados.empty());

    // Still in: the moment stays.
    antes = lista({&despues[0]});
    std::vector<Elemento> sigue = lista({&despues[0]});
    sigue[0].papelera = 99999;
    marcarCambios(antes, sigue, eliminados, 2000);
    EXPECT_EQ(sigue[0].papelera, 1001);

    // Out again, without a change of its texts: newer than its going in, so
    // a copy that still has it in the trash does not put it back there.
    std::vector<Elemento> fuera = lista({&despues[0]});
    fuera[0].papelera = 0;
    marcarCambios(antes, fuera, eliminados, ahora);
    EXPECT_EQ(fuera[0].papelera, 0);
    EXPECT_EQ(fuera[0].modificado(), 1002);
    EXPECT_TRUE(fuera[0].entrada->historial.empty());
}

TEST(PapeleraTest, ThirtyDaysInTheTrashAndTheNextSaveDeletesForGood)
{
    const qint64 entro = 100 * dia;
    const Elemento viejo = entrada("AAAAAA", "Viejo", 10, entro);
    const Elemento justo = entrada("BBBBBB", "Justo", 10, entro + dia);
    const Elemento fuera = entrada("CCCCCC", "Fuera", 10);
    const struct {
        const char* nombre;
        qint64 ahora;
        std::vector<QString> quedan;
    } casos[] = {
        {"a day in", entro + dia, {"AAAAAA", "BBBBBB", "CCCCCC"}},
        {"exactly thirty days", entro + 30 * dia, {"AAAAAA", "BBBBBB", "CCCCCC"}},
        {"thirty days and a moment", entro + 30 * dia + 1, {"BBBBBB", "CCCCCC"}},
        {"a year later", entro + 365 * dia, {"CCCCCC"}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        std::vector<Elemento> elementos = lista({&viejo, &justo, &fuera});
        std::vector<Eliminado> eliminados;
        EXPECT_EQ(hayCaducadasEnPapelera(elementos, caso.ahora), caso.quedan.size() < 3);
        const int vaciadas = vaciarCaducadasDePapelera(elementos, eliminados, caso.ahora);
        std::vector<QString> quedan;
        for (const Elemento& elemento : elementos)
            quedan.push_back(elemento.identificador());
        EXPECT_EQ(quedan, caso.quedan);
        EXPECT_EQ(vaciadas, 3 - int(caso.quedan.size()));
        ASSERT_EQ(eliminados.size(), size_t(vaciadas));
        // Recorded as of its going in: an edit made elsewhere after that
        // still wins at a merge.
        if (vaciadas > 0) {
            EXPECT_EQ(eliminados[0], (Eliminado{QStringLiteral("AAAAAA"), entro, 1}));
        }
    }
}

TEST(PapeleraTest, TheTrashListsTheLatestFirstAndTheListTheRest)
{
    const Elemento a = entrada("AAAAAA", "A", 1, 50);
    const Elemento b = entrada("BBBBBB", "B", 1);
    const Elemento c = entrada("CCCCCC", "C", 1, 70);
    const std::vector<Elemento> elementos = lista({&a, &b, &c});
    EXPECT_EQ(posicionesEnPapelera(elementos), (std::vector<int>{2, 0}));
    EXPECT_EQ(posicionesFueraDePapelera(elementos), (std::vector<int>{1}));
}
