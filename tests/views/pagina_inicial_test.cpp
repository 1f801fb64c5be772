/*
 * Starts the real root window against different contents of the configuration file and checks
 * which start-up view it settles on. Files go to disk before the window is built, because the
 * window picks its first view from what it finds there. Later tests announce changes through the
 * window's general state and compare view pointers, so a view that was rebuilt instead of kept is
 * caught even if it looks the same. The one test of the error view's fallback text needs no window
 * and builds that view directly on a state.
 */
#include "boveda_de_prueba.h"
#include "directorio_temporal.h"
#include "soporte_de_vistas.h"
#include "state/estado_general.h"
#include "views/inicial.h"
#include "views/material/outlined_text_field.h"
#include "views/modelo_de_elementos.h"
#include "views/pagina_inicial.h"
#include "views/pagina_inicial_con_elementos.h"
#include "views/pagina_inicial_error.h"
#include "views/pagina_inicial_inicializado.h"
#include "views/pagina_inicial_inicializar.h"
#include "views/pagina_inicial_primer_uso.h"

#include <QCoreApplication>
#include <QListView>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace arcavo;
using namespace arcavo::pruebas;

namespace {

class PaginaInicialTest : public testing::Test {
protected:
    // A fixture member, so it is made before the test body runs and destroyed after the body's own
    // windows are gone.
    DirectorioTemporal directorio;
};

TEST_F(PaginaInicialTest, FirstViewFollowsTheConfigurationFile)
{
    struct Caso {
        const char* nombre;
        // An empty optional means no file is written, which is a different case from a file with
        // unusable content.
        std::optional<QByteArray> configuracion;
        // The full class name, namespace included, as the meta-object reports it. A subclass would
        // report its own name and fail the comparison.
        const char* vista;
    };
    const Caso casos[] = {
        {"no configuration file", std::nullopt, "arcavo::PaginaInicialPrimerUso"},
        {"configuration listing no vault", QByteArray(R"({"basesDeDatos":[]})"), "arcavo::PaginaInicialPrimerUso"},
        {"configuration that does not parse", QByteArray("{\"basesDeDatos\":"), "arcavo::PaginaInicialError"},
        {"configuration listing a vault whose file is missing",
         QByteArray(R"({"basesDeDatos":[{"ruta":"/no/existe/principal.arcbd"}]})"), "arcavo::PaginaInicialInicializar"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // Each case starts in a directory of its own, since start-up leaves a configuration file
        // behind even when none was written. The window is declared later and so is destroyed
        // first.
        DirectorioTemporal propio;
        if (caso.configuracion)
            escribirArchivo(rutaDeDatos(QStringLiteral("arcavo.arccf")), *caso.configuracion);
        Inicial ventana;
        mostrarVentana(ventana);
        EXPECT_EQ(ventana.windowTitle(), QStringLiteral("Arcavo"));
        // The view is dereferenced on the next line. A fatal failure here ends the whole test, so
        // the remaining cases do not run.
        ASSERT_NE(ventana.paginaInicial()->vistaActual(), nullptr);
        EXPECT_STREQ(ventana.paginaInicial()->vistaActual()->metaObject()->className(), caso.vista);
        // Holds for the first case too, where the test wrote nothing: there the file comes from
        // start-up itself.
        EXPECT_TRUE(QFile::exists(rutaDeDatos(QStringLiteral("arcavo.arccf"))));
    }
}

TEST_F(PaginaInicialTest, FirstUseAndUnlockHaveOneSideMargin)
{
    // Where each start-up view's first field starts, in the default window.
    const auto margenDe = [](const std::optional<QByteArray>& configuracion) {
        DirectorioTemporal propio;
        if (configuracion)
            escribirArchivo(rutaDeDatos(QStringLiteral("arcavo.arccf")), *configuracion);
        Inicial ventana;
        mostrarVentana(ventana);
        auto* campo = ventana.paginaInicial()->vistaActual()->findChild<material::OutlinedTextField*>();
        // The position is taken in window coordinates, so x is the margin on the left. Without a
        // field the result is -1, which cannot pass for the expected 20.
        return campo ? campo->mapTo(&ventana, QPoint(0, 0)).x() : -1;
    };
    const int primerUso = margenDe(std::nullopt);
    // The unlock view needs just a listed vault, not an existing one, so a missing path is enough.
    const int desbloqueo = margenDe(QByteArray(R"({"basesDeDatos":[{"ruta":"/no/existe/principal.arcbd"}]})"));
    EXPECT_EQ(primerUso, 20);
    EXPECT_EQ(desbloqueo, primerUso);
}

TEST_F(PaginaInicialTest, ErrorViewShowsTheStartUpMessageAndWinsOverFirstUse)
{
    // An array that is never closed does not parse. The same bytes are compared at the end, to
    // show that start-up leaves a file it cannot read as it was.
    escribirArchivo(rutaDeDatos(QStringLiteral("arcavo.arccf")), "[1,2");
    Inicial ventana;
    mostrarVentana(ventana);
    auto* error = qobject_cast<PaginaInicialError*>(ventana.paginaInicial()->vistaActual());
    ASSERT_NE(error, nullptr);
    // The state also reports first use, so both views have a claim here and the error view must
    // win.
    EXPECT_TRUE(ventana.estadoGeneral().primerUso());
    EXPECT_EQ(error->texto(), QStringLiteral("[375230958] Error inesperado."));
    // Nothing clears the error: a change keeps the error view.
    ventana.estadoGeneral().anunciarCambio();
    EXPECT_EQ(ventana.paginaInicial()->vistaActual(), error);
    EXPECT_EQ(leerArchivo(rutaDeDatos(QStringLiteral("arcavo.arccf"))), QByteArray("[1,2"));
}

TEST_F(PaginaInicialTest, ErrorViewWithoutAMessageShowsTheGenericOne)
{
    EstadoGeneral estado;
    PaginaInicialError error(estado);
    EXPECT_EQ(error.texto(), QStringLiteral("[114730] Ocurrió un error inesperado."));
}

TEST_F(PaginaInicialTest, AViewChosenAgainKeepsWhatWasTypedInIt)
{
    Inicial ventana;
    mostrarVentana(ventana);
    auto* primerUso = qobject_cast<PaginaInicialPrimerUso*>(ventana.paginaInicial()->vistaActual());
    ASSERT_NE(primerUso, nullptr);
    // The two texts differ in the last letter, so the mismatch message is showing as well and must
    // survive the change along with the texts.
    escribir(primerUso->controladorClave(), QStringLiteral("abc"));
    escribir(primerUso->controladorClaveRepetida(), QStringLiteral("abd"));
    ventana.estadoGeneral().anunciarCambio();
    // Same pointer: choosing the same view again must not build a new one, which would come up
    // with empty fields.
    EXPECT_EQ(ventana.paginaInicial()->vistaActual(), primerUso);
    EXPECT_EQ(primerUso->controladorClave()->text(), QStringLiteral("abc"));
    EXPECT_EQ(primerUso->mensajeDeError(), QStringLiteral("Las contraseñas no coinciden"));
}

TEST_F(PaginaInicialTest, UnlockLeadsToTheHomeViewForTheRestOfTheRun)
{
    auto ventana = ventanaAbierta(elementoDeEntrada("AAAAAA", "Uno"));
    EXPECT_EQ(ventana->paginaInicial()->seleccion(), VistaDeInicio::inicializado);
    QWidget* inicio = ventana->paginaInicial()->vistaActual();
    ASSERT_NE(qobject_cast<PaginaInicialInicializado*>(inicio), nullptr);
    ventana->estadoGeneral().anunciarCambio();
    EXPECT_EQ(ventana->paginaInicial()->vistaActual(), inicio);
    // The unlock view is gone for good.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A view waiting for its deferred deletion would still be found here. Those deletions have
    // just been carried out, so an empty list means destroyed, not merely hidden.
    EXPECT_TRUE(ventana->findChildren<PaginaInicialInicializar*>().isEmpty());
}

TEST_F(PaginaInicialTest, SavingAnEntryKeepsTheHomeViewAndItsListPosition)
{
    QByteArray elementos;
    // Two hundred rows are far more than the window can show, so there is something to scroll.
    // Identifiers run from 100000 to 100199, all six characters long and distinct.
    for (int i = 0; i < 200; ++i)
        elementos += (i ? "," : "")
            + elementoDeEntrada(QByteArray::number(100000 + i), "Entrada " + QByteArray::number(i));
    auto ventana = ventanaAbierta(elementos);
    PaginaInicialConElementos* lista = listaDeInicio(*ventana);
    ASSERT_NE(lista, nullptr);
    QScrollBar* barra = lista->lista()->verticalScrollBar();
    // Halfway down, a jump to either end would be noticed.
    barra->setValue(barra->maximum() / 2);
    const int posicion = barra->value();
    ASSERT_GT(posicion, 0);
    const int alcance = barra->maximum();

    Entrada nueva = ventana->estadoGeneral().nuevaEntrada();
    nueva.titulo = QStringLiteral("Nueva");
    // A true result would carry a failure, so false means the entry was saved.
    ASSERT_FALSE(ventana->estadoGeneral().guardarEntrada(nueva));
    // The list lays itself out later; its scroll range then takes the new row in.
    esperarQue("the list laid out with the new row", [&] { return barra->maximum() > alcance; });
    EXPECT_EQ(listaDeInicio(*ventana), lista);
    EXPECT_EQ(barra->value(), posicion);
    // The 200 entries written at the start plus the one just saved.
    EXPECT_EQ(lista->modelo()->rowCount(), 201);
}

} // namespace
