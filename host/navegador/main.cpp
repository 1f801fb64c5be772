// arcavo-navegador: the native-messaging host that the browser starts for
// Arcavo's extension. It relays the extension's messages between its
// standard input and output and the running Arcavo's local socket; it holds
// no key and reads no vault.
#include "navegador/conector.h"
#include "navegador/puente_del_host.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstdio>
#include <thread>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#define read _read
#else
#include <unistd.h>
#endif

int main(int argc, char** argv)
{
#ifdef Q_OS_WIN
    // The frames are binary: no translation of line ends.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    QCoreApplication aplicacion(argc, argv);
    arcavo::navegador::PuenteDelHost puente(
        [](const QByteArray& marco) {
            std::fwrite(marco.constData(), 1, std::size_t(marco.size()), stdout);
            std::fflush(stdout);
        },
        arcavo::navegador::nombreDelConector());
    QObject::connect(&puente, &arcavo::navegador::PuenteDelHost::terminado, &aplicacion, &QCoreApplication::exit,
                     Qt::QueuedConnection);

    // Standard input is read on a thread of its own, so that blocking on it
    // never stops the answers from Arcavo; what it reads goes to the main
    // thread.
    std::thread lector([&puente] {
        char bloque[65536];
        // read, not fread: it gives what the pipe holds without waiting for
        // a whole block.
        for (;;) {
            const auto leidos = read(0, bloque, sizeof bloque);
            if (leidos < 0 && errno == EINTR)
                continue;
            if (leidos <= 0)
                break;
            QByteArray bytes(bloque, qsizetype(leidos));
            QMetaObject::invokeMethod(
                &puente, [&puente, bytes] { puente.delNavegador(bytes); }, Qt::QueuedConnection);
        }
        QMetaObject::invokeMethod(
            &puente, [&puente] { puente.finDelNavegador(); }, Qt::QueuedConnection);
    });
    lector.detach();

    const int codigo = aplicacion.exec();
    std::fflush(stdout);
    // The reader may still be blocked on standard input: end without
    // waiting for it.
    std::_Exit(codigo);
}
