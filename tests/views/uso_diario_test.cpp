// The home view's everyday features driven through the real widgets: search,
// keyboard, delete with undo, the secret clipboard, lock, and notice bars
// that leave the controls free.
#include "boveda_de_prueba.h"
#include "directorio_temporal.h"
#include "soporte_de_vistas.h"
#include "state/estado_general.h"
#include "storage/clave_maestra.h"
#include "views/entrada_formulario.h"
#include "views/inicial.h"
#include "views/material/dialog.h"
#include "views/material/filled_button.h"
#include "views/material/floating_action_button.h"
#include "views/material/icon_label.h"
#include "views/material/modal_bottom_sheet.h"
#include "views/material/outlined_text_field.h"
#include "views/material/popup_menu.h"
#include "views/material/search_bar.h"
#include "views/material/snackbar.h"
#include "views/material/theme.h"
#include "views/modelo_de_elementos.h"
#include "views/pagina_inicial.h"
#include "views/pagina_inicial_con_elementos.h"
#include "views/pagina_inicial_inicializado.h"
#include "views/pagina_inicial_inicializar.h"
#include "views/portapapeles_secreto.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

using namespace arcavo;
using namespace arcavo::pruebas;
using namespace std::chrono_literals;

namespace {

// The title has capitals and accents, and user and address hold words of their own, so that the
// search cases can hit each field separately.
const QByteArray banco = elementoCompleto("AAAAAA", "Banco Ñandú", "maria", "clave del banco", "",
                                          "https://banco.example", "");
const QByteArray correo = elementoCompleto("BBBBBB", "Correo", "jose", "clave del correo", "jose@correo.example", "",
                                           "");
const QByteArray trabajo = elementoDeGrupo("GGGGGG", "Trabajo");
// The user name repeats the title of the group above, so one query finds an element through its
// title and another through its user.
const QByteArray foro = elementoCompleto("CCCCCC", "Foro", "Trabajo", "", "", "", "");

// Keeps one window and the pointers into it that nearly every test needs. Checks read the list
// through filas(), the file through titulosEnDisco() and the lock through bloqueada(), so a test
// can compare what is shown with what is saved.
class UsoDiarioTest : public testing::Test {
public:
    // The default vault gives rows Banco Ñandú 0, Correo 1, the group Trabajo 2 and Foro 3. Row
    // numbers in the tests rely on it.
    void abrir(const QByteArray& elementos = banco + "," + correo + "," + trabajo + "," + foro)
    {
        ventana = ventanaAbierta(elementos);
        inicio = paginaDeInicio(*ventana);
        ASSERT_NE(inicio, nullptr);
        lista = listaDeInicio(*ventana);
    }

    // The shortened waits are set through static functions and would carry over into later tests.
    // TearDown also runs after a fatal failure, so they are reset in that case as well.
    void TearDown() override
    {
        PortapapelesSecreto::ponerEsperaDePrueba(std::nullopt);
        PaginaInicialInicializado::ponerEsperaDeBloqueoDePrueba(std::nullopt);
    }

    QLineEdit* busqueda() const { return inicio->barraDeBusqueda()->lineEdit(); }

    QStringList filas() const
    {
        QStringList titulos;
        for (int i = 0; i < lista->modelo()->rowCount(); ++i)
            titulos << lista->modelo()->index(i).data().toString();
        return titulos;
    }

    // Decrypts the file itself and looks for the four known titles. The result follows the order
    // of the list below, not that of the file, and leaves out other titles, so it proves presence
    // but not position.
    QStringList titulosEnDisco() const
    {
        const QByteArray json = leerBoveda(rutaDeDatos(QStringLiteral("principal.arcbd")), claveDePrueba);
        QStringList titulos;
        for (const char* t : {"Banco Ñandú", "Correo", "Trabajo", "Foro"})
            if (json.contains("\"titulo\":\"" + QByteArray(t) + "\""))
                titulos << QString::fromUtf8(t);
        return titulos;
    }

    // The key goes to whichever widget has the focus, as a real one would, so a wrong focus shows
    // up as a failing test. Some widget must have it.
    void tecla(Qt::Key key, Qt::KeyboardModifiers modificadores = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, modificadores);
    }

    QString aviso() const
    {
        material::Snackbar* barra = inicio->avisos()->current();
        return barra ? barra->text() : QString();
    }

    // Locked means that the unlock view is the one showing. What became of the vault's data is
    // checked separately.
    bool bloqueada() const
    {
        return qobject_cast<PaginaInicialInicializar*>(ventana->paginaInicial()->vistaActual()) != nullptr;
    }

    // Null when no sheet is visible, when more than one is, or when the sheet holds something
    // other than the entry form. Tests use it both to reach the form and to check that it has
    // gone.
    EntradaFormulario* formulario() const
    {
        auto* hoja = unico<material::ModalBottomSheet>(ventana.get());
        return hoja ? qobject_cast<EntradaFormulario*>(hoja->content()) : nullptr;
    }

    // Declared before the window, so that it outlives the window when the fixture is destroyed.
    DirectorioTemporal directorio;
    std::unique_ptr<Inicial> ventana;
    // Owned by the window, like the list below. Both are set again by each abrir() and must not be
    // used once their widgets are replaced.
    PaginaInicialInicializado* inicio = nullptr;
    PaginaInicialConElementos* lista = nullptr;
};

TEST_F(UsoDiarioTest, SearchFiltersTheListLiveAndSaysWhenNothingMatches)
{
    abrir();
    // Straight after unlocking, typing goes to the search field.
    EXPECT_EQ(QApplication::focusWidget(), busqueda());
    EXPECT_EQ(busqueda()->placeholderText(), QStringLiteral("Buscar"));

    struct Caso {
        const char* consulta;
        QStringList filas;
    };
    // Case and accents are ignored, so nandu finds Ñandú. Words are separated by spaces and may
    // match in different fields: in the fourth case one is in the address and the other in the
    // user name. The empty query brings all four rows back.
    const Caso casos[] = {
        {"nandu", {"Banco Ñandú"}},
        {"JOSE correo.example", {"Correo"}},
        {"trabajo", {"Trabajo", "Foro"}},
        {"banco.example maria", {"Banco Ñandú"}},
        {"", {"Banco Ñandú", "Correo", "Trabajo", "Foro"}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.consulta);
        // Typing adds to what is there, so the previous query has to go first.
        busqueda()->clear();
        teclear(busqueda(), QString::fromUtf8(caso.consulta));
        // Read without waiting: the rows must already be filtered when the last key has been
        // handled.
        EXPECT_EQ(filas(), caso.filas);
        EXPECT_FALSE(lista->sinResultados()->isVisible());
    }

    teclear(busqueda(), QStringLiteral("zzz"));
    EXPECT_TRUE(lista->sinResultados()->isVisible());
    EXPECT_EQ(lista->sinResultados()->text(), QStringLiteral("Sin resultados"));
    // The message takes the list's place instead of appearing above an empty list.
    EXPECT_FALSE(lista->lista()->isVisible());

    // Esc empties the field and hands the focus to the list.
    tecla(Qt::Key_Escape);
    EXPECT_EQ(busqueda()->text(), QString());
    EXPECT_EQ(filas().size(), 4);
    // The key was sent to the search field, so the focus has moved as part of handling it.
    EXPECT_EQ(QApplication::focusWidget(), lista->lista());
    // Ctrl+F comes back to it.
    tecla(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), busqueda());
}

TEST_F(UsoDiarioTest, ActionsOnAFilteredRowReachTheRightEntry)
{
    abrir();
    teclear(busqueda(), QStringLiteral("correo"));
    // The filter leaves one row, number 0, which is element 1 of the vault. An action that took
    // the row for the vault's position would copy the password of Banco Ñandú.
    ASSERT_EQ(filas(), QStringList{"Correo"});
    clicDerechoEnFila(lista, 0);
    material::PopupMenu* menu = menuAbierto(*ventana);
    ASSERT_NE(menu, nullptr);
    elegir(menu, QStringLiteral("Copiar contraseña"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("clave del correo"));
}

TEST_F(UsoDiarioTest, KeyboardMovesTheCurrentRowAndOpensMenusAndSheets)
{
    abrir();
    QListView* vista = lista->lista();
    tecla(Qt::Key_Down); // from the search field to the first row
    EXPECT_EQ(QApplication::focusWidget(), vista);
    // Each step starts where the one before ended, so the order matters: 0, 1, 3, 2, 0, 3, 0. All
    // four rows fit on one page, hence Page Down reaches the last.
    const std::pair<Qt::Key, int> pasos[] = {{Qt::Key_Down, 1}, {Qt::Key_End, 3},      {Qt::Key_Up, 2},
                                             {Qt::Key_Home, 0}, {Qt::Key_PageDown, 3}, {Qt::Key_PageUp, 0}};
    EXPECT_EQ(vista->currentIndex().row(), 0);
    for (const auto& [key, fila] : pasos) {
        SCOPED_TRACE(fila);
        tecla(key);
        EXPECT_EQ(vista->currentIndex().row(), fila);
    }

    // Shift+F10 and the Menu key open the row's menu on its first option;
    // End goes to the last, Esc closes it.
    for (const auto& [key, modificadores] : {std::pair{Qt::Key_F10, Qt::KeyboardModifiers(Qt::ShiftModifier)},
                                             std::pair{Qt::Key_Menu, Qt::KeyboardModifiers()}}) {
        tecla(key, modificadores);
        material::PopupMenu* menu = menuAbierto(*ventana);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(textosDelMenu(menu).first(), QStringLiteral("Ver entrada"));
        EXPECT_EQ(menu->highlighted(), 0);
        // Beside the row it belongs to, never over it.
        const QRect fila(vista->viewport()->mapTo(ventana.get(), vista->visualRect(vista->currentIndex()).topLeft()),
                         vista->visualRect(vista->currentIndex()).size());
        // The geometry is compared only once the opening animation has ended, as a moving menu
        // could be anywhere.
        esperarReposo(*ventana);
        EXPECT_FALSE(menu->menuGeometry().intersects(fila));
        // QRect::bottom() is the last row of pixels inside, so a neighbour begins at bottom() + 1.
        // If the row spans 100 to 155, a menu below starts at 156 and one above ends at 99.
        EXPECT_TRUE(menu->menuGeometry().top() == fila.bottom() + 1 || menu->menuGeometry().bottom() + 1 == fila.top());
        QTest::keyClick(menu, Qt::Key_End);
        EXPECT_EQ(textosDelMenu(menu).at(menu->highlighted()), QStringLiteral("Eliminar entrada"));
        QTest::keyClick(menu, Qt::Key_Escape);
        // Waited for because the second key combination must open a menu of its own, and
        // menuAbierto gives null while two are visible.
        esperarQue("the menu closed", [&] { return menuAbierto(*ventana) == nullptr; });
    }

    // Enter on an entry opens its edit sheet; on a group it does nothing.
    vista->setFocus();
    // Row 2 is the group.
    vista->setCurrentIndex(lista->modelo()->index(2));
    tecla(Qt::Key_Return);
    EXPECT_EQ(formulario(), nullptr);
    vista->setCurrentIndex(lista->modelo()->index(1));
    tecla(Qt::Key_Return);
    esperarHojaAbierta(*ventana);
    ASSERT_NE(formulario(), nullptr);
    EXPECT_EQ(formulario()->encabezado(), QStringLiteral("Editando entrada"));
    EXPECT_EQ(formulario()->llaveDelTitulo()->text(), QStringLiteral("Correo"));
    // Nothing was typed in the sheet, so Esc closes it without a question.
    tecla(Qt::Key_Escape);
    esperarHojaCerrada(*ventana);
    EXPECT_EQ(formulario(), nullptr);

    // Ctrl+N: a new entry.
    vista->setFocus();
    tecla(Qt::Key_N, Qt::ControlModifier);
    esperarHojaAbierta(*ventana);
    ASSERT_NE(formulario(), nullptr);
    EXPECT_EQ(formulario()->encabezado(), QStringLiteral("Agregando nueva entrada"));
}

TEST_F(UsoDiarioTest, DeleteSavesAtOnceAndUndoPutsTheEntryBack)
{
    abrir();
    // Correo stands in the middle, so an undo that appended the entry at the end would be noticed.
    clicDerechoEnFila(lista, 1);
    material::PopupMenu* menu = menuAbierto(*ventana);
    ASSERT_NE(menu, nullptr);
    // The destructive option is last, in the error colour.
    ASSERT_EQ(textosDelMenu(menu).last(), QStringLiteral("Eliminar entrada"));
    auto* icono = menu->row(int(textosDelMenu(menu).size()) - 1)->findChild<material::IconLabel*>();
    ASSERT_NE(icono, nullptr);
    EXPECT_EQ(icono->icon(), material::Icon::Delete);
    EXPECT_EQ(icono->color(), material::colors().error);
    elegir(menu, QStringLiteral("Eliminar entrada"));

    // List and file are both read right after the click, without waiting. The deletion is
    // therefore already saved while the notice still offers to undo it.
    EXPECT_EQ(filas(), (QStringList{"Banco Ñandú", "Trabajo", "Foro"}));
    EXPECT_EQ(titulosEnDisco(), (QStringList{"Banco Ñandú", "Trabajo", "Foro"}));
    EXPECT_EQ(aviso(), QStringLiteral("Entrada eliminada"));
    QAbstractButton* deshacer = inicio->avisos()->current()->actionButton();
    ASSERT_NE(deshacer, nullptr);
    EXPECT_EQ(deshacer->text(), QStringLiteral("Deshacer"));

    QTest::mouseClick(deshacer, Qt::LeftButton);
    // The order matters here: the entry returns to row 1, not merely to the list.
    EXPECT_EQ(filas(), (QStringList{"Banco Ñandú", "Correo", "Trabajo", "Foro"}));
    EXPECT_EQ(titulosEnDisco(), (QStringList{"Banco Ñandú", "Correo", "Trabajo", "Foro"}));
    // Identifier and password are compared as well, so a new entry that just had the same title
    // would not pass.
    const Elemento& vuelta = ventana->estadoGeneral().baseDeDatosActual().elementos()[1];
    EXPECT_EQ(vuelta.entrada->identificador, QStringLiteral("BBBBBB"));
    EXPECT_EQ(vuelta.entrada->clave, QStringLiteral("clave del correo"));
    esperarQue("the notice gone", [&] { return inicio->avisos()->current() == nullptr; });
    ASSERT_EQ(inicio->avisos()->current(), nullptr);
}

TEST_F(UsoDiarioTest, AFailedDeleteKeepsTheEntryAndSaysSo)
{
    abrir();
    clicDerechoEnFila(lista, 0);
    material::PopupMenu* menu = menuAbierto(*ventana);
    ASSERT_NE(menu, nullptr);
    {
        // Writes fail while this object lives. Its block ends before the checks, so the file is
        // read back under normal conditions.
        EscriturasQueFallan disco(0);
        elegir(menu, QStringLiteral("Eliminar entrada"));
    }
    EXPECT_EQ(aviso(), QStringLiteral("[5732045872] Ocurrió un error"));
    // Four rows on screen and four titles on disk: a deletion that could not be saved must not
    // show in the list either.
    EXPECT_EQ(filas().size(), 4);
    EXPECT_EQ(titulosEnDisco().size(), 4);
}

TEST_F(UsoDiarioTest, DeletingTheLastEntryShowsTheEmptyViewWithItsUndo)
{
    abrir(banco);
    clicDerechoEnFila(lista, 0);
    elegir(menuAbierto(*ventana), QStringLiteral("Eliminar entrada"));
    // The list widget has been replaced by the empty view, so the fixture's lista must not be used
    // from here on.
    EXPECT_EQ(listaDeInicio(*ventana), nullptr);
    // The notice belongs to the home view and not to its body, which is why its undo survives the
    // change of body.
    ASSERT_NE(inicio->avisos()->current(), nullptr);
    QTest::mouseClick(inicio->avisos()->current()->actionButton(), Qt::LeftButton);
    ASSERT_NE(listaDeInicio(*ventana), nullptr);
    EXPECT_EQ(titulosEnDisco(), QStringList{"Banco Ñandú"});
}

TEST_F(UsoDiarioTest, CopiesCarryTheSecretHintsAndAreClearedLater)
{
    // Set before the window opens and the copy is made, so that the whole test runs with the short
    // wait.
    PortapapelesSecreto::ponerEsperaDePrueba(300ms);
    abrir();
    clicDerechoEnFila(lista, 0);
    elegir(menuAbierto(*ventana), QStringLiteral("Copiar contraseña"));
    EXPECT_EQ(aviso(), QStringLiteral("¡Copiado al portapapeles!"));
    // The clipboard owns this object, so it is read now, before the copy is cleared.
    const QMimeData* datos = QApplication::clipboard()->mimeData();
    ASSERT_NE(datos, nullptr);
    EXPECT_EQ(datos->text(), QStringLiteral("clave del banco"));
    EXPECT_EQ(datos->data(QStringLiteral("x-kde-passwordManagerHint")), QByteArray("secret"));
    // Qt's naming for custom Windows clipboard formats, with the format's own name as the value.
    // Both must travel with the text in the same object.
    for (const char* formato : {"ExcludeClipboardContentFromMonitorProcessing", "CanIncludeInClipboardHistory"})
        EXPECT_EQ(datos->data(QStringLiteral("application/x-qt-windows-mime;value=\"%1\"").arg(QLatin1String(formato))),
                  QByteArray(4, '\0'))
            << formato;
    esperarQue("the clipboard cleared", [] { return QApplication::clipboard()->text().isEmpty(); });
    ASSERT_EQ(QApplication::clipboard()->text(), QString());

    // Something copied after ours is never cleared.
    clicDerechoEnFila(lista, 0);
    elegir(menuAbierto(*ventana), QStringLiteral("Copiar nombre de usuario"));
    // Takes the clipboard over within the 300 ms. The 600 ms waited next are twice that, so our
    // timer has run out by the check and must have left the foreign text alone.
    QApplication::clipboard()->setText(QStringLiteral("de otro programa"));
    // Past the time our copy would have been cleared in.
    QTest::qWait(600);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("de otro programa"));
}

TEST_F(UsoDiarioTest, LockingDropsTheVaultAndClearsOurCopy)
{
    struct Caso {
        const char* nombre;
        // The idle time for the case. Five minutes keep the idle timer out of the two cases that
        // lock by hand, so the lock can only come from the action. The third case waits just 800
        // ms.
        std::chrono::milliseconds espera;
        // Does whatever should lock the window. It is empty for the idle case, where doing nothing
        // is the action.
        std::function<void(UsoDiarioTest&)> bloquear;
    };
    const Caso casos[] = {
        {"Ctrl+L", std::chrono::minutes(5), [](UsoDiarioTest& t) { t.tecla(Qt::Key_L, Qt::ControlModifier); }},
        {"lock button", std::chrono::minutes(5),
         [](UsoDiarioTest& t) { QTest::mouseClick(t.inicio->botonBloquear(), Qt::LeftButton); }},
        {"five minutes without input", 800ms, [](UsoDiarioTest&) {}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        DirectorioTemporal propio;
        // Comes before abrir(), so the window is already running with this case's idle time when
        // it unlocks.
        PaginaInicialInicializado::ponerEsperaDeBloqueoDePrueba(caso.espera);
        abrir();
        // With 800 ms a slow machine might lock before the test gets to the list, whose widgets
        // would then be gone. The case fails with its own message and is skipped.
        if (bloqueada()) {
            ADD_FAILURE() << "locked before use";
            continue;
        }
        clicDerechoEnFila(lista, 0);
        elegir(menuAbierto(*ventana), QStringLiteral("Copiar contraseña"));
        caso.bloquear(*this);
        esperarQue("the vault locked", [&] { return bloqueada(); });
        ASSERT_TRUE(bloqueada());
        // Three places are checked: the vault object, its elements and the master password kept
        // outside it.
        EXPECT_FALSE(ventana->estadoGeneral().baseDeDatosActual().inicializada());
        EXPECT_TRUE(ventana->estadoGeneral().baseDeDatosActual().elementos().empty());
        EXPECT_TRUE(claveMaestra.isEmpty());
        // This test sets no short clipboard wait. The copy has to go because of the lock, not
        // because its own time ran out.
        EXPECT_EQ(QApplication::clipboard()->text(), QString());
        auto* desbloqueo = qobject_cast<PaginaInicialInicializar*>(ventana->paginaInicial()->vistaActual());
        EXPECT_EQ(desbloqueo->controladorClave()->text(), QString());
        // Nothing was dropped, so there is nothing to tell.
        EXPECT_EQ(desbloqueo->mensajeDeError(), QString());
        // The same password opens it again.
        escribir(desbloqueo->controladorClave(), claveDePrueba);
        pulsarEnter(desbloqueo->controladorClave());
        esperarDesbloqueo(*ventana);
        // Checked against four to show that locking dropped the vault from memory without touching
        // the file.
        EXPECT_EQ(ventana->estadoGeneral().baseDeDatosActual().elementos().size(), 4u);
        // Destroys the window while this case's directory still exists. Otherwise it would stay
        // until the next abrir() or the end of the test.
        ventana.reset();
    }
}

TEST_F(UsoDiarioTest, UnsavedChangesHoldTheLockOffAndCtrlLAsksFirst)
{
    // One second gives the unlocking and typing below time to finish, and still lets the test wait
    // out several idle times.
    PaginaInicialInicializado::ponerEsperaDeBloqueoDePrueba(1000ms);
    abrir();
    inicio->abrirDialogo();
    esperarHojaAbierta(*ventana);
    ASSERT_NE(formulario(), nullptr);
    // The last input before the wait. From here on just the unsaved text stands between the window
    // and the idle lock.
    teclear(formulario()->llaveDelTitulo()->editor(), QStringLiteral("A medias"));
    // Two and a half idle times: without the changes it would have locked.
    QTest::qWait(2500);
    EXPECT_FALSE(bloqueada());

    // Sent to the field being edited, since the shortcut must work from inside the sheet too.
    QTest::keyClick(formulario()->llaveDelTitulo()->editor(), Qt::Key_L, Qt::ControlModifier);
    EXPECT_FALSE(bloqueada());
    material::Dialog* pregunta = dialogoAbierto(*ventana);
    ASSERT_NE(pregunta, nullptr);
    EXPECT_EQ(pregunta->headline(), QStringLiteral("¿Descartar los cambios?"));
    EXPECT_EQ(pregunta->confirmButton()->text(), QStringLiteral("Descartar"));
    EXPECT_EQ(pregunta->dismissButton()->text(), QStringLiteral("Seguir editando"));
    // Declining has to leave everything as it was: no lock, the sheet open and the text in place.
    QTest::mouseClick(pregunta->dismissButton(), Qt::LeftButton);
    EXPECT_FALSE(bloqueada());
    EXPECT_EQ(formulario()->llaveDelTitulo()->text(), QStringLiteral("A medias"));

    QTest::keyClick(formulario()->llaveDelTitulo()->editor(), Qt::Key_L, Qt::ControlModifier);
    pregunta = dialogoAbierto(*ventana);
    ASSERT_NE(pregunta, nullptr);
    // The sheet shares the vault's texts: it is gone before the vault closes.
    std::optional<bool> hojaAlCerrar;
    // Records a single moment: the first change announced with the vault closed. The search also
    // finds hidden sheets, so false means that the sheet object had really been destroyed by then,
    // not just taken off the screen.
    QObject::connect(&ventana->estadoGeneral(), &EstadoGeneral::cambio, ventana.get(), [&] {
        if (!hojaAlCerrar && !ventana->estadoGeneral().baseDeDatosActual().inicializada())
            hojaAlCerrar = !ventana->findChildren<material::ModalBottomSheet*>().isEmpty();
    });
    QTest::mouseClick(pregunta->confirmButton(), Qt::LeftButton);
    // Off the screen at once, whatever the lock still has to do.
    for (const material::ModalBottomSheet* hoja : ventana->findChildren<material::ModalBottomSheet*>())
        EXPECT_FALSE(hoja->isVisible());
    esperarQue("the vault locked", [&] { return bloqueada(); });
    ASSERT_TRUE(bloqueada());
    // An empty optional does not equal false, so this also fails if the closed vault was never
    // announced.
    EXPECT_EQ(hojaAlCerrar, false);
    EXPECT_EQ(unico<material::ModalBottomSheet>(ventana.get()), nullptr);
}

TEST_F(UsoDiarioTest, UnsavedChangesHoldTheIdleLockOffForALimitedTimeOnly)
{
    // The first value is the idle time, the second how much longer unsaved changes may hold the
    // lock off.
    PaginaInicialInicializado::ponerEsperaDeBloqueoDePrueba(500ms, 3000ms);
    abrir();
    const QString ruta = rutaDeDatos(QStringLiteral("principal.arcbd"));
    // The encrypted bytes as they were, to compare after the lock.
    const std::optional<QByteArray> antes = leerArchivo(ruta);
    ASSERT_TRUE(antes.has_value());
    inicio->editarEntrada(0);
    esperarHojaAbierta(*ventana);
    ASSERT_NE(formulario(), nullptr);
    reemplazar(formulario()->campoDeUsuario(), QStringLiteral("escrito sin guardar"));
    // Three idle times: the changes hold the lock off, the sheet stays.
    QTest::qWait(1500);
    // 1500 ms are three idle times but only half of the 3000 ms allowed, so the sheet must still
    // be there.
    ASSERT_FALSE(bloqueada());
    ASSERT_NE(formulario(), nullptr);
    EXPECT_EQ(formulario()->campoDeUsuario()->text(), QStringLiteral("escrito sin guardar"));

    // Then the extra time runs out: locked, the typed text dropped.
    esperarQue("the vault locked", [&] { return bloqueada(); });
    ASSERT_TRUE(bloqueada());
    // Unlike Ctrl+L, the idle lock closes the sheet without asking, since nobody may be there to
    // answer.
    EXPECT_EQ(unico<material::ModalBottomSheet>(ventana.get()), nullptr);
    EXPECT_FALSE(ventana->estadoGeneral().baseDeDatosActual().inicializada());
    auto* desbloqueo = qobject_cast<PaginaInicialInicializar*>(ventana->paginaInicial()->vistaActual());
    const QString aviso = QStringLiteral("Se descartaron los cambios sin guardar al bloquear.");
    EXPECT_EQ(desbloqueo->mensajeDeError(), aviso);
    QStringList lineas;
    // Collects the labels that are visible, to show that the message is on the screen and not
    // merely stored in the view. If it is missing, the failure lists the texts found.
    for (QLabel* linea : desbloqueo->findChildren<QLabel*>())
        if (linea->isVisible())
            lineas << linea->text();
    EXPECT_TRUE(lineas.contains(aviso)) << lineas.join(QLatin1Char('|')).toStdString();
    // Byte for byte equal, so locking neither saved the typed text nor wrote the vault again.
    EXPECT_EQ(leerArchivo(ruta), antes);

    // Unlocked again, the entry is as it was.
    escribir(desbloqueo->controladorClave(), claveDePrueba);
    pulsarEnter(desbloqueo->controladorClave());
    esperarDesbloqueo(*ventana);
    ASSERT_FALSE(bloqueada());
    EXPECT_EQ(ventana->estadoGeneral().baseDeDatosActual().elementos()[0].entrada->nombreDeUsuario,
              QStringLiteral("maria"));
}

TEST_F(UsoDiarioTest, DiscardQuestionKeepsOrDropsTheTypedText)
{
    abrir();
    // An unchanged sheet closes at once.
    inicio->editarEntrada(0);
    esperarHojaAbierta(*ventana);
    ASSERT_NE(formulario(), nullptr);
    tecla(Qt::Key_Escape);
    // Checked before waiting, as a question would already be open when the key returns.
    EXPECT_EQ(dialogoAbierto(*ventana), nullptr);
    esperarHojaCerrada(*ventana);
    EXPECT_EQ(formulario(), nullptr);

    inicio->editarEntrada(0);
    esperarHojaAbierta(*ventana);
    // The entry's user is maria, so this is a real change and Esc must now ask.
    reemplazar(formulario()->campoDeUsuario(), QStringLiteral("otra"));
    tecla(Qt::Key_Escape);
    material::Dialog* pregunta = dialogoAbierto(*ventana);
    ASSERT_NE(pregunta, nullptr);
    // Esc on the question means "Seguir editando".
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(dialogoAbierto(*ventana), nullptr);
    ASSERT_NE(formulario(), nullptr);
    EXPECT_EQ(formulario()->campoDeUsuario()->text(), QStringLiteral("otra"));
    // Typing the old text back is no change.
    reemplazar(formulario()->campoDeUsuario(), QStringLiteral("maria"));
    // The form compares its fields with the saved entry and does not remember that something was
    // typed: maria, then otra, then maria again counts as unchanged.
    EXPECT_FALSE(formulario()->hayCambios());
}

TEST_F(UsoDiarioTest, GeneratorFillsBothPasswordsAndTheEyeShowsThem)
{
    abrir();
    inicio->abrirDialogo();
    esperarHojaAbierta(*ventana);
    EntradaFormulario* f = formulario();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->llaveDeLaClave()->isObscured());
    QTest::mouseClick(f->botonGenerar(), Qt::LeftButton);
    const QString clave = f->llaveDeLaClave()->text();
    EXPECT_EQ(clave.size(), 20);
    // Both fields are filled with the same text, so the user has nothing to repeat and no mismatch
    // can arise.
    EXPECT_EQ(f->llaveDeLaConfirmacion()->text(), clave);
    EXPECT_EQ(f->llaveDeLaClave()->errorText(), QString());
    QTest::mouseClick(f->botonGenerar(), Qt::LeftButton);
    // A second click must produce another password and not return the first one.
    EXPECT_NE(f->llaveDeLaClave()->text(), clave);

    QTest::mouseClick(f->botonVisibilidad(), Qt::LeftButton);
    EXPECT_FALSE(f->llaveDeLaClave()->isObscured());
    // One button governs both fields, so they are never left in different states.
    EXPECT_FALSE(f->llaveDeLaConfirmacion()->isObscured());
    QTest::mouseClick(f->botonVisibilidad(), Qt::LeftButton);
    EXPECT_TRUE(f->llaveDeLaClave()->isObscured());
}

TEST_F(UsoDiarioTest, NoticeBarsLeaveTheControlsFree)
{
    abrir();
    material::FloatingActionButton* agregar = inicio->botonAgregar();
    // The button's resting place, to which it must return exactly once the notice is closed.
    const QRect antes = agregar->geometry();
    clicDerechoEnFila(lista, 0);
    elegir(menuAbierto(*ventana), QStringLiteral("Copiar nombre de usuario"));
    const auto botonLibre = [&] {
        material::Snackbar* barra = inicio->avisos()->current();
        // The bar's widget is taken to reach 6 pixels beyond the visible bar, as in the adjusted
        // rectangles further down. With a widget top of 600 the bar shows from 606, so the button
        // may end at 605 at most.
        return barra && agregar->geometry().bottom() < barra->geometry().top() + 6;
    };
    esperarQue("the add button above the notice", botonLibre);
    ASSERT_TRUE(botonLibre());
    EXPECT_LT(agregar->y(), antes.y());
    QTest::mouseClick(inicio->avisos()->current()->closeButton(), Qt::LeftButton);
    // The button slides back, so its geometry is awaited and not read at once.
    esperarQue("the add button back in its place", [&] { return agregar->geometry() == antes; });
    ASSERT_EQ(agregar->geometry(), antes);

    // The sheet's alert sits below its buttons, which stay in view.
    inicio->abrirDialogo();
    esperarHojaAbierta(*ventana);
    EntradaFormulario* f = formulario();
    ASSERT_NE(f, nullptr);
    auto* hoja = unico<material::ModalBottomSheet>(ventana.get());
    auto* desplazamiento = hoja->findChild<QScrollArea*>();
    ASSERT_NE(desplazamiento, nullptr);
    // Gives the entry a title, so that the form has something to save when the write fails.
    escribir(f->llaveDelTitulo(), QStringLiteral("Nueva"));
    desplazamiento->ensureWidgetVisible(f->botonGuardar(), 0, 0); // where a user saves from
    {
        // Only the click happens under failing writes. The alert it raises stays on the sheet
        // after the block has ended.
        EscriturasQueFallan disco(0);
        QTest::mouseClick(f->botonGuardar(), Qt::LeftButton);
    }
    ASSERT_NE(hoja->snackbarHost()->current(), nullptr);
    // The bar is placed again once the click has returned, below the
    // buttons of a sheet that has made room for it.
    esperarQue("the alert below the save button", [&] {
        // Button and bar have different parents, so the button is mapped to the sheet before the
        // two are compared. It is measured anew at each check because the layout is still moving.
        const QRect boton(f->botonGuardar()->mapTo(hoja->sheet(), QPoint(0, 0)), f->botonGuardar()->size());
        return boton.bottom() < hoja->snackbarHost()->current()->geometry().adjusted(6, 6, -6, -6).top();
    });
    const QRect alerta = hoja->snackbarHost()->current()->geometry().adjusted(6, 6, -6, -6);
    const QRect guardar(f->botonGuardar()->mapTo(hoja->sheet(), QPoint(0, 0)), f->botonGuardar()->size());
    const QRect visible(desplazamiento->viewport()->mapTo(hoja->sheet(), QPoint(0, 0)),
                        desplazamiento->viewport()->size());
    // The viewport is the part of the form not scrolled away. Containing the whole button means
    // that it can be clicked again without scrolling.
    EXPECT_TRUE(visible.contains(guardar));
    EXPECT_FALSE(alerta.intersects(guardar));
    EXPECT_LT(guardar.bottom(), alerta.top());
}

} // namespace
