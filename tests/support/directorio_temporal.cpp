/*
 * Gives a test its own working directory and small helpers to write, read and list files there.
 * Two of the types act through process-wide state, the current directory and the write failure
 * limit, which their constructors set and their destructors reset.
 */
#include "directorio_temporal.h"

#include "storage/archivos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace arcavo::pruebas {

DirectorioTemporal::DirectorioTemporal() : _anterior(QDir::currentPath())
{
    EXPECT_TRUE(_directorio.isValid());
    QDir::setCurrent(_directorio.path());
}

DirectorioTemporal::~DirectorioTemporal()
{
    // Runs before the members are destroyed, so the process has left the directory when
    // QTemporaryDir removes it.
    QDir::setCurrent(_anterior);
}

QString DirectorioTemporal::ruta(const QString& nombre) const
{
    return _directorio.filePath(nombre);
}

QStringList DirectorioTemporal::nombres(const QString& carpeta) const
{
    return QDir(carpeta.isEmpty() ? ruta() : ruta(carpeta))
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

void escribirArchivo(const QString& ruta, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QFile archivo(ruta);
    // A failed ASSERT returns from this function only; the calling test goes on.
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly | QIODevice::Truncate)) << ruta.toStdString();
    ASSERT_EQ(archivo.write(bytes), bytes.size());
}

std::optional<QByteArray> leerArchivo(const QString& ruta)
{
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly))
        return std::nullopt;
    // An existing empty file gives an empty array, not nullopt.
    return archivo.readAll();
}

EscriturasQueFallan::EscriturasQueFallan(qint64 bytesAntesDelFallo)
{
    archivos::pruebas::fallarEscriturasTrasBytes(bytesAntesDelFallo);
}

EscriturasQueFallan::~EscriturasQueFallan()
{
    archivos::pruebas::fallarEscriturasTrasBytes(std::nullopt);
}

QStringList bloqueoSoltado(const QString& nombreDeBoveda)
{
#ifdef Q_OS_UNIX
    return {nombreDeBoveda + QStringLiteral(".bloqueo")};
#else
    (void)nombreDeBoveda;
    return {};
#endif
}

} // namespace arcavo::pruebas
