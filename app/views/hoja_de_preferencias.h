// The preferences sheet ("Preferencias", from the overflow menu): the idle
// lock's minutes, the seconds a copied secret stays on the clipboard, and
// the site icons on or off. "Guardar" writes them to this machine's file and
// the program follows them at once; a file that cannot be written is told
// in the sheet, which stays open with what was chosen.
#pragma once

#include <QWidget>

class QSpinBox;

namespace arcavo {

namespace material {
class Checkbox;
class FilledButton;
class ModalBottomSheet;
} // namespace material

class HojaDePreferencias : public QWidget {
    Q_OBJECT

public:
    // Opens the sheet over the window of desde; the confirmation of a save
    // shows in the notices of desde's page.
    static material::ModalBottomSheet* abrir(QWidget* desde);

    explicit HojaDePreferencias(QWidget* padre = nullptr);

    QSpinBox* minutosDeBloqueo() const { return _minutos; }
    QSpinBox* segundosDelPortapapeles() const { return _segundos; }
    material::Checkbox* iconosDeSitios() const { return _iconos; }
    material::FilledButton* botonGuardar() const { return _guardar; }

signals:
    // Saved and in use.
    void guardadas();

private:
    void guardar();

    QSpinBox* _minutos;
    QSpinBox* _segundos;
    material::Checkbox* _iconos;
    material::FilledButton* _cancelar;
    material::FilledButton* _guardar;
};

} // namespace arcavo
