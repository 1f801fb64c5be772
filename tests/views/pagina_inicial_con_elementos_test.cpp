/*
 * Drives the home list in a real window with clicks, held presses and touches, and checks what
 * reaches the screen, the clipboard and the notice bar. Tests open a window through the fixture
 * over a vault built from JSON fragments, then ask that window afresh for the menu or notice on
 * show. Later ones change the vault through the general state, or rewrite its file beneath the
 * running window, and follow the model's signals to see which rows came, went or moved. The last
 * one counts the delegate's calls, so that the cost of a query stays tied to the rows on screen.
 */
#include "boveda_de_prueba.h"
#include "directorio_temporal.h"
#include "icons/icono_de_entrada.h"
#include "soporte_de_vistas.h"
#include "state/estado_general.h"
#include "storage/opciones_de_menu_contextual.h"
#include "views/inicial.h"
#include "views/material/modal_bottom_sheet.h"
#include "views/material/popup_menu.h"
#include "views/material/search_bar.h"
#include "views/material/snackbar.h"
#include "views/modelo_de_elementos.h"
#include "views/pagina_inicial_con_elementos.h"
#include "views/pagina_inicial_inicializado.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QCryptographicHash>
#include <QDateTime>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QPointingDevice>
#include <QSignalSpy>
#include <QTest>
// The Windows Qt is built without the model tester; there the rows are
// still checked one by one.
#if QT_CONFIG(itemmodeltester)
#include <QAbstractItemModelTester>
#endif

#include <gtest/gtest.h>

using namespace arcavo;
using namespace arcavo::pruebas;

namespace {

// The list pointer is borrowed from the window and is valid until the next abrir() or the window's
// end; menus and notices are looked up when needed, as they come and go.
class ListaTest : public testing::Test {
protected:
    void abrir(const QByteArray& elementos)
    {
        ventana = ventanaAbierta(elementos);
        lista = listaDeInicio(*ventana);
        ASSERT_NE(lista, nullptr);
        // The clipboard is shared by the whole process, so it starts from a known word: a test
        // that finds "antes" there later knows that nothing was copied.
        QApplication::clipboard()->setText(QStringLiteral("antes"));
    }

    // In the coordinates of the viewport, which is also the widget the mouse events are sent to,
    // not the list view around it.
    QPoint centroDeFila(int fila) const { return lista->lista()->visualRect(lista->modelo()->index(fila)).center(); }

    // Where a point of the list's rows is in the window content.
    QPoint enLaVentana(const QPoint& punto) const { return lista->lista()->viewport()->mapTo(ventana.get(), punto); }

    QString avisoDeInicio() const
    {
        material::Snackbar* barra = material::SnackbarHost::of(paginaDeInicio(*ventana))->current();
        return barra ? barra->text() : QString();
    }

    DirectorioTemporal directorio;
    std::unique_ptr<Inicial> ventana;
    PaginaInicialConElementos* lista = nullptr;
};

// The password has spaces at both ends, so a copy that trimmed it would fail the comparison.
const QByteArray entradaCompleta = elementoCompleto("AAAAAA", "Completa", "ana", "  clave con espacios  ", "ana@x.es",
                                                    "https://x.es", "notas");

TEST_F(ListaTest, RowsShowTheTitlesInVaultOrder)
{
    // The identifiers and titles are not in sorted order, so a list that sorted by either would
    // fail; the entry without a title keeps its row, with an empty text.
    abrir(elementoDeEntrada("BBBBBB", "Segunda por nombre") + "," + elementoDeGrupo("GGGGGG", "Un grupo") + ","
          + elementoDeEntrada("AAAAAA", ""));
    ASSERT_EQ(lista->modelo()->rowCount(), 3);
    EXPECT_EQ(lista->modelo()->index(0).data().toString(), QStringLiteral("Segunda por nombre"));
    EXPECT_EQ(lista->modelo()->index(1).data().toString(), QStringLiteral("Un grupo"));
    EXPECT_EQ(lista->modelo()->index(2).data().toString(), QString());
}

TEST_F(ListaTest, RowsShowTheSiteIconOnceItsTaskHasFinished)
{
    // A fresh cached icon for the origin of "https://x.es", so nothing is fetched.
    QImage rojo(16, 16, QImage::Format_ARGB32);
    rojo.fill(Qt::red);
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    rojo.save(&png, "PNG");
    // The cache names an icon after the MD5 of the site's origin in hexadecimal; a companion file
    // with "f" added holds a time in milliseconds, here the present one. Both are written before
    // the window opens, so they are there when its rows look for icons.
    const QString nombre = QString::fromLatin1(
        QCryptographicHash::hash(QByteArrayLiteral("https://x.es"), QCryptographicHash::Md5).toHex());
    escribirArchivo(rutaDeDatos(QStringLiteral("icn/") + nombre), png.data());
    escribirArchivo(rutaDeDatos(QStringLiteral("icn/") + nombre + QLatin1Char('f')),
                    QByteArray::number(QDateTime::currentMSecsSinceEpoch()));

    abrir(entradaCompleta + "," + elementoDeEntrada("BBBBBB", "Sin dirección"));
    // Walks along the middle of the row over its first 48 units and stops at the first pure red
    // pixel. The grab is in device pixels and the rows are not, so at a ratio of 2 the point x =
    // 10 is read at 20.
    auto hayRojoEnElIcono = [&](int fila) {
        const QImage imagen = lista->lista()->viewport()->grab().toImage();
        const QRect rect = lista->lista()->visualRect(lista->modelo()->index(fila));
        const qreal escala = imagen.devicePixelRatio();
        for (int x = rect.left(); x < rect.left() + 48; ++x)
            if (imagen.pixelColor(QPoint(int(x * escala), int(rect.center().y() * escala))) == QColor(Qt::red))
                return true;
        return false;
    };
    esperarQue("the cached icon drawn on the first row", [&] { return hayRojoEnElIcono(0); });

    EXPECT_TRUE(hayRojoEnElIcono(0));
    EXPECT_FALSE(hayRojoEnElIcono(1));

    // A view's change redraws its own row and no other.
    QSignalSpy filasCambiadas(lista->modelo(), &QAbstractItemModel::dataChanged);
    // Emitted by hand in the icon's place; the model must turn it into one dataChanged whose first
    // and last rows are both 0.
    emit lista->modelo()->iconoDeFila(0)->changed();
    ASSERT_EQ(filasCambiadas.size(), 1);
    EXPECT_EQ(filasCambiadas.first().at(0).toModelIndex().row(), 0);
    EXPECT_EQ(filasCambiadas.first().at(1).toModelIndex().row(), 0);
}

TEST_F(ListaTest, MenuOptionsFollowTheElement)
{
    struct Caso {
        const char* nombre;
        QByteArray elemento;
        QStringList opciones;
    };
    // An empty field loses its copy option and nothing else: with just a password and notes, the
    // eight options shrink to five.
    const Caso casos[] = {
        {"title only", elementoDeEntrada("AAAAAA", "Solo"), {"Ver entrada", "Editar entrada", "Eliminar entrada"}},
        {"every field",
         entradaCompleta,
         {"Ver entrada", "Copiar nombre de usuario", "Copiar contraseña", "Copiar correo electrónico",
          "Copiar dirección URL", "Copiar notas", "Editar entrada", "Eliminar entrada"}},
        {"password and notes",
         elementoCompleto("AAAAAA", "T", "", "clave", "", "", "nota"),
         {"Ver entrada", "Copiar contraseña", "Copiar notas", "Editar entrada", "Eliminar entrada"}},
        {"group", elementoDeGrupo("GGGGGG", "Grupo"), {"Editar grupo de entradas"}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        DirectorioTemporal propio;
        abrir(caso.elemento);
        clicDerechoEnFila(lista, 0);
        material::PopupMenu* menu = menuAbierto(*ventana);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(textosDelMenu(menu), caso.opciones);
        for (int i = 0; menu->row(i); ++i)
            EXPECT_EQ(menu->row(i)->height(), 48);
        QTest::keyClick(menu, Qt::Key_Escape);
        esperarQue("the menu closed", [&] { return menuAbierto(*ventana) == nullptr; });
        EXPECT_EQ(menuAbierto(*ventana), nullptr);
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("antes"));
    }
}

TEST_F(ListaTest, CopyingPutsTheFieldOnTheClipboardAndSaysSo)
{
    struct Caso {
        const char* opcion;
        const char* texto;
    };
    const Caso casos[] = {
        {"Copiar nombre de usuario", "ana"},
        {"Copiar contraseña", "  clave con espacios  "},
        {"Copiar correo electrónico", "ana@x.es"},
        {"Copiar dirección URL", "https://x.es"},
        {"Copiar notas", "notas"},
    };
    abrir(entradaCompleta);
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.opcion);
        // All copies show the same text, so the notice of the previous turn is taken away first;
        // otherwise it would pass for this one's.
        material::SnackbarHost::of(paginaDeInicio(*ventana))->hideCurrent();
        clicDerechoEnFila(lista, 0);
        elegir(menuAbierto(*ventana), QString::fromUtf8(caso.opcion));
        EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8(caso.texto));
        EXPECT_EQ(avisoDeInicio(), QStringLiteral("¡Copiado al portapapeles!"));
        EXPECT_EQ(material::SnackbarHost::of(paginaDeInicio(*ventana))->current()->background(),
                  QColor::fromRgba(0xFF37474F));
    }
}

TEST_F(ListaTest, TheMenuOpensAtThePointerOnLowerRows)
{
    QByteArray elementos;
    for (int i = 0; i < 12; ++i)
        elementos += (i ? "," : "")
            + elementoDeEntrada(QByteArray::number(100000 + i), "Entrada " + QByteArray::number(i));
    abrir(elementos);
    // A row in the list's lower half whose menu still fits below it.
    const QPoint punto(100, centroDeFila(6).y() + 3);
    // Three pixels off the row's centre, so a menu placed by the row rather than by the pointer
    // would be noticed.
    QTest::mousePress(lista->lista()->viewport(), Qt::RightButton, {}, punto);
    QTest::mouseRelease(lista->lista()->viewport(), Qt::RightButton, {}, punto);
    material::PopupMenu* menu = menuAbierto(*ventana);
    ASSERT_NE(menu, nullptr);
    esperarReposo(*ventana);
    EXPECT_EQ(lista->posicionDeCursor().toPoint(), enLaVentana(punto));
    EXPECT_EQ(menu->menuGeometry().topLeft(), enLaVentana(punto));
}

TEST_F(ListaTest, AMenuNearTheRightEdgeEndsAtThePointer)
{
    abrir(entradaCompleta);
    const QPoint punto(lista->lista()->viewport()->width() - 30, centroDeFila(0).y());
    QTest::mousePress(lista->lista()->viewport(), Qt::RightButton, {}, punto);
    QTest::mouseRelease(lista->lista()->viewport(), Qt::RightButton, {}, punto);
    material::PopupMenu* menu = menuAbierto(*ventana);
    ASSERT_NE(menu, nullptr);
    esperarReposo(*ventana);
    // QRect::right() is the last pixel inside, hence the + 1. With the pointer 30 pixels from the
    // list's right edge, the menu ends 10 to its right, 20 short of that edge.
    EXPECT_EQ(menu->menuGeometry().right() + 1, enLaVentana(punto).x() + 10);
}

TEST_F(ListaTest, ALongPressOpensTheMenuAndAShortClickDoesNot)
{
    abrir(entradaCompleta);
    QWidget* filas = lista->lista()->viewport();
    QTest::mouseClick(filas, Qt::LeftButton, {}, centroDeFila(0));
    // No state to wait for: only the time a long press takes shows that none came.
    QTest::qWait(PaginaInicialConElementos::duracionDePulsacionLarga + 200);
    EXPECT_EQ(menuAbierto(*ventana), nullptr);

    const QPoint punto(80, centroDeFila(0).y());
    QTest::mousePress(filas, Qt::LeftButton, {}, punto);
    esperarQue("the menu opened by the held press", [&] { return menuAbierto(*ventana) != nullptr; });
    material::PopupMenu* menu = menuAbierto(*ventana);
    ASSERT_NE(menu, nullptr);
    // The release comes after the menu has opened and must neither close it nor choose a row, as
    // the next lines still use it.
    QTest::mouseRelease(filas, Qt::LeftButton, {}, punto);
    EXPECT_EQ(menu->menuGeometry().topLeft(), enLaVentana(punto));
    elegir(menu, QStringLiteral("Copiar contraseña"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("  clave con espacios  "));
}

TEST_F(ListaTest, ALongPressOnATouchScreenOpensTheMenuAtTheFinger)
{
    abrir(elementoDeEntrada("AAAAAA", "Uno") + "," + entradaCompleta);
    static QPointingDevice* pantalla = QTest::createTouchDevice();
    QWidget* filas = lista->lista()->viewport();
    const QPoint dedo(120, centroDeFila(1).y() - 4);
    // The temporary sends its event when it is destroyed at the end of the statement, so press and
    // release are two separate events with the wait between them.
    QTest::touchEvent(filas, pantalla).press(0, dedo, filas);
    esperarQue("the menu opened by the held finger", [&] { return menuAbierto(*ventana) != nullptr; });
    QTest::touchEvent(filas, pantalla).release(0, dedo, filas);
    material::PopupMenu* menu = menuAbierto(*ventana);
    ASSERT_NE(menu, nullptr);
    esperarReposo(*ventana);
    // Eight options belong to the full entry in the second row; the first row's entry, with a
    // title alone, would give three.
    EXPECT_EQ(textosDelMenu(menu).size(), 8);
    EXPECT_EQ(menu->menuGeometry().topLeft(), enLaVentana(dedo));

    // A finger that moves away is no long press.
    QTest::keyClick(menu, Qt::Key_Escape);
    QTest::touchEvent(filas, pantalla).press(0, dedo, filas);
    // Thirty pixels down while the finger is still on the screen: this has to call off the pending
    // long press, or the menu would open during the wait.
    QTest::touchEvent(filas, pantalla).move(0, dedo + QPoint(0, 30), filas);
    // Held past a long press's time, so that a menu would have opened.
    QTest::qWait(PaginaInicialConElementos::duracionDePulsacionLarga + 200);
    QTest::touchEvent(filas, pantalla).release(0, dedo + QPoint(0, 30), filas);
    EXPECT_EQ(menuAbierto(*ventana), nullptr);
}

TEST_F(ListaTest, EditGroupDoesNothing)
{
    abrir(elementoDeGrupo("GGGGGG", "Grupo"));
    clicDerechoEnFila(lista, 0);
    elegir(menuAbierto(*ventana), QStringLiteral("Editar grupo de entradas"));
    // Whatever the choice had queued runs before the checks.
    QCoreApplication::processEvents();
    EXPECT_EQ(unico<material::ModalBottomSheet>(ventana.get()), nullptr);
    EXPECT_EQ(avisoDeInicio(), QString());
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("antes"));
}

TEST_F(ListaTest, NoNoticeWhenTheListIsGoneBeforeTheCopy)
{
    abrir(entradaCompleta);
    clicDerechoEnFila(lista, 0);
    material::PopupMenu* menu = menuAbierto(*ventana);
    ASSERT_NE(menu, nullptr);
    // Hides the list with its menu still open. The copy must go through all the same; the notice
    // must not appear.
    lista->hide();
    menu->choose(int(OpcionDeMenuContextualValor::copiarUsuario));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("ana"));
    EXPECT_EQ(avisoDeInicio(), QString());
}

} // namespace

// Every change of the vault reaches the list as the rows it really inserts,
// removes or moves, so the current row stays on its element throughout; the
// model tester checks each report against the model's answers.
TEST_F(ListaTest, ChangesAreReportedRowByRowAndTheCurrentRowFollowsItsElement)
{
    abrir(elementoDeEntrada("aaaaaa", "Alba") + "," + elementoDeEntrada("bbbbbb", "Bosque") + ","
          + elementoDeEntrada("cccccc", "Cima") + "," + elementoDeEntrada("dddddd", "Duna"));
    EstadoGeneral& estado = ventana->estadoGeneral();
    ModeloDeElementos* modelo = lista->modelo();
#if QT_CONFIG(itemmodeltester)
    // Made once the list is filled and before the first change, so it watches all the signals
    // below; in Fatal mode the first inconsistency ends the program.
    QAbstractItemModelTester probador(modelo, QAbstractItemModelTester::FailureReportingMode::Fatal);
#endif
    QSignalSpy reinicios(modelo, &QAbstractItemModel::modelReset);
    QSignalSpy insertadas(modelo, &QAbstractItemModel::rowsInserted);
    QSignalSpy quitadas(modelo, &QAbstractItemModel::rowsRemoved);
    QSignalSpy movidas(modelo, &QAbstractItemModel::rowsMoved);
    // Row 2 is "Cima". It is not picked again until after the query, so the checks between show
    // the index moving with its element, to row 1 after the delete and back to 2 after the undo.
    lista->lista()->setCurrentIndex(modelo->index(2));
    auto titulos = [&] {
        QStringList lista;
        for (int fila = 0; fila < modelo->rowCount(); ++fila)
            lista.append(modelo->data(modelo->index(fila)).toString());
        return lista;
    };
    auto actual = [&] { return modelo->data(lista->lista()->currentIndex()).toString(); };

    // A save appends a row.
    Entrada nueva = estado.nuevaEntrada();
    nueva.titulo = QStringLiteral("Eco");
    ASSERT_EQ(estado.guardarEntrada(nueva), std::nullopt);
    EXPECT_EQ(titulos(), QStringList({"Alba", "Bosque", "Cima", "Duna", "Eco"}));
    EXPECT_EQ(insertadas.count(), 1);
    EXPECT_EQ(actual(), QStringLiteral("Cima"));

    // A delete above the current row removes that row only.
    lista->eliminarEntrada(QStringLiteral("bbbbbb"));
    EXPECT_EQ(titulos(), QStringList({"Alba", "Cima", "Duna", "Eco"}));
    EXPECT_EQ(quitadas.count(), 1);
    EXPECT_EQ(actual(), QStringLiteral("Cima"));

    // Its undo puts the row back in the middle.
    material::Snackbar* aviso = material::SnackbarHost::of(paginaDeInicio(*ventana))->current();
    ASSERT_NE(aviso, nullptr);
    ASSERT_NE(aviso->actionButton(), nullptr);
    aviso->actionButton()->click();
    EXPECT_EQ(titulos(), QStringList({"Alba", "Bosque", "Cima", "Duna", "Eco"}));
    EXPECT_EQ(insertadas.count(), 2);
    EXPECT_EQ(actual(), QStringLiteral("Cima"));

    // A query shows another list; clearing it shows the whole one again.
    lista->filtrar(QStringLiteral("duna"));
    EXPECT_EQ(titulos(), QStringList({"Duna"}));
    lista->filtrar(QString());
    EXPECT_EQ(titulos(), QStringList({"Alba", "Bosque", "Cima", "Duna", "Eco"}));
    // One reset for the query and one for clearing it. A reset drops the current row, which is why
    // it is set again below.
    EXPECT_EQ(reinicios.count(), 2);
    lista->lista()->setCurrentIndex(modelo->index(2));

    // Another program saved the vault meanwhile: its new entry first, Alba
    // gone and Duna moved to the end. The next save reads that in.
    escribirBoveda(rutaDeDatos(QStringLiteral("principal.arcbd")), claveDePrueba,
                   R"({"elementos":[)" + elementoDeEntrada("xxxxxx", "Xenon") + ","
                       + elementoDeEntrada("bbbbbb", "Bosque") + "," + elementoDeEntrada("cccccc", "Cima") + ","
                       + elementoDeEntrada(nueva.identificador.toUtf8(), "Eco") + ","
                       + elementoDeEntrada("dddddd", "Duna") + "]}");
    // Saving is what makes the program read the changed file. "Eco" was written there under the
    // identifier it already had, so it counts as the same element and not as a removal and a new
    // row.
    Entrada otra = estado.nuevaEntrada();
    otra.titulo = QStringLiteral("Faro");
    ASSERT_EQ(estado.guardarEntrada(otra), std::nullopt);
    EXPECT_EQ(titulos(), QStringList({"Xenon", "Bosque", "Cima", "Eco", "Duna", "Faro"}));
    EXPECT_EQ(actual(), QStringLiteral("Cima"));
    // One more than before, for "Alba"; "Bosque" was the first. The number of moves depends on how
    // the differences are worked out, so it is just bounded from below, and no further reset is
    // allowed.
    EXPECT_EQ(quitadas.count(), 2);
    EXPECT_GE(movidas.count(), 1);
    EXPECT_EQ(reinicios.count(), 2);
}

// Elements that share an identifier (a vault written by hand, or merged
// badly) are still told apart, in their order, when the list follows a change.
TEST_F(ListaTest, RepeatedIdentifiersKeepTheirRowsInOrder)
{
    abrir(elementoDeEntrada("aaaaaa", "Alba") + "," + elementoDeEntrada("dobles", "Bosque") + ","
          + elementoDeEntrada("dobles", "Cima"));
    EstadoGeneral& estado = ventana->estadoGeneral();
    ModeloDeElementos* modelo = lista->modelo();
#if QT_CONFIG(itemmodeltester)
    QAbstractItemModelTester probador(modelo, QAbstractItemModelTester::FailureReportingMode::Fatal);
#endif
    // The current row is the second of the two that share an identifier, which a search stopping
    // at the first match would not reach.
    lista->lista()->setCurrentIndex(modelo->index(2));

    // "Alba" moves between the two doubles. Their order is unchanged, so the first double has to
    // stay "Bosque" and the second "Cima", with the current row still on it.
    escribirBoveda(rutaDeDatos(QStringLiteral("principal.arcbd")), claveDePrueba,
                   R"({"elementos":[)" + elementoDeEntrada("dobles", "Bosque") + ","
                       + elementoDeEntrada("aaaaaa", "Alba") + "," + elementoDeEntrada("dobles", "Cima") + "]}");
    Entrada nueva = estado.nuevaEntrada();
    nueva.titulo = QStringLiteral("Duna");
    ASSERT_EQ(estado.guardarEntrada(nueva), std::nullopt);

    QStringList titulos;
    for (int fila = 0; fila < modelo->rowCount(); ++fila)
        titulos.append(modelo->data(modelo->index(fila)).toString());
    EXPECT_EQ(titulos, QStringList({"Bosque", "Alba", "Cima", "Duna"}));
    EXPECT_EQ(modelo->data(lista->lista()->currentIndex()).toString(), QStringLiteral("Cima"));
}

namespace {

// The list's own delegate, counting what the view asks of it.
class DelegadoQueCuenta : public DelegadoDeElemento {
public:
    using DelegadoDeElemento::DelegadoDeElemento;

    // Counts and then hands over to the real delegate, so the rows look and measure the same. The
    // overrides are const, hence the mutable counters.
    void paint(QPainter* pintor, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override
    {
        ++pintadas;
        DelegadoDeElemento::paint(pintor, opcion, indice);
    }
    QSize sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override
    {
        ++medidas;
        return DelegadoDeElemento::sizeHint(opcion, indice);
    }

    mutable int pintadas = 0;
    mutable int medidas = 0;
};

} // namespace

TEST_F(ListaTest, AQueryRepaintsOnlyTheRowsOnScreen)
{
    QByteArray elementos;
    for (int i = 0; i < 3000; ++i)
        elementos += (i ? "," : "")
            + elementoDeEntrada(QByteArray::number(100000 + i), "Sitio " + QByteArray::number(i));
    abrir(elementos);
    DelegadoQueCuenta delegado(*lista->modelo());
    lista->lista()->setItemDelegate(&delegado);
    QLineEdit* busqueda = paginaDeInicio(*ventana)->barraDeBusqueda()->lineEdit();
    // Whole rows that fit plus one cut off at the edge: a viewport of 500 with rows of 60 would
    // give 8 + 1 = 9.
    const int enPantalla = lista->lista()->viewport()->height() / DelegadoDeElemento::alturaDeFila + 1;
    ASSERT_GT(enPantalla, 1);
    // Every entry matches, then those whose number holds 12, then all again:
    // each is a new list of rows, laid out and painted.
    const std::pair<const char*, int> consultas[] = {{"sitio", 3000}, {"sitio 12", 159}, {"", 3000}};
    // 159 counts the numbers from 0 to 2999 with 12 anywhere in them: 100 from 1200 to 1299, 30
    // with 1 in the hundreds and 2 in the tens, such as 120 or 2125, and 30 ending in 12, less
    // 1212, which was counted twice.
    for (const auto& [consulta, filas] : consultas) {
        SCOPED_TRACE(consulta);
        // Cleared before the text is set, because the layout of the new rows may begin with it.
        delegado.pintadas = 0;
        delegado.medidas = 0;
        busqueda->setText(QString::fromUtf8(consulta));
        ASSERT_EQ(lista->modelo()->rowCount(), filas);
        // Paints now rather than at the next turn of the event loop; with update() the counter
        // could still be 0 below.
        lista->lista()->viewport()->repaint();
        EXPECT_GT(delegado.pintadas, 0);
        EXPECT_LE(delegado.pintadas, enPantalla);
        // One height serves every row.
        EXPECT_LE(delegado.medidas, 1);
    }
    // The view does not own its delegate, and this one dies at the end of the test, before the
    // fixture's window; it has to be taken out first.
    lista->lista()->setItemDelegate(nullptr);
}
