#include "comun.h"

#include <QCoreApplication>
#include <QDir>
#include <QLoggingCategory>
#include <QTemporaryDir>

namespace arcavo::fuzz {

namespace {
QTemporaryDir* temporal = nullptr;
}

void iniciar(int* argc, char*** argv)
{
    // Image plugins are found through the application object.
    static QCoreApplication* aplicacion = new QCoreApplication(*argc, *argv);
    Q_UNUSED(aplicacion);
    // Diagnostics of refused input would flood the fuzzer's output and slow it.
    QLoggingCategory::setFilterRules(QStringLiteral("arcavo.debug=false"));
    const QString memoria = QStringLiteral("/dev/shm");
    temporal = new QTemporaryDir(QDir(memoria).exists() ? memoria + QStringLiteral("/arcavo-fuzz-XXXXXX")
                                                        : QDir::tempPath() + QStringLiteral("/arcavo-fuzz-XXXXXX"));
}

const QString& carpeta()
{
    static const QString ruta = temporal->path();
    return ruta;
}

} // namespace arcavo::fuzz
