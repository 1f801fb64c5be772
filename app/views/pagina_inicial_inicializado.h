// PaginaInicialInicializado, the home view of an open vault: the search bar,
// lock button and overflow menu on top, the notice of the original cipher
// below them while it is owed, the entry list or the empty view, and the
// floating add button. It opens the entry form in a modal bottom sheet, for a
// new entry or to edit one, and it locks the vault (Ctrl+L, the lock button,
// the preferences' minutes without input, five unless changed; ten more for
// a sheet with changes).
#pragma once

#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

class QTimer;

namespace arcavo {

class AvisoDeCifrado;
class DetallesDeEntrada;
class Entrada;
class EntradaFormulario;
class EstadoGeneral;
class FormularioDeClaveMaestra;
class MenuDeOpciones;
class SeguimientoDeLaBoveda;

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
    // How much longer, past that, an open sheet with changes holds the lock
    // off; then the changes are dropped.
    static constexpr std::chrono::milliseconds prorrogaPorCambiosNormal{10 * 60 * 1000};

    // From this width on (Material's "expanded" windows) the chosen entry's
    // details show beside the list; below it, in a sheet on request.
    static constexpr int anchoDeDosPaneles = 840;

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

    // Shows the entry with that identifier without editing it: chosen in the
    // list, beside it, in a wide window; in a sheet otherwise (the sheet is
    // given back then).
    material::ModalBottomSheet* verEntrada(const QString& identificador);
    // Whether the details pane shows beside the list.
    bool dosPaneles() const;
    // The details pane beside the list (hidden in a narrow window).
    DetallesDeEntrada* detalles() const { return _detalles; }

    // Opens the sheet that reinforces the cipher (the notice's "Reforzar").
    material::ModalBottomSheet* abrirReforzarCifrado();

    // Ctrl+L and the lock button: asks first when an open sheet has changes.
    void solicitarBloqueo();
    // Locks: sheets and menus closed, the clipboard cleared of our copy, the
    // vault and master password dropped. At once, unless a change of cipher
    // or master password is at work: then as soon as it ends.
    void bloquear();

    // The list or the empty view.
    QWidget* cuerpo() const { return _cuerpo; }
    material::FloatingActionButton* botonAgregar() const { return _agregar; }
    // The host of the view's notices (the set-aside vault's, for one).
    material::SnackbarHost* avisos() const { return _avisos; }
    // The overflow menu's button in the top bar.
    MenuDeOpciones* menuDeOpciones() const { return _opciones; }
    // The notice of the original cipher (hidden while not owed).
    AvisoDeCifrado* avisoDeCifrado() const { return _avisoDeCifrado; }
    material::SearchBar* barraDeBusqueda() const { return _busqueda; }
    material::IconButton* botonBloquear() const { return _bloquear; }
    // What follows the vault file and its conflict copies while this view shows.
    SeguimientoDeLaBoveda* seguimiento() const { return _seguimiento; }

    // How long the vault waits without input before it locks, now.
    static std::chrono::milliseconds esperaDeBloqueo();

    // Test seam: shorter waits before the idle lock; nothing gives the
    // preferences' wait back.
    static void ponerEsperaDeBloqueoDePrueba(std::optional<std::chrono::milliseconds> espera,
                                             std::chrono::milliseconds prorroga = prorrogaPorCambiosNormal);

signals:
    // Just before a lock, with what the unlock view is to tell about it.
    void avisoAlBloquear(const QString& aviso);

protected:
    void resizeEvent(QResizeEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* observado, QEvent* evento) override;

private:
    // The lock's last step: the vault closes.
    void cerrarBoveda();
    void construir();
    void colocarBoton();
    void actualizarPaneles();
    // Tab goes from the list to the details' controls, in the order they show.
    void encadenarTabulacion();
    void filtrar();
    // The form of the open entry sheet, if any.
    EntradaFormulario* formularioAbierto() const;
    // The open sheet's change of cipher or master password, while at work.
    FormularioDeClaveMaestra* cambioDeClaveEnCurso() const;
    // Asks "¿Descartar los cambios?"; runs the action on "Descartar".
    void preguntarDescarte(std::function<void()> alDescartar);
    void sinActividad();

    EstadoGeneral& _estado;
    QPointer<QWidget> _cuerpo;
    QWidget* _paneles;
    QWidget* _divisor;
    DetallesDeEntrada* _detalles;
    material::SearchBar* _busqueda;
    material::IconButton* _bloquear;
    material::FloatingActionButton* _agregar;
    MenuDeOpciones* _opciones;
    AvisoDeCifrado* _avisoDeCifrado;
    material::SnackbarHost* _avisos;
    SeguimientoDeLaBoveda* _seguimiento;
    QTimer* _inactividad;
    int _alturaDelAviso = 0;
    bool _mostrada = false;
    bool _bloqueoPendiente = false;
    bool _bloqueoTrasPregunta = false;
    bool _enProrroga = false;
    // Sheets and menus of a lock under way, not yet destroyed.
    int _capasPorCerrar = 0;
    QString _avisoAlBloquear;
};

} // namespace arcavo
