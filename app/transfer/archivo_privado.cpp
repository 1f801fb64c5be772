#include "archivo_privado.h"

#include "errores.h"

#include <QSaveFile>

namespace arcavo {

void escribirArchivoPrivado(const QString& ruta, const QByteArray& bytes)
{
    QSaveFile archivo(ruta);
    // Unbuffered, so a short write (a full disk, a file-size limit) shows in
    // write()'s count: a buffered one is flushed at commit, where Qt takes a
    // partial write for a whole one and would rename a cut file into place.
    // The permissions are set before the first byte: an existing target
    // would otherwise lend its own to the new file.
    if (!archivo.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
        || !archivo.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || archivo.write(bytes) != bytes.size() || !archivo.commit()) {
        const QString detalle = archivo.errorString();
        archivo.cancelWriting();
        throw Error(detalle);
    }
}

} // namespace arcavo
