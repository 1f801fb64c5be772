// The sheets that reinforce the cipher and change the master password, driven
// from the home view, checked on the vault file and by unlocking it again.
#include "soporte_de_vistas.h"

#include "boveda_de_prueba.h"
#include "directorio_temporal.h"
#include "state/estado_general.h"
#include "views/aviso_de_cifrado.h"
#include "views/formulario_de_clave_maestra.h"
#include "views/inicial.h"
#include "views/material/circular_progress_indicator.h"
#include "views/material/filled_button.h"
#include "views/material/modal_bottom_sheet.h"
#include "views/material/outlined_text_field.h"
#include "views/material/snackbar.h"
#include "views/menu_de_opciones.h"
#include "views/pagina_inicial.h"
#include "views/pagina_inicial_inicializado.h"
#include "views/pagina_inicial_inicializar.h"

#include <QAccessible>
#include <QApplication>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

using namespace arcavo;
using namespace arcavo::pruebas;

namespace {

const QString reforzarCifrado = QStringLiteral("Reforzar cifrado…");
const QString cambiarClave = QStringLiteral("Cambiar contraseña maestra…");
const QString noValida = QStringLiteral("Contraseña no válida");
const QString claveNueva = QStringLiteral("una clave nueva");

// What a screen reader names the widget by.
QString nombreAccesible(QWidget* widget)
{
    QAccessibleInterface* interfaz = QAccessible::queryAccessibleInterface(widget);
    return interfaz ? interfaz->text(QAccessible::Name) : QString();
}

class ClaveMaestraTest : public testing::Test {
protected:
    void abrir(bool reforzada = false)
    {
        ventana = ventanaAbierta(elementoDeEntrada("AAAAAA", "Uno") + "," + elementoDeEntrada("BBBBBB", "Dos"),
                                 reforzada);
        inicio = paginaDeInicio(*ventana);
        ASSERT_NE(inicio, nullptr);
    }

    // The form of the sheet opened by that row of the overflow menu.
    FormularioDeClaveMaestra* abrirDesdeElMenu(const QString& fila)
    {
        QTest::mouseClick(inicio->menuDeOpciones(), Qt::LeftButton);
        material::PopupMenu* menu = menuAbierto(*ventana);
        EXPECT_NE(menu, nullptr);
        if (!menu)
            return nullptr;
        elegir(menu, fila);
        return formulario();
    }

    FormularioDeClaveMaestra* formulario() const
    {
        material::ModalBottomSheet* hoja = esperarHojaAbierta(*ventana);
        return hoja ? qobject_cast<FormularioDeClaveMaestra*>(hoja->content()) : nullptr;
    }

    material::ModalBottomSheet* hoja() const { return unico<material::ModalBottomSheet>(ventana.get()); }

    // Types the three passwords and presses Enter in the last field.
    static void enviar(FormularioDeClaveMaestra* f, const QString& actual, const QString& nueva,
                       const QString& repetida)
    {
        escribir(f->campoDeClaveActual(), actual);
        escribir(f->campoDeClaveNueva(), nueva);
        escribir(f->campoDeClaveRepetida(), repetida);
        pulsarEnter(f->campoDeClaveRepetida());
    }

    QString avisoDeInicio() const
    {
        material::Snackbar* barra = inicio->avisos()->current();
        return barra ? barra->text() : QString();
    }

    QByteArray boveda() const { return leerArchivo(rutaDeDatos(QStringLiteral("principal.arcbd"))).value_or(""); }

    // Locks through the home view and tries the password in the unlock view:
    // the message it shows, or nothing when the vault opened.
    std::optional<QString> bloquearYProbar(const QString& clave)
    {
        if (auto* abierta = paginaDeInicio(*ventana))
            abierta->bloquear();
        auto* desbloqueo = qobject_cast<PaginaInicialInicializar*>(ventana->paginaInicial()->vistaActual());
        EXPECT_NE(desbloqueo, nullptr);
        if (!desbloqueo)
            return QStringLiteral("no unlock view");
        reemplazar(desbloqueo->controladorClave(), clave);
        pulsarEnter(desbloqueo->controladorClave());
        esperarDesbloqueo(*ventana);
        inicio = paginaDeInicio(*ventana);
        if (inicio)
            return std::nullopt;
        return desbloqueo->mensajeDeError();
    }

    DirectorioTemporal directorio;
    std::unique_ptr<Inicial> ventana;
    PaginaInicialInicializado* inicio = nullptr;
};

TEST_F(ClaveMaestraTest, ReinforcingRewritesTheVaultThatThenOpensWithItsPassword)
{
    struct Caso {
        const char* nombre;
        bool desdeElAviso; // "Reforzar" on the notice, else the overflow menu
        QString nueva;
    };
    const Caso casos[] = {
        {"a new password, from the menu", false, claveNueva},
        {"the password kept, from the notice", true, QString()},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        DirectorioTemporal propio;
        abrir();
        ASSERT_TRUE(inicio->avisoDeCifrado()->isVisible());
        FormularioDeClaveMaestra* f = nullptr;
        if (caso.desdeElAviso) {
            QTest::mouseClick(inicio->avisoDeCifrado()->botonReforzar(), Qt::LeftButton);
            f = formulario();
        } else {
            f = abrirDesdeElMenu(reforzarCifrado);
        }
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->encabezado(), QStringLiteral("Reforzar cifrado"));
        EXPECT_EQ(QApplication::focusWidget(), f->campoDeClaveActual()->editor());

        enviar(f, claveDePrueba, caso.nueva, caso.nueva);
        EXPECT_TRUE(f->trabajando());
        EXPECT_TRUE(f->indicador()->isVisible());
        // Beside the buttons that started it, on their line.
        const QRect indicador(f->indicador()->mapTo(f, QPoint(0, 0)), f->indicador()->size());
        const QRect cancelar(f->botonCancelar()->mapTo(f, QPoint(0, 0)), f->botonCancelar()->size());
        EXPECT_LE(cancelar.left() - indicador.right(), 40);
        EXPECT_GE(cancelar.left(), indicador.right());
        EXPECT_NEAR(indicador.center().y(), cancelar.center().y(), 4);
        // The work cannot be called back: Esc leaves the sheet open.
        QTest::keyClick(f->campoDeClaveActual()->editor(), Qt::Key_Escape);
        EXPECT_FALSE(hoja()->isClosing());
        ASSERT_TRUE(esperarHojaCerrada(*ventana));

        EXPECT_EQ(avisoDeInicio(), QStringLiteral("Cifrado reforzado"));
        EXPECT_TRUE(boveda().startsWith(magiaReforzada));
        EXPECT_FALSE(inicio->avisoDeCifrado()->isVisible());
        // The keyboard goes on in the home view, though the notice whose
        // button opened the sheet is gone.
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_TRUE(QApplication::focusWidget()->isVisible());
        EXPECT_TRUE(inicio->isAncestorOf(QApplication::focusWidget()));

        const QString clave = caso.nueva.isEmpty() ? claveDePrueba : caso.nueva;
        if (clave != claveDePrueba) {
            EXPECT_EQ(bloquearYProbar(claveDePrueba), noValida);
        }
        EXPECT_EQ(bloquearYProbar(clave), std::nullopt);
        ASSERT_NE(inicio, nullptr);
        EXPECT_EQ(ventana->estadoGeneral().baseDeDatosActual().elementos().size(), 2u);
        EXPECT_TRUE(ventana->estadoGeneral().reforzada());
        // A reinforced vault owes no notice, after this unlock either.
        EXPECT_FALSE(inicio->avisoDeCifrado()->isVisible());
    }
}

TEST_F(ClaveMaestraTest, ChangingThePasswordKeepsTheFormatAndOpensWithTheNewOne)
{
    for (bool reforzada : {false, true}) {
        SCOPED_TRACE(reforzada ? "reinforced vault" : "original vault");
        DirectorioTemporal propio;
        abrir(reforzada);
        FormularioDeClaveMaestra* f = abrirDesdeElMenu(cambiarClave);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->encabezado(), QStringLiteral("Cambiar contraseña maestra"));

        enviar(f, claveDePrueba, claveNueva, claveNueva);
        EXPECT_TRUE(f->indicador()->isVisible());
        ASSERT_TRUE(esperarHojaCerrada(*ventana));
        EXPECT_EQ(avisoDeInicio(), QStringLiteral("Contraseña maestra cambiada"));
        EXPECT_EQ(boveda().startsWith(magiaReforzada), reforzada);

        EXPECT_EQ(bloquearYProbar(claveDePrueba), noValida);
        EXPECT_EQ(bloquearYProbar(claveNueva), std::nullopt);
        ASSERT_NE(inicio, nullptr);
        EXPECT_EQ(ventana->estadoGeneral().baseDeDatosActual().elementos().size(), 2u);
    }
}

// A lock asked for while the work runs waits for it: the state would
// otherwise finish the change on a locked vault.
TEST_F(ClaveMaestraTest, LockingWaitsForTheWorkToEnd)
{
    abrir();
    FormularioDeClaveMaestra* f = abrirDesdeElMenu(reforzarCifrado);
    ASSERT_NE(f, nullptr);
    enviar(f, claveDePrueba, claveNueva, claveNueva);
    ASSERT_TRUE(f->trabajando());
    inicio->solicitarBloqueo();
    EXPECT_EQ(ventana->paginaInicial()->seleccion(), VistaDeInicio::inicializado);
    EXPECT_EQ(hoja(), material::ModalBottomSheet::of(f));

    ASSERT_TRUE(esperarQue("the vault locked",
                           [&] { return ventana->paginaInicial()->seleccion() == VistaDeInicio::inicializar; }));
    EXPECT_FALSE(ventana->estadoGeneral().baseDeDatosActual().inicializada());
    EXPECT_TRUE(boveda().startsWith(magiaReforzada));
    EXPECT_EQ(bloquearYProbar(claveNueva), std::nullopt);
}

// The wrong current password is tried, not the right one typed while it
// was: the sheet stays with its message, what was typed, and the file as it
// was; submitting again then works.
TEST_F(ClaveMaestraTest, AWrongCurrentPasswordKeepsTheSheetAndTheFile)
{
    for (const QString& fila : {reforzarCifrado, cambiarClave}) {
        SCOPED_TRACE(fila.toStdString());
        DirectorioTemporal propio;
        abrir();
        const QByteArray antes = boveda();
        FormularioDeClaveMaestra* f = abrirDesdeElMenu(fila);
        ASSERT_NE(f, nullptr);
        enviar(f, QStringLiteral("otra clave"), claveNueva, claveNueva);
        ASSERT_TRUE(f->trabajando());
        reemplazar(f->campoDeClaveActual(), claveDePrueba);
        pulsarEnter(f->campoDeClaveActual());
        QTest::mouseClick(f->botonConfirmar(), Qt::LeftButton);

        QPointer<FormularioDeClaveMaestra> abierto(f);
        ASSERT_TRUE(esperarQue("the answer", [&] { return !abierto || !abierto->trabajando(); }));
        ASSERT_TRUE(abierto) << "the sheet closed";
        EXPECT_EQ(f->mensajeDeError(), noValida);
        EXPECT_FALSE(f->indicador()->isVisible());
        // The sheet is shorter than the form: it scrolled to the message.
        EXPECT_FALSE(f->botonConfirmar()->visibleRegion().isEmpty());
        ASSERT_EQ(hoja(), material::ModalBottomSheet::of(f));
        EXPECT_EQ(f->campoDeClaveActual()->text(), claveDePrueba);
        EXPECT_EQ(f->campoDeClaveNueva()->text(), claveNueva);
        EXPECT_EQ(f->campoDeClaveRepetida()->text(), claveNueva);
        EXPECT_EQ(boveda(), antes);
        EXPECT_EQ(avisoDeInicio(), QString());

        pulsarEnter(f->campoDeClaveRepetida());
        ASSERT_TRUE(esperarHojaCerrada(*ventana));
        EXPECT_NE(boveda(), antes);
        EXPECT_EQ(bloquearYProbar(claveNueva), std::nullopt);
    }
}

TEST_F(ClaveMaestraTest, ANewPasswordFollowsTheFirstUseRules)
{
    struct Caso {
        QString fila;
        QString nueva;
        QString repetida;
        QString mensaje;
    };
    const Caso casos[] = {
        {cambiarClave, "", "", "Establezca una contraseña maestra para cifrar tu base de datos"},
        {reforzarCifrado, "corta", "corta", "Establezca una contraseña más segura, de al menos 8 caracteres"},
        {reforzarCifrado, "        corta   ", "        corta   ",
         "Establezca una contraseña más segura, de al menos 8 caracteres"},
        {reforzarCifrado, claveNueva, "", "Las contraseñas no coinciden"},
        {cambiarClave, claveNueva, "una clave nuevo", "Las contraseñas no coinciden"},
    };
    abrir();
    const QByteArray antes = boveda();
    for (const Caso& caso : casos) {
        SCOPED_TRACE((caso.fila + " / " + caso.nueva + " / " + caso.repetida).toStdString());
        FormularioDeClaveMaestra* f = abrirDesdeElMenu(caso.fila);
        ASSERT_NE(f, nullptr);
        enviar(f, claveDePrueba, caso.nueva, caso.repetida);
        // Refused before the state is asked.
        EXPECT_FALSE(f->trabajando());
        EXPECT_EQ(f->mensajeDeError(), caso.mensaje);
        EXPECT_EQ(boveda(), antes);
        hoja()->dismiss();
        ASSERT_TRUE(esperarHojaCerrada(*ventana));
    }

    // While typing, only the mismatch is told.
    FormularioDeClaveMaestra* f = abrirDesdeElMenu(cambiarClave);
    ASSERT_NE(f, nullptr);
    escribir(f->campoDeClaveNueva(), QStringLiteral("abc"));
    EXPECT_EQ(f->mensajeDeError(), QString());
    escribir(f->campoDeClaveRepetida(), QStringLiteral("abd"));
    EXPECT_EQ(f->mensajeDeError(), QStringLiteral("Las contraseñas no coinciden"));
}

// Tab goes through the fields and buttons in reading order, each in view and
// with a Spanish name for screen readers; Esc closes the sheet while nothing
// runs.
TEST_F(ClaveMaestraTest, TheSheetWorksFromTheKeyboard)
{
    abrir();
    for (const QString& fila : {reforzarCifrado, cambiarClave}) {
        SCOPED_TRACE(fila.toStdString());
        FormularioDeClaveMaestra* f = abrirDesdeElMenu(fila);
        ASSERT_NE(f, nullptr);
        const QList<QWidget*> orden{f->campoDeClaveActual()->editor(),
                                    f->campoDeClaveNueva()->editor(),
                                    f->campoDeClaveRepetida()->editor(),
                                    f->botonCancelar(),
                                    f->botonConfirmar(),
                                    f->campoDeClaveActual()->editor()};
        for (qsizetype i = 0; i < orden.size(); ++i) {
            EXPECT_EQ(QApplication::focusWidget(), orden[i]) << "stop " << i;
            EXPECT_FALSE(nombreAccesible(QApplication::focusWidget()).isEmpty()) << "stop " << i;
            // Scrolled into the sheet's view, though the form is taller.
            EXPECT_FALSE(QApplication::focusWidget()->visibleRegion().isEmpty()) << "stop " << i;
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        EXPECT_FALSE(nombreAccesible(f->indicador()).isEmpty());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        ASSERT_TRUE(esperarHojaCerrada(*ventana));
        EXPECT_FALSE(boveda().startsWith(magiaReforzada));
    }
}

} // namespace
