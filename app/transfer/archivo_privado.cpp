#include "archivo_privado.h"

#include "errores.h"

#include <QSaveFile>

namespace arcavo {

void escribirArchivoPrivado(const QString& ruta, const QByteArray& bytes)
{
    QSaveFile archivo(ruta);
    // An existing target would otherwise lend its own permissions to the new file.
    if (!archivo.open(QIODevice::WriteOnly)
        || !archivo.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || archivo.write(bytes) != bytes.size() || !archivo.commit()) {
        const QString detalle = archivo.errorString();
        archivo.cancelWriting();
        throw Error(detalle);
    }
}

} // namespace arcavo
