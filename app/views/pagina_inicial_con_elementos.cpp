#include "pagina_inicial_con_elementos.h"

#include "estado_general.h"
#include "estilos.h"
#include "modelo_de_elementos.h"
#include "opcion_de_menu_contextual.h"
#include "popup_menu.h"
#include "snackbar.h"

#include <QApplication>
#include <QClipboard>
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
} // namespace

PaginaInicialConElementos::PaginaInicialConElementos(EstadoGeneral& estado, std::function<void(int)> alEditarEntrada,
                                                     QWidget* padre)
    : QWidget(padre), _estado(estado), _alEditarEntrada(std::move(alEditarEntrada)),
      _pulsacionLarga(new QTimer(this))
{
    _modelo = new ModeloDeElementos(estado, this);
    _lista = new QListView(this);
    _lista->setModel(_modelo);
    _lista->setItemDelegate(new DelegadoDeElemento(*_modelo, _lista));
    // Every row has the same height: the view lays out thousands of rows
    // without asking each one.
    _lista->setUniformItemSizes(true);
    _lista->setSelectionMode(QAbstractItemView::NoSelection);
    _lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _lista->setFocusPolicy(Qt::NoFocus);
    _lista->setFrameShape(QFrame::NoFrame);
    _lista->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    _lista->setMouseTracking(true);
    _lista->setContextMenuPolicy(Qt::NoContextMenu);
    _lista->viewport()->setAttribute(Qt::WA_Hover);
    _lista->viewport()->setAttribute(Qt::WA_AcceptTouchEvents);
    _lista->viewport()->installEventFilter(this);

    auto* disposicion = new QVBoxLayout(this);
    disposicion->setContentsMargins(0, 0, 0, 0);
    disposicion->addWidget(_lista);

    _pulsacionLarga->setSingleShot(true);
    _pulsacionLarga->setInterval(duracionDePulsacionLarga);
    connect(_pulsacionLarga, &QTimer::timeout, this, [this] {
        const int fila = _filaPulsada;
        _filaPulsada = -1;
        if (fila >= 0)
            mostrarMenuDeEntrada(fila);
    });
    connect(&_estado, &EstadoGeneral::cambio, _modelo, &ModeloDeElementos::actualizar);
}

void PaginaInicialConElementos::registrar(const QPointF& posicionGlobal)
{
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

int PaginaInicialConElementos::filaEn(const QPointF& punto) const
{
    const QModelIndex indice = _lista->indexAt(punto.toPoint());
    return indice.isValid() ? indice.row() : -1;
}

void PaginaInicialConElementos::empezarPulsacion(int fila, const QPointF& punto, qreal tolerancia)
{
    _filaPulsada = fila;
    _puntoPulsado = punto;
    _tolerancia = tolerancia;
    if (fila >= 0)
        _pulsacionLarga->start();
}

void PaginaInicialConElementos::moverPulsacion(const QPointF& punto)
{
    if (_pulsacionLarga->isActive() && QLineF(punto, _puntoPulsado).length() > _tolerancia)
        terminarPulsacion();
}

void PaginaInicialConElementos::terminarPulsacion()
{
    _pulsacionLarga->stop();
    _filaPulsada = -1;
}

bool PaginaInicialConElementos::eventFilter(QObject* observado, QEvent* evento)
{
    if (observado != _lista->viewport())
        return QWidget::eventFilter(observado, evento);
    switch (evento->type()) {
    case QEvent::MouseButtonPress: {
        auto* raton = static_cast<QMouseEvent*>(evento);
        const int fila = filaEn(raton->position());
        if (raton->button() == Qt::RightButton) {
            registrarPosicionDeCursorS(raton->globalPosition());
            _filaSecundaria = fila;
        } else if (raton->button() == Qt::LeftButton) {
            registrarPosicionDeCursorL(raton->globalPosition());
            const bool tactil = raton->source() != Qt::MouseEventNotSynthesized;
            empezarPulsacion(fila, raton->position(), tactil ? toleranciaTactil : toleranciaDelRaton);
        }
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* raton = static_cast<QMouseEvent*>(evento);
        if (raton->button() == Qt::RightButton) {
            const int fila = filaEn(raton->position());
            const bool mismaFila = fila >= 0 && fila == _filaSecundaria;
            _filaSecundaria = -1;
            if (mismaFila)
                mostrarMenuDeEntrada(fila);
        } else if (raton->button() == Qt::LeftButton) {
            terminarPulsacion();
        }
        return true;
    }
    case QEvent::MouseButtonDblClick:
        return true;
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
        const QEventPoint& punto = toque->points().first();
        if (evento->type() == QEvent::TouchBegin) {
            registrarPosicionDeCursorL(punto.globalPosition());
            empezarPulsacion(filaEn(punto.position()), punto.position(), toleranciaTactil);
        } else if (evento->type() == QEvent::TouchUpdate) {
            moverPulsacion(punto.position());
        } else {
            terminarPulsacion();
        }
        evento->accept();
        return true;
    }
    default:
        return QWidget::eventFilter(observado, evento);
    }
}

void PaginaInicialConElementos::mostrarMenuDeEntrada(int index)
{
    const auto& elementos = _estado.baseDeDatosActual().elementos();
    if (index < 0 || index >= int(elementos.size()))
        return;
    QList<material::PopupMenuItem> items;
    for (OpcionDeMenuContextualValor valor : opcionesDeMenuContextual(elementos[size_t(index)])) {
        const OpcionDeMenuContextual opcion(valor);
        items.append({int(valor), 48, opcion.construirFila()});
    }

    QWidget* capa = window();
    const qreal W = capa->width();
    const qreal H = capa->height();
    const qreal x = _posicionDeCursor.x();
    const qreal y = _posicionDeCursor.y();
    const material::RelativeRect ancla{x, y, W - (x + 10), H - (y + 10)};

    QPointer<PaginaInicialConElementos> vista(this);
    EstadoGeneral* estado = &_estado;
    material::PopupMenu::open(capa, ancla, items, std::chrono::milliseconds(100),
                              [vista, estado, index](std::optional<int> resultado) {
        if (!resultado)
            return;
        const auto valor = OpcionDeMenuContextualValor(*resultado);
        switch (valor) {
        case OpcionDeMenuContextualValor::copiarUsuario:
        case OpcionDeMenuContextualValor::copiarClave:
        case OpcionDeMenuContextualValor::copiarCorreo:
        case OpcionDeMenuContextualValor::copiarURL:
        case OpcionDeMenuContextualValor::copiarNotas: {
            const auto& elementos = estado->baseDeDatosActual().elementos();
            if (index >= int(elementos.size()))
                return;
            QApplication::clipboard()->setText(textoParaCopiar(elementos[size_t(index)], valor));
            // Only a list still on screen tells that it copied.
            if (vista && vista->isVisible())
                if (auto* anfitrion = material::SnackbarHost::of(vista))
                    anfitrion->showSnackbar(QStringLiteral("¡Copiado al portapapeles!"), estilos::azulGris);
            break;
        }
        case OpcionDeMenuContextualValor::editarEntrada:
            if (vista && vista->_alEditarEntrada)
                vista->_alEditarEntrada(index);
            break;
        case OpcionDeMenuContextualValor::editarGrupoDeEntradas:
            break;
        }
    });
}

} // namespace arcavo
