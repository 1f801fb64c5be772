// Arcavo's side of the browser bridge in the running program: the local
// server for our native-messaging host, answered from the general state;
// pairing asked in the window; every session dropped when the vault locks.
// The pairs of this machine are kept in the configuration folder, sealed
// under a key of the open vault: opened at unlock, forgotten at lock, sealed
// anew when the vault's key changes.
#pragma once

#include "navegador/boveda_del_navegador.h"
#include "navegador/emparejamientos.h"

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

    // The bridge of the running program, if there is one.
    static PuenteDelNavegador* actual();

    // The paired browsers, empty while the vault is locked.
    const std::vector<navegador::Emparejamiento>& emparejados() const;
    // Unpairs that browser and ends its sessions; nothing on success, else
    // the message for the user.
    std::optional<QString> desconectar(const QString& perfil);

    // Where this machine keeps the pairs of the vault at that path.
    static QString rutaDeEmparejamientos(const QString& rutaDeBoveda);

    bool bloqueada() const override;
    std::vector<navegador::CredencialDeSitio> credencialesPara(const navegador::Origen& pagina) override;
    std::vector<navegador::CredencialDeSitio> buscar(const QString& consulta) override;
    std::optional<QString> guardar(const navegador::InicioDeSesionEnviado& enviado) override;
    void mostrarVentana() override;
    void pedirEmparejamiento(const QString& navegador, const QString& codigo,
                             std::function<void(bool)> respuesta) override;

private:
    navegador::CredencialDeSitio _credencial(int posicion) const;
    // Opens, closes or seals anew the pairs to follow the vault.
    void _seguirLaBoveda();

    EstadoGeneral& _estado;
    QWidget& _ventana;
    navegador::ServidorDelNavegador* _servidor;
    bool _estabaAbierta = false;
};

} // namespace arcavo
