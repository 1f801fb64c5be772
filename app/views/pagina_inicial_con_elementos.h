// PaginaInicialConElementos, the entry list: one row per vault element, in
// vault order. A click chooses a row (its entry is the one the details show);
// a double click asks to see the entry. A right click or a long press on a
// row opens the element's context menu at the pointer; its options show the
// entry, copy a field to the clipboard or open the entry for editing.
#pragma once

#include <QPointF>
#include <QWidget>

#include <functional>

class QKeyEvent;
class QLabel;
class QListView;
class QTimer;

namespace arcavo {

class DelegadoDeElemento;
class EstadoGeneral;
class ModeloDeElementos;

class PaginaInicialConElementos : public QWidget {
    Q_OBJECT

public:
    static constexpr int duracionDePulsacionLarga = 500; // ms

    // alEditarEntrada is given the identifier of the entry to edit.
    PaginaInicialConElementos(EstadoGeneral& estado, std::function<void(const QString&)> alEditarEntrada,
                              QWidget* padre = nullptr);

    QListView* lista() const { return _lista; }
    // "Sin resultados", shown while a search matches nothing.
    QLabel* sinResultados() const { return _sinResultados; }
    ModeloDeElementos* modelo() const { return _modelo; }
    // The last pointer position recorded, in the window content's coordinates.
    QPointF posicionDeCursor() const { return _posicionDeCursor; }

    void registrarPosicionDeCursorS(const QPointF& posicionGlobal);
    void registrarPosicionDeCursorL(const QPointF& posicionGlobal);
    // Opens the context menu of the element at index where the pointer was
    // last recorded, and carries out the chosen option on that element,
    // found again by its identifier, wherever a change has moved it since.
    void mostrarMenuDeEntrada(int index);
    // The same from the keyboard: at the current row, its first option
    // highlighted.
    void mostrarMenuDeFilaActual();

    // Shows only the elements matching the query.
    void filtrar(const QString& consulta);
    // Gives the list the focus on its first row (from the search field).
    void enfocarPrimeraFila();
    // Gives the list the focus on the row of the element with that
    // identifier, or on the first row when it shows no such element.
    void enfocarFila(const QString& identificador);
    // The identifier of the element in the current row, or of the first row
    // when none is current; the empty text for an empty list.
    QString identificadorActual() const;
    // Chooses the row of the entry with that identifier, if shown.
    void elegir(const QString& identificador);
    // The identifier of the chosen entry, or the empty text.
    const QString& elegida() const { return _elegida; }

    // The value of "Ver entrada" in the menu: an option of the list, not of
    // the entry's fields.
    static constexpr int opcionVerEntrada = -1;

    // Removes the entry with that identifier, saves, and offers "Deshacer"
    // in a notice bar.
    void eliminarEntrada(const QString& identificador);

signals:
    // The chosen row changed: the identifier of its entry, or the empty text
    // when no entry is chosen.
    void eleccionCambiada(const QString& identificador);
    // A double click or "Ver entrada" asks to see the entry.
    void verEntrada(const QString& identificador);

protected:
    bool eventFilter(QObject* observado, QEvent* evento) override;

private:
    void registrar(const QPointF& posicionGlobal);
    void empezarPulsacion(int fila, const QPointF& punto, qreal tolerancia);
    void moverPulsacion(const QPointF& punto);
    void terminarPulsacion();
    int filaEn(const QPointF& punto) const;
    bool teclaEnLista(QKeyEvent* evento);
    void mostrarAviso(const QString& texto, const QColor& fondo);
    void actualizarSinResultados();
    void seguirEleccion();
    void elegirFila(int fila);

    EstadoGeneral& _estado;
    std::function<void(const QString&)> _alEditarEntrada;
    QListView* _lista;
    QLabel* _sinResultados;
    ModeloDeElementos* _modelo;
    DelegadoDeElemento* _delegado;
    QPointF _posicionDeCursor{0, 0};
    QTimer* _pulsacionLarga;
    int _filaPulsada = -1;
    QPointF _puntoPulsado;
    qreal _tolerancia = 0;
    int _filaSecundaria = -1;
    QString _elegida;
};

} // namespace arcavo
