#include "transfer/csv_propio.h"

namespace arcavo {

namespace {

// Apostrophes already there are skipped, so that a field that starts with
// "'=" gets a second one and comes back with its own.
bool pareceFormula(const QString& valor)
{
    qsizetype i = 0;
    while (i < valor.size() && valor[i] == u'\'')
        ++i;
    if (i == valor.size())
        return false;
    const QChar c = valor[i];
    return c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\t' || c == u'\r';
}

} // namespace

const QStringList& cabeceraCsvPropia()
{
    static const QStringList cabecera = {QStringLiteral("grupo"),
                                         QStringLiteral("titulo"),
                                         QStringLiteral("nombreDeUsuario"),
                                         QStringLiteral("clave"),
                                         QStringLiteral("correoElectronico"),
                                         QStringLiteral("url"),
                                         QStringLiteral("notas")};
    return cabecera;
}

QString protegerDeFormula(const QString& valor)
{
    return pareceFormula(valor) ? u'\'' + valor : valor;
}

QString quitarProteccionDeFormula(const QString& valor)
{
    return valor.startsWith(u'\'') && pareceFormula(valor) ? valor.sliced(1) : valor;
}

} // namespace arcavo
