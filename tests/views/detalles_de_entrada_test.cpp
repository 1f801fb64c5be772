// Looking at an entry without editing it: the rows' second line, the details
// beside the list in a wide window and in a sheet in a narrow one, the keys
// of the list and the details against the clipboard and the browser, search
// in the notes, the entry sheet in a large window, Ctrl+S and Ctrl+Q.
#include "boveda_de_prueba.h"
#include "directorio_temporal.h"
#include "soporte_de_vistas.h"
#include "views/detalles_de_entrada.h"
#include "views/entrada_formulario.h"
#include "views/inicial.h"
#include "views/material/filled_button.h"
#include "views/material/floating_action_button.h"
#include "views/material/icon_label.h"
#include "views/material/modal_bottom_sheet.h"
#include "views/material/outlined_text_field.h"
#include "views/material/popup_menu.h"
#include "views/material/search_bar.h"
#include "views/material/snackbar.h"
#include "views/modelo_de_elementos.h"
#include "views/pagina_inicial_con_elementos.h"
#include "views/pagina_inicial_inicializado.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTest>
#include <QToolTip>
#include <QUrl>

#include <gtest/gtest.h>

using namespace arcavo;
using namespace arcavo::pruebas;

namespace {

// Stands in for the desktop's browser: records every address it is given.
class Navegador : public QObject {
    Q_OBJECT

public:
    // URL handlers belong to the whole process: while this object lives, http and https addresses
    // opened through QDesktopServices reach abrir instead of a real browser. The slot is found by
    // its name, so renaming it means changing both strings, and the class needs the moc file
    // included at the end.
    Navegador()
    {
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "abrir");
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "abrir");
    }
    // Gives both schemes back to the desktop, so that a later test or a later Navegador starts
    // from a clean registration.
    ~Navegador() override
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    }

    // Kept in the order of opening. Tests compare the whole list, so an address opened twice fails
    // as surely as one not opened.
    QStringList abiertas;

public slots:
    void abrir(const QUrl& url) { abiertas << url.toString(); }
};

// The password has two spaces at either end, which shows up any trimming on the way to the
// clipboard. The doubled backslash leaves a JSON escape in the vault's text, which the tests
// expect to read back as a real line break.
const QByteArray completa = elementoCompleto("AAAAAA", "Correo", "ana", "  clave con espacios  ", "ana@x.es",
                                             "https://mail.x.es/entrar", "línea uno\\nlínea dos");
// An address without a scheme, and no user name or password: for the host in the second line, the
// https default and the copy of an empty field.
const QByteArray soloSitio = elementoCompleto("BBBBBB", "Foro", "", "", "", "foro.example/inicio", "");
const QByteArray soloTitulo = elementoDeEntrada("CCCCCC", "Solo título");

// A test calls abrir first, since the three pointers below are empty until then. Calling it again
// replaces the window and points them at the new one.
class DetallesTest : public testing::Test {
protected:
    // The default size is a narrow window, where details open in a sheet; tests of the pane pass a
    // width of 1200. The function returns void because ASSERT_NE can only be used in such
    // functions.
    void abrir(const QByteArray& elementos, QSize tamano = {500, 720}, bool reforzada = false)
    {
        ventana = ventanaAbierta(elementos, reforzada);
        ventana->resize(tamano);
        esperarReposo(*ventana);
        inicio = paginaDeInicio(*ventana);
        lista = listaDeInicio(*ventana);
        ASSERT_NE(lista, nullptr);
        // A known text on the clipboard tells "nothing was copied" from "an empty text was
        // copied".
        QApplication::clipboard()->setText(QStringLiteral("antes"));
    }

    // visualRect answers in the viewport's coordinates, which is why the clicks are sent to the
    // viewport and not to the list itself.
    QPoint centroDeFila(int fila) const { return lista->lista()->visualRect(lista->modelo()->index(fila)).center(); }
    void clic(int fila) { QTest::mouseClick(lista->lista()->viewport(), Qt::LeftButton, {}, centroDeFila(fila)); }

    // A button's name as a screen reader hears it: the icon buttons' own,
    // the text buttons' text.
    static QString nombre(QAbstractButton* boton)
    {
        return boton->accessibleName().isEmpty() ? boton->text() : boton->accessibleName();
    }
    // The names of the details' buttons, in the order they show.
    static QStringList botones(DetallesDeEntrada* detalles)
    {
        // isVisibleTo asks whether a button would show if the pane did, so the answer does not
        // depend on the pane being on screen.
        QStringList nombres;
        for (auto* boton : detalles->findChildren<QAbstractButton*>())
            if (boton->isVisibleTo(detalles))
                nombres << nombre(boton);
        return nombres;
    }
    static QAbstractButton* boton(DetallesDeEntrada* detalles, const QString& buscado)
    {
        // Finds the button by the name nombre gives it and returns null when there is none, which
        // tests use to prove a button absent. Hidden buttons are found too, unlike in botones.
        for (auto* b : detalles->findChildren<QAbstractButton*>())
            if (nombre(b) == buscado)
                return b;
        return nullptr;
    }
    static QStringList textos(DetallesDeEntrada* detalles)
    {
        // Reads hidden labels as well as shown ones, so a text missing from this list is in no
        // label of the details at all.
        QStringList todos;
        for (auto* etiqueta : detalles->findChildren<QLabel*>())
            todos << etiqueta->text();
        return todos;
    }
    QString aviso() const
    {
        // No bar showing gives an empty text, so a test can compare the message without a null
        // check.
        material::Snackbar* barra = inicio->avisos()->current();
        return barra ? barra->text() : QString();
    }

    // Members are destroyed in reverse order, so declaring the directory before the window makes
    // the window go first, while its files are still there.
    DirectorioTemporal directorio;
    std::unique_ptr<Inicial> ventana;
    // This and lista point into the window and own nothing; they are valid only as long as ventana
    // holds that window.
    PaginaInicialInicializado* inicio = nullptr;
    PaginaInicialConElementos* lista = nullptr;
};

TEST_F(DetallesTest, RowsShowTheUserNameElseTheSiteHostUnderTheTitle)
{
    // The entries are written in the order of the rows checked below: Correo is row 0 and Rara is
    // row 4.
    abrir(completa + "," + soloSitio + "," + soloTitulo + "," + elementoDeGrupo("GGGGGG", "Grupo") + ","
          + elementoCompleto("DDDDDD", "Rara", "", "", "", "javascript:alert(1)", ""));
    // nombre is what a screen reader hears: the title, then a comma and the second line, or the
    // title alone when there is no second line.
    const struct {
        int fila;
        const char* segunda;
        const char* nombre;
    } casos[] = {
        {0, "ana", "Correo, ana"}, {1, "foro.example", "Foro, foro.example"}, {2, "", "Solo título"}, {3, "", "Grupo"},
        {4, "", "Rara"}, // no web address: nothing to show
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.fila);
        const QModelIndex indice = lista->modelo()->index(caso.fila);
        EXPECT_EQ(indice.data(ModeloDeElementos::rolSegundaLinea).toString(), QString::fromUtf8(caso.segunda));
        EXPECT_EQ(indice.data(Qt::AccessibleTextRole).toString(), QString::fromUtf8(caso.nombre));
    }
    // The second line is drawn: the row with one differs below its title
    // from the row without.
    const QImage imagen = lista->lista()->viewport()->grab().toImage();
    // The grabbed image is in device pixels while the row rectangles are in logical ones; at a
    // scale of 2 a strip 100 wide covers 200 pixels.
    const qreal escala = imagen.devicePixelRatio();
    // Cuts a strip 100 wide from x = 60, starting 4 below the row's middle and ending at about its
    // lower edge, where a second line would be drawn.
    auto mitadDeAbajo = [&](int fila) {
        const QRect r = lista->lista()->visualRect(lista->modelo()->index(fila));
        return imagen.copy(QRect(int(60 * escala), int((r.center().y() + 4) * escala), int(100 * escala),
                                 int((r.height() / 2 - 4) * escala)));
    };
    // Row 2 has only a title, so its strip is the blank one the others must differ from.
    const QImage vacia = mitadDeAbajo(2);
    EXPECT_NE(mitadDeAbajo(0), vacia);
    EXPECT_NE(mitadDeAbajo(1), vacia);
}

TEST_F(DetallesTest, SearchLooksInTheNotesButNotInThePassword)
{
    // The words are spread over fields on purpose: "piso" stands only in the notes and "Wi-Fi"
    // only in the title, so the query with both passes only if each word may match in a different
    // field. The password's own text must find no row.
    abrir(elementoCompleto("AAAAAA", "Wi-Fi", "", "CLAVE-SECRETA", "", "", "Red CASA-5G, segundo piso") + ","
          + elementoCompleto("BBBBBB", "Banco", "ana", "", "", "", ""));
    QLineEdit* busqueda = inicio->barraDeBusqueda()->lineEdit();
    const struct {
        const char* consulta;
        int filas;
    } casos[] = {{"casa-5g", 1}, {"piso wi-fi", 1}, {"clave-secreta", 0}, {"", 2}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.consulta);
        // Emptied first because teclear types into what is there; without this the second query
        // would be added to the first. The last case types nothing and expects both rows back.
        busqueda->clear();
        teclear(busqueda, QString::fromUtf8(caso.consulta));
        EXPECT_EQ(lista->modelo()->rowCount(), caso.filas);
        EXPECT_EQ(lista->sinResultados()->isVisible(), caso.filas == 0);
    }
}

TEST_F(DetallesTest, TheDetailsPaneShowsBesideTheListFromTheExpandedWidth)
{
    // One pixel below the limit, then exactly on it after the resize, which pins the limit as
    // belonging to the two-pane layout. The same window is resized, so the change has to happen
    // live.
    abrir(completa + "," + soloTitulo, {PaginaInicialInicializado::anchoDeDosPaneles - 1, 720});
    EXPECT_FALSE(inicio->dosPaneles());
    EXPECT_FALSE(inicio->detalles()->isVisible());

    ventana->resize(PaginaInicialInicializado::anchoDeDosPaneles, 720);
    esperarReposo(*ventana);
    ASSERT_TRUE(inicio->dosPaneles());
    ASSERT_TRUE(inicio->detalles()->isVisible());
    // Nothing shows until a row is chosen.
    EXPECT_TRUE(botones(inicio->detalles()).isEmpty());
    clic(1);
    EXPECT_EQ(inicio->detalles()->identificador(), QStringLiteral("CCCCCC"));
    // This entry has no field but its title, so there is nothing to copy or open and only the edit
    // button remains.
    EXPECT_EQ(botones(inicio->detalles()), QStringList{"Editar"});
    // A click shows no focus ring on its row; the keyboard's first key does.
    const QRect fila = lista->lista()->visualRect(lista->modelo()->index(1));
    const QImage trasElClic = lista->lista()->viewport()->grab(fila).toImage();
    // Ctrl alone moves no row, so a difference between the two images comes from the focus ring
    // and not from a new selection.
    QTest::keyClick(lista->lista(), Qt::Key_Control);
    EXPECT_NE(lista->lista()->viewport()->grab(fila).toImage(), trasElClic);
    // The keyboard's moves choose too.
    QTest::keyClick(lista->lista(), Qt::Key_Up);
    EXPECT_EQ(inicio->detalles()->identificador(), QStringLiteral("AAAAAA"));
    // A double click shows the entry where it is: no sheet.
    QTest::mouseDClick(lista->lista()->viewport(), Qt::LeftButton, {}, centroDeFila(1));
    EXPECT_EQ(unico<material::ModalBottomSheet>(ventana.get()), nullptr);
    // The add button stays over the list's pane.
    EXPECT_LT(inicio->botonAgregar()->geometry().right(), inicio->detalles()->mapTo(inicio, QPoint(0, 0)).x());

    // "Editar" opens the entry sheet as the menu does.
    clic(0);
    // Row 0 was clicked just before, so the form must hold that entry's title and not the one
    // shown earlier.
    boton(inicio->detalles(), QStringLiteral("Editar"))->click();
    material::ModalBottomSheet* hoja = esperarHojaAbierta(*ventana);
    ASSERT_NE(hoja, nullptr);
    auto* formulario = qobject_cast<EntradaFormulario*>(hoja->content());
    ASSERT_NE(formulario, nullptr);
    EXPECT_EQ(formulario->llaveDelTitulo()->text(), QStringLiteral("Correo"));
}

TEST_F(DetallesTest, ANarrowWindowShowsTheDetailsInASheet)
{
    abrir(completa);
    // Two ways to the same sheet. The functions read lista and ventana when they are called, and
    // they run one after the other on the same window.
    const struct {
        const char* como;
        std::function<void()> pedir;
    } casos[] = {
        {"double click", [&] { QTest::mouseDClick(lista->lista()->viewport(), Qt::LeftButton, {}, centroDeFila(0)); }},
        {"Ver entrada",
         [&] {
             clicDerechoEnFila(lista, 0);
             elegir(menuAbierto(*ventana), QStringLiteral("Ver entrada"));
         }},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.como);
        caso.pedir();
        material::ModalBottomSheet* hoja = esperarHojaAbierta(*ventana);
        ASSERT_NE(hoja, nullptr);
        auto* detalles = qobject_cast<DetallesDeEntrada*>(hoja->content());
        ASSERT_NE(detalles, nullptr);
        EXPECT_EQ(detalles->identificador(), QStringLiteral("AAAAAA"));
        // Closing the sheet and waiting for it to go lets the next case start from the bare list;
        // otherwise it could find the sheet of the case before.
        QTest::keyClick(hoja, Qt::Key_Escape);
        esperarHojaCerrada(*ventana);
    }
}

TEST_F(DetallesTest, DetailsShowEachFieldWithItsCopyButtonAndThePasswordBehindAnEye)
{
    abrir(completa, {1200, 900});
    clic(0);
    DetallesDeEntrada* detalles = inicio->detalles();
    // The whole list is compared, so this checks the order and the absence of extra buttons too.
    // The title has no copy button.
    EXPECT_EQ(botones(detalles),
              (QStringList{"Editar", "Copiar nombre de usuario", "Mostrar contraseña", "Copiar contraseña",
                           "Copiar correo electrónico", "Abrir sitio", "Copiar dirección URL", "Copiar notas"}));
    // Taken before the eye is pressed; the check for dates further down reads this same list.
    const QStringList mostrados = textos(detalles);
    for (const char* texto : {"Correo", "ana", "ana@x.es", "línea uno\nlínea dos"})
        EXPECT_TRUE(mostrados.contains(QString::fromUtf8(texto))) << texto;
    // The password shows as dots until the eye is pressed.
    EXPECT_FALSE(mostrados.join(' ').contains(QStringLiteral("clave con espacios")));
    // The password has 22 characters and shows as 8 dots, so the dots do not give away its length.
    EXPECT_EQ(detalles->textoDeLaClave(), QString(8, QChar(0x2022)));
    boton(detalles, QStringLiteral("Mostrar contraseña"))->click();
    EXPECT_EQ(detalles->textoDeLaClave(), QStringLiteral("  clave con espacios  "));
    // The eye changes its name with its state, so looking it up by the other name shows that a
    // screen reader is told.
    EXPECT_NE(boton(detalles, QStringLiteral("Ocultar contraseña")), nullptr);
    // The original format keeps no dates.
    EXPECT_FALSE(mostrados.join(' ').contains(QStringLiteral("Creada el")));

    // Each copy button copies its field exactly, and says so.
    const struct {
        const char* boton;
        const char* texto;
    } copias[] = {{"Copiar nombre de usuario", "ana"},
                  {"Copiar contraseña", "  clave con espacios  "},
                  {"Copiar correo electrónico", "ana@x.es"},
                  {"Copiar dirección URL", "https://mail.x.es/entrar"},
                  {"Copiar notas", "línea uno\nlínea dos"}};
    for (const auto& copia : copias) {
        SCOPED_TRACE(copia.boton);
        // Removes the message of the copy before. All five copies say the same, so a message left
        // over would hide a button that says nothing.
        inicio->avisos()->hideCurrent();
        boton(detalles, QString::fromUtf8(copia.boton))->click();
        EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8(copia.texto));
        EXPECT_EQ(aviso(), QStringLiteral("¡Copiado al portapapeles!"));
    }

    // "Abrir sitio" hands the address to the browser.
    Navegador navegador;
    // The Navegador has to exist before this click, or the address would go to the real browser.
    boton(detalles, QStringLiteral("Abrir sitio"))->click();
    EXPECT_EQ(navegador.abiertas, QStringList{"https://mail.x.es/entrar"});

    // A saved change shows; a lock empties the pane.
    clicDerechoEnFila(lista, 0);
    elegir(menuAbierto(*ventana), QStringLiteral("Editar entrada"));
    material::ModalBottomSheet* hoja = esperarHojaAbierta(*ventana);
    auto* formulario = qobject_cast<EntradaFormulario*>(hoja->content());
    ASSERT_NE(formulario, nullptr);
    reemplazar(formulario->llaveDelTitulo(), QStringLiteral("Correo nuevo"));
    formulario->botonGuardar()->click();
    esperarHojaCerrada(*ventana);
    // Read again from the pane after the save: the earlier lists are copies of the texts and do
    // not follow the change.
    EXPECT_TRUE(textos(inicio->detalles()).contains(QStringLiteral("Correo nuevo")));
    inicio->bloquear();
    // Either no entry or no buttons counts as an emptied pane.
    EXPECT_TRUE(inicio->detalles()->identificador().isEmpty() || botones(inicio->detalles()).isEmpty());
}

TEST_F(DetallesTest, AReinforcedVaultShowsWhenTheEntryWasCreatedAndChanged)
{
    // The last argument asks for a reinforced vault, the kind that records dates.
    abrir(completa, {1200, 900}, true);
    clic(0);
    // Entries from before the reinforcement have no dates: when they were
    // made is not known, and a save tells when they changed.
    EXPECT_FALSE(textos(inicio->detalles()).join('\n').contains(QStringLiteral("Modificada el ")));
    inicio->editarEntrada(QStringLiteral("AAAAAA"));
    material::ModalBottomSheet* hoja = esperarHojaAbierta(*ventana);
    auto* formulario = qobject_cast<EntradaFormulario*>(hoja->content());
    ASSERT_NE(formulario, nullptr);
    reemplazar(formulario->llaveDelTitulo(), QStringLiteral("Correo con fechas"));
    formulario->botonGuardar()->click();
    esperarHojaCerrada(*ventana);
    // The save adds the date of the change only. The date of creation stays out, since it is still
    // unknown.
    QString todo = textos(inicio->detalles()).join('\n');
    EXPECT_FALSE(todo.contains(QStringLiteral("Creada el "))) << todo.toStdString();
    EXPECT_TRUE(todo.contains(QStringLiteral("Modificada el "))) << todo.toStdString();
    // A new entry has both.
    inicio->abrirDialogo();
    hoja = esperarHojaAbierta(*ventana);
    formulario = qobject_cast<EntradaFormulario*>(hoja->content());
    ASSERT_NE(formulario, nullptr);
    escribir(formulario->llaveDelTitulo(), QStringLiteral("Nueva"));
    formulario->botonGuardar()->click();
    esperarHojaCerrada(*ventana);
    // The new entry comes after the only older one, so it is row 1.
    clic(1);
    todo = textos(inicio->detalles()).join('\n');
    EXPECT_TRUE(todo.contains(QStringLiteral("Creada el "))) << todo.toStdString();
    EXPECT_TRUE(todo.contains(QStringLiteral("Modificada el "))) << todo.toStdString();
}

TEST_F(DetallesTest, AnAddressThatIsNoWebSiteIsNeverOpened)
{
    // In place before the window opens, so it would record a web address opened at any point of
    // the test.
    Navegador navegador;
    abrir(elementoCompleto("AAAAAA", "Local", "", "", "", "file:///etc/passwd", ""), {1200, 900});
    clic(0);
    EXPECT_EQ(boton(inicio->detalles(), QStringLiteral("Abrir sitio")), nullptr);
    // The button is gone but the key still answers: it opens nothing and says why in a message.
    QTest::keyClick(lista->lista(), Qt::Key_U, Qt::ControlModifier);
    EXPECT_TRUE(navegador.abiertas.isEmpty());
    EXPECT_EQ(aviso(), QStringLiteral("Esta entrada no tiene una dirección web que se pueda abrir"));
}

TEST_F(DetallesTest, KeysOnTheListAndTheDetailsCopyAndOpenAsTheMenuDoes)
{
    abrir(completa + "," + soloSitio, {1200, 900});
    clic(0);
    // A null portapapeles means the clipboard must keep "antes", and a null abierta means no
    // address may be opened. Each key is thus also checked for not doing the other's work.
    const struct {
        Qt::Key tecla;
        Qt::KeyboardModifiers modificadores;
        const char* portapapeles;
        const char* abierta;
    } casos[] = {
        {Qt::Key_C, Qt::ControlModifier, "  clave con espacios  ", nullptr},
        {Qt::Key_B, Qt::ControlModifier, "ana", nullptr},
        {Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier, "https://mail.x.es/entrar", nullptr},
        {Qt::Key_U, Qt::ControlModifier, nullptr, "https://mail.x.es/entrar"},
    };
    // The widget is looked up anew for each key, through a function, so no pointer to a button of
    // the details is kept from one case to the next.
    const struct {
        const char* donde;
        std::function<QWidget*()> foco;
    } lugares[] = {
        {"list", [&] { return static_cast<QWidget*>(lista->lista()); }},
        {"details", [&] { return static_cast<QWidget*>(boton(inicio->detalles(), QStringLiteral("Copiar notas"))); }},
    };
    for (const auto& lugar : lugares)
        for (const auto& caso : casos) {
            SCOPED_TRACE(std::string(lugar.donde) + " "
                         + QKeySequence(caso.tecla | caso.modificadores).toString().toStdString());
            // A new one for each key starts with an empty list, and its end at the closing brace
            // frees the schemes for the next.
            Navegador navegador;
            QApplication::clipboard()->setText(QStringLiteral("antes"));
            QWidget* foco = lugar.foco();
            ASSERT_NE(foco, nullptr);
            foco->setFocus();
            // Sent to the widget that has the focus, as a real key would be, so the shortcut has
            // to work from the list and from inside the details alike.
            QTest::keyClick(foco, caso.tecla, caso.modificadores);
            EXPECT_EQ(QApplication::clipboard()->text(),
                      caso.portapapeles ? QString::fromUtf8(caso.portapapeles) : QStringLiteral("antes"));
            EXPECT_EQ(navegador.abiertas, caso.abierta ? QStringList{caso.abierta} : QStringList{});
        }

    // A site without a scheme opens over https; a key for an empty field
    // copies nothing.
    Navegador navegador;
    clic(1);
    QApplication::clipboard()->setText(QStringLiteral("antes"));
    QTest::keyClick(lista->lista(), Qt::Key_U, Qt::ControlModifier);
    // Foro has an empty password: the key must leave "antes" alone rather than clear the
    // clipboard.
    QTest::keyClick(lista->lista(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(navegador.abiertas, QStringList{"https://foro.example/inicio"});
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("antes"));
}

TEST_F(DetallesTest, EscInTheSearchKeepsTheRowThatWasCurrentInTheResults)
{
    // Correo is placed last so that its row number changes: it is row 0 among the results and row
    // 2 in the full list. Keeping the number instead of the entry would end on the wrong row.
    abrir(soloTitulo + "," + soloSitio + "," + completa);
    QLineEdit* busqueda = inicio->barraDeBusqueda()->lineEdit();
    busqueda->setFocus();
    teclear(busqueda, QStringLiteral("correo"));
    ASSERT_EQ(lista->modelo()->rowCount(), 1);
    QTest::keyClick(busqueda, Qt::Key_Escape);
    EXPECT_EQ(busqueda->text(), QString());
    // The focus has to move to the list as well, or the next Ctrl+C would belong to the search
    // field.
    EXPECT_EQ(QApplication::focusWidget(), lista->lista());
    EXPECT_EQ(lista->lista()->currentIndex().row(), 2);
    // Ctrl+C then copies that row's password.
    QTest::keyClick(lista->lista(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("  clave con espacios  "));
}

TEST_F(DetallesTest, TheEntrySheetUsesALargeWindowsHeightAndCtrlSSaves)
{
    for (const QSize tamano : {QSize(500, 720), QSize(1200, 900)}) {
        SCOPED_TRACE(tamano.width());
        DirectorioTemporal propio;
        abrir(completa, tamano);
        inicio->editarEntrada(QStringLiteral("AAAAAA"));
        material::ModalBottomSheet* hoja = esperarHojaAbierta(*ventana);
        ASSERT_NE(hoja, nullptr);
        // The visible surface of the sheet, measured apart from hoja.
        const QRect superficie = hoja->sheet()->geometry();
        EXPECT_LE(superficie.width(), 640);
        // Centred across the window. The division drops the half pixel: a sheet 640 wide in a
        // window of 1200 starts at 280.
        EXPECT_EQ(superficie.left(), (ventana->width() - superficie.width()) / 2);
        if (tamano.width() < PaginaInicialInicializado::anchoDeDosPaneles) {
            // For the window 720 high this allows at most 405.
            EXPECT_LE(superficie.height(), tamano.height() * 9 / 16);
        } else {
            // Tall enough for the whole form: nothing to scroll.
            EXPECT_GT(superficie.height(), tamano.height() * 9 / 16);
            // For the window 900 high the sheet must be taller than 506 and at most 828, which
            // leaves 72 of the window free.
            EXPECT_LE(superficie.height(), tamano.height() - 72);
            EXPECT_GE(superficie.height(), hoja->content()->sizeHint().height());
        }
        auto* formulario = qobject_cast<EntradaFormulario*>(hoja->content());
        ASSERT_NE(formulario, nullptr);
        // Ctrl+S with a failing check: the alert, and the sheet stays.
        reemplazar(formulario->llaveDelTitulo(), QStringLiteral(" "));
        // The key goes to the inner editor, where the focus is while someone types, so Ctrl+S has
        // to work without leaving the field.
        QTest::keyClick(formulario->llaveDelTitulo()->editor(), Qt::Key_S, Qt::ControlModifier);
        // The alert is looked for in the sheet's own bar host, not in the page's that aviso reads.
        ASSERT_NE(hoja->snackbarHost()->current(), nullptr);
        EXPECT_EQ(hoja->snackbarHost()->current()->text(), QStringLiteral("Se requiere un título para esta entrada"));
        // Then it saves as "Guardar" does.
        reemplazar(formulario->llaveDelTitulo(), QStringLiteral("Guardado con teclas"));
        QTest::keyClick(formulario->llaveDelTitulo()->editor(), Qt::Key_S, Qt::ControlModifier);
        esperarHojaCerrada(*ventana);
        // Reads the vault back from disk with its key, so the test fails if the change reached the
        // list but not the file.
        EXPECT_TRUE(leerBoveda(rutaDeDatos(QStringLiteral("principal.arcbd")), claveDePrueba)
                        .contains("\"titulo\":\"Guardado con teclas\""));
    }
}

TEST_F(DetallesTest, TheAddButtonStaysClearOfTheListsScrollbar)
{
    QByteArray elementos;
    // Thirty rows are more than the window can show, which brings up the scrollbar. Counting from
    // 100000 gives each entry its own identifier of six characters.
    for (int i = 0; i < 30; ++i)
        elementos += (i ? "," : "") + elementoDeEntrada(QByteArray::number(100000 + i), "Entrada");
    abrir(elementos);
    QScrollBar* barra = lista->lista()->verticalScrollBar();
    ASSERT_TRUE(esperarQue("the scrollbar shown", [&] { return barra->isVisible(); }));
    // The button may move a moment after the scrollbar appears. The result of the wait is not
    // used: the check below repeats the comparison and prints both numbers if it fails.
    esperarQue("the add button placed",
               [&] { return inicio->botonAgregar()->geometry().right() < barra->mapTo(inicio, QPoint(0, 0)).x(); });
    EXPECT_LT(inicio->botonAgregar()->geometry().right(), barra->mapTo(inicio, QPoint(0, 0)).x());
}

TEST_F(DetallesTest, TabGoesFromTheListToTheDetailsControlsTopToBottom)
{
    abrir(completa, {1200, 900});
    ASSERT_TRUE(inicio->dosPaneles());
    clic(0);
    lista->lista()->setFocus(Qt::TabFocusReason);
    // From the list, Tab walks the chosen entry's controls as they show,
    // top to bottom and left to right, every one named; then leaves them.
    QStringList recorridos;
    // Starts outside the pane, so the first control counts as in order wherever it stands.
    QPoint anterior(-1, -1);
    // Twenty is only a ceiling against a Tab that never leaves the details; with this entry's
    // eight buttons the break below ends the loop.
    for (int i = 0; i < 20; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* foco = QApplication::focusWidget();
        if (!foco || !inicio->detalles()->isAncestorOf(foco))
            break;
        const QPoint donde = foco->mapTo(inicio->detalles(), QPoint(0, 0));
        // Tops within 8 pixels of each other count as one line, where the order is left to right.
        // Controls at y = 100 and y = 104 are side by side; one at y = 120 is on the next line.
        const bool enOrden = donde.y() > anterior.y() + 8
            || (std::abs(donde.y() - anterior.y()) <= 8 && donde.x() > anterior.x());
        EXPECT_TRUE(enOrden) << foco->accessibleName().toStdString() << " out of order";
        anterior = donde;
        auto* boton = qobject_cast<QAbstractButton*>(foco);
        recorridos << (boton ? nombre(boton) : foco->accessibleName());
    }
    // As many stops as there are visible buttons: a button that Tab skips, or a stop that is no
    // button, changes the count.
    EXPECT_EQ(recorridos.size(), botones(inicio->detalles()).size()) << recorridos.join(u", ").toStdString();
    // An empty text here would be a control that a screen reader cannot name.
    EXPECT_FALSE(recorridos.contains(QString()));
    EXPECT_TRUE(recorridos.contains(QStringLiteral("Copiar contraseña")));
}

TEST_F(DetallesTest, TooltipsStayInsideTheWindow)
{
    for (const QSize tamano : {QSize(500, 720), QSize(1200, 900)}) {
        SCOPED_TRACE(tamano.width());
        abrir(completa, tamano);
        // The add button sits by the window's right edge; its tooltip is
        // wider than the room it leaves.
        QWidget* boton = inicio->botonAgregar();
        const QPoint punto = boton->rect().center();
        // Built by hand and sent straight to the button, which spares the test the hover delay.
        // The event needs the point both in the button's coordinates and on the screen.
        QHelpEvent evento(QEvent::ToolTip, punto, boton->mapToGlobal(punto));
        QApplication::sendEvent(boton, &evento);
        QWidget* etiqueta = nullptr;
        esperarQue("the tooltip shown", [&] {
            // Qt's tooltip is a private class and a window of its own, so it is found among the
            // top-level widgets by its class name.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->inherits("QTipLabel") && w->isVisible())
                    etiqueta = w;
            return etiqueta != nullptr;
        });
        ASSERT_NE(etiqueta, nullptr);
        // The tooltip's geometry is in screen coordinates, so the window's rectangle is turned
        // into them before the comparison.
        const QRect ventanaEnPantalla(ventana->mapToGlobal(QPoint(0, 0)), ventana->size());
        EXPECT_TRUE(ventanaEnPantalla.contains(etiqueta->frameGeometry()))
            << etiqueta->frameGeometry().x() << "," << etiqueta->frameGeometry().y() << " "
            << etiqueta->frameGeometry().width() << "x" << etiqueta->frameGeometry().height();
        // The tooltip is hidden before the next size, or the search could find this one again.
        QToolTip::hideText();
        // inicio and lista point at nothing valid from here until abrir sets them again at the top
        // of the next pass.
        ventana.reset();
    }
}

TEST_F(DetallesTest, ScrollbarsAreThinAndHaveNoArrowButtons)
{
    abrir(completa);
    // In this small window the form for a new entry is taller than its sheet, so the sheet has a
    // scrollbar to measure.
    inicio->abrirDialogo();
    material::ModalBottomSheet* hoja = esperarHojaAbierta(*ventana);
    ASSERT_NE(hoja, nullptr);
    QScrollBar* barra = unico<QScrollBar>(hoja);
    ASSERT_NE(barra, nullptr);
    EXPECT_LE(barra->width(), 8);
    // Filled in by hand because the scrollbar's own method for it is protected. The style works
    // out the positions from these values alone.
    QStyleOptionSlider opcion;
    opcion.initFrom(barra);
    opcion.orientation = barra->orientation();
    opcion.minimum = barra->minimum();
    opcion.maximum = barra->maximum();
    opcion.pageStep = barra->pageStep();
    opcion.sliderPosition = barra->value();
    for (const auto parte : {QStyle::SC_ScrollBarAddLine, QStyle::SC_ScrollBarSubLine})
        EXPECT_TRUE(barra->style()->subControlRect(QStyle::CC_ScrollBar, &opcion, parte, barra).isEmpty());
    // The track is the whole bar: the thumb reaches its ends.
    const QRect pulgar = barra->style()->subControlRect(QStyle::CC_ScrollBar, &opcion, QStyle::SC_ScrollBarSlider,
                                                        barra);
    // The bar is still at its minimum, so the thumb touches the very top.
    EXPECT_EQ(pulgar.top(), 0);
    barra->setValue(barra->maximum());
    // The option holds a copy of the value and does not follow the bar; without this line the
    // style would still place the thumb at the top.
    opcion.sliderPosition = barra->value();
    // QRect's bottom is the last row inside the rectangle, so a thumb at the end of a bar 300 high
    // has its bottom at 299.
    EXPECT_EQ(barra->style()->subControlRect(QStyle::CC_ScrollBar, &opcion, QStyle::SC_ScrollBarSlider, barra).bottom(),
              barra->height() - 1);
}

TEST_F(DetallesTest, AKeyboardMenuOpensBesideItsRowAboveItNearTheBottom)
{
    QByteArray elementos;
    for (int i = 0; i < 30; ++i)
        elementos += (i ? "," : "") + elementoDeEntrada(QByteArray::number(100000 + i), "Entrada");
    abrir(elementos);
    // Home leaves room for the menu below the row. End puts the current row near the window's
    // bottom, where the menu has to go above.
    for (const Qt::Key tecla : {Qt::Key_Home, Qt::Key_End}) {
        SCOPED_TRACE(tecla == Qt::Key_Home ? "first row" : "last row");
        lista->lista()->setFocus();
        QTest::keyClick(lista->lista(), tecla);
        QTest::keyClick(lista->lista(), Qt::Key_F10, Qt::ShiftModifier);
        material::PopupMenu* menu = menuAbierto(*ventana);
        ASSERT_NE(menu, nullptr);
        // The menu's place is read only once the window is still, since a moving menu would give a
        // passing position.
        esperarReposo(*ventana);
        const QRect fila = lista->lista()->visualRect(lista->lista()->currentIndex());
        // Brings the row from the viewport's coordinates into the window's, the ones the menu's
        // geometry is compared in.
        const QRect enVentana(lista->lista()->viewport()->mapTo(ventana.get(), fila.topLeft()), fila.size());
        EXPECT_FALSE(menu->menuGeometry().intersects(enVentana));
        // The menu must touch the row without covering it. bottom() is the last pixel inside,
        // hence the 1: a row from 100 to 155 has the menu start at 156, and a menu above it ends
        // at 99.
        if (tecla == Qt::Key_Home)
            EXPECT_EQ(menu->menuGeometry().top(), enVentana.bottom() + 1);
        else
            EXPECT_EQ(menu->menuGeometry().bottom() + 1, enVentana.top());
        QTest::keyClick(menu, Qt::Key_Escape);
        // Waits until no menu is left, or the next pass could take the closing one for its own.
        esperarQue("the menu closed", [&] { return menuAbierto(*ventana) == nullptr; });
    }
}

TEST_F(DetallesTest, CtrlQClosesTheWindow)
{
    abrir(completa);
    QTest::keyClick(lista->lista(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(ventana->isVisible());
}

TEST_F(DetallesTest, QtsOwnDialogsSpeakSpanish)
{
    abrir(completa);
    QFileDialog dialogo(ventana.get());
    // A native dialog has no Qt widgets to search, so Qt's own is asked for; its labels come from
    // Qt's translations and not from the application's texts.
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    // The name Qt gives this label inside its dialog. The assert below separates a label not found
    // from one in the wrong language.
    auto* buscarEn = dialogo.findChild<QLabel*>(QStringLiteral("lookInLabel"));
    ASSERT_NE(buscarEn, nullptr);
    EXPECT_EQ(buscarEn->text(), QStringLiteral("Ver en:")); // "Look in:"
}

} // namespace

#include "detalles_de_entrada_test.moc"
