/*
 * Starts a Python script as a child process and reports how it went. Both entry points pass the
 * file path as an argument and the password through standard input, then close that channel so
 * that the script meets the end of its input. Reading hands back the exit code, the raw output and
 * the error text, while writing reduces the outcome to a bool. The Lectura from a read can go to
 * mensajeDelLector, which cuts its error text down to the leading message.
 */
#include "lector.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

namespace arcavo::pruebas {

namespace {

// Debian's Python, which has the packages scripts/setup installs; another
// python3 may come first on PATH.
QString python()
{
    const QString debian = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    return debian.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("python3")) : debian;
}

} // namespace

Lectura leerConElLector(const QString& ruta, const QString& clave)
{
    QProcess proceso;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("PYTHONIOENCODING"), QStringLiteral("utf-8"));
    proceso.setProcessEnvironment(entorno);
    proceso.start(python(), {QStringLiteral(ARCAVO_LECTOR_INDEPENDIENTE), ruta, QStringLiteral("-")});
    Lectura lectura;
    if (!proceso.waitForStarted()) {
        lectura.error = QStringLiteral("python3 did not start: ") + proceso.errorString();
        return lectura;
    }
    proceso.write(clave.toUtf8());
    proceso.closeWriteChannel();
    if (!proceso.waitForFinished(120000)) {
        proceso.kill();
        proceso.waitForFinished();
        lectura.error = QStringLiteral("the reader did not finish");
        return lectura;
    }
    // A crash counts as -1, the value also left when the script never starts, so a test that
    // expects 1 for a refused file is satisfied by neither.
    lectura.codigo = proceso.exitStatus() == QProcess::NormalExit ? proceso.exitCode() : -1;
    lectura.salida = proceso.readAllStandardOutput();
    lectura.error = QString::fromUtf8(proceso.readAllStandardError());
    return lectura;
}

bool escribirConElLector(const QString& ruta, const QString& clave, const QByteArray& json)
{
    QProcess proceso;
    proceso.start(python(),
                  {QStringLiteral(ARCAVO_LECTOR_INDEPENDIENTE), QStringLiteral("--escribir-original"), ruta,
                   QStringLiteral("-"), QString::fromUtf8(json)});
    if (!proceso.waitForStarted())
        return false;
    proceso.write(clave.toUtf8());
    proceso.closeWriteChannel();
    return proceso.waitForFinished(120000) && proceso.exitStatus() == QProcess::NormalExit && proceso.exitCode() == 0;
}

QString mensajeDelLector(const Lectura& lectura)
{
    const qsizetype parentesis = lectura.error.indexOf(QStringLiteral(" ("));
    return parentesis < 0 ? lectura.error.trimmed() : lectura.error.left(parentesis);
}

} // namespace arcavo::pruebas
