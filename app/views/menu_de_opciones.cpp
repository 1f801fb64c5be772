/*
 * Runs the button with the further options: a click opens a menu whose rows depend on the vault's
 * state, and the chosen row starts an import, export or merge, or opens another view. Questions to
 * the user are functions in _dialogos and go through preguntar, during which the event loop may
 * run and the button may be destroyed. Code therefore checks a QPointer, or the empty answer
 * preguntar then gives, before touching members again. Results end in avisar, which shows them in
 * the nearest snackbar host.
 */
#include "views/menu_de_opciones.h"

#include "state/estado_general.h"
#include "storage/errores.h"
#include "transfer/importacion.h"
#include "views/clave_de_copia.h"
#include "views/estilos.h"
#include "views/formulario_de_clave_maestra.h"
#include "views/hoja_de_preferencias.h"
#include "views/material/dialog.h"
#include "views/material/popup_menu.h"
#include "views/material/snackbar.h"
#include "views/material/theme.h"
#ifdef ARCAVO_CON_NAVEGADOR
#include "views/navegadores_conectados.h"
#include "views/puente_del_navegador.h"
#endif
#include "views/opcion_de_menu_contextual.h"
#include "views/vista_de_papelera.h"

#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>

namespace arcavo {

namespace {

// These values identify the rows: abrirMenu hands them to the menu and gets the chosen one back in
// its callback, so each must differ from the others and from opcionPapelera.
enum Opcion {
    opcionImportar,
    opcionExportar,
    opcionCombinar,
    opcionReforzarCifrado,
    opcionCambiarClaveMaestra,
    opcionNavegadoresConectados,
    opcionPreferencias
};
// The trash's own row, apart from the others.
constexpr int opcionPapelera = 100;

// Both texts are also compared with the filter the dialog reports, so the offered and the compared
// filter have to stay the same string.
const QString filtroCsv = QStringLiteral("CSV (*.csv)");
const QString filtroJson = QStringLiteral("JSON (*.json)");

// The overflow menu's rows carry icons as the row menu's do.
QWidget* filaDeOpcion(material::Icon icono, const QString& texto)
{
    return filaDeMenu(icono, material::colors().onSurfaceVariant, texto, material::colors().onSurface);
}

QString preguntarArchivoParaImportar(QWidget* padre)
{
    return QFileDialog::getOpenFileName(padre, QStringLiteral("Importar"), QString(),
                                        QStringLiteral("Exportaciones (*.xml *.json *.csv);;Todos los archivos (*)"));
}

std::optional<MenuDeOpciones::ArchivoDeExportacion> preguntarArchivoParaExportar(QWidget* padre)
{
    QFileDialog dialogo(padre, QStringLiteral("Exportar"));
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    dialogo.setNameFilters({filtroCsv, filtroJson});
    dialogo.setDefaultSuffix(QStringLiteral("csv"));
    // The default suffix follows the filter, so that a name typed without one, such as copia,
    // becomes copia.json under the JSON filter and copia.csv under the other.
    QObject::connect(&dialogo, &QFileDialog::filterSelected, &dialogo, [&dialogo](const QString& filtro) {
        dialogo.setDefaultSuffix(filtro == filtroJson ? QStringLiteral("json") : QStringLiteral("csv"));
    });
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return std::nullopt;
    const QString ruta = dialogo.selectedFiles().first();
    // Either sign is enough for JSON: the JSON filter, or a path ending in .json in any letter
    // case, so datos.JSON under the CSV filter is exported as JSON.
    const bool json = dialogo.selectedNameFilter() == filtroJson
        || ruta.endsWith(QLatin1String(".json"), Qt::CaseInsensitive);
    return MenuDeOpciones::ArchivoDeExportacion{ruta,
                                                json ? MenuDeOpciones::Formato::json : MenuDeOpciones::Formato::csv};
}

QString preguntarArchivoParaCombinar(QWidget* padre)
{
    return QFileDialog::getOpenFileName(padre, QStringLiteral("Combinar con otra copia"), QString(),
                                        QStringLiteral("Bóvedas de Arcavo (*.arcbd);;Todos los archivos (*)"));
}

bool preguntarConfirmacion(QWidget* padre)
{
    // Answered before the export goes on, as a modal question is; a question
    // taken away unanswered cancels.
    QEventLoop espera;
    bool exportar = false;
    // The callback refers to the two locals above, which is why the dialog must not outlive this
    // function.
    material::Dialog* aviso = MenuDeOpciones::avisoDeExportacion(padre, [&](bool si) {
        exportar = si;
        espera.quit();
    });
    // Without this, a dialog destroyed from elsewhere would leave the loop waiting; exportar is
    // then still false.
    QObject::connect(aviso, &QObject::destroyed, &espera, &QEventLoop::quit);
    QPointer<material::Dialog> respondido(aviso);
    espera.exec();
    // Gone before the answer is acted on: a lock that follows the answer
    // finds no question left to close.
    delete respondido.data();
    return exportar;
}

} // namespace

// The functions in _dialogos are given by position, so their order here has to match the order of
// the fields.
MenuDeOpciones::MenuDeOpciones(EstadoGeneral& estado, QWidget* padre)
    : material::IconButton(material::Icon::MoreVert, material::colors().onSurfaceVariant, padre),
      _estado(estado), _dialogos{preguntarArchivoParaImportar, preguntarArchivoParaExportar, preguntarConfirmacion,
                                 preguntarArchivoParaCombinar, preguntarClaveDeCopia}
{
    setToolTip(QStringLiteral("Más opciones"));
    setAccessibleName(QStringLiteral("Más opciones"));
    connect(this, &QAbstractButton::clicked, this, &MenuDeOpciones::abrirMenu);
}

material::Dialog* MenuDeOpciones::avisoDeExportacion(QWidget* padre, std::function<void(bool)> alResponder)
{
    return material::Dialog::ask(padre->window(), QStringLiteral("Exportar"),
                                 QStringLiteral("El archivo exportado no está cifrado: quien lo lea verá todas las "
                                                "contraseñas.\n\nGuárdelo solo donde nadie más pueda leerlo y "
                                                "bórrelo cuando ya no lo necesite."),
                                 QStringLiteral("Exportar"), QStringLiteral("Cancelar"), std::move(alResponder));
}

void MenuDeOpciones::abrirMenu()
{
    QWidget* capa = window();
    const QRect caja(mapTo(capa, QPoint(0, 0)), size());
    // Distances from the button to the four edges of the window. right() and bottom() are the last
    // pixel inside, hence the - 1: a button at 340, 48 wide, in a 400-pixel window has right() 387
    // and a distance of 12.
    const material::RelativeRect ancla{qreal(caja.left()), qreal(caja.top()), qreal(capa->width() - caja.right() - 1),
                                       qreal(capa->height() - caja.bottom() - 1)};
    QList<material::PopupMenuItem> filas{
        {opcionImportar, 48, filaDeOpcion(material::Icon::FileDownload, QStringLiteral("Importar…"))},
        {opcionExportar, 48, filaDeOpcion(material::Icon::FileUpload, QStringLiteral("Exportar…"))},
        {opcionCombinar, 48, filaDeOpcion(material::Icon::MergeType, QStringLiteral("Combinar con otra copia…"))}};
    // Only a reinforced vault keeps a trash; the original format deletes at once.
    if (_estado.reforzada())
        filas.append({opcionPapelera, 48, filaDeOpcion(material::Icon::Delete, QStringLiteral("Papelera"))});
    // A reinforced vault has nothing left to reinforce.
    if (!_estado.reforzada())
        filas.append(
            {opcionReforzarCifrado, 48, filaDeOpcion(material::Icon::Security, QStringLiteral("Reforzar cifrado…"))});
    filas.append({opcionCambiarClaveMaestra, 48,
                  filaDeOpcion(material::Icon::Key, QStringLiteral("Cambiar contraseña maestra…"))});
#ifdef ARCAVO_CON_NAVEGADOR
    if (PuenteDelNavegador::actual())
        filas.append({opcionNavegadoresConectados, 48,
                      filaDeOpcion(material::Icon::Link, QStringLiteral("Navegadores conectados…"))});
#endif
    filas.append({opcionPreferencias, 48, filaDeOpcion(material::Icon::Settings, QStringLiteral("Preferencias"))});
    // The answer can arrive after the button is gone, or without an option; both cases are
    // dropped.
    QPointer<MenuDeOpciones> yo(this);
    // A screen reader names the menu after its button.
    material::PopupMenu::open(capa, ancla, filas, std::chrono::milliseconds(100), [yo](std::optional<int> opcion) {
        if (!yo || !opcion)
            return;
        switch (*opcion) {
        case opcionImportar: yo->importar(); break;
        case opcionExportar: yo->exportar(); break;
        case opcionCombinar: yo->combinar(); break;
        case opcionReforzarCifrado: yo->reforzarCifrado(); break;
        case opcionCambiarClaveMaestra: yo->cambiarClaveMaestra(); break;
        case opcionNavegadoresConectados:
#ifdef ARCAVO_CON_NAVEGADOR
            // Asked again instead of kept from when the row was added, as the bridge may have gone
            // while the menu was open.
            if (auto* puente = PuenteDelNavegador::actual())
                mostrarNavegadoresConectados(*puente, yo);
#endif
            break;
        case opcionPreferencias: HojaDePreferencias::abrir(yo); break;
        case opcionPapelera: VistaDePapelera::abrir(yo->_estado, yo); break;
        }
    })->setAccessibleName(accessibleName());
}

// Runs a question that blocks until answered and counts it in _preguntas while it is open. An
// outer nullopt means that the button is gone or the database is no longer initialised; a user's
// refusal is inside the answer, as an empty path or false. The function is taken by value, so it
// lives on even if the button and its _dialogos are destroyed during the call.
template <typename Respuesta>
std::optional<Respuesta> MenuDeOpciones::preguntar(std::function<Respuesta(QWidget*)> pregunta)
{
    QPointer<MenuDeOpciones> yo(this);
    ++_preguntas;
    Respuesta respuesta = pregunta(window());
    if (!yo)
        return std::nullopt;
    --_preguntas;
    emit respondida();
    // A slot of respondida may have destroyed the button or closed the database, hence the second
    // check.
    if (!yo || !_estado.baseDeDatosActual().inicializada())
        return std::nullopt;
    return respuesta;
}

void MenuDeOpciones::importar()
{
    // An empty path covers both a cancelled dialog and a button that is gone, and no member is
    // touched after either.
    const QString ruta = preguntar(_dialogos.archivoParaImportar).value_or(QString());
    if (ruta.isEmpty())
        return;
    // The state announces the change, which may redraw the home view.
    QPointer<MenuDeOpciones> yo(this);
    const Resultado<ResumenDeImportacion> resultado = _estado.importarArchivo(ruta);
    if (!yo)
        return;
    avisar(resultado.correcto()
               ? mensajeDeEntradasImportadas(resultado.resumen().entradas, resultado.resumen().yaEstaban)
               : resultado.mensaje(),
           !resultado.correcto());
}

void MenuDeOpciones::exportar()
{
    // preguntar wraps this answer, itself an optional, in another one, and value_or flattens the
    // two. The confirmation is asked only once there is a path, and a true from it also means that
    // the button still exists, so _estado can be used.
    const std::optional<ArchivoDeExportacion> destino = preguntar(_dialogos.archivoParaExportar).value_or(std::nullopt);
    if (!destino || destino->ruta.isEmpty() || !preguntar(_dialogos.confirmarExportacion).value_or(false))
        return;
    const Resultado<int> resultado = _estado.exportar(destino->ruta, destino->formato);
    if (!resultado.correcto()) {
        avisar(resultado.mensaje(), true);
        return;
    }
    avisar(resultado.resumen() == 1 ? QStringLiteral("Se exportó 1 entrada")
                                    : QStringLiteral("Se exportaron %1 entradas").arg(resultado.resumen()),
           false);
}

void MenuDeOpciones::reforzarCifrado()
{
    FormularioDeClaveMaestra::abrir(_estado, FormularioDeClaveMaestra::Operacion::reforzarCifrado, this);
}

void MenuDeOpciones::cambiarClaveMaestra()
{
    FormularioDeClaveMaestra::abrir(_estado, FormularioDeClaveMaestra::Operacion::cambiarClaveMaestra, this);
}

void MenuDeOpciones::combinar()
{
    if (!_estado.reforzada()) {
        // Only a reinforced vault records what a merge needs: the way there.
        auto* anfitrion = material::SnackbarHost::of(this);
        if (!anfitrion)
            return;
        material::Snackbar* aviso = anfitrion->showSnackbar(ErrorSinReforzar().texto(), estilos::azulGris,
                                                            std::chrono::seconds(10));
        // The bar belongs to the host's page and not to the button, so its action may be clicked
        // after the button is gone.
        QPointer<MenuDeOpciones> yo(this);
        aviso->setAction(QStringLiteral("Reforzar"), [yo] {
            if (yo)
                yo->reforzarCifrado();
        });
        return;
    }
    const QString ruta = preguntar(_dialogos.archivoParaCombinar).value_or(QString());
    if (!ruta.isEmpty())
        combinarCopia(ruta, std::nullopt);
}

// Tries the merge without a password first and then, if the copy needs its own, again with each
// one given. With nullopt, mensajeDeOtraClave brings the question without a notice; a wrong
// password brings the error notice and the question again. The rounds end with a success, another
// error or an empty answer.
void MenuDeOpciones::combinarCopia(const QString& ruta, const std::optional<QString>& clave)
{
    QPointer<MenuDeOpciones> yo(this);
    // Path and password are captured by copy, since the parameters are references that may be gone
    // when the callback runs.
    _estado.combinarCopiaSinEsperar(ruta, clave, [yo, ruta, clave](Resultado<ResumenDeCombinacion> resultado) {
        if (!yo)
            return;
        if (resultado.correcto()) {
            yo->avisar(textoDeResumen(resultado.resumen()), false);
            return;
        }
        // The copy is under another master password: its own is asked for,
        // and asked again after a wrong one.
        if (resultado.mensaje() == EstadoGeneral::mensajeDeOtraClave()
            || (clave && resultado.mensaje() == QStringLiteral("Contraseña no válida"))) {
            if (clave)
                yo->avisar(resultado.mensaje(), true);
            const QString nombre = QFileInfo(ruta).fileName();
            const QString dada = yo->preguntar<QString>([yo, nombre](QWidget* padre) {
                                       return yo ? yo->_dialogos.claveDeLaCopia(padre, nombre) : QString();
                                   }).value_or(QString());
            if (yo && !dada.isEmpty())
                yo->combinarCopia(ruta, dada);
            return;
        }
        yo->avisar(resultado.mensaje(), true);
    });
}

// Without a host around the button the text is dropped silently. A new notice replaces the one on
// show.
void MenuDeOpciones::avisar(const QString& texto, bool error)
{
    if (auto* anfitrion = material::SnackbarHost::of(this))
        anfitrion->showSnackbar(texto, error ? estilos::rojoAcento : estilos::azulGris);
}

} // namespace arcavo
