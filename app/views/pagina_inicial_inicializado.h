// PaginaInicialInicializado, the home view of an open vault: the search bar
// and lock button on top, the entry list or the empty view, and the floating
// add button. It opens the entry form in a modal bottom sheet, for a new entry
// or to edit one, and it locks the vault (Ctrl+L, the lock button, five
// minutes without input).
#pragma once

#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>

class QTimer;

namespace arcavo {

class Entrada;
class EntradaFormulario;
class EstadoGeneral;
class MenuDeTransferencia;

namespace material {
class FloatingActionButton;
class IconButton;
class ModalBottomSheet;
class SearchBar;
class SnackbarHost;
} // namespace material

class PaginaInicialInicializado : public QWidget {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds esperaDeBloqueoNormal{5 * 60 * 1000};

    PaginaInicialInicializado(EstadoGeneral& estado, QWidget* padre = nullptr);

    // Opens the entry sheet over the window: the form for a copy of the
    // entry, or for a new entry when there is none. The sheet's closed()
    // tells when it is gone, by whatever means. A click on the scrim or Esc
    // asks before dropping typed changes.
    material::ModalBottomSheet* abrirDialogo(const Entrada* entrada = nullptr);
    // The same for the entry of the element at index.
    void editarEntrada(int index);
    // The same for the entry with that identifier, wherever it is now.
    void editarEntrada(const QString& identificador);

    // Ctrl+L and the lock button: asks first when an open sheet has changes.
    void solicitarBloqueo();
    // Locks at once: sheets and menus closed, the clipboard cleared of our
    // copy, the vault and master password dropped.
    void bloquear();

    // The list or the empty view.
    QWidget* cuerpo() const { return _cuerpo; }
    material::FloatingActionButton* botonAgregar() const { return _agregar; }
    // The host of the view's notices (the set-aside vault's, for one).
    material::SnackbarHost* avisos() const { return _avisos; }
    // The overflow menu's button in the top bar.
    MenuDeTransferencia* menuDeTransferencia() const { return _transferencia; }
    material::SearchBar* barraDeBusqueda() const { return _busqueda; }
    material::IconButton* botonBloquear() const { return _bloquear; }

    // Test seam: a shorter wait before the idle lock.
    static void ponerEsperaDeBloqueoDePrueba(std::chrono::milliseconds espera);

protected:
    void resizeEvent(QResizeEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* observado, QEvent* evento) override;

private:
    void construir();
    void colocarBoton();
    void filtrar();
    // The form of the open entry sheet, if any.
    EntradaFormulario* formularioAbierto() const;
    // Asks "¿Descartar los cambios?"; runs the action on "Descartar".
    void preguntarDescarte(std::function<void()> alDescartar);
    void sinActividad();

    EstadoGeneral& _estado;
    QPointer<QWidget> _cuerpo;
    material::SearchBar* _busqueda;
    material::IconButton* _bloquear;
    material::FloatingActionButton* _agregar;
    MenuDeTransferencia* _transferencia;
    material::SnackbarHost* _avisos;
    QTimer* _inactividad;
    int _alturaDelAviso = 0;
    bool _mostrada = false;
};

} // namespace arcavo
