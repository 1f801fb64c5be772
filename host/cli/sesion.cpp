#include "cli/sesion.h"

#include "cli/consola.h"
#include "cli/memoria.h"
#include "storage/errores.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace arcavo::cli {

Sesion::Sesion()
    // The core keeps its data in "datos" below the working directory; whether
    // that folder was there is only known before the core makes it.
    : _habiaCarpetaDeDatos(QFileInfo::exists(QStringLiteral("datos"))), _estado(std::make_unique<EstadoGeneral>())
{
}

Sesion::~Sesion() = default;

void Sesion::comprobarArranque() const
{
    if (_estado->mensajeDeError())
        throw Fallo(*_estado->mensajeDeError());
}

void Sesion::exigirBovedaRegistrada() const
{
    if (_estado->primerUso())
        throw Fallo(QStringLiteral("No hay ninguna base de datos registrada en este directorio. "
                                   "Créela con «arcavo-cli crear»."));
}

void Sesion::desbloquear(const QString& clave)
{
    // A vault file that is not there needs no lock: its read fails anyway.
    try {
        if (QFileInfo::exists(_estado->rutaDeBaseDeDatosPrincipal()))
            _bloqueo = std::make_unique<Bloqueo>(_estado->rutaDeBaseDeDatosPrincipal());
    } catch (const ErrorParaMostrar& error) {
        throw Fallo(error.texto());
    }
    prepararMemoriaParaBoveda(QFileInfo(_estado->rutaDeBaseDeDatosPrincipal()).size());
    // The lock held from here to the end keeps other Arcavo processes out;
    // a sync service that replaces the file shows in its status.
    _estado->leerSinResumen();
    if (const std::optional<QString> mensaje = _estado->desbloquear(clave))
        throw Fallo(*mensaje);
}

void Sesion::deshacerArranque()
{
    if (!_estado->configuracion().archivoCreado)
        return;
    QFile::remove(_estado->rutaDeConfiguracion());
    if (!_habiaCarpetaDeDatos) {
        // A lock file this start-up made goes with the folder it made.
        _bloqueo.reset();
        QFile::remove(Bloqueo::rutaDelBloqueo(_estado->rutaDeBaseDeDatosPrincipal()));
    }
    if (!_habiaCarpetaDeDatos)
        QDir().rmdir(QFileInfo(_estado->rutaDeConfiguracion()).absolutePath()); // only when empty
}

} // namespace arcavo::cli
