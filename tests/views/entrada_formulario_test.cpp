/*
 * Drives the entry form through a real main window: mouse clicks and key presses go in, and widget
 * state, the list model, the log and the vault file on disk are what gets checked. A test opens a
 * window over a vault with chosen elements, brings up the sheet with the add button, the row menu
 * or editarEntrada, and fills the fields. It then saves or closes and compares the results.
 * Opening and closing the sheet have to be waited for, so the wait comes before the form is used
 * and before the outcome of a successful save is read.
 */
#include "boveda_de_prueba.h"
#include "directorio_temporal.h"
#include "registro_capturado.h"
#include "soporte_de_vistas.h"
#include "state/estado_general.h"
#include "views/entrada_formulario.h"
#include "views/inicial.h"
#include "views/material/dialog.h"
#include "views/material/filled_button.h"
#include "views/material/floating_action_button.h"
#include "views/material/modal_bottom_sheet.h"
#include "views/material/outlined_text_field.h"
#include "views/material/popup_menu.h"
#include "views/material/snackbar.h"
#include "views/modelo_de_elementos.h"
#include "views/pagina_inicial_con_elementos.h"
#include "views/pagina_inicial_inicializado.h"
#include "views/pagina_inicial_sin_elementos.h"

#include <QApplication>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

using namespace arcavo;
using namespace arcavo::pruebas;
using material::OutlinedTextField;

namespace {

// These texts are compared whole, both with the alert in the sheet and with the error under a
// field, so they must match the form's wording exactly.
const QString requiereTitulo = QStringLiteral("Se requiere un título para esta entrada");
const QString noCoinciden = QStringLiteral("Las contraseñas no coinciden");
const QString correoNoValido = QStringLiteral("Dirección de correo electrónico no válida.");

// googletest builds a fresh fixture for each test, so no window or vault carries over. The members
// are public because ClosingTheSheetWithoutSavingAddsNothing calls hoja() through a reference to
// this base class, which protected access would refuse.
class EntradaFormularioTest : public testing::Test {
public:
    // Takes the inside of the vault's JSON "elementos" array: objects joined by commas, or "" for
    // an empty vault. The new window is built before the assignment destroys the old one, so a
    // test that opens twice resets ventana first.
    void abrir(const QByteArray& elementos) { ventana = ventanaAbierta(elementos); }

    // The sheet opened with the add button.
    EntradaFormulario* nueva()
    {
        QTest::mouseClick(paginaDeInicio(*ventana)->botonAgregar(), Qt::LeftButton, {}, QPoint(36, 34));
        return formulario();
    }

    // Looked up anew at every call, and null once the sheet has closed, which is how the tests
    // tell a finished save from a refused one.
    material::ModalBottomSheet* hoja() const { return unico<material::ModalBottomSheet>(ventana.get()); }

    // The form of the sheet just opened, once it stands fully up.
    EntradaFormulario* formulario() const
    {
        // Null comes back both when no sheet opens and when its content is another kind of widget,
        // so callers can assert on the pointer before using it.
        auto* h = esperarHojaAbierta(*ventana);
        return h ? qobject_cast<EntradaFormulario*>(h->content()) : nullptr;
    }

    // A missing sheet or a missing snackbar gives an empty string, so comparing with an expected
    // message fails cleanly instead of dereferencing null.
    QString alertaDeLaHoja() const
    {
        auto* h = hoja();
        material::Snackbar* barra = h ? h->snackbarHost()->current() : nullptr;
        return barra ? barra->text() : QString();
    }

    // Clicks without waiting. After a save that should succeed, call esperarHojaCerrada before
    // looking for the result; after a refused one, the sheet is still there to be read.
    void guardar(EntradaFormulario* f) { QTest::mouseClick(f->botonGuardar(), Qt::LeftButton); }

    // Reads the file back with the test key, so it shows what reached the disk and not what the
    // window holds in memory.
    QByteArray boveda() const { return leerBoveda(rutaDeDatos(QStringLiteral("principal.arcbd")), claveDePrueba); }

    // Gives an empty list when the home view shows no list at all, as with an empty vault.
    QStringList titulosDeLaLista() const
    {
        QStringList titulos;
        if (PaginaInicialConElementos* lista = listaDeInicio(*ventana))
            for (int i = 0; i < lista->modelo()->rowCount(); ++i)
                titulos.append(lista->modelo()->index(i).data().toString());
        return titulos;
    }

    DirectorioTemporal directorio;
    // Declared after the directory so that it is destroyed before it: the window is gone by the
    // time the directory goes.
    std::unique_ptr<Inicial> ventana;
};

TEST_F(EntradaFormularioTest, FirstEntryOfAnEmptyVaultReplacesTheEmptyViewByTheList)
{
    abrir("");
    PaginaInicialInicializado* inicio = paginaDeInicio(*ventana);
    ASSERT_NE(qobject_cast<PaginaInicialSinElementos*>(inicio->cuerpo()), nullptr);

    EntradaFormulario* f = nueva();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->encabezado(), QStringLiteral("Agregando nueva entrada"));
    EXPECT_EQ(QApplication::focusWidget(), f->llaveDelTitulo()->editor());
    for (OutlinedTextField* c : {f->llaveDelTitulo(), f->campoDeUsuario(), f->llaveDeLaClave(),
                                 f->llaveDeLaConfirmacion(), f->llaveDelCorreo(), f->campoDeUrl(), f->campoDeNotas()})
        EXPECT_EQ(c->text(), QString());
    // Read while the form is still open, because the expected JSON and the log line both need it
    // after the sheet has closed.
    const QString identificador = f->entrada().identificador;

    // The outer spaces here and in the password must survive to the file, which shows that neither
    // is trimmed. The quotes in the password also exercise JSON escaping.
    escribir(f->llaveDelTitulo(), QStringLiteral("  Correo  "));
    escribir(f->campoDeUsuario(), QStringLiteral("ana"));
    escribir(f->llaveDeLaClave(), QStringLiteral(" s3cr3t \"x\" "));
    escribir(f->llaveDeLaConfirmacion(), QStringLiteral(" s3cr3t \"x\" "));
    escribir(f->llaveDelCorreo(), QStringLiteral("ana@correo.es"));
    escribir(f->campoDeUrl(), QStringLiteral("https://correo.es"));
    escribir(f->campoDeNotas(), QStringLiteral("línea 1"));
    // In the notes Enter inserts a line break, which the saved JSON holds as the two characters
    // \n.
    pulsarEnter(f->campoDeNotas());
    teclear(f->campoDeNotas()->editor(), QStringLiteral("línea 2"));
    // Has to exist before the save, or the message logged during it would be missed.
    RegistroCapturado registro;
    guardar(f);
    esperarHojaCerrada(*ventana);

    EXPECT_EQ(hoja(), nullptr);
    EXPECT_EQ(titulosDeLaLista(), QStringList{QStringLiteral("  Correo  ")});
    // The whole text is compared, so key order, the empty "grupo" and the null "grupoDeEntradas"
    // count too. In the raw strings a backslash is a literal character, so \n and \" are the
    // escapes as written in the file.
    EXPECT_EQ(boveda(),
              QByteArray(R"({"elementos":[{"tipo":"entrada","entrada":{"identificador":")") + identificador.toUtf8()
                  + R"(","grupo":"","titulo":"  Correo  ","nombreDeUsuario":"ana","clave":" s3cr3t \"x\" ",)"
                    R"("correoElectronico":"ana@correo.es","url":"https://correo.es","notas":"línea 1\nlínea 2"},)"
                    R"("grupoDeEntradas":null}]})");
    EXPECT_TRUE(registro.anota(QStringLiteral("Guardando entrada... ") + identificador));
}

TEST_F(EntradaFormularioTest, EnterInAOneLineFieldDoesNotSave)
{
    abrir("");
    EntradaFormulario* f = nueva();
    // A valid title makes the form fit to save, so an Enter that triggered saving would close the
    // sheet and change the vault.
    escribir(f->llaveDelTitulo(), QStringLiteral("Título"));
    pulsarEnter(f->llaveDelTitulo());
    pulsarEnter(f->llaveDelCorreo());
    EXPECT_EQ(hoja()->content(), f);
    EXPECT_EQ(boveda(), QByteArray(R"({"elementos":[]})"));
}

TEST_F(EntradaFormularioTest, FailedChecksShowTheFirstMessageInTheSheetAndEachFieldsOwn)
{
    struct Caso {
        const char* nombre;
        QString titulo, clave, confirmacion, correo;
        QString alerta;
        QString errorTitulo, errorClaves, errorCorreo;
    };
    // With several faults the title's message wins the alert: an empty title with "abc" as e-mail
    // alerts about the title, while the e-mail field still shows its own error. A password
    // mismatch marks both password fields, hence the single errorClaves.
    const Caso casos[] = {
        {"empty title", "", "", "", "", requiereTitulo, requiereTitulo, "", ""},
        {"title of spaces", "   ", "", "", "", requiereTitulo, requiereTitulo, "", ""},
        {"passwords differ", "T", "a", "b", "", noCoinciden, "", noCoinciden, ""},
        {"empty title and bad e-mail", "", "", "", "abc", requiereTitulo, requiereTitulo, "", correoNoValido},
        {"bad e-mail only", "T", "", "", "a@b.c", correoNoValido, "", "", correoNoValido},
    };
    // One window serves all the cases, so each must leave its sheet closed before the next presses
    // the add button.
    abrir("");
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        EntradaFormulario* f = nueva();
        ASSERT_NE(f, nullptr);
        escribir(f->llaveDelTitulo(), caso.titulo);
        escribir(f->llaveDeLaClave(), caso.clave);
        escribir(f->llaveDeLaConfirmacion(), caso.confirmacion);
        escribir(f->llaveDelCorreo(), caso.correo);
        guardar(f);
        EXPECT_EQ(alertaDeLaHoja(), caso.alerta);
        EXPECT_EQ(hoja()->snackbarHost()->current()->background(), QColor::fromRgba(0xFFC62828));
        // Shown inside the sheet, not on the home view below.
        EXPECT_EQ(material::SnackbarHost::of(paginaDeInicio(*ventana))->current(), nullptr);
        EXPECT_EQ(f->llaveDelTitulo()->errorText(), caso.errorTitulo);
        EXPECT_EQ(f->llaveDeLaClave()->errorText(), caso.errorClaves);
        EXPECT_EQ(f->llaveDeLaConfirmacion()->errorText(), caso.errorClaves);
        EXPECT_EQ(f->llaveDelCorreo()->errorText(), caso.errorCorreo);
        // A refused save keeps the typed text in the form and writes nothing.
        EXPECT_EQ(f->llaveDelTitulo()->text(), caso.titulo);
        EXPECT_EQ(boveda(), QByteArray(R"({"elementos":[]})"));
        // In the "empty title" case nothing was typed, so Esc closes the sheet with no dialog; the
        // other cases have to confirm.
        QTest::keyClick(hoja(), Qt::Key_Escape);
        // Typed changes are dropped only on "Descartar".
        if (!caso.titulo.isEmpty() || !caso.clave.isEmpty() || !caso.correo.isEmpty()) {
            material::Dialog* pregunta = dialogoAbierto(*ventana);
            ASSERT_NE(pregunta, nullptr);
            QTest::mouseClick(pregunta->confirmButton(), Qt::LeftButton);
        }
        esperarHojaCerrada(*ventana);
        ASSERT_EQ(hoja(), nullptr);
    }
}

TEST_F(EntradaFormularioTest, FieldsAreCheckedWhileTyping)
{
    abrir("");
    EntradaFormulario* f = nueva();
    escribir(f->llaveDelTitulo(), QStringLiteral("a"));
    EXPECT_EQ(f->llaveDelTitulo()->errorText(), QString());
    // Deleting the only character leaves the title empty, and the error appears at once, without a
    // save.
    QTest::keyClick(f->llaveDelTitulo()->editor(), Qt::Key_Backspace);
    EXPECT_EQ(f->llaveDelTitulo()->errorText(), requiereTitulo);
    escribir(f->llaveDelTitulo(), QStringLiteral("b"));
    EXPECT_EQ(f->llaveDelTitulo()->errorText(), QString());

    // The confirmation is still empty, so "abc" against "" is already a mismatch. Editing either
    // password field must refresh the error on both, which is why the checks below often read the
    // field that was not typed in.
    escribir(f->llaveDeLaClave(), QStringLiteral("abc"));
    EXPECT_EQ(f->llaveDeLaClave()->errorText(), noCoinciden);
    EXPECT_EQ(f->llaveDeLaConfirmacion()->errorText(), noCoinciden);
    escribir(f->llaveDeLaConfirmacion(), QStringLiteral("abc"));
    EXPECT_EQ(f->llaveDeLaClave()->errorText(), QString());
    EXPECT_EQ(f->llaveDeLaConfirmacion()->errorText(), QString());
    escribir(f->llaveDeLaConfirmacion(), QStringLiteral("d"));
    EXPECT_EQ(f->llaveDeLaClave()->errorText(), noCoinciden);
    escribir(f->llaveDeLaClave(), QStringLiteral("d"));
    EXPECT_EQ(f->llaveDeLaConfirmacion()->errorText(), QString());

    // Unchecked fields show nothing whatever they hold.
    escribir(f->campoDeUsuario(), QStringLiteral("@@"));
    escribir(f->campoDeUrl(), QStringLiteral("no es una url"));
    EXPECT_EQ(f->campoDeUsuario()->errorText(), QString());
    EXPECT_EQ(f->campoDeUrl()->errorText(), QString());
}

TEST_F(EntradaFormularioTest, EmailRule)
{
    struct Caso {
        const char* correo;
        bool valido;
    };
    const Caso casos[] = {
        {"", true}, {"a@b.c", false}, {"a@b.co", true}, {"ab.cdef", false}, {"ab@cdef", false}, {"a@ .b ", true},
    };
    abrir("");
    EntradaFormulario* f = nueva();
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.correo);
        // The same form is used for all the samples, so the previous text has to be replaced, not
        // added to.
        reemplazar(f->llaveDelCorreo(), QString::fromUtf8(caso.correo));
        EXPECT_EQ(f->llaveDelCorreo()->errorText(), caso.valido ? QString() : correoNoValido);
    }
}

TEST_F(EntradaFormularioTest, EntryWithoutPasswordOrOptionalFieldsIsSaved)
{
    abrir("");
    EntradaFormulario* f = nueva();
    // Two empty passwords match and an empty e-mail is valid, so the title alone is enough.
    escribir(f->llaveDelTitulo(), QStringLiteral("Solo título"));
    guardar(f);
    esperarHojaCerrada(*ventana);
    EXPECT_EQ(hoja(), nullptr);
    EXPECT_EQ(titulosDeLaLista(), QStringList{QStringLiteral("Solo título")});
}

TEST_F(EntradaFormularioTest, EditingTheThirdRowFillsTheFormAndKeepsIdentityAndPosition)
{
    // "\\n" puts a backslash and an n into the JSON; parsing turns them into the real line break
    // expected in the notes field below.
    abrir(elementoDeEntrada("AAAAAA", "Uno") + "," + elementoDeEntrada("BBBBBB", "Dos") + ","
          + elementoCompleto("CCCCCC", "Tres", "usuario", "clave 3", "tres@x.es", "https://tres.es", "notas\\ntres"));
    const QByteArray antes = boveda();
    // Rows count from 0, so 2 is "Tres".
    clicDerechoEnFila(listaDeInicio(*ventana), 2);
    material::PopupMenu* menu = menuAbierto(*ventana);
    ASSERT_NE(menu, nullptr);
    elegir(menu, QStringLiteral("Editar entrada"));
    EntradaFormulario* f = formulario();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->encabezado(), QStringLiteral("Editando entrada"));
    EXPECT_EQ(f->llaveDelTitulo()->text(), QStringLiteral("Tres"));
    EXPECT_EQ(f->campoDeUsuario()->text(), QStringLiteral("usuario"));
    EXPECT_EQ(f->llaveDeLaClave()->text(), QStringLiteral("clave 3"));
    // The confirmation is filled from the stored password; left empty, it would make an untouched
    // entry fail the match check.
    EXPECT_EQ(f->llaveDeLaConfirmacion()->text(), QStringLiteral("clave 3"));
    EXPECT_EQ(f->llaveDelCorreo()->text(), QStringLiteral("tres@x.es"));
    EXPECT_EQ(f->campoDeUrl()->text(), QStringLiteral("https://tres.es"));
    EXPECT_EQ(f->campoDeNotas()->text(), QStringLiteral("notas\ntres"));
    EXPECT_EQ(f->entrada().identificador, QStringLiteral("CCCCCC"));

    guardar(f);
    esperarHojaCerrada(*ventana);
    EXPECT_EQ(hoja(), nullptr);
    // Saving without changes must give the same vault text, which covers the identifier, the
    // position and every stored field.
    EXPECT_EQ(boveda(), antes);
    EXPECT_EQ(titulosDeLaLista(), (QStringList{"Uno", "Dos", "Tres"}));
}

TEST_F(EntradaFormularioTest, FieldsThatWereNotEditedSaveTheStoredTextExactly)
{
    // Line ends, separators and no-break spaces that a text area would turn
    // into something else, and a value longer than Qt's default line limit.
    const QByteArray usuario(40000, 'u');
    abrir(elementoCompleto("AAAAAA", "Uno", usuario, "clave", "", "",
                           "frase\\r\\nde\\u2028recuperaci\\u00f3n\\u00a0con\\u2029separadores\\r"));
    const Entrada& guardada = *ventana->estadoGeneral().baseDeDatosActual().elementos()[0].entrada;
    // A copy, so that the comparison after the save is against the old text whatever the save does
    // to the stored entry.
    const QString notas = guardada.notas;
    ASSERT_EQ(notas, QStringLiteral("frase\r\nde\u2028recuperación\u00a0con\u2029separadores\r"));
    paginaDeInicio(*ventana)->editarEntrada(0);
    EntradaFormulario* f = formulario();
    ASSERT_NE(f, nullptr);
    // QLineEdit cuts text at 32767 characters by default, so a field left at that limit would fail
    // here.
    EXPECT_EQ(f->campoDeUsuario()->text().size(), 40000);
    reemplazar(f->llaveDelTitulo(), QStringLiteral("Solo el título cambia"));
    guardar(f);
    esperarHojaCerrada(*ventana);
    EXPECT_EQ(hoja(), nullptr);
    // Looked up again, since a reference taken before the save need not still refer to the current
    // entry.
    const Entrada& despues = *ventana->estadoGeneral().baseDeDatosActual().elementos()[0].entrada;
    EXPECT_EQ(despues.titulo, QStringLiteral("Solo el título cambia"));
    EXPECT_EQ(despues.notas, notas);
    EXPECT_EQ(despues.nombreDeUsuario, QString::fromLatin1(usuario));
    EXPECT_TRUE(boveda().contains(usuario));
}

TEST_F(EntradaFormularioTest, EditedNotesKeepWhatWasTyped)
{
    const struct {
        const char* nombre;
        QByteArray almacenadas;
        QString esperadas;
    } casos[] = {
        {"no-break space, stored with LF", "a\\nb", QStringLiteral("a\nb\u00a0c\nd")},
        {"stored with CRLF keeps CRLF", "a\\r\\nb", QStringLiteral("a\r\nb\u00a0c\r\nd")},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        abrir(elementoCompleto("AAAAAA", "Uno", "", "", "", "", caso.almacenadas));
        paginaDeInicio(*ventana)->editarEntrada(0);
        EntradaFormulario* f = formulario();
        ASSERT_NE(f, nullptr);
        QWidget* area = f->campoDeNotas()->editor();
        area->setFocus();
        // Ctrl+End goes to the end of the whole text; End alone would stay on the current line.
        QTest::keyClick(area, Qt::Key_End, Qt::ControlModifier);
        teclear(area, QStringLiteral("\u00a0c"));
        pulsarEnter(f->campoDeNotas());
        teclear(area, QStringLiteral("d"));
        guardar(f);
        esperarHojaCerrada(*ventana);
        EXPECT_EQ(ventana->estadoGeneral().baseDeDatosActual().elementos()[0].entrada->notas, caso.esperadas);
        // Destroys this window before the next case opens its own over the same directory.
        ventana.reset();
    }
}

TEST_F(EntradaFormularioTest, AFailedWriteShowsTheAlertAndLeavesTheListAndVaultAsTheyWere)
{
    abrir(elementoDeEntrada("AAAAAA", "Uno") + "," + elementoDeEntrada("BBBBBB", "Dos"));
    const QByteArray antes = boveda();
    paginaDeInicio(*ventana)->editarEntrada(1);
    EntradaFormulario* f = formulario();
    ASSERT_NE(f, nullptr);
    reemplazar(f->llaveDelTitulo(), QStringLiteral("Dos cambiado"));
    {
        // The block ends the simulated failure right after the save click, so it does not reach
        // the steps that follow.
        EscriturasQueFallan fallo(0);
        guardar(f);
    }
    EXPECT_EQ(alertaDeLaHoja(), QStringLiteral("[5732045872] Ocurrió un error"));
    EXPECT_EQ(titulosDeLaLista(), (QStringList{"Uno", "Dos"}));
    // The sheet stays open with the edit in it, so the user can try again or cancel.
    EXPECT_EQ(f->llaveDelTitulo()->text(), QStringLiteral("Dos cambiado"));

    QTest::mouseClick(f->botonCancelar(), Qt::LeftButton);
    esperarHojaCerrada(*ventana);
    EXPECT_EQ(hoja(), nullptr);
    EXPECT_EQ(boveda(), antes);
    // The file alone would not show a change left behind in memory, so the entry held by the
    // window is checked as well.
    EXPECT_EQ(ventana->estadoGeneral().baseDeDatosActual().elementos()[1].entrada->titulo, QStringLiteral("Dos"));
}

TEST_F(EntradaFormularioTest, ClosingTheSheetWithoutSavingAddsNothing)
{
    struct Caso {
        const char* nombre;
        bool pregunta;
        std::function<void(EntradaFormularioTest&, EntradaFormulario*)> cerrar;
    };
    const Caso casos[] = {
        {"Cancelar", false,
         [](EntradaFormularioTest&, EntradaFormulario* f) { QTest::mouseClick(f->botonCancelar(), Qt::LeftButton); }},
        {"click on the scrim", true,
         [](EntradaFormularioTest& t, EntradaFormulario*) {
             // The scrim belongs to the sheet widget, so the click goes to hoja() at a point
             // outside the form.
             QTest::mouseClick(t.hoja(), Qt::LeftButton, {}, QPoint(250, 50));
         }},
        {"Esc", true,
         [](EntradaFormularioTest& t, EntradaFormulario* f) {
             (void)t;
             // Sent to the title's editor, so the key has to get from a field inside the form to
             // the sheet.
             QTest::keyClick(f->llaveDelTitulo()->editor(), Qt::Key_Escape);
         }},
    };
    abrir(elementoDeEntrada("AAAAAA", "Uno"));
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        EntradaFormulario* f = nueva();
        ASSERT_NE(f, nullptr);
        // Unsaved text is what makes the scrim and Esc ask; without it there would be nothing to
        // discard.
        escribir(f->llaveDelTitulo(), QStringLiteral("No guardada"));
        caso.cerrar(*this, f);
        // The scrim and Esc ask first; "Cancelar" never does.
        material::Dialog* pregunta = dialogoAbierto(*ventana);
        EXPECT_EQ(pregunta != nullptr, caso.pregunta);
        if (pregunta)
            QTest::mouseClick(pregunta->confirmButton(), Qt::LeftButton);
        esperarHojaCerrada(*ventana);
        EXPECT_EQ(hoja(), nullptr);
        EXPECT_EQ(titulosDeLaLista(), QStringList{"Uno"});
        EXPECT_EQ(boveda(), "{\"elementos\":[" + elementoDeEntrada("AAAAAA", "Uno") + "]}");
    }
}

TEST_F(EntradaFormularioTest, TabGoesThroughTheFormAndStaysInsideTheSheet)
{
    abrir(elementoDeEntrada("AAAAAA", "Uno"));
    EntradaFormulario* f = nueva();
    ASSERT_NE(f, nullptr);
    // Starts at the second field because the form opens with focus in the title. The last entry is
    // the title again: Tab from the save button must wrap round inside the sheet.
    const QList<QWidget*> orden = {f->campoDeUsuario()->editor(),
                                   f->llaveDeLaClave()->editor(),
                                   f->botonGenerar(),
                                   f->botonVisibilidad(),
                                   f->llaveDeLaConfirmacion()->editor(),
                                   f->llaveDelCorreo()->editor(),
                                   f->campoDeUrl()->editor(),
                                   f->campoDeNotas()->editor(),
                                   f->botonCancelar(),
                                   f->botonGuardar(),
                                   f->llaveDelTitulo()->editor()};
    for (QWidget* siguiente : orden) {
        // The key goes to whatever has focus now, so one wrong step shifts the later ones; the
        // first step reported is the one to look at.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), siguiente) << "step " << orden.indexOf(siguiente);
    }
}

TEST_F(EntradaFormularioTest, AddButtonWorksWithElementsAndShowsItsTooltip)
{
    abrir(elementoDeEntrada("AAAAAA", "Uno"));
    material::FloatingActionButton* boton = paginaDeInicio(*ventana)->botonAgregar();
    // Sending the help event directly avoids waiting for the hover delay. It carries the same
    // point twice, in the button's coordinates and in global ones.
    QHelpEvent ayuda(QEvent::ToolTip, QPoint(36, 34), boton->mapToGlobal(QPoint(36, 34)));
    QApplication::sendEvent(boton, &ayuda);
    EXPECT_TRUE(QToolTip::isVisible());
    // The tooltip names the button's key; its accessible name stays the text.
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Agregar nueva entrada (Ctrl+N)"));
    EXPECT_EQ(boton->accessibleName(), QStringLiteral("Agregar nueva entrada"));
    QToolTip::hideText();

    EntradaFormulario* f = nueva();
    ASSERT_NE(f, nullptr);
    escribir(f->llaveDelTitulo(), QStringLiteral("Dos"));
    guardar(f);
    esperarHojaCerrada(*ventana);
    // A new entry is the last row.
    EXPECT_EQ(titulosDeLaLista(), (QStringList{"Uno", "Dos"}));
}

} // namespace
