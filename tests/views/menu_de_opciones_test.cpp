// The home view's overflow menu: its rows, import and export through it with
// the dialogs answered by the test, and the idle lock while its own dialogs
// are on screen.
#include "boveda_de_prueba.h"
#include "directorio_temporal.h"
#include "soporte_de_vistas.h"
#include "state/estado_general.h"
#include "transfer/entrada_transferida.h"
#include "views/estilos.h"
#include "views/inicial.h"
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
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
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

class MenuDeOpcionesTest : public testing::Test {
protected:
    void abrir(const QByteArray& elementos, bool reforzada = false)
    {
        ventana = ventanaAbierta(elementos, reforzada);
        inicio = paginaDeInicio(*ventana);
        ASSERT_NE(inicio, nullptr);
        menu = inicio->menuDeOpciones();
    }
    // The notice bar on show on the home view, if any.
    material::Snackbar* aviso() const { return material::SnackbarHost::of(inicio)->current(); }
    QByteArray boveda() const { return leerArchivo(rutaDeDatos(QStringLiteral("principal.arcbd"))).value_or(""); }
    bool bloqueada() const
    {
        return qobject_cast<PaginaInicialInicializar*>(ventana->paginaInicial()->vistaActual()) != nullptr;
    }

    void TearDown() override
    {
        PaginaInicialInicializado::ponerEsperaDeBloqueoDePrueba(PaginaInicialInicializado::esperaDeBloqueoNormal);
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, false);
    }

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
    EXPECT_EQ(textosDelMenu(abierto),
              (QStringList{"Importar…", "Exportar…", "Reforzar cifrado…", "Cambiar contraseña maestra…"}));
    elegir(abierto, QStringLiteral("Importar…"));
    EXPECT_EQ(preguntas, 1);
    // Cancelling the file dialog does nothing.
    EXPECT_EQ(aviso(), nullptr);
}

TEST_F(MenuDeOpcionesTest, AReinforcedVaultIsNotOfferedReinforcing)
{
    abrir(elementoDeEntrada("AAAAAA", "Uno"), true);
    QTest::mouseClick(menu, Qt::LeftButton);
    material::PopupMenu* abierto = menuAbierto(*ventana);
    ASSERT_NE(abierto, nullptr);
    EXPECT_EQ(textosDelMenu(abierto), (QStringList{"Importar…", "Exportar…", "Cambiar contraseña maestra…"}));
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
    ASSERT_EQ(lista->modelo()->rowCount(), 6);
    EXPECT_EQ(lista->modelo()->index(0).data().toString(), QStringLiteral("Ya estaba"));
    EXPECT_EQ(lista->modelo()->index(5).data().toString(), QStringLiteral("Visa 日本"));
}

TEST_F(MenuDeOpcionesTest, ExportWritesAnOwnerOnlyFileOnlyAfterTheWarning)
{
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
        EXPECT_EQ(datos.st_mode & 0777, 0600u);
#endif
        ASSERT_NE(aviso(), nullptr);
        EXPECT_EQ(aviso()->text(), QStringLiteral("Se exportó 1 entrada"));
    }
}

TEST(AvisoDeExportacionTest, WarnsThatTheFileIsNotEncryptedAndDefaultsToCancel)
{
    std::unique_ptr<QMessageBox> aviso(MenuDeOpciones::avisoDeExportacion(nullptr));
    EXPECT_EQ(aviso->text(),
              QStringLiteral("El archivo exportado no está cifrado: quien lo lea verá todas las contraseñas."));
    QStringList botones;
    for (QAbstractButton* boton : aviso->buttons())
        botones.append(boton->text());
    botones.sort();
    EXPECT_EQ(botones, (QStringList{"Cancelar", "Exportar"}));
    ASSERT_NE(aviso->defaultButton(), nullptr);
    EXPECT_EQ(aviso->defaultButton()->text(), QStringLiteral("Cancelar"));
    EXPECT_EQ(aviso->buttonRole(aviso->defaultButton()), QMessageBox::RejectRole);
}

namespace {

// The menu's dialogs are answered the way a user does, one after the other.
struct Respuesta {
    const char* dialogo; // its class
    bool desatendido;    // left on screen past the idle time first
    std::function<void(QWidget*)> responder;
};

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

void pulsar(QWidget* dialogo, const QString& texto)
{
    for (QAbstractButton* boton : qobject_cast<QMessageBox*>(dialogo)->buttons())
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
          {"QMessageBox", true, [](QWidget* d) { pulsar(d, QStringLiteral("Exportar")); }}}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        DirectorioTemporal propio;
        abrir(elementoDeEntrada("AAAAAA", "Uno"));
        if (bloqueada()) {
            ADD_FAILURE() << "locked before use";
            continue;
        }
        const QByteArray antes = boveda();
        QPointer<PaginaInicialInicializado> vista(inicio);
        QStringList vistos;
        std::vector<bool> abiertaMientras; // per unattended dialog: the vault still open under it
        std::size_t paso = 0;
        QElapsedTimer enPantalla;
        QTimer usuario;
        QObject::connect(&usuario, &QTimer::timeout, [&] {
            QWidget* dialogo = QApplication::activeModalWidget();
            if (!dialogo || paso >= caso.respuestas.size())
                return;
            if (!enPantalla.isValid()) {
                enPantalla.start();
                vistos << QLatin1String(dialogo->metaObject()->className());
            }
            const Respuesta& respuesta = caso.respuestas[paso];
            if (respuesta.desatendido) {
                if (enPantalla.elapsed() < 3 * espera.count())
                    return;
                // The idle lock is due by now, and waits for the answer.
                abiertaMientras.push_back(vista && !bloqueada());
            }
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
        ventana.reset();
    }
}
