// The sheet that gives the open vault a new cipher or a new master password:
// "Reforzar cifrado…" (the reinforced format, and a new password if one is
// typed) and "Cambiar contraseña maestra…". It asks for the master password
// again, checks a new one with the first-use rules, and has the general
// state do the work on a worker while a busy indicator turns. Success closes
// the sheet and the page that opened it says so; a failure stays on the
// sheet's message line with the typed passwords kept.
#pragma once

#include <QString>
#include <QWidget>

#include <optional>

namespace arcavo {

class EstadoGeneral;

namespace material {
class MessageLine;
class CircularProgressIndicator;
class FilledButton;
class ModalBottomSheet;
class OutlinedTextField;
} // namespace material

class FormularioDeClaveMaestra : public QWidget {
    Q_OBJECT

public:
    enum class Operacion { reforzarCifrado, cambiarClaveMaestra };

    // Opens the form in a sheet over the window of desde; the notice of
    // success goes to desde's notice host, if desde is still there.
    static material::ModalBottomSheet* abrir(EstadoGeneral& estado, Operacion operacion, QWidget* desde);

    FormularioDeClaveMaestra(EstadoGeneral& estado, Operacion operacion, QWidget* padre = nullptr);

    Operacion operacion() const { return _operacion; }
    QString encabezado() const { return _encabezado; }
    material::OutlinedTextField* campoDeClaveActual() const { return _claveActual; }
    material::OutlinedTextField* campoDeClaveNueva() const { return _claveNueva; }
    material::OutlinedTextField* campoDeClaveRepetida() const { return _claveRepetida; }
    material::FilledButton* botonCancelar() const { return _cancelar; }
    material::FilledButton* botonConfirmar() const { return _confirmar; }
    material::CircularProgressIndicator* indicador() const { return _indicador; }
    // The message line; the empty text when there is no message.
    QString mensajeDeError() const { return _mensajeDeError; }
    // Whether the state is at work on what was submitted.
    bool trabajando() const { return _trabajando; }

    // Enter in any field and the confirm button: checks, then has the state
    // do the work. Does nothing while the last submit is still at work.
    void confirmar();

signals:
    // The work succeeded; aviso is the notice for the page.
    void terminado(const QString& aviso);
    // The work ended, either way.
    void trabajoTerminado();

protected:
    void showEvent(QShowEvent* evento) override;

private:
    std::optional<QString> validarClavesNuevas() const;
    void prevalidarClaves();
    void ponerMensaje(const QString& mensaje);
    // Brings the message line, the busy indicator and the buttons into view.
    void mostrarFinal();
    void alTerminar(const std::optional<QString>& mensaje);
    void cerrarHoja();

    EstadoGeneral& _estado;
    Operacion _operacion;
    QString _encabezado;
    material::OutlinedTextField* _claveActual;
    material::OutlinedTextField* _claveNueva;
    material::OutlinedTextField* _claveRepetida;
    material::MessageLine* _lineaDeMensaje;
    material::CircularProgressIndicator* _indicador;
    material::FilledButton* _cancelar;
    material::FilledButton* _confirmar;
    QString _mensajeDeError;
    bool _trabajando = false;
    bool _mostrado = false;
};

} // namespace arcavo
