// What a screen reader and a keyboard user get from the views, in process:
// names, roles and states through QAccessible, the announcements, the focus
// ring and the tab order. The same through the real AT-SPI bus is in
// tests/accesibilidad.
#include "boveda_de_prueba.h"
#include "directorio_temporal.h"
#include "soporte_de_vistas.h"
#include "views/detalles_de_entrada.h"
#include "views/entrada_formulario.h"
#include "views/inicial.h"
#include "views/material/accessibility.h"
#include "views/material/dialog.h"
#include "views/material/filled_button.h"
#include "views/material/floating_action_button.h"
#include "views/material/icon_label.h"
#include "views/material/modal_bottom_sheet.h"
#include "views/material/outlined_text_field.h"
#include "views/material/popup_menu.h"
#include "views/material/search_bar.h"
#include "views/material/snackbar.h"
#include "views/menu_de_opciones.h"
#include "views/pagina_inicial.h"
#include "views/pagina_inicial_con_elementos.h"
#include "views/pagina_inicial_inicializado.h"
#include "views/pagina_inicial_inicializar.h"
#include "views/pagina_inicial_primer_uso.h"

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

using namespace arcavo;
using namespace arcavo::pruebas;

namespace {

// Checks what a screen reader would be told by asking Qt's accessible interfaces of live widgets
// in the same process. A walk down the accessible tree turns the reachable controls into pairs of
// name and role, which the tests compare with whole expected lists, sorted by name where the order
// on screen is not the point. The fixture swaps the announcement path for an observer that records
// each announced widget, so a test can count announcements widget by widget. Tests that need the
// program around them open a window first, drive it with keys, clicks or accessible actions, and
// then read the interfaces again.
struct Control {
    QString nombre;
    QAccessible::Role rol;
    // Compares name and role together, so a control with the right name and the wrong role fails
    // the check. It also lets whole vectors be compared in one EXPECT_EQ.
    bool operator==(const Control&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in Control's namespace;
// without it a failed comparison prints raw bytes. A button called Continuar comes out as
// {"Continuar", role 0x2b}.
void PrintTo(const Control& c, std::ostream* os)
{
    *os << "{\"" << c.nombre.toStdString() << "\", role 0x" << std::hex << int(c.rol) << "}";
}

// Every visible object that can take the focus, below the interface, in tree order.
void reunirEnfocables(QAccessibleInterface* interfaz, std::vector<Control>& controles)
{
    // The null test comes first because state() would dereference the pointer. An invisible object
    // ends the walk for its whole subtree, so the controls inside a hidden panel are not counted
    // either.
    if (!interfaz || interfaz->state().invisible)
        return;
    // The parent goes in before its children, and being focusable does not stop the descent: a
    // list is collected and then its rows as well.
    if (interfaz->state().focusable)
        controles.push_back({interfaz->text(QAccessible::Name), interfaz->role()});
    for (int i = 0; i < interfaz->childCount(); ++i)
        reunirEnfocables(interfaz->child(i), controles);
}

// Gives an empty list when the root has no interface or is itself invisible, not just when it
// holds no controls.
std::vector<Control> enfocables(QWidget* raiz)
{
    std::vector<Control> controles;
    reunirEnfocables(QAccessible::queryAccessibleInterface(raiz), controles);
    return controles;
}

// The same, by name: the accessible tree follows the widgets' creation, not
// the screen, and a screen reader places objects by where they show.
std::vector<Control> porNombre(std::vector<Control> controles)
{
    // Only the names are compared, so two controls sharing a name could land in either order; the
    // expected names sorted this way are all different. The order is QString's own and not a
    // language's alphabet, which does no harm because both sides of a comparison pass through
    // here.
    std::sort(controles.begin(), controles.end(),
              [](const Control& a, const Control& b) { return a.nombre < b.nombre; });
    return controles;
}

// The interface belongs to Qt's accessibility cache, so callers must not delete it, and it is good
// only as long as the object lives.
QAccessibleInterface* interfaz(QObject* objeto)
{
    return QAccessible::queryAccessibleInterface(objeto);
}

// GoogleTest builds a new fixture for each test, so the announcement list starts empty every time.
// The windows are locals of the test bodies, so they are destroyed before TearDown runs and before
// the members here go.
class AccesibilidadTest : public testing::Test {
protected:
    // Off screen Qt passes no accessibility event on; what the views
    // announce is heard at the layer's seam instead.
    void SetUp() override
    {
        // What the root window does; a test that makes no window needs it too.
        material::installAccessibility();
        // Each announcement is appended, repeats included, because the tests check how many times
        // a widget was announced and not just whether it was.
        material::setAnnouncementObserver([this](QWidget* aviso) { anuncios.emplace_back(aviso); });
    }
    // The observer holds a pointer to this fixture, which is about to be destroyed; left
    // installed, it would be called on a dead object by the next announcement.
    void TearDown() override { material::setAnnouncementObserver(nullptr); }

    // A widget destroyed since its announcement has become a null pointer in the list, so it no
    // longer matches and drops out of the count. Count while the widget is alive.
    int anunciosDe(const QObject* aviso) const { return int(std::count(anuncios.begin(), anuncios.end(), aviso)); }

    // Prepares no vault before the window is made, which is what brings up the first-use view that
    // the callers then cast to.
    std::unique_ptr<Inicial> ventanaSinBoveda()
    {
        auto ventana = std::make_unique<Inicial>();
        mostrarVentana(*ventana);
        return ventana;
    }

    DirectorioTemporal directorio;
    // QPointer turns null when its widget is deleted, so an old announcement can be compared or
    // tested without touching freed memory.
    std::vector<QPointer<QWidget>> anuncios;
};

// Elements joined by commas with no brackets around them, as ventanaAbierta takes them. The three
// differ in how a row is named: an entry with a user reads "Correo, ana", while the group and the
// entry without a user read as their title alone.
const QByteArray dosEntradas = elementoCompleto("e1", "Correo", "ana", "secreto", "", "", "") + ","
    + elementoDeGrupo("g1", "Trabajo") + "," + elementoCompleto("e2", "Banco", "", "otro", "", "", "");

} // namespace

TEST_F(AccesibilidadTest, IconButtonsAreNamedByTheirTooltipUnlessNamedAndPressLikeButtons)
{
    material::IconButton boton(material::Icon::Close, Qt::black);
    boton.setToolTip(QStringLiteral("Cerrar aviso"));
    // This one interface is kept for the whole test, so the change of name below has to show
    // through it without a new query.
    QAccessibleInterface* i = interfaz(&boton);
    EXPECT_EQ(i->role(), QAccessible::Button);
    EXPECT_EQ(i->text(QAccessible::Name), QStringLiteral("Cerrar aviso"));
    // The tooltip stays set: an explicit accessible name has to win over it.
    boton.setAccessibleName(QStringLiteral("Cerrar"));
    EXPECT_EQ(i->text(QAccessible::Name), QStringLiteral("Cerrar"));
    int pulsado = 0;
    QObject::connect(&boton, &QAbstractButton::clicked, [&] { ++pulsado; });
    // An assertion that ends the test, because the next line dereferences the pointer.
    ASSERT_NE(i->actionInterface(), nullptr);
    // The press a screen reader would ask for. The count is read straight afterwards with no turn
    // of the event loop, so the click has to be emitted within this call, and once.
    i->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(pulsado, 1);
}

TEST_F(AccesibilidadTest, StartViewsNameEveryControlAndHidePasswords)
{
    auto ventana = ventanaSinBoveda();
    ASSERT_TRUE(qobject_cast<PaginaInicialPrimerUso*>(ventana->paginaInicial()->vistaActual()));
    EXPECT_EQ(interfaz(ventana.get())->role(), QAccessible::Window);
    EXPECT_EQ(interfaz(ventana.get())->text(QAccessible::Name), QStringLiteral("Arcavo"));
    // Compared unsorted, so this also fixes the order in which the accessible tree gives the
    // controls. An extra focusable object, such as a field's frame, would break the equality.
    EXPECT_EQ(enfocables(ventana.get()),
              (std::vector<Control>{{"Establezca una contraseña maestra", QAccessible::EditableText},
                                    {"Escriba nuevamente la contraseña maestra", QAccessible::EditableText},
                                    {"Compatible con versiones anteriores (menos seguro)", QAccessible::CheckBox},
                                    {"Continuar", QAccessible::Button}}));
    auto* vista = qobject_cast<PaginaInicialPrimerUso*>(ventana->paginaInicial()->vistaActual());
    // The interface of the inner editor and not of the field around it: the editor is what takes
    // the focus and carries the password state.
    QAccessibleInterface* campo = interfaz(vista->controladorClave()->editor());
    EXPECT_TRUE(campo->state().passwordEdit);
    escribir(vista->controladorClave(), QStringLiteral("abcdefgh"));
    // The field may still report a value, such as a row of mask characters; what must not appear
    // in it is the typed text.
    EXPECT_FALSE(campo->text(QAccessible::Value).contains(QStringLiteral("abcdefgh")));
    // The painted frame around the editor is no stop of its own.
    EXPECT_FALSE(interfaz(vista->controladorClave())->state().focusable);
}

TEST_F(AccesibilidadTest, MessageLineIsAnnouncedOncePerMessageWithoutTakingTheFocus)
{
    auto ventana = ventanaSinBoveda();
    auto* vista = qobject_cast<PaginaInicialPrimerUso*>(ventana->paginaInicial()->vistaActual());
    ASSERT_NE(vista, nullptr);
    escribir(vista->controladorClave(), QStringLiteral("una clave larga"));
    // Typing the first password may have announced something of its own; from here on the list
    // holds only what the repeated field causes.
    anuncios.clear();
    escribir(vista->controladorClaveRepetida(), QStringLiteral("otra"));
    ASSERT_EQ(vista->mensajeDeError(), QStringLiteral("Las contraseñas no coinciden"));
    // Four keys, the same message each time: announced once.
    ASSERT_EQ(anuncios.size(), 1u);
    // The test learns which widget is the message line from the announcement itself, and then uses
    // that widget for its name, its visibility and its count.
    QWidget* linea = anuncios.front();
    ASSERT_NE(linea, nullptr);
    QAccessibleInterface* anuncio = interfaz(linea);
    EXPECT_EQ(anuncio->role(), QAccessible::Notification);
    EXPECT_EQ(anuncio->text(QAccessible::Name), QStringLiteral("Las contraseñas no coinciden"));
    EXPECT_FALSE(anuncio->state().invisible);
    // Read out where it is: the typing goes on in the field.
    EXPECT_EQ(QApplication::focusWidget(), vista->controladorClaveRepetida()->editor());
    // No message hides the line; the next message is announced again.
    vista->controladorClaveRepetida()->setText(QStringLiteral("una clave larga"));
    // The two passwords match again, so the line is hidden. Hiding is no announcement: the count
    // below is still 1.
    EXPECT_TRUE(anuncio->state().invisible);
    EXPECT_EQ(anunciosDe(linea), 1);
    vista->controladorClaveRepetida()->setText(QStringLiteral("x"));
    // One setText makes one change, so the same wording after a gap adds exactly one: from 1 to 2.
    EXPECT_EQ(anunciosDe(linea), 2);
    vista->controladorClaveRepetida()->setText(QStringLiteral("una clave larga"));
    // With both fields equal, Enter starts the vault's creation. Waiting for the home view keeps
    // the window from being destroyed in the middle of it.
    pulsarEnter(vista->controladorClaveRepetida());
    esperarQue("the home view", [&] { return paginaDeInicio(*ventana) != nullptr; });
}

TEST_F(AccesibilidadTest, HomeViewNamesItsControlsAndRowsByTitleAndUser)
{
    // The second argument asks for a reinforced vault, so the cipher notice and its two buttons
    // are absent from the list below.
    auto ventana = ventanaAbierta(dosEntradas, true);
    PaginaInicialConElementos* lista = listaDeInicio(*ventana);
    ASSERT_NE(lista, nullptr);
    // The rows show up beside their list because the walk goes on below a focusable object. Both
    // sides are sorted, so only the set of controls is checked here; the order a keyboard meets
    // them in is checked by the Tab test.
    EXPECT_EQ(porNombre(enfocables(ventana.get())),
              porNombre({{"Buscar", QAccessible::EditableText},
                         {"Bloquear", QAccessible::Button},
                         {"Más opciones", QAccessible::Button},
                         {"Entradas", QAccessible::List},
                         {"Correo, ana", QAccessible::ListItem},
                         {"Trabajo", QAccessible::ListItem},
                         {"Banco", QAccessible::ListItem},
                         {"Agregar nueva entrada", QAccessible::Button}}));
}

TEST_F(AccesibilidadTest, TheDetailsNameEachControlAfterWhatItDoes)
{
    auto ventana = ventanaAbierta(dosEntradas, true);
    // Wide enough for the details to stand beside the list instead of opening in a sheet; the
    // checks below read that side panel.
    ventana->resize(1200, 900);
    esperarReposo(*ventana);
    PaginaInicialInicializado* inicio = paginaDeInicio(*ventana);
    PaginaInicialConElementos* lista = listaDeInicio(*ventana);
    ASSERT_NE(lista, nullptr);
    // Nothing to reach until a row is chosen.
    EXPECT_TRUE(enfocables(inicio->detalles()).empty());
    lista->elegir(QStringLiteral("e1"));
    // The entry holds a user and a password, while its last three fields are empty, and the four
    // expected buttons deal with just those two values.
    EXPECT_EQ(porNombre(enfocables(inicio->detalles())),
              porNombre({{"Editar", QAccessible::Button},
                         {"Copiar nombre de usuario", QAccessible::Button},
                         {"Mostrar contraseña", QAccessible::Button},
                         {"Copiar contraseña", QAccessible::Button}}));
}

// The widget that paints a stop's look: a field's or the search bar's frame
// around its editor, else the stop itself.
QWidget* pintorDe(QWidget* foco)
{
    // The search starts at the focused widget itself and climbs. The title's editor yields its
    // text field, a button outside any field yields itself, and a button inside a field yields the
    // field, whose picture includes its children.
    for (QWidget* w = foco; w; w = w->parentWidget())
        if (qobject_cast<material::OutlinedTextField*>(w) || qobject_cast<material::SearchBar*>(w))
            return w;
    return foco;
}

TEST_F(AccesibilidadTest, TabFollowsTheEyeAndEveryStopDrawsAFocusRing)
{
    struct Caso {
        const char* nombre;
        // Whether the case runs inside the entry sheet or on the home view behind it.
        bool hoja;
        QStringList orden;
    };
    // Each list ends with its first name again, to show that the ring closes: the home view has 7
    // stops and 8 names, the sheet 11 stops and 12 names. For the sheet this also shows that Tab
    // does not escape to the page underneath. The list of entries is a single stop; its rows are
    // not stops of their own.
    const std::vector<Caso> casos{
        {"home view",
         false,
         {"Buscar", "Bloquear", "Más opciones", "Reforzar cifrado", "Cerrar aviso", "Entradas", "Agregar nueva entrada",
          "Buscar"}},
        {"entry sheet",
         true,
         {"Título", "Nombre de usuario", "Contraseña", "Generar contraseña", "Mostrar contraseña",
          "Confirmación de contraseña", "Dirección de correo electrónico", "Dirección URL", "Notas", "Cancelar",
          "Guardar", "Título"}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // The original cipher: its notice and its two buttons show.
        auto ventana = ventanaAbierta(dosEntradas);
        PaginaInicialInicializado* inicio = paginaDeInicio(*ventana);
        ASSERT_NE(inicio, nullptr);
        // The sheet is left to place the focus itself, so its first expected name also checks
        // where it starts. On the home view the test puts the focus in the search field.
        if (caso.hoja) {
            inicio->editarEntrada(QStringLiteral("e1"));
            ASSERT_NE(esperarHojaAbierta(*ventana), nullptr);
        } else {
            inicio->barraDeBusqueda()->lineEdit()->setFocus();
        }
        QStringList orden;
        // Bounded by the expected length, so a ring with an extra stop or a missing one ends as a
        // mismatch of names and not as an endless loop.
        for (int i = 0; i < int(caso.orden.size()); ++i) {
            QWidget* foco = QApplication::focusWidget();
            ASSERT_NE(foco, nullptr);
            orden << interfaz(foco)->text(QAccessible::Name);
            // What the focus looks like: the stop painted with and without it.
            QWidget* pintor = pintorDe(foco);
            // The picture with the focus has to be taken before clearFocus. The focus is then
            // given back, with the reason a Tab press would give, so that the key sent next moves
            // on from this stop.
            const QImage con = pintor->grab().toImage();
            foco->clearFocus();
            const QImage sin = pintor->grab().toImage();
            EXPECT_NE(con, sin) << orden.last().toStdString() << " shows no focus";
            foco->setFocus(Qt::TabFocusReason);
            QTest::keyClick(foco, Qt::Key_Tab);
        }
        EXPECT_EQ(orden, caso.orden);
    }
}

TEST_F(AccesibilidadTest, SheetIsADialogNamedByItsHeadingAndTheEyeSaysItsState)
{
    auto ventana = ventanaAbierta(dosEntradas, true);
    PaginaInicialInicializado* inicio = paginaDeInicio(*ventana);
    inicio->editarEntrada(QStringLiteral("e1"));
    material::ModalBottomSheet* hoja = esperarHojaAbierta(*ventana);
    ASSERT_NE(hoja, nullptr);
    EXPECT_EQ(interfaz(hoja)->role(), QAccessible::Dialog);
    EXPECT_EQ(interfaz(hoja)->text(QAccessible::Name), QStringLiteral("Editando entrada"));
    EXPECT_EQ(enfocables(hoja),
              (std::vector<Control>{{"Título", QAccessible::EditableText},
                                    {"Nombre de usuario", QAccessible::EditableText},
                                    {"Contraseña", QAccessible::EditableText},
                                    {"Generar contraseña", QAccessible::Button},
                                    {"Mostrar contraseña", QAccessible::Button},
                                    {"Confirmación de contraseña", QAccessible::EditableText},
                                    {"Dirección de correo electrónico", QAccessible::EditableText},
                                    {"Dirección URL", QAccessible::EditableText},
                                    {"Notas", QAccessible::EditableText},
                                    {"Cancelar", QAccessible::Button},
                                    {"Guardar", QAccessible::Button}}));

    auto* formulario = qobject_cast<EntradaFormulario*>(hoja->content());
    // Both interfaces are kept across the presses, so the new name and the new state have to show
    // through them.
    QAccessibleInterface* ojo = interfaz(formulario->botonVisibilidad());
    QAccessibleInterface* clave = interfaz(formulario->llaveDeLaClave()->editor());
    struct Paso {
        const char* nombre;
        // Whether the two password fields are masked after the press.
        bool oculta;
    };
    // Each press: the name says what the next press does, the fields follow.
    for (const Paso& paso : {Paso{"Ocultar contraseña", false}, Paso{"Mostrar contraseña", true}}) {
        SCOPED_TRACE(paso.nombre);
        ojo->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        EXPECT_EQ(ojo->text(QAccessible::Name), QString::fromUtf8(paso.nombre));
        EXPECT_EQ(clave->state().passwordEdit, paso.oculta);
        EXPECT_EQ(interfaz(formulario->llaveDeLaConfirmacion()->editor())->state().passwordEdit, paso.oculta);
    }

    // A field's error is its description; the form's alert is announced.
    formulario->llaveDelTitulo()->setText(QString());
    EXPECT_EQ(interfaz(formulario->llaveDelTitulo()->editor())->text(QAccessible::Description),
              QStringLiteral("Se requiere un título para esta entrada"));
    // click() presses the button without moving the focus, so a change of focus seen below could
    // only come from the alert. The title was emptied above, which is why saving is refused.
    QWidget* foco = QApplication::focusWidget();
    formulario->botonGuardar()->click();
    material::Snackbar* alerta = hoja->snackbarHost()->current();
    ASSERT_NE(alerta, nullptr);
    EXPECT_EQ(interfaz(alerta)->role(), QAccessible::Notification);
    EXPECT_EQ(interfaz(alerta)->text(QAccessible::Name), QStringLiteral("Se requiere un título para esta entrada"));
    EXPECT_EQ(anunciosDe(alerta), 1);
    EXPECT_EQ(QApplication::focusWidget(), foco);
    EXPECT_EQ(interfaz(alerta->closeButton())->text(QAccessible::Name), QStringLiteral("Cerrar"));
}

TEST_F(AccesibilidadTest, MenusAreMenusOfNamedItemsThatTheFocusFollows)
{
    auto ventana = ventanaAbierta(dosEntradas, true);
    PaginaInicialConElementos* lista = listaDeInicio(*ventana);
    ASSERT_NE(lista, nullptr);
    struct Caso {
        const char* nombre;
        // Opens the menu from the keyboard, which the check for a highlighted first item depends
        // on.
        std::function<void()> abrir;
        QString menu;
        QStringList opciones;
    };
    // The lambdas hold the window and the list by reference, so both have to outlive the loop that
    // calls them.
    const std::vector<Caso> casos{
        {"row menu",
         [&] {
             // A row has to be current before Shift+F10, since the menu belongs to it and takes
             // its name: "Correo, ana".
             lista->enfocarPrimeraFila();
             QTest::keyClick(lista->lista(), Qt::Key_F10, Qt::ShiftModifier);
         },
         "Correo, ana",
         {"Ver entrada", "Copiar nombre de usuario", "Copiar contraseña", "Editar entrada", "Eliminar entrada"}},
        {"overflow menu",
         [&] {
             paginaDeInicio(*ventana)->menuDeOpciones()->setFocus();
             QTest::keyClick(paginaDeInicio(*ventana)->menuDeOpciones(), Qt::Key_Space);
         },
         "Más opciones",
         {"Importar…", "Exportar…", "Combinar con otra copia…", "Papelera", "Cambiar contraseña maestra…",
          "Preferencias"}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        caso.abrir();
        material::PopupMenu* menu = menuAbierto(*ventana);
        ASSERT_NE(menu, nullptr);
        QAccessibleInterface* iMenu = interfaz(menu);
        EXPECT_EQ(iMenu->role(), QAccessible::PopupMenu);
        EXPECT_EQ(iMenu->text(QAccessible::Name), caso.menu);
        QStringList nombres;
        for (int i = 0; i < iMenu->childCount(); ++i) {
            EXPECT_EQ(iMenu->child(i)->role(), QAccessible::MenuItem);
            // Screen readers walk the tree both ways, so parent and index have to agree with
            // child(i). These comparisons and those of focusChild are between pointers, so each
            // item has to keep one interface from call to call.
            EXPECT_EQ(iMenu->child(i)->parent(), iMenu);
            EXPECT_EQ(iMenu->indexOfChild(iMenu->child(i)), i);
            nombres << iMenu->child(i)->text(QAccessible::Name);
        }
        EXPECT_EQ(nombres, caso.opciones);
        // Opened from the keyboard, the menu starts on its first item; Down
        // moves on, and a screen reader's focus follows.
        EXPECT_EQ(menu->highlighted(), 0);
        EXPECT_EQ(iMenu->focusChild(), iMenu->child(0));
        QTest::keyClick(menu, Qt::Key_Down);
        ASSERT_EQ(menu->highlighted(), 1);
        EXPECT_TRUE(iMenu->child(1)->state().focused);
        EXPECT_FALSE(iMenu->child(0)->state().focused);
        EXPECT_EQ(iMenu->focusChild(), iMenu->child(1));
        QTest::keyClick(menu, Qt::Key_Escape);
        // The next case looks for the open menu of the same window, and would find this one if it
        // were still closing.
        esperarQue("the menu closed", [&] { return menuAbierto(*ventana) == nullptr; });
    }
}

TEST_F(AccesibilidadTest, QuestionIsADialogWithItsTextAsDescription)
{
    auto ventana = ventanaAbierta("", true);
    material::Dialog* aviso = MenuDeOpciones::avisoDeExportacion(paginaDeInicio(*ventana), nullptr);
    QAccessibleInterface* i = interfaz(aviso);
    EXPECT_EQ(i->role(), QAccessible::Dialog);
    EXPECT_EQ(i->text(QAccessible::Name), QStringLiteral("Exportar"));
    EXPECT_TRUE(i->text(QAccessible::Description).startsWith(QStringLiteral("El archivo exportado no está cifrado")));
    EXPECT_EQ(enfocables(aviso),
              (std::vector<Control>{{"Cancelar", QAccessible::Button}, {"Exportar", QAccessible::Button}}));
    // The question opens with the focus on Cancelar, not on the button that exports.
    EXPECT_TRUE(interfaz(aviso->dismissButton())->state().focused);
    // Its buttons show the focus like every other.
    const QImage con = aviso->dismissButton()->grab().toImage();
    // Moving the focus to the other button takes it off this one, whose picture then has to differ
    // from the focused one just taken.
    aviso->confirmButton()->setFocus();
    EXPECT_NE(aviso->dismissButton()->grab().toImage(), con);
    aviso->finish(false);
}
