// Arcavo's side of the browser bridge in the running program: the local
// server for our native-messaging host, answered from the general state;
// pairing asked in the window; every session dropped when the vault locks.
#pragma once

#include "navegador/boveda_del_navegador.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace arcavo {

class EstadoGeneral;

namespace navegador {
class ServidorDelNavegador;
}

class PuenteDelNavegador : public QObject, public navegador::BovedaDelNavegador {
public:
    // Starts listening at once; ventana is where pairing is asked and what
    // "Desbloquear" brings to the front.
    PuenteDelNavegador(EstadoGeneral& estado, QWidget& ventana, QObject* padre = nullptr);
    ~PuenteDelNavegador() override;

    bool bloqueada() const override;
    std::vector<navegador::CredencialDeSitio> credencialesPara(const navegador::Origen& pagina) override;
    std::vector<navegador::CredencialDeSitio> buscar(const QString& consulta) override;
    std::optional<QString> guardar(const navegador::InicioDeSesionEnviado& enviado) override;
    void mostrarVentana() override;
    void pedirEmparejamiento(const QString& navegador, const QString& codigo,
                             std::function<void(bool)> respuesta) override;

private:
    navegador::CredencialDeSitio _credencial(int posicion) const;

    EstadoGeneral& _estado;
    QWidget& _ventana;
    navegador::ServidorDelNavegador* _servidor;
    bool _estabaAbierta = false;
};

} // namespace arcavo
