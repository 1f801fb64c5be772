// The home view's overflow menu: its rows, import and export through it with
// the dialogs answered by the test, and the idle lock while its own dialogs
// are on screen.
#include "boveda_de_prueba.h"
#include "directorio_temporal.h"
#include "soporte_de_vistas.h"
#include "state/estado_general.h"
#include "storage/base_de_datos.h"
#include "storage/clave_maestra.h"
#include "storage/formato_reforzado.h"
#include "transfer/entrada_transferida.h"
#include "views/estilos.h"
#include "views/inicial.h"
#include "views/material/dialog.h"
#include "views/material/icon_label.h"
#include "views/material/modal_bottom_sheet.h"
#include "views/material/popup_menu.h"
#include "views/material/snackbar.h"
#include "views/menu_de_opciones.h"
#include "views/modelo_de_elementos.h"
#include "views/pagina_inicial.h"
#include "views/pagina_inicial_con_elementos.h"
#include "views/pagina_inicial_inicializado.h"
#include "views/pagina_inicial_inicializar.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace arcavo;
using namespace arcavo::pruebas;
using namespace std::chrono_literals;

namespace {

QString fixture(const char* nombre)
{
    return QStringLiteral(ARCAVO_FIXTURES "/") + QLatin1String(nombre);
}

// The window owns everything below it; the page and menu pointers are borrowed from it and are set
// by abrir() alone. They are not cleared when the window is replaced, reset or locked, so a test
// that does one of these must call abrir() again before using them, aviso() included.
class MenuDeOpcionesTest : public testing::Test {
protected:
    // ASSERT_NE leaves just this function, so after a failure here the test body goes on. Calling
    // it again in the same test builds the new window first and then destroys the old one, as the
    // assignment to the unique_ptr orders it.
    void abrir(const QByteArray& elementos, bool reforzada = false)
    {
        ventana = ventanaAbierta(elementos, reforzada);
        inicio = paginaDeInicio(*ventana);
        ASSERT_NE(inicio, nullptr);
        menu = inicio->menuDeOpciones();
    }
    // The notice bar on show on the home view, if any.
    material::Snackbar* aviso() const { return material::SnackbarHost::of(inicio)->current(); }
    // The file's bytes as they lie on disk, still encrypted: comparing two of these shows whether
    // the vault's file changed in between. A file that cannot be read gives an empty array.
    QByteArray boveda() const { return leerArchivo(rutaDeDatos(QStringLiteral("principal.arcbd"))).value_or(""); }
    // Judged by which view the initial page shows, not by the state's flag, so it needs a live
    // window and can be asked while the menu's dialogs are up.
    bool bloqueada() const
    {
        return qobject_cast<PaginaInicialInicializar*>(ventana->paginaInicial()->vistaActual()) != nullptr;
    }

    // Both settings are process-wide and set by the idle lock test. Undoing them here rather than
    // at that test's end covers an ASSERT that returns early; otherwise later tests would lock
    // after its short wait.
    void TearDown() override
    {
        PaginaInicialInicializado::ponerEsperaDeBloqueoDePrueba(std::nullopt);
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, false);
    }

    // Declared before the window, so destroyed after it: members go in reverse order, and the
    // window is gone before its folder is.
    DirectorioTemporal directorio;
    std::unique_ptr<Inicial> ventana;
    PaginaInicialInicializado* inicio = nullptr;
    MenuDeOpciones* menu = nullptr;
};

} // namespace

TEST_F(MenuDeOpcionesTest, TopBarMenuOffersTheVaultOperations)
{
    abrir("");
    int preguntas = 0;
    // The callbacks stand in the order import file, export file, export warning. This one counts
    // its calls and returns an empty path, which the menu takes as a cancelled dialog; the other
    // two stay null as this test never exports.
    menu->setDialogos({[&](QWidget*) {
                           ++preguntas;
                           return QString();
                       },
                       nullptr, nullptr});
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->toolTip(), QStringLiteral("Más opciones"));
    QTest::mouseClick(menu, Qt::LeftButton);
    material::PopupMenu* abierto = menuAbierto(*ventana);
    ASSERT_NE(abierto, nullptr);
    // A click opens it with no row highlighted; keys start on the first.
    EXPECT_EQ(abierto->highlighted(), -1);
    EXPECT_EQ(textosDelMenu(abierto),
              (QStringList{"Importar…", "Exportar…", "Combinar con otra copia…", "Reforzar cifrado…",
                           "Cambiar contraseña maestra…", "Preferencias"}));
    // Every row carries an icon, as the row menu's do, each its own.
    QSet<material::Icon> iconos;
    // row() gives null past the last row, which ends the loop. The set drops repeats, so a size of
    // 6 for six rows means that none lacks an icon and no two share one.
    for (int i = 0; abierto->row(i); ++i)
        if (auto* icono = abierto->row(i)->findChild<material::IconLabel*>())
            iconos.insert(icono->icon());
    EXPECT_EQ(iconos.size(), 6);
    elegir(abierto, QStringLiteral("Importar…"));
    EXPECT_EQ(preguntas, 1);
    // Cancelling the file dialog does nothing.
    EXPECT_EQ(aviso(), nullptr);
}

// A reinforced vault has nothing to reinforce, and has a trash.
TEST_F(MenuDeOpcionesTest, AReinforcedVaultIsNotOfferedReinforcing)
{
    abrir(elementoDeEntrada("AAAAAA", "Uno"), true);
    QTest::mouseClick(menu, Qt::LeftButton);
    material::PopupMenu* abierto = menuAbierto(*ventana);
    ASSERT_NE(abierto, nullptr);
    EXPECT_EQ(textosDelMenu(abierto),
              (QStringList{"Importar…", "Exportar…", "Combinar con otra copia…", "Papelera",
                           "Cambiar contraseña maestra…", "Preferencias"}));
}

TEST_F(MenuDeOpcionesTest, ImportFillsTheListAndTellsHowMany)
{
    abrir("");
    menu->setDialogos({[](QWidget*) { return fixture("keepass_anidado.xml"); }, nullptr, nullptr});
    menu->importar();
    ASSERT_NE(aviso(), nullptr);
    EXPECT_EQ(aviso()->text(), QStringLiteral("Se importaron 3 entradas"));
    EXPECT_EQ(aviso()->background(), estilos::azulGris);
    auto* lista = qobject_cast<PaginaInicialConElementos*>(inicio->cuerpo());
    ASSERT_NE(lista, nullptr);

    // Two groups and three entries, as the file has them.
    const QByteArray plano = leerBoveda(rutaDeDatos(QStringLiteral("principal.arcbd")), claveDePrueba);
    // Counted in the decrypted JSON text, so these patterns depend on its being written without
    // spaces around the colon. Groups and entries are 5 elements in all, while the notice above
    // counts just the 3 entries.
    EXPECT_EQ(plano.count("\"tipo\":\"grupoDeEntradas\""), 2);
    EXPECT_EQ(plano.count("\"tipo\":\"entrada\""), 3);
    EXPECT_TRUE(plano.contains("\"titulo\":\"Bancos/Tarjetas\"")) << plano.toStdString();
}

TEST_F(MenuDeOpcionesTest, RefusedImportTellsWhyAndChangesNothing)
{
    abrir(elementoDeEntrada("Prev01", "Ya estaba"));
    const QByteArray antes = boveda();
    const struct {
        const char* archivo;
        QString mensaje;
    } casos[] = {
        {"bitwarden_cifrado.json",
         QStringLiteral("La exportación de Bitwarden está cifrada. Expórtela de nuevo en formato «.json» sin cifrar.")},
        {"basura.bin", mensajeDeFormatoDesconocido()},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.archivo);
        menu->setDialogos({[&](QWidget*) { return fixture(caso.archivo); }, nullptr, nullptr});
        menu->importar();
        ASSERT_NE(aviso(), nullptr);
        // The two messages differ, so the notice left by the first case cannot pass for the second
        // one's.
        EXPECT_EQ(aviso()->text(), caso.mensaje);
        EXPECT_EQ(aviso()->background(), estilos::rojoAcento);
        EXPECT_EQ(boveda(), antes);
    }
    // A good file afterwards lands after the entry that was there.
    auto* lista = qobject_cast<PaginaInicialConElementos*>(inicio->cuerpo());
    ASSERT_NE(lista, nullptr);
    menu->setDialogos({[](QWidget*) { return fixture("keepass_anidado.xml"); }, nullptr, nullptr});
    menu->importar();
    EXPECT_EQ(aviso()->text(), QStringLiteral("Se importaron 3 entradas"));
    // One entry from before plus the file's two groups and three entries make 6 rows, with the old
    // one at 0 and the last imported one at 5. The list page is the one found before the import:
    // it is updated in place, not replaced.
    ASSERT_EQ(lista->modelo()->rowCount(), 6);
    EXPECT_EQ(lista->modelo()->index(0).data().toString(), QStringLiteral("Ya estaba"));
    EXPECT_EQ(lista->modelo()->index(5).data().toString(), QStringLiteral("Visa 日本"));
}

TEST_F(MenuDeOpcionesTest, ExportWritesAnOwnerOnlyFileOnlyAfterTheWarning)
{
    // The raw string keeps its backslashes because the text goes into the vault's JSON; read back,
    // the title is Banco, "central". Its comma and quotes make CSV quote the field and double the
    // inner quotes, and make JSON escape them.
    abrir(elementoDeEntrada("Prev01", R"(Banco, \"central\")"));
    const struct {
        const char* nombre;
        MenuDeOpciones::Formato formato;
        bool confirmada;
        QByteArray contenido; // empty: no file
    } casos[] = {
        {"warning declined", MenuDeOpciones::Formato::csv, false, {}},
        {"csv", MenuDeOpciones::Formato::csv, true,
         "grupo,titulo,nombreDeUsuario,clave,correoElectronico,url,notas\r\n,\"Banco, \"\"central\"\"\",,,,,\r\n"},
        {"json", MenuDeOpciones::Formato::json, true,
         R"([{"grupo":"","titulo":"Banco, \"central\"","nombreDeUsuario":"","clave":"","correoElectronico":"","url":"","notas":""}])"
         "\n"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // The names carry no file extension, so the format written has to come from the one
        // returned beside the path.
        const QString ruta = directorio.ruta(QStringLiteral("exportada-") + QLatin1String(caso.nombre));
        bool avisado = false;
        menu->setDialogos({nullptr,
                           [&](QWidget*) {
                               return MenuDeOpciones::ArchivoDeExportacion{ruta, caso.formato};
                           },
                           [&](QWidget*) {
                               avisado = true;
                               return caso.confirmada;
                           }});
        // exportar() asks for the file first and then for the confirmation, and writes nothing
        // until that is true.
        menu->exportar();
        EXPECT_TRUE(avisado);
        if (caso.contenido.isEmpty()) {
            EXPECT_FALSE(QFile::exists(ruta));
            continue;
        }
        EXPECT_EQ(leerArchivo(ruta).value_or(""), caso.contenido);
#ifdef Q_OS_UNIX // Windows keeps no POSIX file modes.
        struct stat datos {};
        ASSERT_EQ(::stat(QFile::encodeName(ruta).constData(), &datos), 0);
        // The mask drops the file type bits from the mode and leaves the permissions: 0600 is read
        // and write for the owner, nothing for group or others.
        EXPECT_EQ(datos.st_mode & 0777, 0600u);
#endif
        ASSERT_NE(aviso(), nullptr);
        EXPECT_EQ(aviso()->text(), QStringLiteral("Se exportó 1 entrada"));
    }
}

TEST_F(MenuDeOpcionesTest, ExportWarningIsAMaterialQuestionThatDefaultsToCancel)
{
    abrir("");
    std::optional<bool> respuesta;
    // This call does not wait: it returns the dialog already on show, and the answer comes later
    // through the callback. The optional tells "no answer yet" from "answered no".
    material::Dialog* aviso = MenuDeOpciones::avisoDeExportacion(inicio, [&](bool si) { respuesta = si; });
    ASSERT_EQ(dialogoAbierto(*ventana), aviso);
    EXPECT_EQ(aviso->headline(), QStringLiteral("Exportar"));
    EXPECT_EQ(aviso->supportingText(),
              QStringLiteral("El archivo exportado no está cifrado: quien lo lea verá todas las contraseñas.\n\n"
                             "Guárdelo solo donde nadie más pueda leerlo y bórrelo cuando ya no lo necesite."));
    EXPECT_EQ(aviso->confirmButton()->text(), QStringLiteral("Exportar"));
    EXPECT_EQ(aviso->dismissButton()->text(), QStringLiteral("Cancelar"));
    // Enter at once answers with the focused "Cancelar".
    EXPECT_TRUE(aviso->dismissButton()->hasFocus());
    QTest::keyClick(aviso->dismissButton(), Qt::Key_Return);
    ASSERT_TRUE(respuesta.has_value());
    EXPECT_FALSE(*respuesta);
}

// The menu's own question: the export waits for the answer, and a lock asked
// for meanwhile leaves the export unwritten.
TEST_F(MenuDeOpcionesTest, ExportWaitsForTheQuestionAndALockMeanwhileCancelsIt)
{
    const QByteArray entrada = elementoCompleto("e1", "Correo", "ana", "secreto", "", "", "");
    struct Caso {
        const char* nombre;
        bool bloquear;
    };
    for (const Caso& caso : {Caso{"Exportar", false}, Caso{"lock while asked", true}}) {
        SCOPED_TRACE(caso.nombre);
        abrir(entrada);
        const QString ruta = directorio.ruta(QStringLiteral("exportado-") + QLatin1String(caso.nombre));
        // Starts from the dialogs the menu already has and replaces just the file question, so the
        // warning that follows is the program's own and not a stub.
        MenuDeOpciones::Dialogos dialogos = menu->dialogos();
        dialogos.archivoParaExportar = [ruta](QWidget*) {
            return std::optional(MenuDeOpciones::ArchivoDeExportacion{ruta, MenuDeOpciones::Formato::csv});
        };
        menu->setDialogos(dialogos);
        bool preguntado = false;
        // Queued before exportar() is called, because that call blocks in the question's event
        // loop; the timer fires in there and answers from within. With the window as its context
        // it cannot fire once the window is gone.
        QTimer::singleShot(0, ventana.get(), [&] {
            material::Dialog* pregunta = dialogoAbierto(*ventana);
            preguntado = pregunta && pregunta->headline() == QStringLiteral("Exportar");
            if (caso.bloquear) {
                inicio->bloquear();
                // Whether the lock took the question away or waits for it,
                // the answer left is "Cancelar".
                if (material::Dialog* queda = dialogoAbierto(*ventana))
                    queda->dismissButton()->click();
            } else if (pregunta) {
                pregunta->confirmButton()->click();
            }
        });
        menu->exportar();
        EXPECT_TRUE(preguntado);
        EXPECT_EQ(QFile::exists(ruta), !caso.bloquear);
        if (caso.bloquear) {
            // The lock may take effect after exportar() has returned, so this waits for the home
            // view to go instead of checking at once.
            EXPECT_TRUE(esperarQue("the vault locked", [&] { return paginaDeInicio(*ventana) == nullptr; }));
        } else {
            ASSERT_NE(aviso(), nullptr);
            EXPECT_EQ(aviso()->text(), QStringLiteral("Se exportó 1 entrada"));
        }
    }
}

namespace {

// The menu's dialogs are answered the way a user does, one after the other.
struct Respuesta {
    const char* dialogo; // its class
    bool desatendido;    // left on screen past the idle time first
    std::function<void(QWidget*)> responder;
};

// Works on Qt's own file dialog, as a platform's dialog has no "fileNameEdit" child to find. The
// folder is set first because just the bare file name is typed, to be resolved against the folder
// the dialog is in.
void elegirArchivo(QWidget* dialogo, const QString& ruta)
{
    auto* archivos = qobject_cast<QFileDialog*>(dialogo);
    // Typed into the name field: selectFile() of a file not yet there is not
    // taken before the dialog has read its folder.
    archivos->setDirectory(QFileInfo(ruta).absolutePath());
    archivos->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QFileInfo(ruta).fileName());
    // QFileDialog::accept() is protected; QDialog's, public, reaches it.
    static_cast<QDialog*>(archivos)->accept();
}

// Picks the button by its visible text, so the answer follows what the user reads and not the
// button's role. A text that neither shows clicks nothing and leaves the question open.
void pulsar(QWidget* dialogo, const QString& texto)
{
    auto* pregunta = qobject_cast<material::Dialog*>(dialogo);
    for (QAbstractButton* boton : {pregunta->dismissButton(), pregunta->confirmButton()})
        if (boton->text() == texto)
            boton->click();
}

struct CasoDePregunta {
    const char* nombre;
    std::function<void(MenuDeOpciones&)> accion;
    std::vector<Respuesta> respuestas;
};

} // namespace

TEST_F(MenuDeOpcionesTest, IdleLockWaitsForTheOpenDialogAndFollowsItAtOnce)
{
    // The dialogs run their own event loop and return into the menu: a lock
    // that let the home view go meanwhile would have them return into freed
    // memory.
    constexpr auto espera = 600ms;
    // The test reaches into the dialogs as widgets, through activeModalWidget() and findChild(),
    // which a native dialog would not allow.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
    PaginaInicialInicializado::ponerEsperaDeBloqueoDePrueba(espera);
    const QString exportada = QStringLiteral("exportada.csv");
    const CasoDePregunta casos[] = {
        {"import's file dialog cancelled",
         [](MenuDeOpciones& m) { m.importar(); },
         {{"QFileDialog", true, [](QWidget* d) { qobject_cast<QDialog*>(d)->reject(); }}}},
        {"export's file dialog answered",
         [](MenuDeOpciones& m) { m.exportar(); },
         {{"QFileDialog", true, [&](QWidget* d) { elegirArchivo(d, QDir::current().filePath(exportada)); }}}},
        {"export warning confirmed",
         [](MenuDeOpciones& m) { m.exportar(); },
         {{"QFileDialog", false, [&](QWidget* d) { elegirArchivo(d, QDir::current().filePath(exportada)); }},
          {"arcavo::material::Dialog", true, [](QWidget* d) { pulsar(d, QStringLiteral("Exportar")); }}}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        DirectorioTemporal propio;
        abrir(elementoDeEntrada("AAAAAA", "Uno"));
        // With so short a wait a slow start may lock the vault before the menu is used; the case
        // then stops here, as the menu belongs to a view that is no longer on show.
        if (bloqueada()) {
            ADD_FAILURE() << "locked before use";
            continue;
        }
        const QByteArray antes = boveda();
        // Turns null by itself when the view is destroyed, which the raw pointer of the fixture
        // would not show.
        QPointer<PaginaInicialInicializado> vista(inicio);
        QStringList vistos;
        std::vector<bool> abiertaMientras; // per unattended dialog: the vault still open under it
        std::size_t paso = 0;
        QElapsedTimer enPantalla;
        QTimer usuario;
        // The menu's action blocks, so the user is played by this timer: it ticks every 20 ms
        // inside the dialogs' own event loops, looks for the dialog on screen and answers it when
        // its time has come.
        QObject::connect(&usuario, &QTimer::timeout, [&] {
            // A file dialog is a window of its own; the warning is a question
            // inside the program's window.
            QWidget* dialogo = QApplication::activeModalWidget();
            if (!dialogo)
                dialogo = dialogoAbierto(*ventana);
            if (!dialogo || paso >= caso.respuestas.size())
                return;
            // An invalid clock means this dialog has not been seen yet. The first tick that finds
            // it starts the clock and notes its class; later ticks skip this, so the same dialog
            // is not noted twice.
            if (!enPantalla.isValid()) {
                enPantalla.start();
                vistos << QLatin1String(dialogo->metaObject()->className());
            }
            const Respuesta& respuesta = caso.respuestas[paso];
            if (respuesta.desatendido) {
                // Three waits of 600 ms are 1800 ms: ticks before that leave the dialog untouched,
                // until well past the moment the lock falls due.
                if (enPantalla.elapsed() < 3 * espera.count())
                    return;
                // The idle lock is due by now, and waits for the answer.
                abiertaMientras.push_back(vista && !bloqueada());
            }
            // The step and the clock move on before the answer is given, so the next dialog a tick
            // finds is timed from zero and matched with the next answer.
            ++paso;
            enPantalla.invalidate();
            respuesta.responder(dialogo);
        });
        usuario.start(20);
        caso.accion(*menu);
        usuario.stop();

        QStringList esperados;
        std::vector<bool> todasAbiertas;
        for (const Respuesta& respuesta : caso.respuestas) {
            esperados << QLatin1String(respuesta.dialogo);
            if (respuesta.desatendido)
                todasAbiertas.push_back(true);
        }
        // No further question once the lock is due: the export is not done.
        EXPECT_EQ(vistos, esperados);
        EXPECT_EQ(abiertaMientras, todasAbiertas);
        EXPECT_TRUE(bloqueada());
        EXPECT_FALSE(ventana->estadoGeneral().baseDeDatosActual().inicializada());
        EXPECT_FALSE(QFile::exists(exportada));
        EXPECT_EQ(boveda(), antes);
        // The home view goes once nothing runs in it any more.
        esperarQue("the home view let go", [&] { return vista.isNull(); });
        ASSERT_TRUE(vista.isNull());
        // Destroyed here because the fixture's window would otherwise outlive this turn's
        // temporary folder, which goes at the closing brace.
        ventana.reset();
    }
}

namespace {

// Another machine's copy of the vault, outside the data folder: the vault as
// it is now plus one entry, under the master password or under its own.
QString otraCopia(const QString& ruta, const QString& titulo, const std::optional<QString>& suClave = std::nullopt)
{
    const QString iconos = QStringLiteral("/iconos");
    EXPECT_TRUE(QFile::copy(rutaDeDatos(QStringLiteral("principal.arcbd")), ruta));
    BaseDeDatos copia(ruta);
    copia.inicializar(iconos);
    if (suClave) {
        // Read before the cipher changes and handed to the new parameters, so the copy gets
        // another password but keeps the vault's identifier.
        const QByteArray identificador = copia.cabecera()->identificador;
        copia.cambiarCifrado(iconos, *suClave,
                             reforzado::nuevas(*suClave, ParametrosArgon2{19456, 1, 1}, identificador));
        claveMaestra = claveDePrueba; // that object took the process's password
    }
    // Identifiers already taken are collected first so that the new entry gets a different one;
    // being pushed at the back, it ends up second after the entry the merge test begins with.
    copia.aplicarCambio(iconos, [&](std::vector<Elemento>& elementos) {
        QSet<QString> enUso = BaseDeDatos::identificadoresEnUso(elementos);
        Entrada nueva = BaseDeDatos::nuevaEntrada(enUso, iconos);
        nueva.titulo = titulo;
        elementos.push_back(Elemento::deEntrada(std::move(nueva)));
    });
    return ruta;
}

} // namespace

TEST_F(MenuDeOpcionesTest, MergingAnotherCopyBringsItsEntriesInAndSaysWhatCame)
{
    struct Caso {
        const char* nombre;
        std::optional<QString> suClave;
        QStringList respuestas; // the passwords typed for the copy, in turn
        int preguntasDeClave;
        QString aviso;
        bool combinada;
    };
    const QString suya = QStringLiteral("la contraseña de la otra máquina");
    // An empty password stands for a cancelled question. The third case is asked twice, wrong and
    // then right, and must still merge.
    const Caso casos[] = {
        {"same master password",
         std::nullopt,
         {},
         0,
         QStringLiteral("1 entrada nueva, 0 modificadas, 0 eliminadas"),
         true},
        {"its own password", suya, {suya}, 1, QStringLiteral("1 entrada nueva, 0 modificadas, 0 eliminadas"), true},
        {"a wrong password, then its own",
         suya,
         {QStringLiteral("otra cosa"), suya},
         2,
         QStringLiteral("1 entrada nueva, 0 modificadas, 0 eliminadas"),
         true},
        {"its password asked for and cancelled", suya, {QString()}, 1, QString(), false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        DirectorioTemporal propio;
        abrir(elementoDeEntrada("AAAAAA", "Uno"), true);
        const QString copia = otraCopia(propio.ruta(QStringLiteral("copia.arcbd")), QStringLiteral("Dos"),
                                        caso.suClave);
        int preguntasDeArchivo = 0;
        int preguntasDeClave = 0;
        MenuDeOpciones::Dialogos dialogos;
        dialogos.archivoParaCombinar = [&](QWidget*) {
            ++preguntasDeArchivo;
            return copia;
        };
        // Hands out the case's answers in turn and counts them. Once they run out it returns an
        // empty string, a cancel, so a menu that kept asking would come to an end.
        dialogos.claveDeLaCopia = [&](QWidget*, const QString& nombre) {
            EXPECT_EQ(nombre, QStringLiteral("copia.arcbd"));
            return preguntasDeClave < caso.respuestas.size() ? caso.respuestas[preguntasDeClave++] : QString();
        };
        menu->setDialogos(dialogos);
        QTest::mouseClick(menu, Qt::LeftButton);
        material::PopupMenu* abierto = menuAbierto(*ventana);
        ASSERT_NE(abierto, nullptr);
        elegir(abierto, QStringLiteral("Combinar con otra copia…"));
        if (caso.combinada) {
            // The merge may go on after the menu row was chosen, so the result is waited for, and
            // the list is looked up anew at each try rather than kept in a pointer.
            ASSERT_TRUE(esperarQue("the copy's entry listed", [&] {
                auto* lista = listaDeInicio(*ventana);
                return lista && lista->modelo()->rowCount() == 2;
            }));
            ASSERT_TRUE(esperarQue("the summary shown", [&] { return aviso() && aviso()->text() == caso.aviso; }));
            // A second object reads the file afresh, which shows that the merge was saved and not
            // just listed.
            BaseDeDatos enDisco(rutaDeDatos(QStringLiteral("principal.arcbd")));
            enDisco.inicializar(QStringLiteral("/iconos"));
            ASSERT_EQ(enDisco.elementos().size(), 2u);
            EXPECT_EQ(enDisco.elementos()[1].titulo(), QStringLiteral("Dos"));
        } else {
            // Waits until the question was answered and then until the window is at rest: one row
            // proves nothing while a merge could still be running.
            ASSERT_TRUE(esperarQue("the question answered", [&] { return preguntasDeClave == 1; }));
            esperarReposo(*ventana);
            EXPECT_EQ(listaDeInicio(*ventana)->modelo()->rowCount(), 1);
        }
        EXPECT_EQ(preguntasDeArchivo, 1);
        EXPECT_EQ(preguntasDeClave, caso.preguntasDeClave);
        // The copy is only read.
        EXPECT_TRUE(QFile::exists(copia));
        ventana.reset();
    }
}

TEST_F(MenuDeOpcionesTest, AVaultInTheOriginalFormatOffersReinforcingInsteadOfMerging)
{
    abrir(elementoDeEntrada("AAAAAA", "Uno"));
    // Must stay at 0: the menu refuses before asking for a file, so the user does not pick one in
    // vain.
    int preguntas = 0;
    MenuDeOpciones::Dialogos dialogos;
    dialogos.archivoParaCombinar = [&](QWidget*) {
        ++preguntas;
        return QString();
    };
    menu->setDialogos(dialogos);
    QTest::mouseClick(menu, Qt::LeftButton);
    material::PopupMenu* abierto = menuAbierto(*ventana);
    ASSERT_NE(abierto, nullptr);
    elegir(abierto, QStringLiteral("Combinar con otra copia…"));
    ASSERT_NE(aviso(), nullptr);
    EXPECT_EQ(aviso()->text(),
              QStringLiteral("Solo una bóveda reforzada se puede combinar con otra copia; no se combinó nada."));
    EXPECT_EQ(preguntas, 0);
    ASSERT_NE(aviso()->actionButton(), nullptr);
    EXPECT_EQ(aviso()->actionButton()->text(), QStringLiteral("Reforzar"));
    QTest::mouseClick(aviso()->actionButton(), Qt::LeftButton);
    material::ModalBottomSheet* hoja = esperarHojaAbierta(*ventana);
    ASSERT_NE(hoja, nullptr);
    EXPECT_EQ(hoja->content()->accessibleName(), QStringLiteral("Reforzar cifrado"));
}
