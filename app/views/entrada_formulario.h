// The entry form: a heading, seven text fields and "Cancelar" / "Guardar".
// It checks some fields while they are typed and all of them on saving,
// writes the values into its own working entry (a new one, or a copy of the
// entry being edited) and has the general state save it. Success closes the
// sheet it stands in; any failure shows an alert in that sheet.
#pragma once

#include "storage/entrada.h"
#include "views/material/form.h"

#include <QStringList>
#include <QWidget>

#include <optional>

class QAbstractButton;
class QLabel;

namespace arcavo {

class EstadoGeneral;

namespace material {
class FilledButton;
class OutlinedTextField;
} // namespace material

class EntradaFormulario : public QWidget {
    Q_OBJECT

public:
    // entrada: the entry to edit, or none for a new entry. The form never
    // writes into it.
    EntradaFormulario(EstadoGeneral& estado, const Entrada* entrada, QWidget* padre = nullptr);

    QString encabezado() const { return _encabezado; }
    const Entrada& entrada() const { return _entrada; }

    material::OutlinedTextField* llaveDelTitulo() const { return _llaveDelTitulo; }
    material::OutlinedTextField* campoDeUsuario() const { return _usuario; }
    material::OutlinedTextField* llaveDeLaClave() const { return _llaveDeLaClave; }
    material::OutlinedTextField* llaveDeLaConfirmacion() const { return _llaveDeLaConfirmacion; }
    material::OutlinedTextField* llaveDelCorreo() const { return _llaveDelCorreo; }
    material::OutlinedTextField* campoDeUrl() const { return _url; }
    material::OutlinedTextField* campoDeNotas() const { return _notas; }
    material::FilledButton* botonCancelar() const { return _cancelar; }
    material::FilledButton* botonGuardar() const { return _guardar; }

    std::optional<QString> validarTitulo() const;
    std::optional<QString> validarClaves() const;
    std::optional<QString> validarCorreoElectronico() const;

    // True when a field's text differs from what the form opened with.
    bool hayCambios() const;
    // Fills the password and its confirmation with a newly generated password.
    void generarClave();
    // Shows or hides the typed characters of both password fields.
    void alternarVisibilidadDeClave();
    QAbstractButton* botonGenerar() const { return _botonGenerar; }
    QAbstractButton* botonVisibilidad() const { return _botonVisibilidad; }

    // A red notice bar with the message, in the nearest notice host.
    void mostrarAlerta(const QString& mensaje);

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void guardar();
    void cerrarHoja();

    EstadoGeneral& _estado;
    QString _encabezado;
    Entrada _entrada;
    material::Form _llaveDelFormulario;
    material::OutlinedTextField* _llaveDelTitulo;
    material::OutlinedTextField* _usuario;
    material::OutlinedTextField* _llaveDeLaClave;
    material::OutlinedTextField* _llaveDeLaConfirmacion;
    material::OutlinedTextField* _llaveDelCorreo;
    material::OutlinedTextField* _url;
    material::OutlinedTextField* _notas;
    material::FilledButton* _cancelar;
    material::FilledButton* _guardar;
    bool _mostrado = false;
    QAbstractButton* _botonGenerar;
    QAbstractButton* _botonVisibilidad;
    QStringList _textosIniciales;
};

} // namespace arcavo
