/*
 * Tests unlocking an existing vault by driving the real window: text goes into the password field,
 * is submitted by Enter or the button, and the outcome is read back. Each test starts with abrir,
 * which writes a vault to a temporary directory, builds the window over it and points pagina at
 * the unlock view; pagina is null before that. After a submit, esperarDesbloqueo lets the attempt
 * finish before the checks look at the message, the selected view or the shared claveMaestra.
 * Tests that loop over cases take a new directory and a new window per round.
 */
#include "boveda_de_prueba.h"
#include "directorio_temporal.h"
#include "registro_capturado.h"
#include "soporte_de_vistas.h"
#include "state/estado_general.h"
#include "storage/clave_maestra.h"
#include "views/inicial.h"
#include "views/material/circular_progress_indicator.h"
#include "views/material/filled_button.h"
#include "views/material/outlined_text_field.h"
#include "views/pagina_inicial.h"
#include "views/pagina_inicial_inicializar.h"

#include <QApplication>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

using namespace arcavo;
using namespace arcavo::pruebas;

namespace {

class DesbloqueoTest : public testing::Test {
protected:
    void abrir(const QString& clave, const QByteArray& elementos = elementoDeEntrada("AAAAAA", "Uno"),
               bool reforzada = false)
    {
        // The vault has to be on disk before Inicial is built: with none there, the window opens
        // on the first-use view, the cast below gives null and the assertion fails.
        prepararBoveda(clave, elementos);
        if (reforzada)
            reforzarBoveda(clave);
        ventana = std::make_unique<Inicial>();
        mostrarVentana(*ventana);
        pagina = qobject_cast<PaginaInicialInicializar*>(ventana->paginaInicial()->vistaActual());
        ASSERT_NE(pagina, nullptr);
    }

    VistaDeInicio seleccion() const { return ventana->paginaInicial()->seleccion(); }

    // Members are destroyed in reverse order, so the window goes before this directory does.
    DirectorioTemporal directorio;
    std::unique_ptr<Inicial> ventana;
    // Borrowed from the window and set again by each abrir; a pointer kept from an earlier round
    // would refer to a window already replaced.
    PaginaInicialInicializar* pagina = nullptr;
};

TEST_F(DesbloqueoTest, ShowsAHiddenFocusedFieldAndTheButton)
{
    abrir(QStringLiteral("clave"));
    EXPECT_EQ(pagina->controladorClave()->label(), QStringLiteral("Contraseña de descifrado"));
    EXPECT_TRUE(pagina->controladorClave()->isObscured());
    EXPECT_EQ(QApplication::focusWidget(), pagina->controladorClave()->editor());
    EXPECT_EQ(pagina->botonDescifrar()->text(), QStringLiteral("Descifrar"));
}

TEST_F(DesbloqueoTest, TheRightPasswordOpensTheVaultWithEnterOrTheButton)
{
    for (bool conEnter : {true, false}) {
        SCOPED_TRACE(conEnter ? "Enter" : "button");
        DirectorioTemporal propio;
        // abrir replaces ventana and pagina, so the second round starts locked and cannot pass on
        // the first round's unlock.
        abrir(QStringLiteral("clave correcta"));
        escribir(pagina->controladorClave(), QStringLiteral("clave correcta"));
        if (conEnter)
            pulsarEnter(pagina->controladorClave());
        else
            QTest::mouseClick(pagina->botonDescifrar(), Qt::LeftButton);
        // The wait's result is left unchecked; the selected view and the single entry, the one
        // abrir writes by default, show whether the vault opened.
        esperarDesbloqueo(*ventana);
        EXPECT_EQ(seleccion(), VistaDeInicio::inicializado);
        EXPECT_EQ(ventana->estadoGeneral().baseDeDatosActual().elementos().size(), 1u);
    }
}

TEST_F(DesbloqueoTest, AWrongPasswordStaysWithItsMessageUntilTheNextAttempt)
{
    abrir(QStringLiteral("clave correcta"));
    escribir(pagina->controladorClave(), QStringLiteral("clave errónea"));
    pulsarEnter(pagina->controladorClave());
    ASSERT_TRUE(esperarDesbloqueo(*ventana));
    EXPECT_EQ(pagina->mensajeDeError(), QStringLiteral("Contraseña no válida"));
    EXPECT_EQ(pagina->controladorClave()->text(), QStringLiteral("clave errónea"));
    // claveMaestra takes the attempted text even when the attempt fails, so its value is no sign
    // of an open vault.
    EXPECT_EQ(claveMaestra, QStringLiteral("clave errónea"));
    EXPECT_EQ(seleccion(), VistaDeInicio::inicializar);

    // Typing alone does not clear the message.
    escribir(pagina->controladorClave(), QStringLiteral("x"));
    EXPECT_EQ(pagina->mensajeDeError(), QStringLiteral("Contraseña no válida"));
    // The added x leaves the text wrong, so this attempt fails like the first. The message reads
    // the same before and after, so it is the wait that tells that a new answer arrived.
    pulsarEnter(pagina->controladorClave());
    ASSERT_TRUE(esperarDesbloqueo(*ventana));
    EXPECT_EQ(pagina->mensajeDeError(), QStringLiteral("Contraseña no válida"));

    // escribir would add the right password to the wrong text still in the field.
    reemplazar(pagina->controladorClave(), QStringLiteral("clave correcta"));
    pulsarEnter(pagina->controladorClave());
    esperarDesbloqueo(*ventana);
    EXPECT_EQ(seleccion(), VistaDeInicio::inicializado);
}

TEST_F(DesbloqueoTest, TextIsTriedExactlyAsTyped)
{
    struct Caso {
        const char* nombre;
        QString claveDeLaBoveda;
        QString escrita;
    };
    const Caso casos[] = {
        {"empty field on a vault keyed by the empty text", "", ""},
        {"spaces around the password", "clave", "  clave  "},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        DirectorioTemporal propio;
        abrir(caso.claveDeLaBoveda);
        escribir(pagina->controladorClave(), caso.escrita);
        pulsarEnter(pagina->controladorClave());
        esperarDesbloqueo(*ventana);
        // In the second case claveMaestra keeps all four spaces of "  clave  ", while the vault
        // was made with "clave": the spaces stay in the variable and still do not stop the vault
        // from opening.
        EXPECT_EQ(claveMaestra, caso.escrita);
        EXPECT_EQ(seleccion(), VistaDeInicio::inicializado);
    }
}

TEST_F(DesbloqueoTest, AnEmptyFieldIsTriedLikeAnyOtherText)
{
    abrir(QStringLiteral("clave"));
    // Enter is pressed with nothing typed: the view does not hold the attempt back, and it is
    // answered as a wrong password.
    pulsarEnter(pagina->controladorClave());
    ASSERT_TRUE(esperarDesbloqueo(*ventana));
    EXPECT_EQ(pagina->mensajeDeError(), QStringLiteral("Contraseña no válida"));
}

TEST_F(DesbloqueoTest, OtherFailuresShowTheGenericMessageAndLogTheReason)
{
    struct Caso {
        const char* nombre;
        std::function<void()> danar;
    };
    // The cases fail at different points: no file to read, a file that decrypts with the right
    // password but holds an array, and encrypted data cut short. The right password is typed in
    // each, so none may be reported as a wrong one.
    const Caso casos[] = {
        {"vault file missing", [] { QFile::remove(rutaDeDatos(QStringLiteral("principal.arcbd"))); }},
        {"content that is not the vault's JSON",
         [] { escribirBoveda(rutaDeDatos(QStringLiteral("principal.arcbd")), QStringLiteral("clave"), "[1,2,3]"); }},
        // Its own error text says "no válida", which is no wrong password.
        {"file cut to 33 bytes",
         [] {
             const QString ruta = rutaDeDatos(QStringLiteral("principal.arcbd"));
             escribirArchivo(ruta, leerArchivo(ruta)->left(32) + "x");
         }},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        DirectorioTemporal propio;
        abrir(QStringLiteral("clave"));
        // The damage is done after abrir, when the unlock view is already showing; the attempt
        // still meets it, because the file is read on submit.
        caso.danar();
        RegistroCapturado registro;
        escribir(pagina->controladorClave(), QStringLiteral("clave"));
        // The second click shows that a failure leaves the view ready for another attempt, with
        // the same answer while the file stays damaged.
        for (int intento = 0; intento < 2; ++intento) {
            QTest::mouseClick(pagina->botonDescifrar(), Qt::LeftButton);
            ASSERT_TRUE(esperarDesbloqueo(*ventana));
            EXPECT_EQ(pagina->mensajeDeError(), QStringLiteral("[84579436] No se pudo descifrar"));
        }
        EXPECT_TRUE(registro.anota(QStringLiteral("[84579436] "))) << registro.todo().toStdString();
        EXPECT_EQ(seleccion(), VistaDeInicio::inicializar);
        // The failure stays with the view: the general state's own message remains unset.
        EXPECT_FALSE(ventana->estadoGeneral().mensajeDeError());
    }
}

// A reinforced vault's key is derived on a worker: the view shows that it
// works, takes no other password meanwhile, and answers as for any vault.
TEST_F(DesbloqueoTest, AReinforcedVaultIsTriedOnAWorkerOnePasswordAtATime)
{
    // The entry equals the default but has to be spelled out, because reforzada comes after it in
    // the argument list.
    abrir(QStringLiteral("clave correcta"), elementoDeEntrada("AAAAAA", "Uno"), true);
    int desbloqueos = 0;
    // Counts each cambio, so the final 1 also shows that the rejected attempt emitted none.
    QObject::connect(&ventana->estadoGeneral(), &EstadoGeneral::cambio, [&] { ++desbloqueos; });
    material::CircularProgressIndicator* indicador = pagina->indicador();
    EXPECT_EQ(indicador->accessibleName(), QStringLiteral("Descifrando la bóveda"));
    EXPECT_FALSE(indicador->isVisible());

    escribir(pagina->controladorClave(), QStringLiteral("clave errónea"));
    pulsarEnter(pagina->controladorClave());
    // Checked with no wait in between: the indicator goes up during the submit itself, before the
    // worker's answer is handled.
    EXPECT_TRUE(indicador->isVisible());
    // The right password, by Enter and by the button, while the wrong one is
    // still being tried: neither is taken.
    reemplazar(pagina->controladorClave(), QStringLiteral("clave correcta"));
    pulsarEnter(pagina->controladorClave());
    QTest::mouseClick(pagina->botonDescifrar(), Qt::LeftButton);
    EXPECT_TRUE(pagina->descifrando());
    // The answer is for the wrong password: the two submits made meanwhile carried the right one
    // and would have opened the vault if taken.
    ASSERT_TRUE(esperarDesbloqueo(*ventana));
    ASSERT_EQ(seleccion(), VistaDeInicio::inicializar);
    EXPECT_EQ(pagina->mensajeDeError(), QStringLiteral("Contraseña no válida"));
    EXPECT_FALSE(indicador->isVisible());

    // Now it is taken, and opens the vault once.
    pulsarEnter(pagina->controladorClave());
    ASSERT_TRUE(esperarQue("the home view shown", [&] { return seleccion() == VistaDeInicio::inicializado; }));
    EXPECT_EQ(ventana->estadoGeneral().baseDeDatosActual().elementos().size(), 1u);
    EXPECT_TRUE(ventana->estadoGeneral().reforzada());
    // Lets pending work finish before the count is read, so a second unlock that came late would
    // show up as 2.
    esperarReposo(*ventana);
    EXPECT_EQ(desbloqueos, 1);
}

} // namespace
