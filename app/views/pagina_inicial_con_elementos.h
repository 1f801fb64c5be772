// PaginaInicialConElementos, the entry list: one row per vault element, in
// vault order. A right click or a long press on a row opens the element's
// context menu at the pointer; its options copy a field to the clipboard or
// open the entry for editing.
#pragma once

#include <QPointF>
#include <QWidget>

#include <functional>

class QKeyEvent;
class QLabel;
class QListView;
class QTimer;

namespace arcavo {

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

    // Removes the entry with that identifier, saves, and offers "Deshacer"
    // in a notice bar.
    void eliminarEntrada(const QString& identificador);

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

    EstadoGeneral& _estado;
    std::function<void(const QString&)> _alEditarEntrada;
    QListView* _lista;
    QLabel* _sinResultados;
    ModeloDeElementos* _modelo;
    QPointF _posicionDeCursor{0, 0};
    QTimer* _pulsacionLarga;
    int _filaPulsada = -1;
    QPointF _puntoPulsado;
    qreal _tolerancia = 0;
    int _filaSecundaria = -1;
};

} // namespace arcavo
