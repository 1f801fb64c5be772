// The vault core started in the working directory for one command, with the
// start-up checks and the unlock that every command but crear goes through.
#pragma once

#include "state/estado_general.h"
#include "storage/bloqueo.h"

#include <memory>

namespace arcavo::cli {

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
    // Takes the vault's lock and reads the vault with the master password, as
    // the unlock view does: a wrong password is shown as "Contraseña no
    // válida", any other failure to read as "[84579436] No se pudo
    // descifrar". The lock is held until the session ends, so nothing changes
    // the file between this read and the command's save; every prompt comes
    // before this, since another program's save waits on the lock meanwhile.
    void desbloquear(const QString& clave);

    // After a failed command: removes the configuration file that this
    // start-up created, and the data folder when it was made with it, so that
    // a failure leaves the working directory as it was.
    void deshacerArranque();

private:
    bool _habiaCarpetaDeDatos;
    std::unique_ptr<EstadoGeneral> _estado;
    std::unique_ptr<Bloqueo> _bloqueo;
};

} // namespace arcavo::cli
