#include "state/busqueda.h"
#include "storage/base_de_datos.h"

#include <gtest/gtest.h>

using namespace arcavo;

namespace {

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

Elemento grupo(const QString& titulo)
{
    Elemento elemento(ElementoInicialTipo::grupoDeEntradas);
    elemento.grupoDeEntradas = std::make_unique<GrupoDeEntradas>();
    elemento.grupoDeEntradas->identificador = QStringLiteral("G");
    elemento.grupoDeEntradas->titulo = titulo;
    return elemento;
}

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
        {"nandu", {0}},        // accent-insensitive; the notes are not searched
        {"BANCO", {0}},        // the password is not searched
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
        EXPECT_EQ(encontrados, caso.esperado);
        IndiceDeBusqueda indice;
        indice.construir(elementos);
        EXPECT_EQ(indice.filtrar(QString::fromUtf8(caso.consulta)), caso.esperado);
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
    for (const auto& [consulta, esperado] : pasos) {
        SCOPED_TRACE(consulta);
        EXPECT_EQ(indice.filtrar(QString::fromUtf8(consulta)), esperado);
    }
}
