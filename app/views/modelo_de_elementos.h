// The vault's elements as a list model, and the delegate that draws one row:
// the element's icon, its title 7 pixels after it and, under the title, the
// entry's user name or else its site's host. Rows are painted on demand, so
// a vault of thousands of entries shows and scrolls at once.
#pragma once

#include <QAbstractListModel>
#include <QSet>
#include <QStyledItemDelegate>

class QPainter;

namespace arcavo {

class Elemento;
class EstadoGeneral;
class IconoDeEntrada;

class ModeloDeElementos : public QAbstractListModel {
    Q_OBJECT

public:
    // The row's second line: the user name, else the site's host, else
    // nothing (groups have none).
    static constexpr int rolSegundaLinea = Qt::UserRole + 1;

    explicit ModeloDeElementos(EstadoGeneral& estado, QObject* padre = nullptr);

    int rowCount(const QModelIndex& padre = QModelIndex()) const override;
    // The list asks for every row's index at each layout: this one makes no
    // virtual calls.
    QModelIndex index(int fila, int columna = 0, const QModelIndex& padre = QModelIndex()) const override;
    QVariant data(const QModelIndex& indice, int rol = Qt::DisplayRole) const override;

    const Elemento* elemento(int fila) const;
    // The position in the vault of the element shown in that row, or -1;
    // and the row that shows the element at that position, or -1.
    int indiceDeElemento(int fila) const;
    int filaDeElemento(int indice) const;
    // The position in the vault of the element with that identifier, or -1.
    int indiceDeIdentificador(const QString& identificador) const;

    // Shows only the elements that match the query (all for an empty one).
    void filtrar(const QString& consulta);
    const QString& consulta() const { return _consulta; }

    // The site icon view of the entry in that row (made at the first request
    // and kept by the entry), or nothing for a group. While the view waits for
    // its task, the row is drawn again when the task has finished.
    IconoDeEntrada* iconoDeFila(int fila);

    // Follows the vault after a change: the rows shown before and after are
    // compared by the elements' identifiers, and what was removed, moved and
    // inserted is reported as exactly that, never as a reset, so the current
    // row, the scroll position and every open index stay on their element.
    void actualizar();

private:
    // Reports the change from the rows shown now to the elements at those
    // vault positions (the vault has changed already).
    void seguirA(std::vector<int> posiciones);
    void moverFila(int desde, int hasta);

    EstadoGeneral& _estado;
    QString _consulta;
    // The identifier of every element of the vault as this model last saw
    // it, so that a query sets only the rows' positions and copies no text.
    std::vector<QString> _identificadoresDeLaBoveda;
    // One per row: the position in the vault of the element it shows
    // (ascending, all of them while no query is set). While a change is
    // reported, a row on its way out has position -1, and _identificadores
    // holds each row's identifier.
    std::vector<int> _posiciones;
    std::vector<QString> _identificadores;
    // Icon views still loading whose finish this model redraws a row for.
    QSet<const IconoDeEntrada*> _iconosEsperados;
};

class DelegadoDeElemento : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int alturaDeFila = 56;

    explicit DelegadoDeElemento(ModeloDeElementos& modelo, QObject* padre = nullptr);

    void paint(QPainter* pintor, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;
    QSize sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;

    // Whether the current row shows the focus ring: while the keyboard moves
    // in the list, not after a click.
    void mostrarAnilloDeFoco(bool mostrar) { _anilloDeFoco = mostrar; }

private:
    // Draws the row's leading icon from its left edge and gives its width.
    int pintarIcono(QPainter& pintor, const QRect& fila, int numero) const;

    ModeloDeElementos& _modelo;
    bool _anilloDeFoco = true;
};

} // namespace arcavo
