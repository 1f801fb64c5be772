#include "modelo_de_elementos.h"

#include "elemento.h"
#include "estado_general.h"
#include "estilos.h"
#include "icono_entrada.h"
#include "icons.h"
#include "theme.h"

#include <QPainter>

namespace arcavo {

namespace {
constexpr int margenIzquierdo = 16;
constexpr int tamanoDeIcono = 20;
constexpr int separacionDelTitulo = 7;
} // namespace

ModeloDeElementos::ModeloDeElementos(EstadoGeneral& estado, QObject* padre)
    : QAbstractListModel(padre), _estado(estado), _filas(int(estado.baseDeDatosActual().elementos().size()))
{
}

int ModeloDeElementos::rowCount(const QModelIndex& padre) const
{
    return padre.isValid() ? 0 : _filas;
}

const Elemento* ModeloDeElementos::elemento(int fila) const
{
    const auto& elementos = _estado.baseDeDatosActual().elementos();
    if (fila < 0 || fila >= _filas || fila >= int(elementos.size()))
        return nullptr;
    return &elementos[size_t(fila)];
}

IconoDeEntrada* ModeloDeElementos::iconoDeFila(int fila)
{
    const Elemento* e = elemento(fila);
    if (!e || e->tipo() != ElementoInicialTipo::entrada || !e->entrada)
        return nullptr;
    // The entry keeps its icon view in iconoEnCache: the view is not vault
    // content, so the list may make it on an entry it otherwise only reads.
    IconoDeEntrada& vista = icono(*e->entrada);
    if (vista.aspecto() == IconoDeEntrada::Aspecto::Cargando && !_iconosEsperados.contains(&vista)) {
        _iconosEsperados.insert(&vista);
        // Rows keep their position (elements are only appended or replaced in
        // place), so the row known now is the row to redraw.
        connect(&vista, &IconoDeEntrada::changed, this, [this, &vista, fila] {
            _iconosEsperados.remove(&vista);
            emit dataChanged(index(fila), index(fila));
        });
        connect(&vista, &QObject::destroyed, this, [this, &vista] { _iconosEsperados.remove(&vista); });
    }
    return &vista;
}

QVariant ModeloDeElementos::data(const QModelIndex& indice, int rol) const
{
    if (rol != Qt::DisplayRole)
        return {};
    const Elemento* e = elemento(indice.row());
    return e ? QVariant(e->titulo()) : QVariant();
}

void ModeloDeElementos::actualizar()
{
    const int nuevas = int(_estado.baseDeDatosActual().elementos().size());
    if (nuevas < _filas) {
        beginResetModel();
        _filas = nuevas;
        endResetModel();
        return;
    }
    const int anteriores = _filas;
    if (nuevas > anteriores) {
        beginInsertRows(QModelIndex(), anteriores, nuevas - 1);
        _filas = nuevas;
        endInsertRows();
    }
    if (anteriores > 0)
        emit dataChanged(index(0), index(anteriores - 1));
}

DelegadoDeElemento::DelegadoDeElemento(ModeloDeElementos& modelo, QObject* padre)
    : QStyledItemDelegate(padre), _modelo(modelo)
{
}

QSize DelegadoDeElemento::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return QSize(200, alturaDeFila);
}

void DelegadoDeElemento::paint(QPainter* pintor, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const
{
    const Elemento* e = _modelo.elemento(indice.row());
    if (!e)
        return;
    const QRect fila = opcion.rect;
    pintor->save();
    if (opcion.state & QStyle::State_MouseOver)
        pintor->fillRect(fila, material::withOpacity(material::colors().onSurface, material::hoverOpacity));
    const int finDelIcono = fila.left() + margenIzquierdo + pintarIcono(*pintor, fila, indice.row());

    const QRect areaDelTitulo(finDelIcono + separacionDelTitulo, fila.top(),
                              fila.right() + 1 - finDelIcono - separacionDelTitulo - margenIzquierdo, fila.height());
    pintor->setFont(opcion.font);
    pintor->setPen(material::colors().onSurface);
    const QString titulo = opcion.fontMetrics.elidedText(e->titulo(), Qt::ElideRight, areaDelTitulo.width());
    pintor->drawText(areaDelTitulo, Qt::AlignLeft | Qt::AlignVCenter, titulo);
    pintor->restore();
}

int DelegadoDeElemento::pintarIcono(QPainter& pintor, const QRect& fila, int numero) const
{
    const int izquierda = fila.left() + margenIzquierdo;
    if (IconoDeEntrada* vista = _modelo.iconoDeFila(numero)) {
        // Clamped so that no icon, whatever size it asks for, pushes the title aside.
        const int ancho = qMin(vista->sizeHint().width(), IconoDeEntrada::anchoMaximo);
        vista->paint(pintor, QRect(izquierda, fila.top(), ancho, fila.height()));
        return ancho;
    }
    // Groups, and anything that is not an entry, show the tree glyph.
    const QRect area(izquierda, fila.top() + (fila.height() - tamanoDeIcono) / 2, tamanoDeIcono, tamanoDeIcono);
    material::paintIcon(pintor, area, material::Icon::AccountTree, tamanoDeIcono, estilos::azulGris);
    return tamanoDeIcono;
}

} // namespace arcavo
