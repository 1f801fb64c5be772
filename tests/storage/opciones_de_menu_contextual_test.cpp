/*
 * Pins down which context menu options an element offers and which text each copy option yields.
 * Entries are built in memory by entradaCon and passed both as an Entrada and wrapped in an
 * Elemento, and the two overloads must agree. Where there is nothing to offer or copy, the result
 * must be empty and a numbered line must reach the log.
 */
#include "registro_capturado.h"
#include "storage/base_de_datos.h"
#include "storage/opciones_de_menu_contextual.h"

#include <gtest/gtest.h>

using namespace arcavo;
using V = OpcionDeMenuContextualValor;

namespace {

// The base only supplies a new entry with its defaults; nothing here loads or saves it. The title
// is the same for all entries, as no copy option depends on it.
Entrada entradaCon(const QString& usuario, const QString& clave, const QString& correo, const QString& url,
                   const QString& notas)
{
    BaseDeDatos base(QStringLiteral("/tmp/no-se-usa.arcbd"));
    Entrada entrada = base.nuevaEntrada(QStringLiteral("/tmp/icn"));
    entrada.titulo = QStringLiteral("Título");
    entrada.nombreDeUsuario = usuario;
    entrada.clave = clave;
    entrada.correoElectronico = correo;
    entrada.url = url;
    entrada.notas = notas;
    return entrada;
}

TEST(OpcionesDeMenuContextual, EntryOffersOneCopyOptionPerNonEmptyFieldThenEdit)
{
    struct Caso {
        const char* nombre;
        Entrada entrada;
        QList<V> opciones;
    };
    // The lists are compared in order: user, password, mail, URL, notes, and editing last. A field
    // of blanks counts as filled, so " " still offers copiarUsuario.
    Caso casos[] = {
        {"title only", entradaCon({}, {}, {}, {}, {}), {V::editarEntrada}},
        {"every field",
         entradaCon("ana", "s3cr3t", "ana@x.es", "https://x.es", "n"),
         {V::copiarUsuario, V::copiarClave, V::copiarCorreo, V::copiarURL, V::copiarNotas, V::editarEntrada}},
        {"password and notes",
         entradaCon({}, "clave", {}, {}, "nota"),
         {V::copiarClave, V::copiarNotas, V::editarEntrada}},
        {"spaces are not empty", entradaCon(" ", {}, {}, "  ", {}), {V::copiarUsuario, V::copiarURL, V::editarEntrada}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        EXPECT_EQ(opcionesDeMenuContextual(caso.entrada), caso.opciones);
        // The element gets a copy because caso is const and its entry cannot be moved out.
        const Elemento elemento = Elemento::deEntrada(caso.entrada.copia());
        EXPECT_EQ(opcionesDeMenuContextual(elemento), caso.opciones);
    }
}

TEST(OpcionesDeMenuContextual, GroupOffersOnlyEditGroup)
{
    // The constructor sets the kind alone. Without the group attached on the next line this would
    // be the mismatched element of the test below.
    Elemento elemento(ElementoInicialTipo::grupoDeEntradas);
    elemento.grupoDeEntradas = std::make_unique<GrupoDeEntradas>();
    EXPECT_EQ(opcionesDeMenuContextual(elemento), QList<V>{V::editarGrupoDeEntradas});
}

TEST(OpcionesDeMenuContextual, ElementWhoseContentDoesNotMatchItsKindOffersNothingAndLogs)
{
    // Must exist before the calls whose log lines it is asked about.
    pruebas::RegistroCapturado registro;
    Elemento sinEntrada(ElementoInicialTipo::entrada);
    Elemento sinGrupo(ElementoInicialTipo::grupoDeEntradas);
    EXPECT_TRUE(opcionesDeMenuContextual(sinEntrada).isEmpty());
    EXPECT_TRUE(opcionesDeMenuContextual(sinGrupo).isEmpty());
    // Both kinds log under the same number, so only the kind's name at the end tells the two lines
    // apart.
    EXPECT_TRUE(registro.anota("[73593462] Tipo de elemento desconocido: ElementoInicialTipo.entrada"))
        << registro.todo().toStdString();
    EXPECT_TRUE(registro.anota("[73593462] Tipo de elemento desconocido: ElementoInicialTipo.grupoDeEntradas"));
}

TEST(TextoParaCopiar, CopyOptionsGiveTheFieldExactlyAsStored)
{
    const Entrada entrada = entradaCon(" ana ", "  clave con espacios  ", "ana@x.es", "https://x.es/a?b",
                                       "línea 1\nlínea 2");
    const Elemento elemento = Elemento::deEntrada(entrada.copia());
    // Outer blanks, the query part of the URL and the line break must all survive: " ana " comes
    // back with its five characters, not trimmed to three.
    const std::pair<V, QString> casos[] = {
        {V::copiarUsuario, " ana "},        {V::copiarClave, "  clave con espacios  "}, {V::copiarCorreo, "ana@x.es"},
        {V::copiarURL, "https://x.es/a?b"}, {V::copiarNotas, "línea 1\nlínea 2"},
    };
    for (const auto& [valor, texto] : casos) {
        SCOPED_TRACE(textoLargoDeOpcion(valor).toStdString());
        EXPECT_EQ(textoParaCopiar(entrada, valor), texto);
        EXPECT_EQ(textoParaCopiar(elemento, valor), texto);
    }
}

TEST(TextoParaCopiar, EditOptionsAndGroupsGiveEmptyTextAndLog)
{
    pruebas::RegistroCapturado registro;
    const Entrada entrada = entradaCon("ana", "clave", {}, {}, {});
    EXPECT_EQ(textoParaCopiar(entrada, V::editarEntrada), QString());
    EXPECT_EQ(textoParaCopiar(entrada, V::editarGrupoDeEntradas), QString());
    EXPECT_TRUE(registro.anota("[6720357] Caso inesperado: OpcionDeMenuContextualValor.editarEntrada"));
    EXPECT_TRUE(registro.anota("[6720357] Caso inesperado: OpcionDeMenuContextualValor.editarGrupoDeEntradas"));

    Elemento grupo(ElementoInicialTipo::grupoDeEntradas);
    grupo.grupoDeEntradas = std::make_unique<GrupoDeEntradas>();
    // copiarClave is a valid option for an entry, so here it is the element's kind that leads to
    // the empty text, logged under a number of its own.
    EXPECT_EQ(textoParaCopiar(grupo, V::copiarClave), QString());
    EXPECT_TRUE(registro.anota("[73593461] Tipo de elemento inesperado: ElementoInicialTipo.grupoDeEntradas"));
}

} // namespace
