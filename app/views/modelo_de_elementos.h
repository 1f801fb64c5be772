// The vault's elements as a list model, and the delegate that draws one row:
// the element's icon and its title 7 pixels after it. Rows are painted on
// demand, so a vault of thousands of entries shows and scrolls at once.
#pragma once

#include <QAbstractListModel>
#include <QStyledItemDelegate>

class QPainter;

namespace arcavo {

class Elemento;
class EstadoGeneral;

// The leading icon of a row: the key glyph for an entry until its site icon
// exists, the account-tree glyph for any other element; 20 pixels, blue grey.
void pintarIconoDeElemento(QPainter& pintor, const QRect& area, const Elemento& elemento);

class ModeloDeElementos : public QAbstractListModel {
    Q_OBJECT

public:
    explicit ModeloDeElementos(EstadoGeneral& estado, QObject* padre = nullptr);

    int rowCount(const QModelIndex& padre = QModelIndex()) const override;
    QVariant data(const QModelIndex& indice, int rol = Qt::DisplayRole) const override;

    const Elemento* elemento(int fila) const;

    // Follows the vault after a change: a save appends one element or
    // replaces one in place, so rows are inserted or changed, never reset,
    // and the list keeps its scroll position.
    void actualizar();

private:
    EstadoGeneral& _estado;
    int _filas = 0;
};

class DelegadoDeElemento : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int alturaDeFila = 48;

    explicit DelegadoDeElemento(const ModeloDeElementos& modelo, QObject* padre = nullptr);

    void paint(QPainter* pintor, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;
    QSize sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;

private:
    const ModeloDeElementos& _modelo;
};

} // namespace arcavo
