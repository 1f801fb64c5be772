#include "views/modelo_de_elementos.h"

#include "storage/elemento.h"
#include "state/estado_general.h"
#include "views/estilos.h"
#include "icons/obtener_icono.h"
#include "glyphs/icons.h"
#include "views/material/theme.h"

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

int ModeloDeElementos::indiceDeElemento(int fila) const
{
    if (fila < 0 || fila >= _filas)
        return -1;
    const int indice = _consulta.isEmpty() ? fila : _filtradas[size_t(fila)];
    return indice < int(_estado.baseDeDatosActual().elementos().size()) ? indice : -1;
}

int ModeloDeElementos::filaDeElemento(int indice) const
{
    if (_consulta.isEmpty())
        return indice >= 0 && indice < _filas ? indice : -1;
    const auto encontrada = std::lower_bound(_filtradas.begin(), _filtradas.end(), indice);
    return encontrada != _filtradas.end() && *encontrada == indice ? int(encontrada - _filtradas.begin()) : -1;
}

const Elemento* ModeloDeElementos::elemento(int fila) const
{
    const int indice = indiceDeElemento(fila);
    return indice < 0 ? nullptr : &_estado.baseDeDatosActual().elementos()[size_t(indice)];
}

void ModeloDeElementos::filtrar(const QString& consulta)
{
    const QString anterior = _consulta;
    if (palabrasDeConsulta(consulta).isEmpty()) {
        if (anterior.isEmpty())
            return;
        beginResetModel();
        _consulta.clear();
        _filtradas.clear();
        _filas = int(_estado.baseDeDatosActual().elementos().size());
        endResetModel();
        return;
    }
    if (!_indice.construido())
        _indice.construir(_estado.baseDeDatosActual().elementos());
    beginResetModel();
    _consulta = consulta;
    _filtradas = _indice.filtrar(consulta);
    _filas = int(_filtradas.size());
    endResetModel();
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
        // The element's row is looked up when the icon arrives: a search or
        // a removal may have moved it meanwhile.
        const Entrada* entrada = e->entrada.get();
        connect(&vista, &IconoDeEntrada::changed, this, [this, &vista, entrada] {
            _iconosEsperados.remove(&vista);
            const auto& elementos = _estado.baseDeDatosActual().elementos();
            for (int i = 0; i < int(elementos.size()); ++i)
                if (elementos[size_t(i)].entrada.get() == entrada) {
                    if (const int f = filaDeElemento(i); f >= 0)
                        emit dataChanged(index(f), index(f));
                    return;
                }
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
    _indice.invalidar();
    if (!_consulta.isEmpty()) {
        _indice.construir(_estado.baseDeDatosActual().elementos());
        beginResetModel();
        _filtradas = _indice.filtrar(_consulta);
        _filas = int(_filtradas.size());
        endResetModel();
        return;
    }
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
    // The keyboard's current row shows while the list has the focus.
    const bool actual = opcion.state & QStyle::State_HasFocus;
    const bool encima = opcion.state & QStyle::State_MouseOver;
    if (actual || encima)
        pintor->fillRect(fila, material::withOpacity(material::colors().onSurface,
                                                     (actual ? material::focusOpacity : 0) + (encima ? material::hoverOpacity : 0)));
    if (actual)
        pintor->fillRect(QRect(fila.left(), fila.top(), 3, fila.height()), material::colors().primary);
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
