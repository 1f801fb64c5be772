#include "archivos.h"

#include "errores.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace arcavo::archivos {

namespace {

std::optional<qint64> limiteDeEscritura;

void escribirTodo(QFileDevice& archivo, const QByteArray& bytes)
{
    if (limiteDeEscritura && *limiteDeEscritura < bytes.size()) {
        archivo.write(bytes.constData(), *limiteDeEscritura);
        throw Error(QStringLiteral("No queda espacio en el dispositivo: %1").arg(archivo.fileName()));
    }
    if (archivo.write(bytes) != bytes.size())
        throw Error(QStringLiteral("No se pudo escribir el archivo %1: %2")
                        .arg(archivo.fileName(), archivo.errorString()));
}

void crearCarpetaDe(const QString& ruta)
{
    const QString carpeta = QFileInfo(ruta).absolutePath();
    if (!QDir().mkpath(carpeta))
        throw Error(QStringLiteral("No se pudo crear la carpeta %1").arg(carpeta));
}

} // namespace

QByteArray leer(const QString& ruta, qsizetype holgura)
{
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly)) {
        const QString texto = QStringLiteral("No se pudo abrir el archivo %1: %2").arg(ruta, archivo.errorString());
        if (!QFileInfo::exists(ruta))
            throw ErrorArchivoNoEncontrado(texto);
        throw Error(texto);
    }
    const qint64 tamano = archivo.size();
    QByteArray bytes;
    bytes.reserve(tamano + holgura);
    bytes.resize(tamano);
    if (archivo.read(bytes.data(), tamano) != tamano)
        throw Error(QStringLiteral("No se pudo leer el archivo %1: %2").arg(ruta, archivo.errorString()));
    return bytes;
}

void reemplazar(const QString& ruta, const QByteArray& bytes, bool crearCarpetas)
{
    if (crearCarpetas)
        crearCarpetaDe(ruta);
    // QSaveFile writes beside the target, syncs it to disk and renames it over
    // the target at commit; until then the old file stays byte for byte.
    QSaveFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly))
        throw Error(QStringLiteral("No se pudo abrir el archivo %1: %2").arg(ruta, archivo.errorString()));
    try {
        escribirTodo(archivo, bytes);
    } catch (...) {
        archivo.cancelWriting();
        throw;
    }
    if (!archivo.commit())
        throw Error(QStringLiteral("No se pudo escribir el archivo %1: %2").arg(ruta, archivo.errorString()));
}

void crearExclusivo(const QString& ruta, const QByteArray& bytes)
{
    crearCarpetaDe(ruta);
    QTemporaryFile temporal(ruta + QStringLiteral(".XXXXXX"));
    if (!temporal.open())
        throw Error(QStringLiteral("No se pudo crear el archivo %1: %2").arg(ruta, temporal.errorString()));
    escribirTodo(temporal, bytes);
    if (!temporal.flush())
        throw Error(QStringLiteral("No se pudo escribir el archivo %1: %2").arg(ruta, temporal.errorString()));
#ifdef Q_OS_UNIX
    if (::fsync(temporal.handle()) != 0)
        throw Error(QStringLiteral("No se pudo escribir el archivo %1").arg(ruta));
#endif
    // The rename refuses an existing target, which keeps the creation exclusive.
    if (!temporal.rename(ruta))
        throw Error(QStringLiteral("No se pudo crear el archivo %1: %2").arg(ruta, temporal.errorString()));
    temporal.setAutoRemove(false);
}

QString apartar(const QString& ruta, const QDateTime& momento)
{
    const QString base = ruta + QStringLiteral(".anterior-") + momento.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString destino = base;
    for (int intento = 2; QFileInfo::exists(destino); ++intento)
        destino = base + QLatin1Char('-') + QString::number(intento);
    // QFile::rename never replaces an existing file.
    QFile archivo(ruta);
    if (!archivo.rename(destino))
        throw Error(QStringLiteral("No se pudo apartar el archivo %1: %2").arg(ruta, archivo.errorString()));
    return destino;
}

namespace pruebas {
void fallarEscriturasTrasBytes(std::optional<qint64> limite)
{
    limiteDeEscritura = limite;
}
} // namespace pruebas

} // namespace arcavo::archivos
