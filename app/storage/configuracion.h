// The configuration file: the list of vaults that exist. Read once at
// start-up, created when missing, and rewritten when the first vault is made.
#pragma once

#include "storage/archivos.h"
#include "storage/formato_reforzado.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace arcavo {

class ConfiguracionBaseDeDatos {
public:
    QString ruta; // full path of a vault file, never empty
};

class Configuracion {
public:
    // Reads the file, or creates it when missing. Never throws: a failure ends
    // in mensajeDeError.
    explicit Configuracion(const QString& ruta);
    // None read: no vaults, no error; for a start-up that stopped before it.
    Configuracion() = default;

    void inicializar(const QString& ruta);
    void leerDesdeArchivo(const QString& archivo);
    void crearArchivo(const QString& archivo);

    // {"basesDeDatos":[{"ruta":...},...]} as compact UTF-8 JSON.
    QByteArray toJson() const;

    // Writes an empty vault under the password at rutaDeBaseDeDatosPrincipal
    // and registers it in the file at rutaDeConfiguracion, holding the vault's
    // lock. A vault file already there is first set aside under a new name,
    // never overwritten, and that name is returned; a creation that fails
    // puts it back. With keys the vault is written in the reinforced format.
    std::optional<QString> crearBaseDeDatosPrincipal(const QString& rutaDeConfiguracion,
                                                     const QString& rutaDeBaseDeDatosPrincipal, const QString& clave,
                                                     std::optional<reforzado::Claves> claves = std::nullopt);

    // Takes back the last creation, which went through but whose vault could
    // not be used; the one way back, also for a creation that failed half
    // way. Under the vault's lock: the vault leaves the list and the file at
    // rutaDeConfiguracion, and the file it wrote is removed and the file set
    // aside (apartado) returns under its name, unless that file is no longer
    // the one it wrote (another program's vault then stays, and so does the
    // set-aside copy). Best effort: what cannot be undone is logged.
    void deshacerCreacion(const QString& rutaDeConfiguracion, const QString& rutaDeBaseDeDatosPrincipal,
                          const std::optional<QString>& apartado);

    std::optional<QString> mensajeDeError;
    bool archivoCreado = false;
    QList<ConfiguracionBaseDeDatos> basesDeDatos;

private:
    // The vault file the last creation wrote, as it wrote it.
    std::optional<archivos::Huella> _bovedaCreada;
};

} // namespace arcavo
