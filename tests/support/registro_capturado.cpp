#include "registro_capturado.h"

#include <QMessageLogContext>
#include <QtGlobal>

#include <cstring>

namespace arcavo::pruebas {

namespace {

QStringList lineasCapturadas;
QtMessageHandler anterior = nullptr;

void capturar(QtMsgType tipo, const QMessageLogContext& contexto, const QString& mensaje)
{
    if (contexto.category && std::strcmp(contexto.category, "arcavo") == 0)
        lineasCapturadas.append(mensaje);
    else if (anterior)
        anterior(tipo, contexto, mensaje);
}

} // namespace

RegistroCapturado::RegistroCapturado()
{
    lineasCapturadas.clear();
    anterior = qInstallMessageHandler(capturar);
}

RegistroCapturado::~RegistroCapturado()
{
    qInstallMessageHandler(anterior);
    lineasCapturadas.clear();
}

const QStringList& RegistroCapturado::lineas() const
{
    return lineasCapturadas;
}

bool RegistroCapturado::contiene(const QString& texto) const
{
    for (const QString& linea : lineasCapturadas)
        if (linea.contains(texto))
            return true;
    return false;
}

QString RegistroCapturado::todo() const
{
    return lineasCapturadas.join(QLatin1Char('\n'));
}

} // namespace arcavo::pruebas
