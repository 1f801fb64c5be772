/*
 * Forks children for work that must not affect the test process and brings the outcome back as
 * text through a pipe or as a wait status. The mount helpers change the calling process's
 * namespace, so they belong inside such a child. They report a failure as text, and an empty text
 * means success.
 */
#include "proceso_hijo.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <exception>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace arcavo::pruebas {

QString enProcesoHijo(const std::function<QString()>& trabajo)
{
    int tubo[2];
    if (::pipe(tubo) != 0)
        return QStringLiteral("pipe: ") + QString::fromLocal8Bit(std::strerror(errno));
    const pid_t hijo = ::fork();
    if (hijo < 0)
        return QStringLiteral("fork: ") + QString::fromLocal8Bit(std::strerror(errno));
    if (hijo == 0) {
        ::close(tubo[0]);
        QByteArray informe;
        try {
            informe = trabajo().toUtf8();
        } catch (const std::exception& error) {
            informe = QByteArray("exception in the child: ") + error.what();
        }
        // write may take only part of the report, so it continues from what has been accepted.
        for (qsizetype escritos = 0; escritos < informe.size();) {
            const ssize_t n = ::write(tubo[1], informe.constData() + escritos, size_t(informe.size() - escritos));
            if (n <= 0)
                break;
            escritos += n;
        }
        ::_exit(0);
    }
    ::close(tubo[1]);
    // Read to the end before waiting: a report larger than the pipe's capacity would block the
    // child in write while the parent waited for its exit. The end arrives only because the parent
    // has closed its own writing end.
    QByteArray informe;
    char bloque[4096];
    for (ssize_t n; (n = ::read(tubo[0], bloque, sizeof bloque)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        informe.append(bloque, n);
    }
    ::close(tubo[0]);
    const int estado = esperarProcesoHijo(hijo);
    // A signal takes precedence over whatever part of the report had arrived.
    if (WIFSIGNALED(estado))
        return QStringLiteral("child killed by signal %1").arg(WTERMSIG(estado));
    return QString::fromUtf8(informe);
}

pid_t iniciarProcesoHijo(const std::function<void()>& trabajo)
{
    // A failed fork hands -1 to the caller.
    const pid_t hijo = ::fork();
    if (hijo == 0) {
        try {
            trabajo();
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    return hijo;
}

int esperarProcesoHijo(pid_t hijo)
{
    int estado = 0;
    // Waits again when a signal handler interrupts the call.
    while (::waitpid(hijo, &estado, 0) < 0 && errno == EINTR) {
    }
    return estado;
}

QString espacioDeMontajePrivado()
{
    if (::geteuid() != 0)
        return QStringLiteral("needs root for a private mount namespace");
    if (::unshare(CLONE_NEWNS) != 0)
        return QStringLiteral("unshare(CLONE_NEWNS): ") + QString::fromLocal8Bit(std::strerror(errno));
    // A new namespace keeps the propagation of the old one; with / shared, later mounts would also
    // appear outside.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return QStringLiteral("making / private: ") + QString::fromLocal8Bit(std::strerror(errno));
    return QString();
}

QString sistemaDeArchivosPequeno(const QString& carpeta)
{
    if (const QString motivo = espacioDeMontajePrivado(); !motivo.isEmpty())
        return motivo;
    if (::mount("tmpfs", QFile::encodeName(carpeta).constData(), "tmpfs", 0, "size=64k") != 0)
        return QStringLiteral("mount tmpfs: ") + QString::fromLocal8Bit(std::strerror(errno));
    return QString();
}

void llenarSistemaDeArchivos(const QString& carpeta)
{
    QFile relleno(carpeta + QStringLiteral("/relleno"));
    // Unbuffered, so each write reaches the file system and a full one shows at once as a short or
    // failed write.
    relleno.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    const QByteArray bloque(4096, 'x');
    while (relleno.write(bloque) == bloque.size()) {
    }
}

} // namespace arcavo::pruebas
