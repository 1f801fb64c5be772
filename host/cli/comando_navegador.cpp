// navegador registrar|quitar: the browsers' manifests for our
// native-messaging host, for the current user; no vault is opened.
#include "cli/comandos.h"
#include "cli/consola.h"
#include "navegador/manifiestos.h"
#include "storage/texto.h"

#include <QDir>
#include <QFileInfo>

#include <iterator>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace arcavo::cli {

namespace {

// The folder of this program, where the host program is installed beside it.
QString carpetaDelPrograma()
{
#ifdef Q_OS_WIN
    // Four times MAX_PATH (260) is 1,040 wide characters, so a path beyond the classic limit fits
    // too.
    wchar_t ruta[MAX_PATH * 4];
    const DWORD longitud = GetModuleFileNameW(nullptr, ruta, DWORD(std::size(ruta)));
    return QFileInfo(QString::fromWCharArray(ruta, int(longitud))).absolutePath();
#else
    // Resolving the kernel's link gives the real executable, whatever the working directory or the
    // symlink it was started through. Dropping the last part leaves the folder:
    // /opt/arcavo/arcavo-cli gives /opt/arcavo.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
#endif
}

} // namespace

void navegador(Contexto& contexto)
{
    using arcavo::navegador::Navegador;
    const Orden& orden = contexto.orden;
    // A missing action reads as an empty string, which the test below turns into a usage error.
    const QString accion = orden.posicionales.value(0);
    if (accion != QLatin1String("registrar") && accion != QLatin1String("quitar"))
        throw ErrorDeUso(QStringLiteral("La acción debe ser «registrar» o «quitar»."), orden.comando);
    const bool chromium = orden.bandera(QStringLiteral("chromium"));
    const bool firefox = orden.bandera(QStringLiteral("firefox"));
    std::vector<Navegador> navegadores;
    if (chromium || !firefox || orden.bandera(QStringLiteral("todos")))
        navegadores = {Navegador::chromium, Navegador::chrome};
    if (firefox || !chromium || orden.bandera(QStringLiteral("todos")))
        navegadores.push_back(Navegador::firefox);

    QStringList rutas;
    try {
        if (accion == QLatin1String("registrar")) {
            // The host is the program beside this one.
            QString host = carpetaDelPrograma() + QStringLiteral("/arcavo-navegador");
#ifdef Q_OS_WIN
            host += QStringLiteral(".exe");
#endif
            // Checked before registering, so that no manifest is written for a host that is not
            // there. quitar needs no host and works without it.
            if (!QFileInfo::exists(host))
                throw Fallo(QStringLiteral("No se encontró el programa ") + QDir::toNativeSeparators(host));
            rutas = arcavo::navegador::registrar(navegadores, QDir::toNativeSeparators(host), QDir::homePath());
        } else {
            rutas = arcavo::navegador::quitar(navegadores, QDir::homePath());
        }
    } catch (const Error& error) {
        // Turned into Fallo so that ejecutar prints this text as it is, with exit code 1.
        throw Fallo(error.texto());
    }
    for (const QString& ruta : rutas)
        anexarUtf8(contexto.salida, QDir::toNativeSeparators(ruta) + QLatin1Char('\n'));
}

} // namespace arcavo::cli
