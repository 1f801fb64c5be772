/*
 * Diverts the messages of the "arcavo" category into a list while a RegistroCapturado lives and
 * passes the others to the previous handler. Qt takes a plain function as handler, so the state is
 * shared at file level under a mutex. Only one capture may live at a time: a second would record
 * capturar as its own predecessor.
 */
#include "registro_capturado.h"

#include <QMessageLogContext>
#include <QMutex>
#include <QtGlobal>

#include <cstring>

namespace arcavo::pruebas {

namespace {

// Icon workers log from their own threads.
QMutex cerrojo;
QStringList lineasCapturadas;
QtMessageHandler anterior = nullptr;

void capturar(QtMsgType tipo, const QMessageLogContext& contexto, const QString& mensaje)
{
    if (contexto.category && std::strcmp(contexto.category, "arcavo") == 0) {
        QMutexLocker bloqueo(&cerrojo);
        lineasCapturadas.append(mensaje);
    } else if (anterior)
        anterior(tipo, contexto, mensaje);
}

} // namespace

RegistroCapturado::RegistroCapturado()
{
    QMutexLocker bloqueo(&cerrojo);
    lineasCapturadas.clear();
    anterior = qInstallMessageHandler(capturar);
}

RegistroCapturado::~RegistroCapturado()
{
    // The former handler returns before the list is emptied, so later messages go to it.
    qInstallMessageHandler(anterior);
    QMutexLocker bloqueo(&cerrojo);
    lineasCapturadas.clear();
}

QStringList RegistroCapturado::lineas() const
{
    QMutexLocker bloqueo(&cerrojo);
    return lineasCapturadas;
}

bool RegistroCapturado::contiene(const QString& texto) const
{
    // Searches a snapshot, so the lock is not held meanwhile.
    for (const QString& linea : lineas())
        if (linea.contains(texto))
            return true;
    return false;
}

bool RegistroCapturado::anota(const QString& texto) const
{
#ifdef QT_NO_DEBUG_OUTPUT
    (void)texto;
    return lineas().isEmpty();
#else
    return contiene(texto);
#endif
}

QString RegistroCapturado::todo() const
{
    return lineas().join(QLatin1Char('\n'));
}

} // namespace arcavo::pruebas
