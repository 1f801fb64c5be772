// The trash ("Papelera"), shown in a sheet over the home view: every entry
// the user deleted in the last 30 days, the latest first, with the date it
// was deleted, "Restaurar" and "Eliminar definitivamente"; "Vaciar
// papelera" asks before it removes them all. It follows the state, so a
// merge or another program's change shows at once.
#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QVBoxLayout;

namespace arcavo {

class EstadoGeneral;

namespace material {
class Dialog;
class FilledButton;
class ModalBottomSheet;
} // namespace material

class VistaDePapelera : public QWidget {
    Q_OBJECT

public:
    explicit VistaDePapelera(EstadoGeneral& estado, QWidget* padre = nullptr);

    // Opens the trash in a sheet over the window of desde.
    static material::ModalBottomSheet* abrir(EstadoGeneral& estado, QWidget* desde);

    // "Vaciar papelera": asks first; the question, for a test to answer.
    material::Dialog* vaciar();
    material::FilledButton* botonVaciar() const { return _vaciar; }
    // The rows shown: one per entry in the trash.
    int filas() const;

private:
    void actualizar();
    void avisarSiFalla(const std::optional<QString>& error);

    EstadoGeneral& _estado;
    QLabel* _vacia;
    QWidget* _lista;
    QVBoxLayout* _filas;
    material::FilledButton* _vaciar;
};

} // namespace arcavo
