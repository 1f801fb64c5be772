// The home view of an open vault: the entry list, or the empty view for a
// vault without elements, and the floating add button. It opens the entry
// form in a modal bottom sheet, for a new entry or to edit one.
#pragma once

#include <QPointer>
#include <QWidget>

namespace arcavo {

class Entrada;
class EstadoGeneral;
class MenuDeTransferencia;

namespace material {
class FloatingActionButton;
class ModalBottomSheet;
class SnackbarHost;
} // namespace material

class PaginaInicialInicializado : public QWidget {
    Q_OBJECT

public:
    PaginaInicialInicializado(EstadoGeneral& estado, QWidget* padre = nullptr);

    // Opens the entry sheet over the window: the form for a copy of the
    // entry, or for a new entry when there is none. The sheet's closed()
    // tells when it is gone, by whatever means.
    material::ModalBottomSheet* abrirDialogo(const Entrada* entrada = nullptr);
    // The same for the entry of the element at index.
    void editarEntrada(int index);

    // The list or the empty view.
    QWidget* cuerpo() const { return _cuerpo; }
    material::FloatingActionButton* botonAgregar() const { return _agregar; }
    // The host of the view's notices (the set-aside vault's, for one).
    material::SnackbarHost* avisos() const { return _avisos; }
    // The overflow menu's button in the top bar.
    MenuDeTransferencia* menuDeTransferencia() const { return _transferencia; }

protected:
    void resizeEvent(QResizeEvent* evento) override;

private:
    void construir();
    void colocarBoton();

    EstadoGeneral& _estado;
    QPointer<QWidget> _cuerpo;
    material::FloatingActionButton* _agregar;
    MenuDeTransferencia* _transferencia;
    material::SnackbarHost* _avisos;
};

} // namespace arcavo
