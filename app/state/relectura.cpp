// The operations of the general state that follow the vault file when
// another program or a sync service changed it while the vault is open.
#include "state/estado_general.h"
#include "storage/clave_maestra.h"
#include "storage/errores.h"

#include <memory>

namespace arcavo {

std::optional<QString> EstadoGeneral::releer()
{
    try {
        if (_baseDeDatosActual.releer(_rutaDeDirectorioDeIconos))
            anunciarCambio();
        return std::nullopt;
    } catch (const std::exception& error) {
        return mensajeDeFallo("releyendo base de datos", error);
    }
}

QString EstadoGeneral::mensajeDeCopiaOriginal()
{
    return ErrorDeCopiaOriginal().texto();
}

Resultado<QString> EstadoGeneral::escribirSobreCopiaOriginal()
{
    try {
        return Resultado<QString>::exito(_baseDeDatosActual.escribirSobreCopiaOriginal());
    } catch (const std::exception& error) {
        return Resultado<QString>::fallo(mensajeDeFallo("escribiendo la bóveda sobre una copia", error));
    }
}

void EstadoGeneral::releerSinEsperar(std::function<void(std::optional<QString>)> alTerminar)
{
    if (!archivoCambiado()) {
        alTerminar(std::nullopt);
        return;
    }
    // Another object opens the file with the vault's keys, so the worker
    // never touches the list the views show.
    auto leida = std::make_shared<BaseDeDatos>(_rutaDeBaseDeDatosPrincipal);
    leida->usarClaves(_baseDeDatosActual.copiaDeClaves());
    // A lock meanwhile overwrites the process's master password; the worker
    // reads with a copy of its own.
    leida->usarClaveMaestraPropia(claveMaestra);
    auto leer = [leida, iconos = _rutaDeDirectorioDeIconos] {
        leida->inicializar(iconos);
        return true;
    };
    enSegundoPlano<bool>(this, std::move(leer), [this, leida, alTerminar = std::move(alTerminar)](Intento<bool>&) {
        try {
            // A read that failed is done again here, under
            // the lock, and says why.
            if (_baseDeDatosActual.releer(_rutaDeDirectorioDeIconos, leida.get()))
                anunciarCambio();
            alTerminar(std::nullopt);
        } catch (const std::exception& error) {
            alTerminar(mensajeDeFallo("releyendo base de datos", error));
        }
    });
}

} // namespace arcavo
