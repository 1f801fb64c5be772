// DetallesDeEntrada, one entry shown without editing it: the title with the
// site's icon, then every non-empty field with a copy button (the password as
// dots, with an eye that shows it), the web address as a link that opens the
// site, the notes in full, the dates where the vault keeps them, and "Editar".
// The home view shows it beside the list in a wide window and in a sheet in
// a narrow one. It follows the vault: a saved change shows, a removed entry
// empties it.
#pragma once

#include "views/acciones_de_entrada.h"

#include <QString>
#include <QWidget>

class QKeyEvent;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace arcavo {

class Entrada;
class EstadoGeneral;

namespace material {
class IconButton;
}

class DetallesDeEntrada : public QWidget {
    Q_OBJECT

public:
    explicit DetallesDeEntrada(EstadoGeneral& estado, QWidget* padre = nullptr);

    // Shows the entry with that identifier; the empty text, or one that no
    // entry has, shows nothing.
    void mostrar(const QString& identificador);
    // The identifier of the entry shown, or the empty text.
    const QString& identificador() const { return _identificador; }
    // The entry shown, or nothing.
    const Entrada* entrada() const;

    // Whether the password shows in clear (the eye was pressed).
    bool claveVisible() const { return _claveVisible; }
    // The text the password's place shows: dots, or the password.
    QString textoDeLaClave() const;

signals:
    // "Editar" was pressed.
    void editar(const QString& identificador);
    // Its controls were made anew (another entry, the eye pressed).
    void reconstruida();

protected:
    void keyPressEvent(QKeyEvent* evento) override;

private:
    void reconstruir();
    // A field's row: its label over its value; buttons go after them.
    QWidget* campo(const QString& etiqueta, const QString& valor, QWidget* contenido);
    // Ends the row with the field's copy button.
    QWidget* conCopia(QWidget* fila, OpcionDeMenuContextualValor copia, const QString& tecla);

    EstadoGeneral& _estado;
    QString _identificador;
    bool _claveVisible = false;
    QScrollArea* _desplazamiento;
    QWidget* _contenido = nullptr;
    QLabel* _clave = nullptr;
};

} // namespace arcavo
