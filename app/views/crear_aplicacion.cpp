#include "views/crear_aplicacion.h"

#include <QLoggingCategory>

#include <cstdio>
#include <cstdlib>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace arcavo {

namespace {

// Qt ends the process itself on a fatal message; saying why first lets the
// caller learn exit code 1 with the reason.
void alFallarLaVentana(QtMsgType tipo, const QMessageLogContext&, const QString& mensaje)
{
    std::fprintf(stderr, "arcavo: %s\n", mensaje.toLocal8Bit().constData());
    if (tipo == QtFatalMsg) {
        std::fprintf(stderr, "arcavo: no se pudo crear la ventana\n");
        std::fflush(stderr);
        std::_Exit(1);
    }
}

// Qt keeps the argument count and vector for the application's lifetime.
int argumentos = 1;
char nombre[] = "arcavo";
char* vector[] = {nombre, nullptr};

} // namespace

std::unique_ptr<QApplication> crearAplicacion()
{
#ifdef __GLIBC__
    // Buffers of a mebibyte or more (a vault's file and plaintext, the
    // parser's index) get mappings of their own and go back to the system as
    // soon as they are freed. Otherwise glibc raises this threshold after the
    // first such free and keeps the next ones in the heap, resident and
    // unused, after every unlock.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
    // Standard error rather than the system journal (Linux) or the debugger
    // output (Windows), where Qt would send it when standard error is no
    // terminal.
    qputenv("QT_FORCE_STDERR_LOGGING", "1");
    if (qEnvironmentVariable("ARCAVO_REGISTRO") != QLatin1String("1"))
        QLoggingCategory::setFilterRules(QStringLiteral("arcavo.debug=false"));

    const QtMessageHandler anterior = qInstallMessageHandler(alFallarLaVentana);
    auto aplicacion = std::make_unique<QApplication>(argumentos, vector);
    qInstallMessageHandler(anterior);
    QApplication::setApplicationName(QStringLiteral("Arcavo"));
    return aplicacion;
}

} // namespace arcavo
