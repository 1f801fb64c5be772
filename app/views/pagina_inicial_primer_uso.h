// PaginaInicialPrimerUso, the first-use view: asks for the new master password
// twice, checks the two entries, and has the general state create the vault.
#pragma once

#include <QWidget>

namespace arcavo {

class EstadoGeneral;

namespace material {
class Checkbox;
class CircularProgressIndicator;
class MessageLine;
class FilledButton;
class OutlinedTextField;
} // namespace material

class PaginaInicialPrimerUso : public QWidget {
    Q_OBJECT

public:
    PaginaInicialPrimerUso(EstadoGeneral& estado, QWidget* padre = nullptr);

    material::OutlinedTextField* controladorClave() const { return _controladorClave; }
    material::OutlinedTextField* controladorClaveRepetida() const { return _controladorClaveRepetida; }
    material::FilledButton* botonContinuar() const { return _continuar; }
    // Off: the new vault is reinforced. On: it is in the original format,
    // which older versions of Arcavo open.
    material::Checkbox* compatible() const { return _compatible; }
    // Shown while the new vault's key is derived.
    material::CircularProgressIndicator* indicador() const { return _indicador; }
    // The message line; the empty text when there is no message.
    QString mensajeDeError() const { return _mensajeDeError; }

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void prevalidarClaves();
    void _crearBaseDeDatos();
    void ponerMensaje(const QString& mensaje);

    EstadoGeneral& _estado;
    material::OutlinedTextField* _controladorClave;
    material::OutlinedTextField* _controladorClaveRepetida;
    material::FilledButton* _continuar;
    material::Checkbox* _compatible;
    material::MessageLine* _lineaDeMensaje;
    material::CircularProgressIndicator* _indicador;
    QString _mensajeDeError;
    bool _mostrada = false;
    bool _creando = false;
};

} // namespace arcavo
