/*
 * Builds the trash view once and refills its rows from the state, at construction and at every
 * change the state announces. The row buttons and the confirmed question ask the state to restore
 * or delete and never touch the rows themselves; the rows change when the state announces it.
 * Errors from those calls end in avisarSiFalla. The rows are the only items of _filas, so its
 * count also serves as the number of entries.
 */
#include "views/vista_de_papelera.h"

#include "state/estado_general.h"
#include "storage/papelera.h"
#include "views/estilos.h"
#include "views/material/dialog.h"
#include "views/material/filled_button.h"
#include "views/material/modal_bottom_sheet.h"
#include "views/material/snackbar.h"
#include "views/material/text_button.h"
#include "views/material/theme.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace arcavo {

namespace {

// Takes milliseconds since the epoch and shows the day in local time, so a deletion near midnight
// can bear another date in another time zone.
QString fechaDeEliminacion(qint64 papelera)
{
    return QStringLiteral("Eliminada el ")
        + QDateTime::fromMSecsSinceEpoch(papelera).toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

VistaDePapelera::VistaDePapelera(EstadoGeneral& estado, QWidget* padre) : QWidget(padre), _estado(estado)
{
    const QString encabezado = QStringLiteral("Papelera");
    // The sheet that holds the view is a dialog named by its heading.
    setAccessibleName(encabezado);
    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(16);
    columna->addWidget(estilos::texto(encabezado, 18, QFont::Bold));
    QLabel* explicacion = estilos::texto(
        QStringLiteral("Las entradas eliminadas quedan aquí %1 días; después se eliminan definitivamente.")
            .arg(diasEnLaPapelera),
        14);
    explicacion->setWordWrap(true);
    columna->addWidget(explicacion);

    _vacia = estilos::texto(QStringLiteral("La papelera está vacía."), 14);
    columna->addWidget(_vacia);
    // The rows have a widget of their own, so that the whole list can be hidden at once when the
    // trash is empty.
    _lista = new QWidget(this);
    _lista->setAccessibleName(QStringLiteral("Entradas de la papelera"));
    _filas = new QVBoxLayout(_lista);
    _filas->setContentsMargins(0, 0, 0, 0);
    _filas->setSpacing(8);
    columna->addWidget(_lista);

    auto* botones = new QHBoxLayout;
    botones->setSpacing(20);
    botones->addStretch(1);
    auto* cerrar = new material::FilledButton(QStringLiteral("Cerrar"), material::FilledButton::Variant::Light, this);
    _vaciar = new material::FilledButton(QStringLiteral("Vaciar papelera"), material::FilledButton::Variant::Filled,
                                         this);
    cerrar->setAccessibleName(cerrar->text());
    _vaciar->setAccessibleName(_vaciar->text());
    botones->addWidget(cerrar);
    botones->addWidget(_vaciar);
    columna->addLayout(botones);

    connect(cerrar, &QAbstractButton::clicked, this, [this] {
        if (auto* hoja = material::ModalBottomSheet::of(this))
            hoja->dismiss();
    });
    connect(_vaciar, &QAbstractButton::clicked, this, [this] { vaciar(); });
    // Connected to the state with this as the receiver, so the connection ends with the view and
    // no change reaches a destroyed one.
    connect(&_estado, &EstadoGeneral::cambio, this, &VistaDePapelera::actualizar);
    actualizar();
}

// The view is created without a parent and handed to the sheet, which opens over the top-level
// window of desde rather than over desde itself.
material::ModalBottomSheet* VistaDePapelera::abrir(EstadoGeneral& estado, QWidget* desde)
{
    return material::ModalBottomSheet::open(desde->window(), new VistaDePapelera(estado), QMargins(28, 28, 28, 28));
}

int VistaDePapelera::filas() const
{
    // Holds only while nothing but rows is added to this layout: a stretch or a separator would be
    // counted as an entry, also in the question of vaciar.
    return _filas->count();
}

void VistaDePapelera::actualizar()
{
    // Locked meanwhile: the lock closes the sheet; nothing to show.
    if (!_estado.baseDeDatosActual().inicializada())
        return;
    // takeAt only removes the item from the layout; its widget would stay as a child of _lista, so
    // both are deleted. Deleting the row widget takes its labels and buttons with it.
    while (QLayoutItem* fila = _filas->takeAt(0)) {
        delete fila->widget();
        delete fila;
    }
    const auto& elementos = _estado.baseDeDatosActual().elementos();
    // These are positions in elementos, not in the list of rows, and serve only for this pass.
    const std::vector<int> posiciones = posicionesEnPapelera(elementos);
    for (int posicion : posiciones) {
        const Elemento& elemento = elementos[size_t(posicion)];
        // The buttons capture the identifier and not the position, because a merge or a deletion
        // before the click can move the entry.
        const QString identificador = elemento.identificador();
        const QString titulo = elemento.titulo();
        const QString fecha = fechaDeEliminacion(elemento.papelera);

        auto* fila = new QWidget(_lista);
        // Read as one phrase, for example "Correo, eliminada el 05/03/2025"; the date text is
        // lowered because it follows the comma.
        fila->setAccessibleName(QStringLiteral("%1, %2").arg(titulo, fecha.toLower()));
        auto* disposicion = new QHBoxLayout(fila);
        disposicion->setContentsMargins(0, 0, 0, 0);
        disposicion->setSpacing(8);
        auto* textos = new QVBoxLayout;
        textos->setSpacing(2);
        QLabel* etiquetaDeTitulo = estilos::texto(titulo, 16, QFont::Normal, fila);
        etiquetaDeTitulo->setWordWrap(true);
        QLabel* etiquetaDeFecha = estilos::texto(fecha, 13, QFont::Normal, fila);
        QPalette paleta = etiquetaDeFecha->palette();
        paleta.setColor(QPalette::WindowText, material::colors().onSurfaceVariant);
        etiquetaDeFecha->setPalette(paleta);
        textos->addWidget(etiquetaDeTitulo);
        textos->addWidget(etiquetaDeFecha);
        // The texts take the spare width, which keeps the buttons at the right edge and lets a
        // long title wrap.
        disposicion->addLayout(textos, 1);
        auto* restaurar = new material::TextButton(QStringLiteral("Restaurar"), fila);
        auto* eliminar = new material::TextButton(QStringLiteral("Eliminar definitivamente"), fila);
        // The buttons of every row show the same words: a screen reader
        // says whose they are.
        restaurar->setAccessibleName(QStringLiteral("Restaurar %1").arg(titulo));
        eliminar->setAccessibleName(QStringLiteral("Eliminar definitivamente %1").arg(titulo));
        disposicion->addWidget(restaurar);
        disposicion->addWidget(eliminar);
        _filas->addWidget(fila);

        // The state's announcement rebuilds the rows: the click ends first.
        connect(
            restaurar, &QAbstractButton::clicked, this,
            [this, identificador] { avisarSiFalla(_estado.restaurarDePapelera(identificador)); }, Qt::QueuedConnection);
        connect(
            eliminar, &QAbstractButton::clicked, this,
            [this, identificador] { avisarSiFalla(_estado.eliminarDefinitivamente(identificador)); },
            Qt::QueuedConnection);
    }
    _vacia->setVisible(posiciones.empty());
    _lista->setVisible(!posiciones.empty());
    // With no rows the button is disabled, in line with vaciar, which asks nothing then.
    _vaciar->setEnabled(!posiciones.empty());
}

// Returns the open question, or null when there is nothing to empty. It does not wait: the
// deletion happens in the callback, once the user has answered.
material::Dialog* VistaDePapelera::vaciar()
{
    // The count only words the question, with one entry in the singular; the state is not told
    // which entries were counted.
    const int cuantas = filas();
    if (cuantas == 0)
        return nullptr;
    // The view can be destroyed while the question is open, for instance when the sheet closes, so
    // the callback checks it before use.
    QPointer<VistaDePapelera> yo(this);
    return material::Dialog::ask(
        window(), QStringLiteral("¿Vaciar la papelera?"),
        cuantas == 1 ? QStringLiteral("La entrada de la papelera se eliminará definitivamente.")
                     : QStringLiteral("Las %1 entradas de la papelera se eliminarán definitivamente.").arg(cuantas),
        QStringLiteral("Vaciar"), QStringLiteral("Cancelar"), [yo](bool vaciar) {
            if (yo && vaciar)
                yo->avisarSiFalla(yo->_estado.vaciarPapelera());
        });
}

// An empty optional means success and shows nothing, since the rebuilt rows already tell the user.
void VistaDePapelera::avisarSiFalla(const std::optional<QString>& error)
{
    if (!error)
        return;
    if (auto* anfitrion = material::SnackbarHost::of(this))
        anfitrion->showSnackbar(*error, estilos::rojoAcento);
}

} // namespace arcavo
