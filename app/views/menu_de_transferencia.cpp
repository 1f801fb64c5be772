/*
 * Puts importing and exporting the vault's entries behind one overflow button. A click opens a
 * popup with two rows, and the chosen row's id comes back to a callback that starts the matching
 * action. Each action first asks its questions through the functions held in _dialogos, then has
 * the shared EstadoGeneral do the work and reports the outcome in a snackbar. An export needs both
 * a destination and a confirmed warning before anything is written.
 */
#include "views/menu_de_transferencia.h"

#include "state/estado_general.h"
#include "transfer/importacion.h"
#include "views/estilos.h"
#include "views/material/popup_menu.h"
#include "views/material/snackbar.h"
#include "views/material/theme.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <memory>

namespace arcavo {

namespace {

// Ids given to the popup rows; the callback in abrirMenu() gets them back as plain ints.
enum Opcion { opcionImportar, opcionExportar };

// These texts are both offered in the dialog and compared with the filter it reports, so both uses
// must share the same constants.
const QString filtroCsv = QStringLiteral("CSV (*.csv)");
const QString filtroJson = QStringLiteral("JSON (*.json)");

// The row is returned without a parent, for the popup to receive. The label needs no explicit
// parent, as adding it to the row's layout makes it a child of the row.
QWidget* filaDeMenu(const QString& texto)
{
    auto* fila = new QWidget;
    auto* disposicion = new QHBoxLayout(fila);
    disposicion->setContentsMargins(0, 0, 0, 0);
    auto* etiqueta = new QLabel(texto);
    etiqueta->setFont(material::themeFont(material::TypeStyle::labelLarge));
    disposicion->addWidget(etiqueta);
    return fila;
}

QString preguntarArchivoParaImportar(QWidget* padre)
{
    return QFileDialog::getOpenFileName(padre, QStringLiteral("Importar"), QString(),
                                        QStringLiteral("Exportaciones (*.xml *.json *.csv);;Todos los archivos (*)"));
}

std::optional<MenuDeTransferencia::ArchivoDeExportacion> preguntarArchivoParaExportar(QWidget* padre)
{
    QFileDialog dialogo(padre, QStringLiteral("Exportar"));
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    dialogo.setNameFilters({filtroCsv, filtroJson});
    dialogo.setDefaultSuffix(QStringLiteral("csv"));
    // The suffix completes a name typed without one, so it has to follow the filter: "copia"
    // becomes "copia.csv" under the first filter and "copia.json" once the JSON one is picked.
    QObject::connect(&dialogo, &QFileDialog::filterSelected, &dialogo, [&dialogo](const QString& filtro) {
        dialogo.setDefaultSuffix(filtro == filtroJson ? QStringLiteral("json") : QStringLiteral("csv"));
    });
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return std::nullopt;
    const QString ruta = dialogo.selectedFiles().first();
    // Either sign is enough for JSON: typing "copia.JSON" while the CSV filter is selected still
    // exports JSON.
    const bool json = dialogo.selectedNameFilter() == filtroJson
        || ruta.endsWith(QLatin1String(".json"), Qt::CaseInsensitive);
    return MenuDeTransferencia::ArchivoDeExportacion{
        ruta, json ? MenuDeTransferencia::Formato::json : MenuDeTransferencia::Formato::csv};
}

// Only the button with the accept role counts as a yes; Esc picks the reject button and so answers
// false.
bool preguntarConfirmacion(QWidget* padre)
{
    std::unique_ptr<QMessageBox> aviso(MenuDeTransferencia::avisoDeExportacion(padre));
    aviso->exec();
    return aviso->buttonRole(aviso->clickedButton()) == QMessageBox::AcceptRole;
}

} // namespace

MenuDeTransferencia::MenuDeTransferencia(EstadoGeneral& estado, QWidget* padre)
    : material::IconButton(material::Icon::MoreVert, material::colors().onSurfaceVariant, padre),
      _estado(estado), _dialogos{preguntarArchivoParaImportar, preguntarArchivoParaExportar, preguntarConfirmacion}
{
    setToolTip(QStringLiteral("Más opciones"));
    connect(this, &QAbstractButton::clicked, this, &MenuDeTransferencia::abrirMenu);
}

// The caller owns the returned box and runs it. Cancelar is the default button, so pressing Enter
// without choosing does not export.
QMessageBox* MenuDeTransferencia::avisoDeExportacion(QWidget* padre)
{
    auto* aviso = new QMessageBox(QMessageBox::Warning, QStringLiteral("Exportar"),
                                  QStringLiteral("El archivo exportado no está cifrado: quien lo lea verá todas las "
                                                 "contraseñas."),
                                  QMessageBox::NoButton, padre);
    aviso->setInformativeText(
        QStringLiteral("Guárdelo solo donde nadie más pueda leerlo y bórrelo cuando ya no lo necesite."));
    aviso->addButton(QStringLiteral("Exportar"), QMessageBox::AcceptRole);
    aviso->setDefaultButton(aviso->addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole));
    return aviso;
}

void MenuDeTransferencia::abrirMenu()
{
    QWidget* capa = window();
    // The anchor holds the button's distance from each edge of the window. QRect::right() is the
    // last pixel inside, hence the extra 1: a button 40 wide at x = 750 in a window 800 wide has
    // right() = 789 and leaves 800 - 789 - 1 = 10.
    const QRect caja(mapTo(capa, QPoint(0, 0)), size());
    const material::RelativeRect ancla{qreal(caja.left()), qreal(caja.top()), qreal(capa->width() - caja.right() - 1),
                                       qreal(capa->height() - caja.bottom() - 1)};
    // The choice arrives later, when the button may already be destroyed; the guarded pointer then
    // reads null and the choice is dropped.
    QPointer<MenuDeTransferencia> yo(this);
    material::PopupMenu::open(capa, ancla,
                              {{opcionImportar, 48, filaDeMenu(QStringLiteral("Importar…"))},
                               {opcionExportar, 48, filaDeMenu(QStringLiteral("Exportar…"))}},
                              std::chrono::milliseconds(100), [yo](std::optional<int> opcion) {
                                  if (!yo || !opcion)
                                      return;
                                  if (*opcion == opcionImportar)
                                      yo->importar();
                                  else
                                      yo->exportar();
                              });
}

void MenuDeTransferencia::importar()
{
    const QString ruta = _dialogos.archivoParaImportar(window());
    if (ruta.isEmpty())
        return;
    // The state announces the change, which may redraw the home view.
    QPointer<MenuDeTransferencia> yo(this);
    // Once this returns, no member may be touched before yo is checked. The result is a local, so
    // it outlives the button.
    const Resultado<ResumenDeImportacion> resultado = _estado.importarArchivo(ruta);
    if (!yo)
        return;
    avisar(resultado.correcto() ? mensajeDeEntradasImportadas(resultado.resumen().entradas) : resultado.mensaje(),
           !resultado.correcto());
}

void MenuDeTransferencia::exportar()
{
    // The conditions run in order: without a path the warning is not shown, and a refusal there
    // ends the export silently.
    const std::optional<ArchivoDeExportacion> destino = _dialogos.archivoParaExportar(window());
    if (!destino || destino->ruta.isEmpty() || !_dialogos.confirmarExportacion(window()))
        return;
    const Resultado<int> resultado = _estado.exportar(destino->ruta, destino->formato);
    if (!resultado.correcto()) {
        avisar(resultado.mensaje(), true);
        return;
    }
    // Only exactly 1 takes the singular; an export of 0 entries reads "Se exportaron 0 entradas".
    avisar(resultado.resumen() == 1 ? QStringLiteral("Se exportó 1 entrada")
                                    : QStringLiteral("Se exportaron %1 entradas").arg(resultado.resumen()),
           false);
}

void MenuDeTransferencia::avisar(const QString& texto, bool error)
{
    // Without a snackbar host for this widget the message is dropped silently.
    if (auto* anfitrion = material::SnackbarHost::of(this))
        anfitrion->showSnackbar(texto, error ? estilos::rojoAcento : estilos::azulGris);
}

} // namespace arcavo
