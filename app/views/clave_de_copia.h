// The password of another copy of the vault, asked for in a sheet when the
// master password in use does not open that copy (it was changed on another
// machine). The form alone, so that it can be shown and tested as it is, and
// the question that runs it.
#pragma once

#include <QString>
#include <QWidget>

namespace arcavo {

namespace material {
class FilledButton;
class OutlinedTextField;
} // namespace material

class FormularioDeClaveDeCopia : public QWidget {
    Q_OBJECT

public:
    // nombre: the copy's file name, shown in the heading's paragraph.
    explicit FormularioDeClaveDeCopia(const QString& nombre, QWidget* padre = nullptr);

    material::OutlinedTextField* campoDeClave() const { return _clave; }
    material::FilledButton* botonCancelar() const { return _cancelar; }
    material::FilledButton* botonCombinar() const { return _combinar; }

signals:
    // The password typed, or empty for "Cancelar".
    void respondido(const QString& clave);

protected:
    void showEvent(QShowEvent* evento) override;

private:
    material::OutlinedTextField* _clave;
    material::FilledButton* _cancelar;
    material::FilledButton* _combinar;
    bool _mostrado = false;
};

// Opens the form in a sheet over the window of padre and waits for the
// answer: the password, or empty when cancelled (Esc and the scrim too).
QString preguntarClaveDeCopia(QWidget* padre, const QString& nombre);

} // namespace arcavo
