/*
 * Tests the first-use view, where a master password is typed twice and turned into a new vault.
 * The fixture builds the window over a temporary directory that holds no vault yet, and SetUp
 * checks that this view is the one shown. Tests type into the two fields and read the message,
 * then submit and, when the entries are accepted, wait for the home view, because the key is
 * derived on a worker. What was created is checked from outside the view: on disk, in the window's
 * general state, or by a second EstadoGeneral that opens the vault.
 */
#include "boveda_de_prueba.h"
#include "directorio_temporal.h"
#include "registro_capturado.h"
#include "soporte_de_vistas.h"
#include "state/estado_general.h"
#include "views/inicial.h"
#include "views/material/checkbox.h"
#include "views/material/circular_progress_indicator.h"
#include "views/material/filled_button.h"
#include "views/material/outlined_text_field.h"
#include "views/material/snackbar.h"
#include "views/pagina_inicial.h"
#include "views/pagina_inicial_inicializado.h"
#include "views/pagina_inicial_primer_uso.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

using namespace arcavo;
using namespace arcavo::pruebas;

namespace {

// In these tests this is the message that appears while typing; the other two follow a submit.
const QString noCoinciden = QStringLiteral("Las contraseñas no coinciden");
const QString ambasVacias = QStringLiteral("Establezca una contraseña maestra para cifrar tu base de datos");
// The 8 are counted without surrounding spaces: "  abcdefg  " has 11 characters but 7 inside the
// spaces, and is refused.
const QString masSegura = QStringLiteral("Establezca una contraseña más segura, de al menos 8 caracteres");

class PrimerUsoTest : public testing::Test {
protected:
    void SetUp() override
    {
        // gtest skips the test body when a fatal assertion fails in SetUp, so the tests can use
        // pagina without checking it for null.
        mostrarVentana(ventana);
        pagina = qobject_cast<PaginaInicialPrimerUso*>(ventana.paginaInicial()->vistaActual());
        ASSERT_NE(pagina, nullptr);
    }

    void continuar() { QTest::mouseClick(pagina->botonContinuar(), Qt::LeftButton); }
    // Looks at the disk, so it tells whether a vault was written whatever the view shows.
    bool bovedaCreada() const { return QFile::exists(rutaDeDatos(QStringLiteral("principal.arcbd"))); }
    bool inicioMostrado() const { return ventana.paginaInicial()->seleccion() == VistaDeInicio::inicializado; }
    // The key is derived on a worker: the home view follows when it is done.
    bool esperarInicio(std::source_location donde = std::source_location::current())
    {
        // The default for donde is evaluated where esperarInicio is called, so esperarQue gets the
        // test's location and not this helper's.
        return esperarQue(
            "the home view shown", [&] { return inicioMostrado(); }, donde);
    }
    // The new vault, opened as the next start opens it.
    std::optional<QString> desbloquearConOtroEstado(const QString& clave)
    {
        // A separate state has to open the vault from its file, not from what ventana holds in
        // memory. An empty result means that it opened; otherwise the result is the error text.
        EstadoGeneral otro;
        return otro.desbloquear(clave);
    }

    // Construction follows this order, so the directory is set up before the window is built and
    // is still there when the window is destroyed.
    DirectorioTemporal directorio;
    Inicial ventana;
    // Borrowed from ventana; after the switch to the home view the tests go through ventana
    // instead.
    PaginaInicialPrimerUso* pagina = nullptr;
};

TEST_F(PrimerUsoTest, ShowsItsTextsWithHiddenFieldsAndFocusOnTheFirst)
{
    EXPECT_EQ(pagina->controladorClave()->label(), QStringLiteral("Establezca una contraseña maestra"));
    EXPECT_EQ(pagina->controladorClaveRepetida()->label(), QStringLiteral("Escriba nuevamente la contraseña maestra"));
    EXPECT_TRUE(pagina->controladorClave()->isObscured());
    EXPECT_TRUE(pagina->controladorClaveRepetida()->isObscured());
    EXPECT_EQ(QApplication::focusWidget(), pagina->controladorClave()->editor());
    EXPECT_EQ(pagina->botonContinuar()->text(), QStringLiteral("Continuar"));
    EXPECT_EQ(pagina->mensajeDeError(), QString());
    // Below the fields, off, and named for a screen reader.
    EXPECT_EQ(pagina->compatible()->text(), QStringLiteral("Compatible con versiones anteriores (menos seguro)"));
    EXPECT_EQ(pagina->compatible()->accessibleName(), pagina->compatible()->text());
    EXPECT_FALSE(pagina->compatible()->isChecked());
    EXPECT_GT(pagina->compatible()->y(), pagina->controladorClaveRepetida()->y());
    EXPECT_FALSE(pagina->indicador()->isVisible());
}

TEST_F(PrimerUsoTest, TypingInTheFirstFieldAloneNeverShowsAMessage)
{
    // The 17 letters run from below the 8-character minimum to above it while the second field
    // stays empty, so neither the length nor the missing repetition may bring up a message yet.
    for (QChar c : QStringLiteral("abcdefghijklmnopq")) {
        teclear(pagina->controladorClave()->editor(), QString(c));
        EXPECT_EQ(pagina->mensajeDeError(), QString());
    }
}

TEST_F(PrimerUsoTest, DifferentEntriesShowTheMismatchWhileTypingUntilTheyMatch)
{
    escribir(pagina->controladorClave(), QStringLiteral("Secreto1"));
    escribir(pagina->controladorClaveRepetida(), QStringLiteral("s"));
    EXPECT_EQ(pagina->mensajeDeError(), noCoinciden);
    reemplazar(pagina->controladorClaveRepetida(), QStringLiteral("secreto1"));
    EXPECT_EQ(pagina->mensajeDeError(), noCoinciden) << "one letter's case differs";
    // With the last character missing the entries still differ; the 1 typed next makes both
    // Secreto1, and that keystroke clears the message without a submit.
    reemplazar(pagina->controladorClaveRepetida(), QStringLiteral("Secreto"));
    escribir(pagina->controladorClaveRepetida(), QStringLiteral("1"));
    EXPECT_EQ(pagina->mensajeDeError(), QString());
    // Matching entries create nothing by themselves; that takes a submit.
    EXPECT_FALSE(bovedaCreada());
}

TEST_F(PrimerUsoTest, SubmitChecksCreateNothing)
{
    struct Caso {
        const char* nombre;
        QString clave;
        QString repetida;
        QString mensaje;
    };
    // The table also fixes the order of the checks: "algo" is too short at 4 characters, yet
    // unequal entries report the mismatch, and the length matters once both are equal.
    const Caso casos[] = {
        {"both empty", "", "", ambasVacias},
        {"first empty", "", "algo", noCoinciden},
        {"second empty", "algo", "", noCoinciden},
        {"seven characters", "abcdefg", "abcdefg", masSegura},
        {"eight spaces", "        ", "        ", masSegura},
        {"seven letters inside spaces", "  abcdefg  ", "  abcdefg  ", masSegura},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // One page serves all the cases, so the fields are replaced, not added to. The message is
        // read after the submit, because the typing can change it too.
        reemplazar(pagina->controladorClave(), caso.clave);
        reemplazar(pagina->controladorClaveRepetida(), caso.repetida);
        continuar();
        EXPECT_EQ(pagina->mensajeDeError(), caso.mensaje);
        EXPECT_FALSE(bovedaCreada());
    }
}

TEST_F(PrimerUsoTest, NextKeystrokeReplacesASubmitMessage)
{
    escribir(pagina->controladorClave(), QStringLiteral("abcdefg"));
    escribir(pagina->controladorClaveRepetida(), QStringLiteral("abcdefg"));
    continuar();
    ASSERT_EQ(pagina->mensajeDeError(), masSegura);
    // abcdefgh against abcdefg is a mismatch, which takes the place of the length message. The h
    // in the second field then makes both equal at 8 characters, enough for the submit that
    // follows.
    escribir(pagina->controladorClave(), QStringLiteral("h"));
    EXPECT_EQ(pagina->mensajeDeError(), noCoinciden);
    escribir(pagina->controladorClaveRepetida(), QStringLiteral("h"));
    EXPECT_EQ(pagina->mensajeDeError(), QString());
    continuar();
    esperarInicio();
    EXPECT_TRUE(bovedaCreada());
}

TEST_F(PrimerUsoTest, EnterInTheFirstFieldCreatesNothingAndInTheSecondCreatesTheVault)
{
    // The two leading spaces are part of the password; without them 10 characters remain, above
    // the minimum of 8.
    const QString clave = QStringLiteral("  clave de 8");
    escribir(pagina->controladorClave(), clave);
    escribir(pagina->controladorClaveRepetida(), clave);
    // Both entries already match here, so it is the field, not the text, that keeps this Enter
    // from submitting.
    pulsarEnter(pagina->controladorClave());
    EXPECT_FALSE(bovedaCreada());
    EXPECT_EQ(ventana.paginaInicial()->vistaActual(), pagina);

    pulsarEnter(pagina->controladorClaveRepetida());
    ASSERT_TRUE(esperarInicio());
    // Reinforced, under the text exactly as typed.
    EXPECT_TRUE(leerArchivo(rutaDeDatos(QStringLiteral("principal.arcbd"))).value_or("").startsWith(magiaReforzada));
    EXPECT_EQ(desbloquearConOtroEstado(clave), std::nullopt);
    // A changed text has to be refused, or the success above would prove nothing about the
    // password.
    EXPECT_EQ(desbloquearConOtroEstado(clave.trimmed() + QStringLiteral("x")), QStringLiteral("Contraseña no válida"));
}

TEST_F(PrimerUsoTest, TheBusyIndicatorShowsWhileTheKeyIsDerivedAndASecondSubmitWaits)
{
    escribir(pagina->controladorClave(), QStringLiteral("una clave larga"));
    escribir(pagina->controladorClaveRepetida(), QStringLiteral("una clave larga"));
    continuar();
    // The answer comes through the event loop, so the view is still there.
    EXPECT_TRUE(pagina->indicador()->isVisible());
    EXPECT_EQ(pagina->indicador()->accessibleName(), QStringLiteral("Creando la base de datos"));
    // Both ways of submitting are tried while the first creation runs; neither may start another.
    continuar();
    pulsarEnter(pagina->controladorClaveRepetida());
    ASSERT_TRUE(esperarInicio());
    // One creation: nothing was set aside for a second one.
    EXPECT_FALSE(ventana.estadoGeneral().baseDeDatosApartada());
    EXPECT_EQ(ventana.estadoGeneral().configuracion().basesDeDatos.size(), 1);
}

TEST_F(PrimerUsoTest, TheCompatibleOptionMakesAnOriginalVault)
{
    const QString clave = QStringLiteral("una clave larga");
    escribir(pagina->controladorClave(), clave);
    escribir(pagina->controladorClaveRepetida(), clave);
    // Without a point mouseClick takes the widget's centre; this one aims 8 pixels from the left
    // edge at half height, and the assertion after it makes sure that the click took effect.
    QTest::mouseClick(pagina->compatible(), Qt::LeftButton, {}, QPoint(8, pagina->compatible()->height() / 2));
    ASSERT_TRUE(pagina->compatible()->isChecked());
    continuar();
    ASSERT_TRUE(esperarInicio());
    // The described empty vault: its 16 bytes of JSON, encrypted and padded.
    EXPECT_EQ(leerArchivo(rutaDeDatos(QStringLiteral("principal.arcbd"))).value_or(QByteArray()).size(), 32);
    EXPECT_EQ(leerBoveda(rutaDeDatos(QStringLiteral("principal.arcbd")), clave), QByteArray(R"({"elementos":[]})"));
    EXPECT_FALSE(ventana.estadoGeneral().reforzada());
}

TEST_F(PrimerUsoTest, ExactlyEightCharactersAreAcceptedWithTheButton)
{
    // Seven characters but 9 bytes in UTF-8, because ñ and ú take two each: the minimum counts
    // characters. The 3 added to both fields below makes 8.
    escribir(pagina->controladorClave(), QStringLiteral("ñandú12"));
    escribir(pagina->controladorClaveRepetida(), QStringLiteral("ñandú12"));
    continuar();
    EXPECT_EQ(pagina->mensajeDeError(), masSegura);
    escribir(pagina->controladorClave(), QStringLiteral("3"));
    escribir(pagina->controladorClaveRepetida(), QStringLiteral("3"));
    continuar();
    ASSERT_TRUE(esperarInicio());
    EXPECT_EQ(desbloquearConOtroEstado(QStringLiteral("ñandú123")), std::nullopt);
}

TEST_F(PrimerUsoTest, AVaultFileSetAsideIsNamedOnTheHomeView)
{
    // A vault file whose registration was lost sits at the new vault's path.
    const QString ruta = rutaDeDatos(QStringLiteral("principal.arcbd"));
    // Written once SetUp has the first-use view showing, and under another password than the new
    // vault's.
    escribirBoveda(ruta, QStringLiteral("vieja"), R"({"elementos":[]})");
    const QByteArray vieja = *leerArchivo(ruta);
    escribir(pagina->controladorClave(), QStringLiteral("una clave larga"));
    escribir(pagina->controladorClaveRepetida(), QStringLiteral("una clave larga"));
    continuar();
    ASSERT_TRUE(esperarInicio());

    auto* inicio = qobject_cast<PaginaInicialInicializado*>(ventana.paginaInicial()->vistaActual());
    ASSERT_NE(inicio, nullptr);
    const std::optional<QString>& apartada = ventana.estadoGeneral().baseDeDatosApartada();
    ASSERT_TRUE(apartada);
    // The bytes are compared as stored, so the old vault must be kept unchanged under its new
    // path.
    EXPECT_EQ(*leerArchivo(*apartada), vieja);
    material::Snackbar* aviso = inicio->avisos()->current();
    ASSERT_NE(aviso, nullptr);
    EXPECT_EQ(aviso->text(),
              QStringLiteral("Ya había un archivo de base de datos en esa ruta; se conserva como ") + *apartada);
    // It stays well past the usual four seconds.
    QTest::qWait(int(material::SnackbarHost::defaultDuration.count()) + 500);
    EXPECT_EQ(inicio->avisos()->current(), aviso);
}

TEST_F(PrimerUsoTest, FailedCreationShowsTheTaggedMessageAndKeepsBothTexts)
{
    RegistroCapturado registro;
    escribir(pagina->controladorClave(), QStringLiteral("una clave larga"));
    escribir(pagina->controladorClaveRepetida(), QStringLiteral("una clave larga"));
    {
        // The block sets how long writes fail: it has to cover the wait, since the worker may
        // still be busy after continuar returns, and must end before the second attempt.
        EscriturasQueFallan fallo(0);
        continuar();
        // No home view will come, so the indicator going away marks the end of the attempt.
        ASSERT_TRUE(esperarQue("the creation's answer", [&] { return !pagina->indicador()->isVisible(); }));
    }
    EXPECT_EQ(pagina->mensajeDeError(), QStringLiteral("[579203561] Ocurrió un error inesperado."));
    EXPECT_EQ(pagina->controladorClave()->text(), QStringLiteral("una clave larga"));
    EXPECT_EQ(pagina->controladorClaveRepetida()->text(), QStringLiteral("una clave larga"));
    EXPECT_TRUE(registro.anota(QStringLiteral("[579203561] "))) << registro.todo().toStdString();
    // The error is logged, but the password must not go into the log with it.
    EXPECT_FALSE(registro.contiene(QStringLiteral("una clave larga")));
    EXPECT_EQ(ventana.paginaInicial()->vistaActual(), pagina);

    // Trying again runs the whole creation again.
    continuar();
    // Nothing is typed again: the texts kept in both fields are enough now that writes succeed.
    EXPECT_TRUE(esperarInicio());
}

} // namespace
