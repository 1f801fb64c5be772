#include "navegador/conector.h"

#include <QStandardPaths>

namespace arcavo::navegador {

QString nombreDelConector()
{
#ifdef Q_OS_WIN
    return QStringLiteral("arcavo-navegador-") + qEnvironmentVariable("USERNAME");
#else
    // Qt makes a missing runtime folder with the owner's rights only.
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QStringLiteral("/arcavo-navegador");
#endif
}

} // namespace arcavo::navegador
