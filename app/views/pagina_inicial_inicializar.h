// PaginaInicialInicializar, the unlock view: asks for the master password and
// has the general state unlock the vault with it, the key derivation on a
// worker while a busy indicator turns; a failure is explained on the message
// line and the view stays.
#pragma once

#include <QWidget>

namespace arcavo {

class EstadoGeneral;

namespace material {
class MessageLine;
class CircularProgressIndicator;
class FilledButton;
class OutlinedTextField;
} // namespace material

class PaginaInicialInicializar : public QWidget {
    Q_OBJECT

public:
    PaginaInicialInicializar(EstadoGeneral& estado, QWidget* padre = nullptr);

    material::OutlinedTextField* controladorClave() const { return _controladorClave; }
    material::FilledButton* botonDescifrar() const { return _botonDescifrar; }
    material::CircularProgressIndicator* indicador() const { return _indicador; }
    QString mensajeDeError() const { return _mensajeDeError; }
    // Puts a notice on the message line, until the next password is tried.
    void avisar(const QString& aviso) { ponerMensaje(aviso); }
    // Whether the state is still at the last submitted password.
    bool descifrando() const { return _descifrando; }

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void _descifrar();
    void ponerMensaje(const QString& mensaje);

    EstadoGeneral& _estado;
    material::OutlinedTextField* _controladorClave;
    material::FilledButton* _botonDescifrar;
    material::MessageLine* _lineaDeMensaje;
    material::CircularProgressIndicator* _indicador;
    QString _mensajeDeError;
    bool _descifrando = false;
    bool _mostrada = false;
};

} // namespace arcavo
