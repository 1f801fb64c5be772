// The home view following its vault file while it is shown: a second writer
// changes the file, a sync service drops a conflict copy beside it.
#include "boveda_de_prueba.h"
#include "directorio_temporal.h"
#include "soporte_de_vistas.h"
#include "storage/base_de_datos.h"
#include "views/entrada_formulario.h"
#include "views/inicial.h"
#include "views/material/filled_button.h"
#include "views/material/modal_bottom_sheet.h"
#include "views/material/outlined_text_field.h"
#include "views/material/snackbar.h"
#include "views/modelo_de_elementos.h"
#include "views/pagina_inicial_con_elementos.h"
#include "views/pagina_inicial_inicializado.h"
#include "views/seguimiento_de_la_boveda.h"

#include <QFile>
#include <QListView>
#include <QTest>

#include <gtest/gtest.h>

using namespace arcavo;
using namespace arcavo::pruebas;

namespace {

// Identifiers are fixed by hand so that a test can ask for an entry by name, as the sheet test
// does with AAAAAA.
const QByteArray banco = elementoCompleto("AAAAAA", "Banco", "maria", "clave del banco", "", "", "");
const QByteArray correo = elementoCompleto("BBBBBB", "Correo", "jose", "clave del correo", "", "", "");
const QByteArray foro = elementoCompleto("CCCCCC", "Foro", "ana", "", "", "", "");
const QString iconos = QStringLiteral("/iconos");

// Opens a window on a vault of three entries and offers two readings of it: filas() gives what the
// list shows, titulosEnDisco() what the file holds. Comparing both tells a change that reached the
// screen from one that was also saved.
class SeguimientoDeLaBovedaTest : public testing::Test {
public:
    // Returns void because the ASSERT macros need it. They leave this function, not the test that
    // called it.
    void abrir()
    {
        // The second argument asks for the reinforced format. The rows come out as Banco 0, Correo
        // 1 and Foro 2, and the tests count on that order.
        ventana = ventanaAbierta(banco + "," + correo + "," + foro, true);
        inicio = paginaDeInicio(*ventana);
        ASSERT_NE(inicio, nullptr);
        lista = listaDeInicio(*ventana);
        ASSERT_NE(lista, nullptr);
    }

    // Titles in row order, read from the model with the default display role.
    QStringList filas() const
    {
        QStringList titulos;
        for (int i = 0; i < lista->modelo()->rowCount(); ++i)
            titulos << lista->modelo()->index(i).data().toString();
        return titulos;
    }

    // Gives an empty string when no notice is showing, so a comparison fails plainly instead of
    // reaching through a null bar.
    QString aviso() const
    {
        material::Snackbar* barra = inicio->avisos()->current();
        return barra ? barra->text() : QString();
    }

    // A second writer: another program with the same vault open adds an
    // entry at the top of the list.
    static void otroProgramaAgrega(const QString& ruta, const QString& titulo)
    {
        // A separate object on the same file. The window is told nothing, so whatever it learns of
        // the new entry must come from the disk. No password is passed, and the tests call this
        // after abrir() has unlocked the vault.
        BaseDeDatos otra(ruta);
        otra.inicializar(iconos);
        otra.aplicarCambio(iconos, [&](std::vector<Elemento>& elementos) {
            // Collected inside the change, from the very list being edited, so that the new
            // identifier is chosen against the entries present at that moment.
            QSet<QString> enUso = BaseDeDatos::identificadoresEnUso(elementos);
            Entrada nueva = BaseDeDatos::nuevaEntrada(enUso, iconos);
            nueva.titulo = titulo;
            // Inserting at the front moves every existing row down by one, which is what puts row
            // tracking to the test.
            elementos.insert(elementos.begin(), Elemento::deEntrada(std::move(nueva)));
        });
    }

    QStringList titulosEnDisco() const
    {
        // Opened afresh on each call, so the answer comes from the file and not from what the
        // window holds in memory.
        BaseDeDatos enDisco(rutaDeDatos(QStringLiteral("principal.arcbd")));
        enDisco.inicializar(iconos);
        QStringList titulos;
        for (const Elemento& elemento : enDisco.elementos())
            titulos << elemento.titulo();
        return titulos;
    }

    // Declared before the window and therefore destroyed after it, so the window never outlives
    // its files.
    DirectorioTemporal directorio;
    std::unique_ptr<Inicial> ventana;
    // This pointer and the next are borrowed from the window, null until abrir() and valid only
    // while their widgets exist.
    PaginaInicialInicializado* inicio = nullptr;
    PaginaInicialConElementos* lista = nullptr;
};

} // namespace

TEST_F(SeguimientoDeLaBovedaTest, AnotherProgramsEntryShowsAndTheCurrentRowStaysOnItsEntry)
{
    abrir();
    lista->lista()->setFocus();
    // Row 1 is Correo. After an insertion at the top, a list that remembered the row number would
    // stand on Banco, while one that follows the entry moves to row 2.
    lista->lista()->setCurrentIndex(lista->modelo()->index(1));
    ASSERT_EQ(lista->lista()->currentIndex().data().toString(), QStringLiteral("Correo"));

    otroProgramaAgrega(rutaDeDatos(QStringLiteral("principal.arcbd")), QStringLiteral("Tienda"));
    // No explicit check of the file is requested in this test: the view has to notice the change
    // by itself while the event loop runs.
    ASSERT_TRUE(
        esperarQue("the other program's entry listed", [&] { return filas().contains(QStringLiteral("Tienda")); }));
    EXPECT_EQ(filas(),
              (QStringList{QStringLiteral("Tienda"), QStringLiteral("Banco"), QStringLiteral("Correo"),
                           QStringLiteral("Foro")}));
    // The row moved down by one, and the keyboard is still on "Correo".
    EXPECT_EQ(lista->lista()->currentIndex().data().toString(), QStringLiteral("Correo"));
}

TEST_F(SeguimientoDeLaBovedaTest, AnOpenSheetKeepsWhatWasTypedAndSavesOntoTheMergedList)
{
    abrir();
    inicio->editarEntrada(QStringLiteral("AAAAAA"));
    material::ModalBottomSheet* hoja = esperarHojaAbierta(*ventana);
    ASSERT_NE(hoja, nullptr);
    auto* formulario = qobject_cast<EntradaFormulario*>(hoja->content());
    ASSERT_NE(formulario, nullptr);
    // Typed but not saved, so for now this title exists in the sheet alone.
    reemplazar(formulario->llaveDelTitulo(), QStringLiteral("Banco Nuevo"));

    otroProgramaAgrega(rutaDeDatos(QStringLiteral("principal.arcbd")), QStringLiteral("Tienda"));
    // Follows the file now, as the window's focus would.
    inicio->seguimiento()->revisar();
    ASSERT_TRUE(
        esperarQue("the other program's entry listed", [&] { return filas().contains(QStringLiteral("Tienda")); }));
    // The list behind the sheet has been refreshed by now, and the refresh must not reload the
    // form.
    EXPECT_EQ(formulario->llaveDelTitulo()->text(), QStringLiteral("Banco Nuevo"));

    QTest::mouseClick(formulario->botonGuardar(), Qt::LeftButton);
    ASSERT_TRUE(esperarHojaCerrada(*ventana));
    // Banco was at row 0 when the sheet opened and is at row 1 now. Saving must find it by its
    // identity: writing back to row 0 would have replaced Tienda.
    EXPECT_EQ(titulosEnDisco(),
              (QStringList{QStringLiteral("Tienda"), QStringLiteral("Banco Nuevo"), QStringLiteral("Correo"),
                           QStringLiteral("Foro")}));
}

TEST_F(SeguimientoDeLaBovedaTest, AConflictCopyDroppedBesideTheVaultIsMergedMovedAndTold)
{
    abrir();
    // The other machine's copy: the vault as it is, plus its own entry.
    const QString otraMaquina = directorio.ruta(QStringLiteral("otra.arcbd"));
    // Copied from the file on disk, so it has the same format and password as the vault and
    // differs just by the entry added next.
    ASSERT_TRUE(QFile::copy(rutaDeDatos(QStringLiteral("principal.arcbd")), otraMaquina));
    otroProgramaAgrega(otraMaquina, QStringLiteral("Tienda"));
    // The name keeps the vault's base name and extension around the conflict mark.
    const QString nombre = QStringLiteral("principal.sync-conflict-20261218-101010-ABCDEFG.arcbd");
    // The sync service renames its finished copy into the folder.
    ASSERT_TRUE(QFile::rename(otraMaquina, rutaDeDatos(nombre)));

    ASSERT_TRUE(esperarQue("the copy merged", [&] { return filas().contains(QStringLiteral("Tienda")); }));
    EXPECT_EQ(aviso(), QStringLiteral("Se combinaron los cambios de otra copia de la bóveda."));
    EXPECT_FALSE(QFile::exists(rutaDeDatos(nombre)));
    // The merged copy is kept under its own name in a subfolder, so it is out of the vault's
    // folder without being lost.
    EXPECT_TRUE(QFile::exists(rutaDeDatos(QStringLiteral("combinadas/") + nombre)));
    // The list on screen already showed the entry. This makes sure that the merge was written to
    // the vault file too.
    EXPECT_TRUE(titulosEnDisco().contains(QStringLiteral("Tienda")));
}
