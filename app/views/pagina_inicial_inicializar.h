// PaginaInicialInicializar, the unlock view: asks for the master password and
// has the general state unlock the vault with it; a failure is explained on
// the message line and the view stays.
#pragma once

#include <QWidget>

class QLabel;

namespace arcavo {

class EstadoGeneral;

namespace material {
class FilledButton;
class OutlinedTextField;
} // namespace material

class PaginaInicialInicializar : public QWidget {
    Q_OBJECT

public:
    PaginaInicialInicializar(EstadoGeneral& estado, QWidget* padre = nullptr);

    material::OutlinedTextField* controladorClave() const { return _controladorClave; }
    material::FilledButton* botonDescifrar() const { return _botonDescifrar; }
    QString mensajeDeError() const { return _mensajeDeError; }

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void _descifrar();
    void ponerMensaje(const QString& mensaje);

    EstadoGeneral& _estado;
    material::OutlinedTextField* _controladorClave;
    material::FilledButton* _botonDescifrar;
    QLabel* _lineaDeMensaje;
    QString _mensajeDeError;
    bool _mostrada = false;
};

} // namespace arcavo
