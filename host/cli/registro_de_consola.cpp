#include "cli/registro_de_consola.h"

#include <QLoggingCategory>
#include <QtGlobal>

namespace arcavo::cli {

namespace {

QtMessageHandler manejadorDeQt = nullptr;

// Qt's own warnings are dropped too; only a fatal message still goes
// through, as Qt ends the process after it.
void descartar(QtMsgType tipo, const QMessageLogContext& contexto, const QString& mensaje)
{
    if (tipo == QtFatalMsg && manejadorDeQt)
        manejadorDeQt(tipo, contexto, mensaje);
}

} // namespace

void encauzarRegistro()
{
    if (qEnvironmentVariable("ARCAVO_REGISTRO") == QLatin1String("1")) {
        // Asked for: to standard error, never to the system journal.
        qputenv("QT_FORCE_STDERR_LOGGING", "1");
        return;
    }
    // Switched off at the category, so its lines are not even formatted.
    QLoggingCategory::setFilterRules(QStringLiteral("arcavo.debug=false"));
    manejadorDeQt = qInstallMessageHandler(descartar);
}

} // namespace arcavo::cli
