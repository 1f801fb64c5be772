// What the browser bridge asks of the open vault. Arcavo implements it over
// its general state; the tests with a vault of their own.
#pragma once

#include "navegador/origen.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace arcavo::navegador {

struct CredencialDeSitio {
    QString identificador;
    QString titulo;
    QString nombreDeUsuario;
    QString clave;
    QString url;
};

// A login the browser saw submitted, to keep in the vault.
struct InicioDeSesionEnviado {
    Origen pagina;
    QString titulo;
    QString nombreDeUsuario;
    QString clave;
};

class BovedaDelNavegador {
public:
    virtual ~BovedaDelNavegador() = default;

    virtual bool bloqueada() const = 0;
    // The entries offered to that page (reglas_de_sitio.h), their passwords
    // included: the bridge hands a password only to a fill of one of them.
    virtual std::vector<CredencialDeSitio> credencialesPara(const Origen& pagina) = 0;
    // The entries that a search the user typed finds, passwords included.
    virtual std::vector<CredencialDeSitio> buscar(const QString& consulta) = 0;
    // Saves the login: the entry of that page and user name gets the new
    // password, or a new entry is made. Nothing on success, else the message
    // for the user.
    virtual std::optional<QString> guardar(const InicioDeSesionEnviado& enviado) = 0;
    // Brings Arcavo's window to the front (to unlock it).
    virtual void mostrarVentana() = 0;
    // Asks the user in Arcavo's window whether to pair with that browser,
    // showing the code; respuesta is called once with the answer.
    virtual void pedirEmparejamiento(const QString& navegador, const QString& codigo,
                                     std::function<void(bool)> respuesta) = 0;
};

} // namespace arcavo::navegador
