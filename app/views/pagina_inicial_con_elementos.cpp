/*
 * Shows the vault's elements in a list, or a label when no row is left, and turns mouse, touch and
 * keyboard input into choosing, viewing, copying, editing and removing. Input arrives in
 * eventFilter, which hands keys to teclaEnLista and times long presses itself. Each path to the
 * context menu first stores a cursor position with registrar and then calls mostrarMenuDeEntrada.
 * That method takes a position in the vault, not a list row; the two differ while a query hides
 * elements, so indiceDeElemento and filaDeElemento convert between them.
 */
#include "views/pagina_inicial_con_elementos.h"

#include "state/estado_general.h"
#include "views/acciones_de_entrada.h"
#include "views/estilos.h"
#include "views/material/icon_label.h"
#include "views/material/popup_menu.h"
#include "views/material/snackbar.h"
#include "views/material/theme.h"
#include "views/modelo_de_elementos.h"
#include "views/opcion_de_menu_contextual.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QTouchEvent>
#include <QVBoxLayout>

namespace arcavo {

namespace {
// How far a press may wander before it is no longer a long press.
constexpr qreal toleranciaTactil = 18;
constexpr qreal toleranciaDelRaton = 4;

// "Ver entrada" as the other options show: its icon, a space, its text.
QWidget* filaVerEntrada()
{
    return filaDeMenu(material::Icon::Visibility, material::colors().onSurfaceVariant, QStringLiteral("Ver entrada"),
                      material::colors().onSurface);
}
} // namespace

PaginaInicialConElementos::PaginaInicialConElementos(EstadoGeneral& estado,
                                                     std::function<void(const QString&)> alEditarEntrada,
                                                     QWidget* padre)
    : QWidget(padre), _estado(estado), _alEditarEntrada(std::move(alEditarEntrada)), _pulsacionLarga(new QTimer(this))
{
    _modelo = new ModeloDeElementos(estado, this);
    _lista = new QListView(this);
    _lista->setModel(_modelo);
    _lista->setAccessibleName(QStringLiteral("Entradas"));
    _delegado = new DelegadoDeElemento(*_modelo, _lista);
    _lista->setItemDelegate(_delegado);
    // Every row has the same height: the view lays out thousands of rows
    // without asking each one.
    _lista->setUniformItemSizes(true);
    // One row is chosen at a time, by a click or by the keyboard's moves.
    _lista->setSelectionMode(QAbstractItemView::SingleSelection);
    _lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The keyboard moves the current row (arrows, Home, End, pages).
    _lista->setFocusPolicy(Qt::StrongFocus);
    // Two filters are needed: key and focus events go to the list itself, mouse and touch events
    // to its viewport.
    _lista->installEventFilter(this);
    _lista->setFrameShape(QFrame::NoFrame);
    _lista->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Moves now arrive with no button held as well, so moverPulsacion has to check that a press is
    // being timed.
    _lista->setMouseTracking(true);
    // The context menu is opened from eventFilter, on the right button's release, so the list does
    // not handle Qt's own context menu event.
    _lista->setContextMenuPolicy(Qt::NoContextMenu);
    _lista->viewport()->setAttribute(Qt::WA_Hover);
    // Without this attribute a touch would reach the viewport only as mouse events made from it,
    // and the touch cases of eventFilter would not run.
    _lista->viewport()->setAttribute(Qt::WA_AcceptTouchEvents);
    _lista->viewport()->installEventFilter(this);

    auto* disposicion = new QVBoxLayout(this);
    disposicion->setContentsMargins(0, 0, 0, 0);
    disposicion->addWidget(_lista);
    _sinResultados = new QLabel(QStringLiteral("Sin resultados"), this);
    _sinResultados->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    _sinResultados->setContentsMargins(20, 32, 20, 20);
    _sinResultados->setFont(material::themeFont(material::TypeStyle::bodyLarge));
    QPalette paleta = _sinResultados->palette();
    paleta.setColor(QPalette::WindowText, material::colors().onSurfaceVariant);
    _sinResultados->setPalette(paleta);
    _sinResultados->hide();
    disposicion->addWidget(_sinResultados, 1);

    _pulsacionLarga->setSingleShot(true);
    _pulsacionLarga->setInterval(duracionDePulsacionLarga);
    connect(_pulsacionLarga, &QTimer::timeout, this, [this] {
        // Despite the name this is a vault position, as filaEn returned it at the press. It is
        // cleared before the menu opens, so no press is pending by then.
        const int fila = _filaPulsada;
        _filaPulsada = -1;
        if (fila >= 0)
            mostrarMenuDeEntrada(fila);
    });
    // The model goes first: the label depends on its row count, and seguirEleccion reads the
    // chosen element through its rows.
    connect(&_estado, &EstadoGeneral::cambio, this, [this] {
        _modelo->actualizar();
        actualizarSinResultados();
        seguirEleccion();
    });
    // Connected after setModel, which gives the view a new selection model; a connection made
    // earlier would follow the old one.
    connect(_lista->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &PaginaInicialConElementos::seguirEleccion);
}

// Turns the selection into an entry identifier and announces it only when it differs from the last
// one, so it may be called as often as needed. With no row chosen, or a group chosen, the
// identifier is empty.
void PaginaInicialConElementos::seguirEleccion()
{
    QString identificador;
    const QModelIndexList elegidas = _lista->selectionModel()->selectedIndexes();
    if (!elegidas.isEmpty())
        if (const Elemento* e = _modelo->elemento(elegidas.first().row()); e && e->entrada)
            identificador = e->entrada->identificador;
    if (identificador == _elegida)
        return;
    // Stored before the signal, so that a receiver that changes the selection again is compared
    // with the new value.
    _elegida = identificador;
    emit eleccionCambiada(_elegida);
}

void PaginaInicialConElementos::elegirFila(int fila)
{
    // Also stops the -1 that elegir passes on for an element no row shows.
    if (fila < 0 || fila >= _modelo->rowCount())
        return;
    _lista->selectionModel()->setCurrentIndex(_modelo->index(fila), QItemSelectionModel::ClearAndSelect);
}

void PaginaInicialConElementos::filtrar(const QString& consulta)
{
    // A new query resets the rows: the chosen entry stays chosen while the
    // results show it.
    const QString elegida = _elegida;
    // The identifier was copied above because any selection change during this call runs
    // seguirEleccion, which overwrites _elegida.
    _modelo->filtrar(consulta);
    actualizarSinResultados();
    if (!elegida.isEmpty()) {
        const int fila = _modelo->filaDeElemento(_modelo->indiceDeIdentificador(elegida));
        if (fila >= 0 && !_lista->selectionModel()->isSelected(_modelo->index(fila)))
            _lista->selectionModel()->select(_modelo->index(fila), QItemSelectionModel::ClearAndSelect);
    }
    // A model reset empties the selection without sending selectionChanged, so the check is made
    // by hand. If the results no longer show the chosen entry, this announces an empty identifier.
    seguirEleccion();
}

QString PaginaInicialConElementos::identificadorActual() const
{
    const QModelIndex actual = _lista->currentIndex();
    // With no current row the first one stands in for it; if there is no element either, the
    // result is an empty string.
    const Elemento* e = _modelo->elemento(actual.isValid() ? actual.row() : 0);
    return e ? e->identificador() : QString();
}

void PaginaInicialConElementos::elegir(const QString& identificador)
{
    const int fila = _modelo->filaDeElemento(_modelo->indiceDeIdentificador(identificador));
    elegirFila(fila);
    if (fila >= 0)
        _lista->scrollTo(_modelo->index(fila));
}

void PaginaInicialConElementos::enfocarFila(const QString& identificador)
{
    if (_modelo->rowCount() == 0)
        return;
    // An empty identifier, or one no row shows, gives -1, which std::max below turns into the
    // first row.
    const int fila = identificador.isEmpty() ? -1
                                             : _modelo->filaDeElemento(_modelo->indiceDeIdentificador(identificador));
    _lista->setFocus(Qt::OtherFocusReason);
    // The row becomes current; the chosen one stays chosen.
    _lista->selectionModel()->setCurrentIndex(_modelo->index(std::max(fila, 0)), QItemSelectionModel::NoUpdate);
    _lista->scrollTo(_lista->currentIndex());
}

void PaginaInicialConElementos::actualizarSinResultados()
{
    // The list and the label share the page: exactly one of them is left unhidden.
    const bool vacia = _modelo->rowCount() == 0;
    _lista->setVisible(!vacia);
    _sinResultados->setVisible(vacia);
}

void PaginaInicialConElementos::enfocarPrimeraFila()
{
    if (_modelo->rowCount() == 0)
        return;
    _lista->setFocus(Qt::OtherFocusReason);
    // Unlike enfocarFila, this goes through the view's own setCurrentIndex, which also applies the
    // selection mode, so the row is normally chosen and not just current.
    _lista->setCurrentIndex(_modelo->index(0));
    _lista->scrollToTop();
}

// Returns true when the key is used up. The order counts: copy shortcuts first, then the menu
// keys, then Enter; what is left, such as the arrows, goes on to the view.
bool PaginaInicialConElementos::teclaEnLista(QKeyEvent* evento)
{
    const QModelIndex actual = _lista->currentIndex();
    // Before the view's own Ctrl+C, which would copy the row's title.
    if (const std::optional<AccionDeTecla> accion = accionDeTecla(*evento)) {
        if (const Elemento* e = _modelo->elemento(actual.row()); e && e->entrada)
            ejecutar(*e->entrada, *accion, this);
        // Used up even when the row is a group, so the view's own shortcut does not run in its
        // place.
        return true;
    }
    const bool menu = evento->key() == Qt::Key_Menu
        || (evento->key() == Qt::Key_F10 && evento->modifiers() == Qt::ShiftModifier);
    if (menu) {
        mostrarMenuDeFilaActual();
        return true;
    }
    if ((evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) && actual.isValid()) {
        const Elemento* e = _modelo->elemento(actual.row());
        if (e && e->entrada && _alEditarEntrada)
            _alEditarEntrada(e->entrada->identificador);
        // Enter is used up on a group too, and when no edit callback was given.
        return true;
    }
    return false;
}

void PaginaInicialConElementos::mostrarMenuDeFilaActual()
{
    const QModelIndex actual = _lista->currentIndex();
    if (!actual.isValid())
        return;
    // Scrolling comes before visualRect, whose result depends on the scroll position.
    _lista->scrollTo(actual);
    // The menu opens at the start of the row, as a right click there would.
    const QRect fila = _lista->visualRect(actual);
    // The middle of the row's height, 16 pixels in: a row 56 high with its top at 112 and its left
    // edge at 0 gives (16, 139). registrar expects global coordinates, so the point is converted
    // and then mapped back into the window.
    const QPoint punto(fila.left() + 16, fila.center().y());
    registrar(_lista->viewport()->mapToGlobal(QPointF(punto)));
    mostrarMenuDeEntrada(_modelo->indiceDeElemento(actual.row()));
    // Beside its row, not over it: the row stays in sight.
    const QPoint arriba = _lista->viewport()->mapTo(window(), fila.topLeft());
    // mostrarMenuDeEntrada returns no menu, so it is looked for among the window's direct
    // children. placeBeside gets the row's top and bottom in window coordinates, 112 and 168 for a
    // row 56 high at 112.
    for (auto* menu : window()->findChildren<material::PopupMenu*>(QString(), Qt::FindDirectChildrenOnly)) {
        menu->placeBeside(arriba.y(), arriba.y() + fila.height());
        menu->highlight(0);
    }
}

void PaginaInicialConElementos::mostrarAviso(const QString& texto, const QColor& fondo)
{
    // A hidden page shows no notice; the text is dropped, as it is when there is no snackbar host.
    if (isVisible())
        if (auto* anfitrion = material::SnackbarHost::of(this))
            anfitrion->showSnackbar(texto, fondo);
}

void PaginaInicialConElementos::eliminarEntrada(const QString& identificador)
{
    const auto& elementos = _estado.baseDeDatosActual().elementos();
    const int index = _modelo->indiceDeIdentificador(identificador);
    if (index < 0 || !elementos[size_t(index)].entrada)
        return;
    // The removed entry lives on in the undo action only.
    auto quitada = std::make_shared<Entrada>(elementos[size_t(index)].entrada->copia());
    // Read before the removal, which shifts the rows. Removing row 3 of ten makes row 3 current
    // again, now the next element; removing row 9 leaves nine rows, and min(9, 8) picks the new
    // last one.
    const int filaActual = _lista->currentIndex().row();
    const bool eraLaActual = filaActual >= 0 && _modelo->indiceDeElemento(filaActual) == index;
    // On failure the list, the current row and the vault position are left alone, and no undo is
    // offered.
    if (const auto error = _estado.eliminarEntrada(quitada->identificador)) {
        mostrarAviso(*error, estilos::rojoAcento);
        return;
    }
    // The row that takes the removed one's place becomes current; any other
    // current row stays on its element.
    if (eraLaActual && _modelo->rowCount() > 0)
        _lista->setCurrentIndex(_modelo->index(std::min(filaActual, _modelo->rowCount() - 1)));
    auto* anfitrion = material::SnackbarHost::of(this);
    if (!anfitrion)
        return;
    material::Snackbar* aviso = anfitrion->showSnackbar(QStringLiteral("Entrada eliminada"), estilos::azulGris);
    EstadoGeneral* estado = &_estado;
    QPointer<PaginaInicialConElementos> vista(this);
    // The undo holds the state and the copied entry, not the page, so it still works when the page
    // has gone; only the error notice needs the page. It passes the old vault position so that the
    // entry returns to its place.
    aviso->setAction(QStringLiteral("Deshacer"), [estado, quitada, index, vista] {
        if (const auto error = estado->restaurarEntrada(*quitada, size_t(index))) {
            if (vista)
                vista->mostrarAviso(*error, estilos::rojoAcento);
        }
    });
}

void PaginaInicialConElementos::registrar(const QPointF& posicionGlobal)
{
    // Kept in window coordinates because the menu is placed within the window. One field serves
    // both mouse buttons, touch and keyboard, so the last press counts.
    _posicionDeCursor = window()->mapFromGlobal(posicionGlobal);
}

void PaginaInicialConElementos::registrarPosicionDeCursorS(const QPointF& posicionGlobal)
{
    registrar(posicionGlobal);
}

void PaginaInicialConElementos::registrarPosicionDeCursorL(const QPointF& posicionGlobal)
{
    registrar(posicionGlobal);
}

// The vault position of the element in the row under the point, or -1.
int PaginaInicialConElementos::filaEn(const QPointF& punto) const
{
    const QModelIndex indice = _lista->indexAt(punto.toPoint());
    return indice.isValid() ? _modelo->indiceDeElemento(indice.row()) : -1;
}

void PaginaInicialConElementos::empezarPulsacion(int fila, const QPointF& punto, qreal tolerancia)
{
    _filaPulsada = fila;
    _puntoPulsado = punto;
    _tolerancia = tolerancia;
    // A press outside the rows has -1 and starts no timer.
    if (fila >= 0)
        _pulsacionLarga->start();
}

void PaginaInicialConElementos::moverPulsacion(const QPointF& punto)
{
    // The straight distance from where the press began: 3 across and 3 down is about 4.24, which
    // ends a mouse press with its limit of 4 but not a touch with its 18. A distance equal to the
    // limit is still allowed.
    if (_pulsacionLarga->isActive() && QLineF(punto, _puntoPulsado).length() > _tolerancia)
        terminarPulsacion();
}

void PaginaInicialConElementos::terminarPulsacion()
{
    _pulsacionLarga->stop();
    _filaPulsada = -1;
}

// Returning true keeps the event from the watched widget, false lets it through. Focus events only
// set the ring and then go on to the list as usual.
bool PaginaInicialConElementos::eventFilter(QObject* observado, QEvent* evento)
{
    // The focus ring shows for the keyboard only, not after a click.
    if (observado == _lista && evento->type() == QEvent::FocusIn)
        _delegado->mostrarAnilloDeFoco(static_cast<QFocusEvent*>(evento)->reason() != Qt::MouseFocusReason);
    if (observado == _lista && evento->type() == QEvent::KeyPress) {
        _delegado->mostrarAnilloDeFoco(true);
        // The delegate's flag alone repaints nothing; this draws the ring even if the key does not
        // move the current row.
        _lista->viewport()->update();
        return teclaEnLista(static_cast<QKeyEvent*>(evento)) || QWidget::eventFilter(observado, evento);
    }
    if (observado != _lista->viewport())
        return QWidget::eventFilter(observado, evento);
    switch (evento->type()) {
    case QEvent::MouseButtonPress: {
        auto* raton = static_cast<QMouseEvent*>(evento);
        // A vault position for the menu and the long press; elegirFila below needs the list row
        // and therefore asks indexAt itself.
        const int fila = filaEn(raton->position());
        if (raton->button() == Qt::RightButton) {
            registrarPosicionDeCursorS(raton->globalPosition());
            _filaSecundaria = fila;
        } else if (raton->button() == Qt::LeftButton) {
            registrarPosicionDeCursorL(raton->globalPosition());
            // A click chooses the row and gives the list the keys.
            const QModelIndex indice = _lista->indexAt(raton->position().toPoint());
            if (indice.isValid()) {
                // Set here as well as on FocusIn, because a list that already has the focus gets
                // no new focus event from setFocus.
                _delegado->mostrarAnilloDeFoco(false);
                _lista->setFocus(Qt::MouseFocusReason);
                elegirFila(indice.row());
            }
            // A mouse event synthesized from a touch gets the wider limit of a finger.
            const bool tactil = raton->source() != Qt::MouseEventNotSynthesized;
            empezarPulsacion(fila, raton->position(), tactil ? toleranciaTactil : toleranciaDelRaton);
        }
        // The view never sees the press, which is why choosing the row and taking the focus are
        // done above.
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* raton = static_cast<QMouseEvent*>(evento);
        if (raton->button() == Qt::RightButton) {
            const int fila = filaEn(raton->position());
            // The menu opens only if the press and the release hit the same element. The test for
            // 0 or more matters because two misses are both -1 and would otherwise count as equal.
            const bool mismaFila = fila >= 0 && fila == _filaSecundaria;
            _filaSecundaria = -1;
            if (mismaFila)
                mostrarMenuDeEntrada(fila);
        } else if (raton->button() == Qt::LeftButton) {
            terminarPulsacion();
        }
        return true;
    }
    // Qt sends the second press of a double click as this event instead of MouseButtonPress, so it
    // starts no long press.
    case QEvent::MouseButtonDblClick: {
        auto* raton = static_cast<QMouseEvent*>(evento);
        const int fila = filaEn(raton->position());
        // fila is already a vault position, so it indexes elementos directly, whatever query is
        // set.
        if (raton->button() == Qt::LeftButton && fila >= 0)
            if (const auto& elemento = _estado.baseDeDatosActual().elementos()[size_t(fila)]; elemento.entrada)
                emit verEntrada(elemento.entrada->identificador);
        return true;
    }
    case QEvent::MouseMove:
        moverPulsacion(static_cast<QMouseEvent*>(evento)->position());
        return false; // the view still tracks the row under the pointer
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
        auto* toque = static_cast<QTouchEvent*>(evento);
        if (toque->points().isEmpty())
            return true;
        // Only the first finger is followed; others neither start nor end a press.
        const QEventPoint& punto = toque->points().first();
        if (evento->type() == QEvent::TouchBegin) {
            registrarPosicionDeCursorL(punto.globalPosition());
            empezarPulsacion(filaEn(punto.position()), punto.position(), toleranciaTactil);
        } else if (evento->type() == QEvent::TouchUpdate) {
            moverPulsacion(punto.position());
        } else {
            terminarPulsacion();
        }
        // Accepting the start of a touch keeps its later events coming here and stops Qt from
        // making mouse events out of it.
        evento->accept();
        return true;
    }
    default: return QWidget::eventFilter(observado, evento);
    }
}

// Takes a vault position and places the menu at _posicionDeCursor, so registrar has to run first.
// A position outside the vault opens nothing.
void PaginaInicialConElementos::mostrarMenuDeEntrada(int index)
{
    const auto& elementos = _estado.baseDeDatosActual().elementos();
    if (index < 0 || index >= int(elementos.size()))
        return;
    QList<material::PopupMenuItem> items;
    QList<OpcionDeMenuContextualValor> opciones = opcionesDeMenuContextual(elementos[size_t(index)]);
    // Removal is offered only along with other options: an entry for which
    // opcionesDeMenuContextual gives none is left with the view row alone.
    if (elementos[size_t(index)].entrada && !opciones.isEmpty())
        opciones.append(OpcionDeMenuContextualValor::eliminarEntrada);
    // An entry is first of all looked at.
    if (elementos[size_t(index)].entrada)
        items.append({opcionVerEntrada, 48, filaVerEntrada()});
    for (OpcionDeMenuContextualValor valor : opciones) {
        const OpcionDeMenuContextual opcion(valor);
        // The enumerator's number is the item's value and comes back as the menu's result, where
        // it is cast to the enum again.
        items.append({int(valor), 48, opcion.construirFila()});
    }

    QWidget* capa = window();
    const qreal W = capa->width();
    const qreal H = capa->height();
    const qreal x = _posicionDeCursor.x();
    const qreal y = _posicionDeCursor.y();
    // A box of 10 by 10 at the cursor, given as distances from the window's edges: at (100, 200)
    // in a window of 400 by 800 it is 100, 200, 290, 590.
    const material::RelativeRect ancla{x, y, W - (x + 10), H - (y + 10)};

    QPointer<PaginaInicialConElementos> vista(this);
    EstadoGeneral* estado = &_estado;
    // The callback keeps the identifier instead of the position, which a change to the vault could
    // make point at another element.
    const QString identificador = elementos[size_t(index)].identificador();
    auto* menu = material::PopupMenu::open(
        capa, ancla, items, std::chrono::milliseconds(100),
        [vista, estado, identificador](std::optional<int> resultado) {
            // No result means that nothing was chosen; a null vista means the page was destroyed
            // while the menu was open.
            if (!resultado || !vista)
                return;
            // The element may have moved, or gone, while the menu was open.
            const int index = vista->_modelo->indiceDeIdentificador(identificador);
            if (index < 0)
                return;
            // This value shares the int with the enum's options, so it has to differ from all of
            // them, and it is tested before the cast.
            if (*resultado == opcionVerEntrada) {
                emit vista->verEntrada(identificador);
                return;
            }
            const auto valor = OpcionDeMenuContextualValor(*resultado);
            switch (valor) {
            case OpcionDeMenuContextualValor::copiarUsuario:
            case OpcionDeMenuContextualValor::copiarClave:
            case OpcionDeMenuContextualValor::copiarCorreo:
            case OpcionDeMenuContextualValor::copiarURL:
            case OpcionDeMenuContextualValor::copiarNotas: {
                // Fetched from the state anew, with the position just looked up, since a reference
                // taken when the menu opened might no longer be valid.
                const Elemento& elemento = estado->baseDeDatosActual().elementos()[size_t(index)];
                if (elemento.entrada)
                    copiarCampo(*elemento.entrada, valor, vista);
                break;
            }
            case OpcionDeMenuContextualValor::editarEntrada:
                if (vista->_alEditarEntrada)
                    vista->_alEditarEntrada(identificador);
                break;
            case OpcionDeMenuContextualValor::editarGrupoDeEntradas: break;
            case OpcionDeMenuContextualValor::eliminarEntrada: vista->eliminarEntrada(identificador); break;
            }
        });
    // A screen reader names the menu after its row.
    const int fila = _modelo->filaDeElemento(index);
    // If the query shows no row for the element, its title serves as the name.
    menu->setAccessibleName(fila >= 0 ? _modelo->data(_modelo->index(fila), Qt::AccessibleTextRole).toString()
                                      : elementos[size_t(index)].titulo());
}

} // namespace arcavo
