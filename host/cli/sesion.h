// The vault core started in the working directory for one command, with the
// start-up checks and the unlock that every command but crear goes through.
#pragma once

#include "estado_general.h"

#include <memory>

namespace arcavo::cli {

class FuenteDeSecretos;

class Sesion {
public:
    // Starts the core as the desktop program does: the configuration file is
    // read, or created when missing.
    Sesion();
    ~Sesion();

    EstadoGeneral& estado() { return *_estado; }

    // Fails with the start-up error, if there was one.
    void comprobarArranque() const;
    // Fails when no vault is registered yet.
    void exigirBovedaRegistrada() const;
    // Asks for the master password and reads the vault with it, as the unlock
    // view does: "Contraseña no válida" is shown as it is, any other failure
    // as "[84579436] No se pudo descifrar".
    void desbloquear(FuenteDeSecretos& secretos);

    // After a failed command: removes the configuration file that this
    // start-up created, and the data folder when it was made with it, so that
    // a failure leaves the working directory as it was.
    void deshacerArranque();

private:
    bool _habiaCarpetaDeDatos;
    std::unique_ptr<EstadoGeneral> _estado;
};

} // namespace arcavo::cli
