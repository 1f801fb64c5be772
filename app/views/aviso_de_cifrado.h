// The notice at the top of the home view while the open vault uses the
// original cipher: what that means for a stolen copy, "Reforzar" to open the
// reinforcing sheet, and a close button. Dismissed, it stays away until the
// next unlock; it goes for good once the vault is reinforced.
#pragma once

#include <QWidget>

class QAbstractButton;
class QLabel;

namespace arcavo {

class EstadoGeneral;

class AvisoDeCifrado : public QWidget {
    Q_OBJECT

public:
    explicit AvisoDeCifrado(EstadoGeneral& estado, QWidget* padre = nullptr);

    QString texto() const;
    QAbstractButton* botonReforzar() const { return _reforzar; }
    QAbstractButton* botonCerrar() const { return _cerrar; }

signals:
    // "Reforzar" was clicked.
    void reforzar();

protected:
    void paintEvent(QPaintEvent* evento) override;

private:
    // Shown exactly while the state still owes the notice.
    void actualizar();
    void descartar();

    EstadoGeneral& _estado;
    QLabel* _texto;
    QAbstractButton* _reforzar;
    QAbstractButton* _cerrar;
};

} // namespace arcavo
