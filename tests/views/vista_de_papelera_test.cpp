// The trash in the real program: "Eliminar entrada" in a reinforced vault
// moves the entry there, the options menu's "Papelera" opens it, and each of
// its buttons is read back from the list's model and from the file.
#include "directorio_temporal.h"
#include "soporte_de_vistas.h"
#include "state/estado_general.h"
#include "storage/base_de_datos.h"
#include "storage/papelera.h"
#include "views/inicial.h"
#include "views/material/dialog.h"
#include "views/material/filled_button.h"
#include "views/material/modal_bottom_sheet.h"
#include "views/material/popup_menu.h"
#include "views/material/snackbar.h"
#include "views/material/text_button.h"
#include "views/menu_de_opciones.h"
#include "views/modelo_de_elementos.h"
#include "views/pagina_inicial_con_elementos.h"
#include "views/pagina_inicial_inicializado.h"
#include "views/vista_de_papelera.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace arcavo;
using namespace arcavo::pruebas;

namespace {

// Drives the trash through clicks in a real window and checks the result in two places: the model
// behind the home list and a fresh read of the vault file. The fixture opens a window on three
// entries, and its helpers delete by row, open the trash sheet and find buttons in it. Steps
// within a test build on each other, since each deletion or restoration changes which rows the
// next step finds. Restoring, deleting for good and emptying go through the sheet, while undo goes
// through the notice on the home page.
const QByteArray banco = elementoCompleto("AAAAAA", "Banco", "maria", "clave del banco", "", "", "");
const QByteArray correo = elementoCompleto("BBBBBB", "Correo", "jose", "clave del correo", "", "", "");
const QByteArray foro = elementoCompleto("CCCCCC", "Foro", "ana", "", "", "", "");

class VistaDePapeleraTest : public testing::Test {
protected:
    void SetUp() override
    {
        ventana = ventanaAbierta(banco + "," + correo + "," + foro, true);
        inicio = paginaDeInicio(*ventana);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use inicio
        // without checking it again.
        ASSERT_NE(inicio, nullptr);
        ASSERT_TRUE(ventana->estadoGeneral().reforzada());
    }

    // The rows of the home view's list, through its model.
    QStringList filas() const
    {
        QStringList titulos;
        PaginaInicialConElementos* lista = listaDeInicio(*ventana);
        // With no list on the page the result is empty, so the caller's comparison fails instead
        // of a null pointer being followed.
        for (int i = 0; lista && i < lista->modelo()->rowCount(); ++i)
            titulos << lista->modelo()->index(i).data().toString();
        return titulos;
    }

    // The file as a new read of it has it: titles, " (papelera)" for those in
    // the trash.
    static QStringList enDisco()
    {
        // A separate database object reads the file, so a change that exists only in the window's
        // memory does not pass.
        BaseDeDatos leida(rutaDeDatos(QStringLiteral("principal.arcbd")));
        leida.inicializar(QStringLiteral("/iconos"));
        QStringList titulos;
        for (const Elemento& elemento : leida.elementos())
            titulos << elemento.titulo() + (enPapelera(elemento) ? QStringLiteral(" (papelera)") : QString());
        return titulos;
    }

    void eliminar(int fila)
    {
        // fila counts from 0 among the rows shown now, so entries already in the trash are not
        // counted.
        clicDerechoEnFila(listaDeInicio(*ventana), fila);
        elegir(menuAbierto(*ventana), QStringLiteral("Eliminar entrada"));
    }

    VistaDePapelera* abrirPapelera()
    {
        inicio->menuDeOpciones()->abrirMenu();
        material::PopupMenu* menu = menuAbierto(*ventana);
        // ASSERT_NE returns no value and cannot be used in a function that returns a pointer;
        // hence EXPECT_NE plus an explicit return.
        EXPECT_NE(menu, nullptr);
        if (!menu)
            return nullptr;
        elegir(menu, QStringLiteral("Papelera"));
        material::ModalBottomSheet* hoja = esperarHojaAbierta(*ventana);
        // Null if no sheet opened or if its content is another type, so callers assert on the
        // result before using it.
        return hoja ? qobject_cast<VistaDePapelera*>(hoja->content()) : nullptr;
    }

    static QAbstractButton* boton(QWidget* vista, const QString& nombreAccesible)
    {
        // Matches the accessible name exactly, because the visible text, such as "Restaurar", does
        // not say which entry a button belongs to.
        for (auto* boton : vista->findChildren<QAbstractButton*>())
            if (boton->accessibleName() == nombreAccesible)
                return boton;
        return nullptr;
    }

    // Members are destroyed in reverse order, so the window goes before the directory that is
    // declared ahead of it.
    DirectorioTemporal directorio;
    std::unique_ptr<Inicial> ventana;
    // Not owned: found in ventana by SetUp and used only while that window lives.
    PaginaInicialInicializado* inicio = nullptr;
};

} // namespace

TEST_F(VistaDePapeleraTest, DeleteGoesToTheTrashWhichRestoresDeletesForGoodAndEmpties)
{
    eliminar(1);
    EXPECT_EQ(filas(), (QStringList{"Banco", "Foro"}));
    // The trashed entry keeps its place in the file and is only marked, which fits the original
    // order coming back after the restore below.
    EXPECT_EQ(enDisco(), (QStringList{"Banco", "Correo (papelera)", "Foro"}));

    VistaDePapelera* papelera = abrirPapelera();
    ASSERT_NE(papelera, nullptr);
    EXPECT_EQ(papelera->filas(), 1);
    // Every control is named for a screen reader, and the rows' buttons say
    // whose they are.
    for (auto* control : papelera->findChildren<QAbstractButton*>())
        EXPECT_FALSE(control->accessibleName().isEmpty()) << control->text().toStdString();
    QAbstractButton* restaurar = boton(papelera, QStringLiteral("Restaurar Correo"));
    ASSERT_NE(restaurar, nullptr);
    EXPECT_EQ(restaurar->text(), QStringLiteral("Restaurar"));
    QTest::mouseClick(restaurar, Qt::LeftButton);
    EXPECT_TRUE(esperarQue("Correo back in the list", [&] { return filas().size() == 3; }));
    EXPECT_EQ(filas(), (QStringList{"Banco", "Correo", "Foro"}));
    EXPECT_EQ(enDisco(), (QStringList{"Banco", "Correo", "Foro"}));
    EXPECT_EQ(papelera->filas(), 0);
    EXPECT_FALSE(papelera->botonVaciar()->isEnabled());
    // The sheet is closed, and the closing waited for, before the next right click on the list
    // behind it.
    material::ModalBottomSheet::of(papelera)->dismiss();
    ASSERT_TRUE(esperarHojaCerrada(*ventana));

    // Row 0 is Banco; once it has gone the list is Correo, Foro.
    eliminar(0);
    eliminar(1); // Foro, now the second row
    EXPECT_EQ(filas(), QStringList{"Correo"});
    papelera = abrirPapelera();
    ASSERT_NE(papelera, nullptr);
    EXPECT_EQ(papelera->filas(), 2);
    QAbstractButton* definitivo = boton(papelera, QStringLiteral("Eliminar definitivamente Banco"));
    ASSERT_NE(definitivo, nullptr);
    QTest::mouseClick(definitivo, Qt::LeftButton);
    EXPECT_TRUE(esperarQue("Banco gone", [&] { return papelera->filas() == 1; }));
    // Banco is missing from the file altogether, while Foro is still there with its mark.
    EXPECT_EQ(enDisco(), (QStringList{"Correo", "Foro (papelera)"}));

    // "Vaciar papelera" asks first; "Cancelar" keeps it.
    QTest::mouseClick(papelera->botonVaciar(), Qt::LeftButton);
    material::Dialog* pregunta = dialogoAbierto(*ventana);
    ASSERT_NE(pregunta, nullptr);
    EXPECT_EQ(pregunta->headline(), QStringLiteral("¿Vaciar la papelera?"));
    // The wording is singular because only Foro is left in the trash.
    EXPECT_EQ(pregunta->supportingText(), QStringLiteral("La entrada de la papelera se eliminará definitivamente."));
    QTest::mouseClick(pregunta->dismissButton(), Qt::LeftButton);
    EXPECT_EQ(enDisco(), (QStringList{"Correo", "Foro (papelera)"}));

    // Calls vaciar() directly this time and uses the dialog it returns; the entries go only after
    // its confirm button is clicked.
    material::Dialog* otra = papelera->vaciar();
    ASSERT_NE(otra, nullptr);
    QTest::mouseClick(otra->confirmButton(), Qt::LeftButton);
    EXPECT_TRUE(esperarQue("the trash empty", [&] { return papelera->filas() == 0; }));
    EXPECT_EQ(enDisco(), QStringList{"Correo"});
    EXPECT_EQ(filas(), QStringList{"Correo"});
    bool diceVacia = false;
    // Visibility counts too: a label that holds this text but is hidden must not satisfy the
    // check.
    for (auto* etiqueta : papelera->findChildren<QLabel*>())
        diceVacia |= etiqueta->isVisible() && etiqueta->text() == QStringLiteral("La papelera está vacía.");
    EXPECT_TRUE(diceVacia);
}

TEST_F(VistaDePapeleraTest, TheNoticesUndoTakesTheEntryOutOfTheTrash)
{
    eliminar(0);
    EXPECT_EQ(filas(), (QStringList{"Correo", "Foro"}));
    material::Snackbar* aviso = inicio->avisos()->current();
    ASSERT_NE(aviso, nullptr);
    ASSERT_NE(aviso->actionButton(), nullptr);
    QTest::mouseClick(aviso->actionButton(), Qt::LeftButton);
    // There is no wait here, so the undo must have taken effect by the time the click returns,
    // with Banco back in first place.
    EXPECT_EQ(filas(), (QStringList{"Banco", "Correo", "Foro"}));
    EXPECT_EQ(enDisco(), (QStringList{"Banco", "Correo", "Foro"}));
}
