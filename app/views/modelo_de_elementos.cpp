#include "modelo_de_elementos.h"

#include "elemento.h"
#include "estado_general.h"
#include "estilos.h"
#include "icons.h"
#include "theme.h"

#include <QPainter>

namespace arcavo {

namespace {
constexpr int margenIzquierdo = 16;
constexpr int tamanoDeIcono = 20;
constexpr int separacionDelTitulo = 7;
} // namespace

void pintarIconoDeElemento(QPainter& pintor, const QRect& area, const Elemento& elemento)
{
    const material::Icon icono = elemento.tipo() == ElementoInicialTipo::entrada && elemento.entrada
                                     ? material::Icon::Key
                                     : material::Icon::AccountTree;
    material::paintIcon(pintor, area, icono, tamanoDeIcono, estilos::azulGris);
}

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

DelegadoDeElemento::DelegadoDeElemento(const ModeloDeElementos& modelo, QObject* padre)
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
    const QRect areaDelIcono(fila.left() + margenIzquierdo, fila.top() + (fila.height() - tamanoDeIcono) / 2,
                             tamanoDeIcono, tamanoDeIcono);
    pintarIconoDeElemento(*pintor, areaDelIcono, *e);

    const QRect areaDelTitulo(areaDelIcono.right() + 1 + separacionDelTitulo, fila.top(),
                              fila.right() - areaDelIcono.right() - separacionDelTitulo - margenIzquierdo, fila.height());
    pintor->setFont(opcion.font);
    pintor->setPen(material::colors().onSurface);
    const QString titulo = opcion.fontMetrics.elidedText(e->titulo(), Qt::ElideRight, areaDelTitulo.width());
    pintor->drawText(areaDelTitulo, Qt::AlignLeft | Qt::AlignVCenter, titulo);
    pintor->restore();
}

} // namespace arcavo
