// Renders every view in each of its states to PNG files, for looking at:
//   arcavo_capturas FOLDER
#include "boveda_de_prueba.h"
#include "directorio_temporal.h"
#include "icons/icono_de_entrada.h"
#include "soporte_de_vistas.h"
#include "state/estado_general.h"
#include "storage/base_de_datos.h"
#include "storage/derivacion.h"
#include "storage/preferencias.h"
#include "views/aviso_de_cifrado.h"
#include "views/clave_de_copia.h"
#include "views/detalles_de_entrada.h"
#include "views/entrada_formulario.h"
#include "views/formulario_de_clave_maestra.h"
#include "views/hoja_de_preferencias.h"
#include "views/inicial.h"
#include "views/material/checkbox.h"
#include "views/material/circular_progress_indicator.h"
#include "views/material/dialog.h"
#include "views/material/filled_button.h"
#include "views/material/modal_bottom_sheet.h"
#include "views/material/outlined_text_field.h"
#include "views/material/popup_menu.h"
#include "views/material/search_bar.h"
#include "views/material/snackbar.h"
#include "views/menu_de_opciones.h"
#include "views/modelo_de_elementos.h"
#include "views/pagina_inicial.h"
#include "views/pagina_inicial_con_elementos.h"
#include "views/pagina_inicial_inicializado.h"
#include "views/pagina_inicial_inicializar.h"
#include "views/pagina_inicial_primer_uso.h"
#include "views/vista_de_papelera.h"

#include "icons/sitio_web.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>

using namespace arcavo;
using namespace arcavo::pruebas;

namespace {

// Drives the program's real window through scripted scenes and saves a picture at each stage. The
// entry point fixes the environment and then runs the scene functions one after another. Each of
// them enters a fresh working directory, prepares its files there, opens a window and steps it
// with simulated input. The order matters: directory, then vault and cached icons, then window,
// because the data is found from the working directory and read once the window is up. A state
// that never arrives ends the whole run, so no picture of the wrong moment is left to pass for a
// good one.
QString carpeta;
// Raised only after a picture has been written, and reported at the end of the run.
int guardadas = 0;

// A fresh working directory for one scene.
class Escena {
public:
    // The old directory is remembered before the change. Scenes may overlap: a second one made
    // while the first lives remembers the first one's folder, and destruction in reverse order
    // unwinds them correctly.
    Escena() : _anterior(QDir::currentPath()) { QDir::setCurrent(_dir.path()); }
    // Runs before the members are destroyed, so the process has left the temporary folder by the
    // time QTemporaryDir removes it. Declare the scene before its windows, so that they are gone
    // earlier still.
    ~Escena() { QDir::setCurrent(_anterior); }

private:
    QTemporaryDir _dir;
    QString _anterior;
};

// A state a scene waits for never came: its pictures would be wrong.
void exigir(bool llegado)
{
    // Ends the process with status 1 at the first missed state, and the scenes after it do not
    // run.
    if (!llegado) {
        std::fprintf(stderr, "una escena no llegó al estado que esperaba\n");
        std::exit(1);
    }
}

void capturar(QWidget& ventana, const char* nombre)
{
    // What the last step queued runs first (a notice bar is placed again
    // after it is shown), then whatever moves comes to rest.
    QCoreApplication::processEvents();
    // A window that never comes to rest counts as a failed scene, since the picture would catch it
    // halfway through an animation.
    exigir(esperarReposo(ventana));
    // The name is used as given: "06_desbloqueo" becomes 06_desbloqueo.png in the output folder.
    // It is read as Latin-1, and a repeated name would overwrite the earlier picture.
    const QString ruta = carpeta + QLatin1Char('/') + QLatin1String(nombre) + QStringLiteral(".png");
    // Menus, sheets and dialogs are in the picture because they are widgets inside the window and
    // grab() paints its children too.
    if (!ventana.grab().save(ruta)) {
        std::fprintf(stderr, "no se pudo guardar %s\n", qPrintable(ruta));
        std::exit(1);
    }
    ++guardadas;
}

// Null when another view is on show, so it serves both to fetch a view and, inside a wait, to ask
// whether it has arrived. Fetch it again after a lock or an unlock, since the view changes.
template <typename T>
T* vista(Inicial& ventana)
{
    return qobject_cast<T*>(ventana.paginaInicial()->vistaActual());
}

// Five elements that differ in what they hold: full entries, one with neither user nor address,
// one with a mail but no address, and a group. Only two have a web address, and those are the two
// origins the scenes put icons in the cache for.
const QByteArray bovedaDeEjemplo = elementoCompleto("AAAAAA", "Correo personal", "ana.garcia", "clave de correo",
                                                    "ana.garcia@correo.example", "https://correo.example", "")
    + ","
    + elementoCompleto("BbBbBb", "Banco", "ana", "1234 5678", "", "https://banco.example", "PIN en la caja fuerte")
    + "," + elementoDeGrupo("CcCcCc", "Trabajo") + ","
    + elementoCompleto("DdDdDd", "Wi-Fi de casa", "", "contraseña-wifi", "", "", "") + ","
    + elementoCompleto("EeEeEe", "Tienda en línea", "ana_g", "otra clave", "ana@tienda.example", "", "");

void primerUso()
{
    struct Caso {
        const char* nombre;
        const char* clave;
        const char* repetida;
        // Whether Continuar is pressed after typing, or the picture shows what typing alone brings
        // up.
        bool continuar;
    };
    // In the second case "secreto1" and "Secreto" differ, and the message is pictured without any
    // press. The third presses with nothing typed. The fourth sends an equal pair of seven
    // letters, so a mismatch is not what its picture is about.
    const Caso casos[] = {
        {"01_primer_uso", "", "", false},
        {"02_primer_uso_no_coinciden", "secreto1", "Secreto", false},
        {"03_primer_uso_ambas_vacias", "", "", true},
        {"04_primer_uso_corta", "abcdefg", "abcdefg", true},
    };
    // Folder and window are made anew for each case, so no vault or message carries over to the
    // next one.
    for (const Caso& caso : casos) {
        Escena escena;
        Inicial ventana;
        mostrarVentana(ventana);
        auto* pagina = vista<PaginaInicialPrimerUso>(ventana);
        escribir(pagina->controladorClave(), QString::fromUtf8(caso.clave));
        escribir(pagina->controladorClaveRepetida(), QString::fromUtf8(caso.repetida));
        if (caso.continuar)
            QTest::mouseClick(pagina->botonContinuar(), Qt::LeftButton);
        capturar(ventana, caso.nombre);
    }
    {
        // While the new vault's key is derived, the option focused.
        Escena creando;
        Inicial ventana;
        mostrarVentana(ventana);
        auto* pagina = vista<PaginaInicialPrimerUso>(ventana);
        escribir(pagina->controladorClave(), QStringLiteral("una clave larga"));
        escribir(pagina->controladorClaveRepetida(), QStringLiteral("una clave larga"));
        pagina->compatible()->setFocus();
        QTest::mouseClick(pagina->botonContinuar(), Qt::LeftButton);
        // Taken straight after the click, while the derivation still runs; the fixed parameters
        // set in main make it last long enough to be caught.
        capturar(ventana, "05_primer_uso_creando");
        // Lets the creation finish before the end of the block destroys the window and removes the
        // folder it writes to.
        esperarQue("the home view",
                   [&] { return ventana.paginaInicial()->seleccion() == VistaDeInicio::inicializado; });
    }
    Escena escena;
    Inicial ventana;
    mostrarVentana(ventana);
    auto* pagina = vista<PaginaInicialPrimerUso>(ventana);
    escribir(pagina->controladorClave(), QStringLiteral("una clave larga"));
    escribir(pagina->controladorClaveRepetida(), QStringLiteral("una clave larga"));
    {
        // Writes fail for as long as this object lives. The wait is inside the same block, so the
        // creation meets the failure before the object goes; the picture is taken afterwards, with
        // the message still showing.
        EscriturasQueFallan fallo(0);
        QTest::mouseClick(pagina->botonContinuar(), Qt::LeftButton);
        esperarQue("the creation's answer", [&] { return !pagina->mensajeDeError().isEmpty(); });
    }
    capturar(ventana, "05_primer_uso_fallo");

    // A vault file already at the path is set aside, and the home view says so.
    Escena apartada;
    prepararBoveda(QStringLiteral("vieja"), "");
    // With this file gone the program starts as if it had never been used, while the rest of the
    // old vault stays on disk for the creation to come across.
    QFile::remove(QStringLiteral("datos/arcavo.arccf"));
    Inicial conApartada;
    mostrarVentana(conApartada);
    auto* creacion = vista<PaginaInicialPrimerUso>(conApartada);
    escribir(creacion->controladorClave(), QStringLiteral("una clave larga"));
    escribir(creacion->controladorClaveRepetida(), QStringLiteral("una clave larga"));
    QTest::mouseClick(creacion->botonContinuar(), Qt::LeftButton);
    esperarQue("the home view",
               [&] { return conApartada.paginaInicial()->seleccion() == VistaDeInicio::inicializado; });
    capturar(conApartada, "05_primer_uso_boveda_apartada");
}

void desbloqueo()
{
    Escena escena;
    prepararBoveda(QStringLiteral("clave maestra"), bovedaDeEjemplo);
    Inicial ventana;
    mostrarVentana(ventana);
    capturar(ventana, "06_desbloqueo");
    auto* pagina = vista<PaginaInicialInicializar>(ventana);
    escribir(pagina->controladorClave(), QStringLiteral("otra clave"));
    pulsarEnter(pagina->controladorClave());
    // The wait ends when the attempt has been answered, even by a refusal, which is the case here:
    // the password typed is not the vault's.
    exigir(esperarDesbloqueo(ventana));
    capturar(ventana, "07_desbloqueo_no_valida");
}

void errorDeInicio()
{
    Escena escena;
    // Written before the window is made, since the program reads it on starting. The text breaks
    // off after the brace and cannot be parsed as JSON.
    escribirArchivo(rutaDeDatos(QStringLiteral("arcavo.arccf")), "{no es json");
    Inicial ventana;
    mostrarVentana(ventana);
    capturar(ventana, "08_error_de_inicio");
}

// Opens a vault that still has the original cipher, through the unlock view and its password;
// scenes that want a reinforced one use ventanaAbierta with true. Call it inside a scene and after
// filling the icon cache.
std::unique_ptr<Inicial> abierta(const QByteArray& elementos)
{
    prepararBoveda(QStringLiteral("clave maestra"), elementos);
    auto ventana = std::make_unique<Inicial>();
    mostrarVentana(*ventana);
    auto* pagina = vista<PaginaInicialInicializar>(*ventana);
    escribir(pagina->controladorClave(), QStringLiteral("clave maestra"));
    pulsarEnter(pagina->controladorClave());
    exigir(esperarQue("the home view shown", [&] { return vista<PaginaInicialInicializado>(*ventana) != nullptr; }));
    return ventana;
}

// The icon tasks read the cache on their workers; the rows wait for them.
void esperarIconos(Inicial& ventana)
{
    // The list has to exist, so this is for vaults with elements; an empty one has no rows to wait
    // for.
    ModeloDeElementos* modelo = listaDeInicio(ventana)->modelo();
    exigir(esperarQue("every row's icon read", [modelo] {
        for (int fila = 0; fila < modelo->rowCount(); ++fila) {
            const IconoDeEntrada* icono = modelo->iconoDeFila(fila);
            // A row without an icon object counts as ready. Only one still loading holds the wait
            // back, so a row whose icon was not found does not block it.
            if (icono && icono->aspecto() == IconoDeEntrada::Aspecto::Cargando)
                return false;
        }
        return true;
    }));
}

// A fresh cached icon for the origin: a coloured disc, as a site's favicon.
void iconoEnCache(const QByteArray& origen, const QColor& color)
{
    // A new QImage holds undefined pixels, hence the fill before any painting.
    QImage imagen(32, 32, QImage::Format_ARGB32);
    imagen.fill(Qt::transparent);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // image is saved.
        QPainter pintor(&imagen);
        pintor.setRenderHint(QPainter::Antialiasing);
        pintor.setBrush(color);
        pintor.setPen(Qt::NoPen);
        // One pixel in on each side, so the 32-pixel image holds a disc 30 wide and its smoothed
        // edge is not cut off.
        pintor.drawEllipse(imagen.rect().adjusted(1, 1, -1, -1));
    }
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    imagen.save(&png, "PNG");
    const QString nombre = QString::fromLatin1(QCryptographicHash::hash(origen, QCryptographicHash::Md5).toHex());
    escribirArchivo(rutaDeDatos(QStringLiteral("icn/") + nombre), png.data());
    // The companion file, the same name plus an "f", holds the time in milliseconds. With the
    // present moment in it the icon counts as fresh.
    escribirArchivo(rutaDeDatos(QStringLiteral("icn/") + nombre + QLatin1Char('f')),
                    QByteArray::number(QDateTime::currentMSecsSinceEpoch()));
}

void inicio()
{
    {
        Escena escena;
        auto ventana = abierta("");
        capturar(*ventana, "09_inicio_vacio");
    }
    Escena escena;
    iconoEnCache("https://correo.example", QColor(0xFFD93025));
    iconoEnCache("https://banco.example", QColor(0xFF1E8E3E));
    auto ventana = abierta(bovedaDeEjemplo);
    esperarIconos(*ventana);
    capturar(*ventana, "10_inicio_lista");

    auto* inicio = vista<PaginaInicialInicializado>(*ventana);
    auto* lista = qobject_cast<PaginaInicialConElementos*>(inicio->cuerpo());
    QWidget* filas = lista->lista()->viewport();
    // Rows count from 0, so index 1 is the second. The rectangle is in the viewport's coordinates,
    // which is why the mouse events go to the viewport and not to the list.
    const QPoint segunda = lista->lista()->visualRect(lista->modelo()->index(1)).center();
    QTest::mousePress(filas, Qt::RightButton, {}, segunda);
    QTest::mouseRelease(filas, Qt::RightButton, {}, segunda);
    capturar(*ventana, "11_menu_contextual");

    auto* menu = unico<material::PopupMenu>(ventana.get());
    // The pointer is moved onto the option before the click, as a hand would do it. Row 1 is the
    // second option.
    QTest::mouseMove(menu->row(1));
    QTest::mouseClick(menu->row(1), Qt::LeftButton);
    capturar(*ventana, "12_copiado");

    material::ModalBottomSheet* hoja = inicio->abrirDialogo();
    auto* formulario = qobject_cast<EntradaFormulario*>(hoja->content());
    capturar(*ventana, "13_hoja_nueva");
    // The title stays empty and the two passwords differ, so one press of Guardar shows several
    // errors in one picture.
    escribir(formulario->llaveDelCorreo(), QStringLiteral("a@b.c"));
    escribir(formulario->llaveDeLaClave(), QStringLiteral("uno"));
    escribir(formulario->llaveDeLaConfirmacion(), QStringLiteral("dos"));
    QTest::mouseClick(formulario->botonGuardar(), Qt::LeftButton);
    capturar(*ventana, "14_hoja_nueva_errores");
    // Closes the sheet at once even with fields filled in; pressing Escape in a changed sheet, as
    // usoDiario does, brings up the discard question instead.
    hoja->dismiss();
    exigir(esperarHojaCerrada(*ventana));

    // The entry is given by its position here; other scenes give its identifier.
    inicio->editarEntrada(0);
    capturar(*ventana, "15_hoja_edicion");
    unico<material::ModalBottomSheet>(ventana.get())->dismiss();
    exigir(esperarHojaCerrada(*ventana));
}

// The everyday features: search, the keyboard's menu, delete with undo, the
// generator, the discard question and the lock.
void usoDiario()
{
    Escena escena;
    iconoEnCache("https://correo.example", QColor(0xFFD93025));
    iconoEnCache("https://banco.example", QColor(0xFF1E8E3E));
    auto ventana = abierta(bovedaDeEjemplo);
    esperarIconos(*ventana);
    auto* inicio = vista<PaginaInicialInicializado>(*ventana);
    auto* lista = qobject_cast<PaginaInicialConElementos*>(inicio->cuerpo());
    QLineEdit* busqueda = inicio->barraDeBusqueda()->lineEdit();

    teclear(busqueda, QStringLiteral("ana"));
    capturar(*ventana, "16_busqueda");
    // Without this the second search would be typed after the first and look for "anaxyz".
    busqueda->clear();
    teclear(busqueda, QStringLiteral("xyz"));
    capturar(*ventana, "17_busqueda_sin_resultados");
    // Leaves the search before the steps below, which need the rows that "xyz" had filtered out.
    QTest::keyClick(busqueda, Qt::Key_Escape);

    QTest::keyClick(lista->lista(), Qt::Key_Down);
    QTest::keyClick(lista->lista(), Qt::Key_F10, Qt::ShiftModifier);
    capturar(*ventana, "18_menu_por_teclado");
    auto* menu = unico<material::PopupMenu>(ventana.get());
    // End jumps to the last option, the one that deletes, and Return then runs it without any
    // mouse.
    QTest::keyClick(menu, Qt::Key_End);
    capturar(*ventana, "19_menu_eliminar");
    QTest::keyClick(menu, Qt::Key_Return);
    capturar(*ventana, "20_entrada_eliminada");
    // Takes the deletion back through the notice's own button, so it has to come while that notice
    // is still the current one.
    QTest::mouseClick(inicio->avisos()->current()->actionButton(), Qt::LeftButton);

    material::ModalBottomSheet* hoja = inicio->abrirDialogo();
    auto* formulario = qobject_cast<EntradaFormulario*>(hoja->content());
    escribir(formulario->llaveDelTitulo(), QStringLiteral("Nueva cuenta"));
    formulario->generarClave();
    formulario->alternarVisibilidadDeClave();
    auto* desplazamiento = hoja->findChild<QScrollArea*>();
    // The sheet is taller than its visible part; scrolling to the confirmation field brings the
    // generated password, now readable, into the picture.
    desplazamiento->ensureWidgetVisible(formulario->llaveDeLaConfirmacion());
    capturar(*ventana, "21_generador");
    QTest::keyClick(formulario->llaveDelTitulo()->editor(), Qt::Key_Escape);
    capturar(*ventana, "22_descartar_cambios");
    // Confirming the question discards the changes and closes the sheet, which has to be gone
    // before the lock is pictured.
    unico<material::Dialog>(ventana.get())->confirmButton()->click();
    exigir(esperarHojaCerrada(*ventana));

    inicio->bloquear();
    capturar(*ventana, "23_bloqueada");

    // A sheet with changes left on screen past the idle lock's extra time.
    auto* desbloqueo = vista<PaginaInicialInicializar>(*ventana);
    escribir(desbloqueo->controladorClave(), QStringLiteral("clave maestra"));
    pulsarEnter(desbloqueo->controladorClave());
    exigir(esperarDesbloqueo(*ventana));
    // Two short waits, so the lock comes within moments: the first for being idle, the second the
    // extra time granted while a sheet has unsaved changes.
    PaginaInicialInicializado::ponerEsperaDeBloqueoDePrueba(std::chrono::milliseconds(100),
                                                            std::chrono::milliseconds(100));
    hoja = vista<PaginaInicialInicializado>(*ventana)->abrirDialogo();
    escribir(qobject_cast<EntradaFormulario*>(hoja->content())->llaveDelTitulo(), QStringLiteral("A medias"));
    exigir(esperarQue("the lock", [&] { return vista<PaginaInicialInicializar>(*ventana) != nullptr; }));
    // The waits are set on the class and not on this window; left at a tenth of a second they
    // would lock the windows of the scenes that follow.
    PaginaInicialInicializado::ponerEsperaDeBloqueoDePrueba(std::nullopt);
    capturar(*ventana, "23_bloqueada_cambios_descartados");
}

// The overflow menu on an empty vault, and the notice after an import.
void transferencia()
{
    Escena escena;
    auto ventana = abierta("");
    auto* inicio = vista<PaginaInicialInicializado>(*ventana);
    MenuDeOpciones* menu = inicio->menuDeOpciones();
    QTest::mouseClick(menu, Qt::LeftButton);
    capturar(*ventana, "24_menu_de_opciones");
    unico<material::PopupMenu>(ventana.get())->dismiss();

    const QString csv = rutaDeDatos(QStringLiteral("chrome.csv"));
    // The first line names the columns and each line after it is one entry. The note column is
    // empty, which is why those lines end in a comma.
    escribirArchivo(csv,
                    "name,url,username,password,note\r\n"
                    "correo.example,https://correo.example/,ana,secreto,\r\n"
                    "banco.example,https://banco.example/,ana.perez,otro secreto,\r\n");
    // The first function answers in place of the file dialog, so importar() gets its path without
    // a window that nobody could operate. It copies the path, so it does not depend on the local
    // variable.
    menu->setDialogos({[csv](QWidget*) { return csv; }, nullptr, nullptr});
    menu->importar();
    capturar(*ventana, "25_importado");

    material::Dialog* aviso = MenuDeOpciones::avisoDeExportacion(ventana.get(), nullptr);
    capturar(*ventana, "26_aviso_de_exportacion");
    aviso->finish(false);
}

// The original cipher's notice, the sheets that reinforce the cipher and
// change the master password, and the unlock of a reinforced vault while its
// key is derived.
void cifrado()
{
    Escena escena;
    iconoEnCache("https://correo.example", QColor(0xFFD93025));
    iconoEnCache("https://banco.example", QColor(0xFF1E8E3E));
    auto ventana = abierta(bovedaDeEjemplo);
    esperarIconos(*ventana);
    capturar(*ventana, "27_aviso_de_cifrado");

    auto* inicio = vista<PaginaInicialInicializado>(*ventana);
    // The button exists only for a vault with the original cipher, the kind abierta prepares.
    QTest::mouseClick(inicio->avisoDeCifrado()->botonReforzar(), Qt::LeftButton);
    material::ModalBottomSheet* hoja = esperarHojaAbierta(*ventana);
    exigir(hoja != nullptr);
    auto* formulario = qobject_cast<FormularioDeClaveMaestra*>(hoja->content());
    capturar(*ventana, "28_hoja_reforzar");

    // The current password is wrong on purpose while the new pair matches, so the form goes as far
    // as checking it and the refusal can be pictured.
    escribir(formulario->campoDeClaveActual(), QStringLiteral("otra clave"));
    escribir(formulario->campoDeClaveNueva(), QStringLiteral("una clave nueva"));
    escribir(formulario->campoDeClaveRepetida(), QStringLiteral("una clave nueva"));
    pulsarEnter(formulario->campoDeClaveRepetida());
    capturar(*ventana, "29_hoja_reforzar_trabajando");
    // The sheet stays open after a refusal, so the form pointer is still good for the second
    // attempt.
    exigir(esperarQue("the answer", [&] { return !formulario->trabajando(); }));
    capturar(*ventana, "30_hoja_reforzar_no_valida");

    // Only the first field is replaced: the new pair is still in the other two from the failed
    // attempt, so Enter now goes through and the sheet closes. From here on "una clave nueva"
    // opens the vault.
    reemplazar(formulario->campoDeClaveActual(), QStringLiteral("clave maestra"));
    pulsarEnter(formulario->campoDeClaveRepetida());
    exigir(esperarHojaCerrada(*ventana));
    capturar(*ventana, "31_reforzado");

    inicio->menuDeOpciones()->cambiarClaveMaestra();
    // The earlier sheet is closed, so both the sheet and its form are fetched again; the old
    // pointers must not be used.
    hoja = esperarHojaAbierta(*ventana);
    exigir(hoja != nullptr);
    formulario = qobject_cast<FormularioDeClaveMaestra*>(hoja->content());
    escribir(formulario->campoDeClaveActual(), QStringLiteral("una clave nueva"));
    escribir(formulario->campoDeClaveNueva(), QStringLiteral("otra clave nueva"));
    // Differs from the new password above it, so the picture shows the mismatch. Nothing is sent,
    // and the password stays as it was.
    escribir(formulario->campoDeClaveRepetida(), QStringLiteral("otra clave"));
    capturar(*ventana, "32_hoja_cambiar_clave");
    hoja->dismiss();
    exigir(esperarHojaCerrada(*ventana));

    inicio->bloquear();
    auto* desbloqueo = vista<PaginaInicialInicializar>(*ventana);
    escribir(desbloqueo->controladorClave(), QStringLiteral("una clave nueva"));
    pulsarEnter(desbloqueo->controladorClave());
    // Pictured before waiting for the unlock, to catch the view while the key is being derived.
    capturar(*ventana, "33_desbloqueo_descifrando");
    exigir(esperarDesbloqueo(*ventana));
}

// A conflict copy a sync service left beside the open vault, merged by
// itself with its notice; and the sheet that asks for another copy's
// password.
void combinacion()
{
    Escena escena;
    iconoEnCache("https://correo.example", QColor(0xFFD93025));
    iconoEnCache("https://banco.example", QColor(0xFF1E8E3E));
    auto ventana = ventanaAbierta(bovedaDeEjemplo, true);
    esperarIconos(*ventana);
    auto* inicio = vista<PaginaInicialInicializado>(*ventana);
    exigir(inicio != nullptr);

    const QString copia = QDir::current().filePath(QStringLiteral("copia.arcbd"));
    // The copy is made outside the data folder, so the running program does not come across it
    // while it is still being changed.
    exigir(QFile::copy(rutaDeDatos(QStringLiteral("principal.arcbd")), copia));
    {
        const QString iconos = QDir::current().filePath(QStringLiteral("datos/icn"));
        // Lives in its own block so that the database object is gone before its file is renamed.
        BaseDeDatos otra(copia);
        otra.inicializar(iconos);
        otra.aplicarCambio(iconos, [&](std::vector<Elemento>& elementos) {
            // The identifiers already taken are collected first, so that the new entry gets one of
            // its own and the merge sees an addition and not a change to an existing entry.
            QSet<QString> enUso = BaseDeDatos::identificadoresEnUso(elementos);
            Entrada nueva = BaseDeDatos::nuevaEntrada(enUso, iconos);
            nueva.titulo = QStringLiteral("Farmacia");
            nueva.nombreDeUsuario = QStringLiteral("ana");
            elementos.push_back(Elemento::deEntrada(std::move(nueva)));
        });
    }
    // A rename puts the finished file in place in one step, under the kind of name a sync tool
    // gives a conflict copy.
    exigir(QFile::rename(copia, rutaDeDatos(QStringLiteral("principal.sync-conflict-20261218-101010-ABCDEFG.arcbd"))));
    // Another notice, or none, may be current before the merge, so the wait looks at how the text
    // begins.
    exigir(esperarQue("the copy merged", [&] {
        material::Snackbar* aviso = inicio->avisos()->current();
        return aviso && aviso->text().startsWith(QStringLiteral("Se combinaron"));
    }));
    capturar(*ventana, "34_copia_combinada");

    // Opened directly with just a file name, since only the look of the form is wanted; no such
    // copy is read.
    material::ModalBottomSheet::open(ventana.get(), new FormularioDeClaveDeCopia(QStringLiteral("copia.arcbd")),
                                     QMargins(28, 28, 28, 28));
    material::ModalBottomSheet* hoja = esperarHojaAbierta(*ventana);
    exigir(hoja != nullptr);
    capturar(*ventana, "35_clave_de_otra_copia");
    hoja->dismiss();
    exigir(esperarHojaCerrada(*ventana));
}

// An entry looked at: beside the list in a large window (a reinforced vault,
// with its dates), in a sheet in the default one, and the entry sheet at the
// large window's height.
void detalles()
{
    Escena escena;
    iconoEnCache("https://correo.example", QColor(0xFFD93025));
    iconoEnCache("https://banco.example", QColor(0xFF1E8E3E));
    auto ventana = ventanaAbierta(bovedaDeEjemplo, true);
    // From this width the details have a place beside the list; the click on a row further down
    // fills that panel without opening a sheet.
    ventana->resize(1200, 900);
    esperarIconos(*ventana);
    auto* inicio = vista<PaginaInicialInicializado>(*ventana);
    exigir(inicio != nullptr);
    auto* lista = qobject_cast<PaginaInicialConElementos*>(inicio->cuerpo());
    capturar(*ventana, "36_ancha_sin_eleccion");
    QWidget* filas = lista->lista()->viewport();
    QTest::mouseClick(filas, Qt::LeftButton, {}, lista->lista()->visualRect(lista->modelo()->index(1)).center());
    capturar(*ventana, "37_ancha_detalles");
    // The panel gives no accessor for this button here, so it is found by its accessible name;
    // renaming the button would leave the password masked in the next picture.
    for (auto* boton : inicio->detalles()->findChildren<QAbstractButton*>())
        if (boton->accessibleName() == QStringLiteral("Mostrar contraseña")) {
            boton->click();
            break;
        }
    capturar(*ventana, "38_ancha_detalles_clave_visible");
    inicio->editarEntrada(QStringLiteral("BbBbBb"));
    exigir(esperarHojaAbierta(*ventana) != nullptr);
    capturar(*ventana, "39_ancha_hoja_edicion");
    unico<material::ModalBottomSheet>(ventana.get())->dismiss();
    exigir(esperarHojaCerrada(*ventana));

    // Back to a narrow window, where the same entry can only be looked at in a sheet.
    ventana->resize(500, 720);
    exigir(esperarReposo(*ventana));
    capturar(*ventana, "40_estrecha_lista");
    inicio->verEntrada(QStringLiteral("AAAAAA"));
    exigir(esperarHojaAbierta(*ventana) != nullptr);
    capturar(*ventana, "41_estrecha_hoja_detalles");
}

// The preferences sheet in both window sizes, and a damaged preferences
// file told over the unlock view; the preferences in the scene's folder.
void hojaDePreferencias()
{
    Escena escena;
    // Remembered so that the end of the scene can put it back for the scenes that follow.
    const QByteArray anterior = qgetenv("XDG_CONFIG_HOME");
    // Set before any window is made, and as an absolute path inside the scene's folder, so the
    // user's own preferences are neither read nor written.
    qputenv("XDG_CONFIG_HOME", QDir::current().absoluteFilePath(QStringLiteral("configuracion")).toUtf8());
    {
        auto ventana = abierta(bovedaDeEjemplo);
        auto* inicio = vista<PaginaInicialInicializado>(*ventana);
        HojaDePreferencias::abrir(inicio->menuDeOpciones());
        exigir(esperarHojaAbierta(*ventana) != nullptr);
        capturar(*ventana, "42_hoja_preferencias");
        ventana->resize(1200, 900);
        capturar(*ventana, "43_ancha_hoja_preferencias");
    }
    // Written once the first window is gone and before the second one starts, since that one reads
    // it as it comes up.
    escribirArchivo(preferencias::ruta(), QByteArray("bloqueo-en-minutos\x01\x02"));
    prepararBoveda(QStringLiteral("clave maestra"), bovedaDeEjemplo);
    {
        Inicial ventana;
        mostrarVentana(ventana);
        capturar(ventana, "44_preferencias_ilegibles");
    }
    // An unset variable and an empty one both come back as empty, so both are restored as unset.
    if (anterior.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", anterior);
}

// The trash, with two entries deleted, in the default window and a large one.
void papelera()
{
    Escena escena;
    auto ventana = ventanaAbierta(bovedaDeEjemplo, true);
    auto* inicio = vista<PaginaInicialInicializado>(*ventana);
    exigir(inicio != nullptr);
    EstadoGeneral& estado = ventana->estadoGeneral();
    // Deleting through the state skips menus and notices. A false result means no error, hence the
    // negation.
    for (const char* identificador : {"BbBbBb", "DdDdDd"})
        exigir(!estado.eliminarEntrada(QString::fromUtf8(identificador)));
    VistaDePapelera::abrir(estado, inicio);
    exigir(esperarHojaAbierta(*ventana) != nullptr);
    capturar(*ventana, "45_papelera");
    // The trash stays open while the window grows, so the second picture shows the same sheet laid
    // out again.
    ventana->resize(1200, 900);
    capturar(*ventana, "46_ancha_papelera");
    unico<VistaDePapelera>(ventana.get())->vaciar();
    capturar(*ventana, "47_vaciar_papelera");
}

} // namespace

int main(int argc, char** argv)
{
    // Wrong usage returns 2, apart from the 1 that a failed scene or a failed save exits with.
    if (argc != 2) {
        std::fprintf(stderr, "uso: %s CARPETA\n", argv[0]);
        return 2;
    }
    // Has to come before the QApplication, which picks its platform when it is built. A platform
    // chosen by the caller is kept, so the scenes can also be watched on a real screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The example entries' icons come from the cache, never from the network.
    pruebas::desactivarDescargas();
    // The parameters of a typical machine, fixed rather than measured: the
    // busy indicators are pictured while a derivation of about half a second runs.
    pruebas::fijarParametrosNuevos(ParametrosArgon2{64 * 1024, 3, 4});
    QApplication aplicacion(argc, argv);
    // Made absolute now because each scene changes the working directory: a relative "capturas"
    // would otherwise end up inside a temporary folder and vanish with it.
    carpeta = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(carpeta);
    // The order of the calls is not that of the numbers in the names: pictures 24 to 26 are taken
    // before 16 to 23. Each scene has its own folder and puts back the process-wide settings it
    // changes, so none relies on an earlier one.
    primerUso();
    desbloqueo();
    errorDeInicio();
    inicio();
    transferencia();
    usoDiario();
    cifrado();
    combinacion();
    detalles();
    hojaDePreferencias();
    papelera();
    // Reached only if every scene got through, since a failure exits on the spot.
    std::printf("%d capturas en %s\n", guardadas, qPrintable(carpeta));
    return 0;
}
