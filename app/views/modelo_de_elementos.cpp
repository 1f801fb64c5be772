#include "views/modelo_de_elementos.h"

#include "glyphs/icons.h"
#include "icons/obtener_icono.h"
#include "state/busqueda.h"
#include "state/estado_general.h"
#include "storage/elemento.h"
#include "storage/papelera.h"
#include "views/acciones_de_entrada.h"
#include "views/estilos.h"
#include "views/material/theme.h"
#include "views/preferencias_en_uso.h"

#include <QHash>
#include <QPainter>
#include <QSet>

#include <algorithm>
#include <numeric>

namespace arcavo {

namespace {
constexpr int margenIzquierdo = 16;
constexpr int tamanoDeIcono = 20;
constexpr int separacionDelTitulo = 7;
} // namespace

namespace {

// A row's element: its identifier, numbered from 0 among the rows that share
// it, so that a vault whose elements repeat an identifier still diffs.
using Clave = std::pair<QString, int>;

std::vector<Clave> numerar(const std::vector<QString>& identificadores)
{
    std::vector<Clave> claves;
    claves.reserve(identificadores.size());
    QHash<QString, int> vistos;
    for (const QString& identificador : identificadores)
        claves.emplace_back(identificador, vistos[identificador]++);
    return claves;
}

// Which entries of the sequence belong to one longest strictly increasing
// subsequence: the rows that keep their order and need not move.
std::vector<bool> enOrden(const std::vector<int>& secuencia)
{
    std::vector<int> finales; // index of the last entry of the best run of each length
    std::vector<int> anterior(secuencia.size(), -1);
    for (int i = 0; i < int(secuencia.size()); ++i) {
        const auto donde = std::lower_bound(finales.begin(), finales.end(), secuencia[size_t(i)],
                                            [&](int j, int valor) { return secuencia[size_t(j)] < valor; });
        if (donde != finales.begin())
            anterior[size_t(i)] = *(donde - 1);
        if (donde == finales.end())
            finales.push_back(i);
        else
            *donde = i;
    }
    std::vector<bool> quedan(secuencia.size(), false);
    for (int i = finales.empty() ? -1 : finales.back(); i >= 0; i = anterior[size_t(i)])
        quedan[size_t(i)] = true;
    return quedan;
}

} // namespace

ModeloDeElementos::ModeloDeElementos(EstadoGeneral& estado, QObject* padre) : QAbstractListModel(padre), _estado(estado)
{
    const auto& elementos = _estado.baseDeDatosActual().elementos();
    _identificadoresDeLaBoveda.reserve(elementos.size());
    for (const Elemento& elemento : elementos)
        _identificadoresDeLaBoveda.push_back(elemento.identificador());
    _posiciones = posicionesFueraDePapelera(elementos);
    // Site icons turned on or off: every row's icon is another now.
    connect(&PreferenciasEnUso::instancia(), &PreferenciasEnUso::cambiadas, this, [this] {
        if (rowCount() > 0)
            emit dataChanged(index(0), index(rowCount() - 1), {Qt::DecorationRole});
    });
}

int ModeloDeElementos::rowCount(const QModelIndex& padre) const
{
    return padre.isValid() ? 0 : int(_posiciones.size());
}

QModelIndex ModeloDeElementos::index(int fila, int columna, const QModelIndex& padre) const
{
    if (padre.isValid() || columna != 0 || fila < 0 || fila >= int(_posiciones.size()))
        return {};
    return createIndex(fila, columna);
}

int ModeloDeElementos::indiceDeElemento(int fila) const
{
    if (fila < 0 || fila >= int(_posiciones.size()))
        return -1;
    const int indice = _posiciones[size_t(fila)];
    return indice < int(_estado.baseDeDatosActual().elementos().size()) ? indice : -1;
}

int ModeloDeElementos::filaDeElemento(int indice) const
{
    // Rows are in vault order, so a row's position is never below its number.
    const auto encontrada = std::lower_bound(_posiciones.begin(), _posiciones.end(), indice);
    return encontrada != _posiciones.end() && *encontrada == indice ? int(encontrada - _posiciones.begin()) : -1;
}

int ModeloDeElementos::indiceDeIdentificador(const QString& identificador) const
{
    const auto& elementos = _estado.baseDeDatosActual().elementos();
    for (int i = 0; i < int(elementos.size()); ++i)
        if (elementos[size_t(i)].identificador() == identificador)
            return i;
    return -1;
}

const Elemento* ModeloDeElementos::elemento(int fila) const
{
    const int indice = indiceDeElemento(fila);
    return indice < 0 ? nullptr : &_estado.baseDeDatosActual().elementos()[size_t(indice)];
}

void ModeloDeElementos::filtrar(const QString& consulta)
{
    const bool todas = palabrasDeConsulta(consulta).isEmpty();
    if (todas && _consulta.isEmpty())
        return;
    // The empty query too goes to the index, which then forgets what was
    // typed before.
    std::vector<int> posiciones = _estado.buscar(consulta);
    _consulta = todas ? QString() : consulta;
    // A query that every shown element still matches shows the same rows:
    // nothing to lay out again, and the scroll position stays.
    if (posiciones == _posiciones)
        return;
    // A new query shows another list altogether: a reset says so. The view
    // lays rows out by one height and paints only those on screen.
    beginResetModel();
    _posiciones = std::move(posiciones);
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
    if (rol != Qt::DisplayRole && rol != Qt::AccessibleTextRole && rol != rolSegundaLinea)
        return {};
    const Elemento* e = elemento(indice.row());
    if (!e)
        return {};
    QString segunda;
    if (e->entrada)
        segunda = e->entrada->nombreDeUsuario.isEmpty() ? anfitrionDe(e->entrada->url) : e->entrada->nombreDeUsuario;
    if (rol == rolSegundaLinea)
        return segunda;
    // A screen reader names a row by both its lines.
    if (rol == Qt::AccessibleTextRole && !segunda.isEmpty())
        return QStringLiteral("%1, %2").arg(e->titulo(), segunda);
    return e->titulo();
}

void ModeloDeElementos::actualizar()
{
    const auto& elementos = _estado.baseDeDatosActual().elementos();
    std::vector<int> posiciones;
    if (_consulta.isEmpty()) {
        posiciones = posicionesFueraDePapelera(elementos);
    } else {
        posiciones = _estado.buscar(_consulta);
    }
    seguirA(std::move(posiciones));
}

void ModeloDeElementos::moverFila(int desde, int hasta)
{
    // hasta counts rows as they are before the move, as Qt's models do; a
    // row moved onto itself is no move.
    if (hasta == desde || hasta == desde + 1)
        return;
    beginMoveRows(QModelIndex(), desde, desde, QModelIndex(), hasta);
    const int destino = hasta > desde ? hasta - 1 : hasta;
    auto rotar = [&](auto& lista) {
        if (destino > desde)
            std::rotate(lista.begin() + desde, lista.begin() + desde + 1, lista.begin() + destino + 1);
        else
            std::rotate(lista.begin() + destino, lista.begin() + desde, lista.begin() + desde + 1);
    };
    rotar(_identificadores);
    rotar(_posiciones);
    endMoveRows();
}

void ModeloDeElementos::seguirA(std::vector<int> posiciones)
{
    const auto& elementos = _estado.baseDeDatosActual().elementos();
    std::vector<QString> deLaBoveda;
    deLaBoveda.reserve(elementos.size());
    for (const Elemento& elemento : elementos)
        deLaBoveda.push_back(elemento.identificador());
    std::vector<QString> identificadores;
    identificadores.reserve(posiciones.size());
    for (int posicion : posiciones)
        identificadores.push_back(deLaBoveda[size_t(posicion)]);
    _identificadores.clear();
    _identificadores.reserve(_posiciones.size());
    for (int posicion : _posiciones)
        _identificadores.push_back(_identificadoresDeLaBoveda[size_t(posicion)]);

    // Only the rows between what stayed the same at the top and at the bottom
    // are compared: a save, a delete or an undo changes one place.
    const int antes = int(_identificadores.size());
    const int despues = int(identificadores.size());
    int inicio = 0;
    while (inicio < antes && inicio < despues && _identificadores[size_t(inicio)] == identificadores[size_t(inicio)])
        ++inicio;
    int cola = 0;
    while (cola < antes - inicio && cola < despues - inicio
           && _identificadores[size_t(antes - 1 - cola)] == identificadores[size_t(despues - 1 - cola)])
        ++cola;
    for (int fila = 0; fila < inicio; ++fila)
        _posiciones[size_t(fila)] = posiciones[size_t(fila)];
    for (int k = 0; k < cola; ++k)
        _posiciones[size_t(antes - 1 - k)] = posiciones[size_t(despues - 1 - k)];

    // Within that window, rows are told apart by identifier, numbered where
    // it repeats; window row j is model row inicio + j.
    const std::vector<Clave> nuevas = numerar(
        std::vector<QString>(identificadores.begin() + inicio, identificadores.end() - cola));
    QHash<Clave, int> filaNueva;
    filaNueva.reserve(qsizetype(nuevas.size()));
    for (int fila = 0; fila < int(nuevas.size()); ++fila)
        filaNueva.insert(nuevas[size_t(fila)], fila);
    std::vector<Clave> actuales = numerar(
        std::vector<QString>(_identificadores.begin() + inicio, _identificadores.end() - cola));
    const QSet<Clave> anteriores(actuales.begin(), actuales.end());
    // Each row's element's position in the vault as it is now, or -1 when
    // the element is gone.
    for (size_t fila = 0; fila < actuales.size(); ++fila) {
        const auto nueva = filaNueva.constFind(actuales[fila]);
        _posiciones[size_t(inicio) + fila] = nueva == filaNueva.cend() ? -1 : posiciones[size_t(inicio + *nueva)];
    }

    // 1. Rows whose element is gone, from the bottom, a run at a time.
    for (int fila = int(actuales.size()) - 1; fila >= 0; --fila) {
        if (_posiciones[size_t(inicio + fila)] >= 0)
            continue;
        const int ultima = fila;
        while (fila > 0 && _posiciones[size_t(inicio + fila - 1)] < 0)
            --fila;
        beginRemoveRows(QModelIndex(), inicio + fila, inicio + ultima);
        actuales.erase(actuales.begin() + fila, actuales.begin() + ultima + 1);
        _identificadores.erase(_identificadores.begin() + inicio + fila,
                               _identificadores.begin() + inicio + ultima + 1);
        _posiciones.erase(_posiciones.begin() + inicio + fila, _posiciones.begin() + inicio + ultima + 1);
        endRemoveRows();
    }

    // 2. The rows that left the order of the rest go to the window's end for
    // now: the longest run still in order stays where it is.
    std::vector<int> destinos;
    destinos.reserve(actuales.size());
    for (const Clave& clave : actuales)
        destinos.push_back(filaNueva.value(clave));
    const std::vector<bool> quedan = enOrden(destinos);
    for (size_t vista = 0, fila = 0; vista < quedan.size(); ++vista) {
        if (quedan[vista]) {
            ++fila;
            continue;
        }
        moverFila(inicio + int(fila), inicio + int(actuales.size()));
        std::rotate(actuales.begin() + qsizetype(fila), actuales.begin() + qsizetype(fila) + 1, actuales.end());
    }

    // 3. In the new order: new elements are inserted a run at a time, and
    // the rows set aside come back into place.
    for (int fila = 0; fila < int(nuevas.size());) {
        if (fila < int(actuales.size()) && actuales[size_t(fila)] == nuevas[size_t(fila)]) {
            ++fila;
            continue;
        }
        if (!anteriores.contains(nuevas[size_t(fila)])) {
            int fin = fila;
            while (fin < int(nuevas.size()) && !anteriores.contains(nuevas[size_t(fin)]))
                ++fin;
            beginInsertRows(QModelIndex(), inicio + fila, inicio + fin - 1);
            actuales.insert(actuales.begin() + fila, nuevas.begin() + fila, nuevas.begin() + fin);
            _identificadores.insert(_identificadores.begin() + inicio + fila, identificadores.begin() + inicio + fila,
                                    identificadores.begin() + inicio + fin);
            _posiciones.insert(_posiciones.begin() + inicio + fila, posiciones.begin() + inicio + fila,
                               posiciones.begin() + inicio + fin);
            endInsertRows();
            fila = fin;
            continue;
        }
        const int desde = int(std::find(actuales.begin() + fila, actuales.end(), nuevas[size_t(fila)])
                              - actuales.begin());
        moverFila(inicio + desde, inicio + fila);
        std::rotate(actuales.begin() + fila, actuales.begin() + desde, actuales.begin() + desde + 1);
        ++fila;
    }

    _identificadores.clear();
    _identificadoresDeLaBoveda = std::move(deLaBoveda);
    _posiciones = std::move(posiciones);
    // An element replaced in place (a saved edit) shows new values.
    if (!_posiciones.empty())
        emit dataChanged(index(0), index(int(_posiciones.size()) - 1));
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
    const bool actual = (opcion.state & QStyle::State_HasFocus) && _anilloDeFoco;
    const bool encima = opcion.state & QStyle::State_MouseOver;
    // The chosen row, whose entry the details show, keeps Material's
    // selected container.
    if (opcion.state & QStyle::State_Selected)
        pintor->fillRect(fila, material::colors().secondaryContainer);
    if (actual || encima)
        pintor->fillRect(
            fila,
            material::withOpacity(material::colors().onSurface,
                                  (actual ? material::focusOpacity : 0) + (encima ? material::hoverOpacity : 0)));
    if (actual)
        material::paintFocusRing(*pintor, QRectF(fila), 0);
    const int finDelIcono = fila.left() + margenIzquierdo + pintarIcono(*pintor, fila, indice.row());

    const QRect areaDelTexto(finDelIcono + separacionDelTitulo, fila.top(),
                             fila.right() + 1 - finDelIcono - separacionDelTitulo - margenIzquierdo, fila.height());
    const QString segunda = indice.data(ModeloDeElementos::rolSegundaLinea).toString();
    // One line centred, or the title over the second line, the pair centred.
    const QFont fuenteSecundaria = material::themeFont(material::TypeStyle::bodyMedium);
    const QFontMetrics medidasSecundarias(fuenteSecundaria);
    const int alto = opcion.fontMetrics.height() + (segunda.isEmpty() ? 0 : medidasSecundarias.height());
    const int arriba = areaDelTexto.top() + (areaDelTexto.height() - alto) / 2;
    const QRect areaDelTitulo(areaDelTexto.left(), arriba, areaDelTexto.width(), opcion.fontMetrics.height());
    pintor->setFont(opcion.font);
    pintor->setPen(material::colors().onSurface);
    const QString titulo = opcion.fontMetrics.elidedText(e->titulo(), Qt::ElideRight, areaDelTitulo.width());
    pintor->drawText(areaDelTitulo, Qt::AlignLeft | Qt::AlignVCenter, titulo);
    if (!segunda.isEmpty()) {
        const QRect areaSecundaria(areaDelTexto.left(), areaDelTitulo.bottom() + 1, areaDelTexto.width(),
                                   medidasSecundarias.height());
        pintor->setFont(fuenteSecundaria);
        pintor->setPen(material::colors().onSurfaceVariant);
        pintor->drawText(areaSecundaria, Qt::AlignLeft | Qt::AlignVCenter,
                         medidasSecundarias.elidedText(segunda, Qt::ElideRight, areaSecundaria.width()));
    }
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
