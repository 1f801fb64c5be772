// The identifiers of a vault's new entries and groups: drawn until one that
// no element of the list holds comes up, so a new element never replaces
// another when it is saved.
#include "storage/base_de_datos.h"

#include <algorithm>

namespace arcavo {

namespace {

// Compares against the list directly, one pass per candidate, so a single new entry needs no set
// built first.
bool identificadorEnUso(const std::vector<Elemento>& elementos, const QString& identificador)
{
    return std::any_of(elementos.begin(), elementos.end(), [&](const Elemento& elemento) {
        if (elemento.entrada && elemento.entrada->identificador == identificador)
            return true;
        return elemento.grupoDeEntradas && elemento.grupoDeEntradas->identificador == identificador;
    });
}

} // namespace

// Gathers the identifiers of entries and groups into one set, since both draw from the same space.
// Meant for making several elements in a row: each later check is a lookup instead of a pass over
// the list.
QSet<QString> BaseDeDatos::identificadoresEnUso(const std::vector<Elemento>& elementos)
{
    QSet<QString> enUso;
    enUso.reserve(qsizetype(elementos.size()));
    for (const Elemento& elemento : elementos) {
        if (elemento.entrada)
            enUso.insert(elemento.entrada->identificador);
        if (elemento.grupoDeEntradas)
            enUso.insert(elemento.grupoDeEntradas->identificador);
    }
    return enUso;
}

QString BaseDeDatos::identificadorLibre(QSet<QString>& enUso, const std::function<QString()>& sorteo)
{
    QString identificador = sorteo();
    // Ends only when sorteo yields an unused value. With A in use and draws A, then B, the result
    // is B.
    while (enUso.contains(identificador))
        identificador = sorteo();
    // Recorded at once, so the next call with this set cannot return it again, even before the new
    // element joins the list.
    enUso.insert(identificador);
    return identificador;
}

Entrada BaseDeDatos::nuevaEntrada(QSet<QString>& enUso, const QString& rutaDeDirectorioDeIconos,
                                  const std::function<QString()>& sorteo)
{
    return Entrada(rutaDeDirectorioDeIconos, identificadorLibre(enUso, sorteo));
}

// For one entry at a time: the identifier counts as taken only once the entry is in _elementos.
Entrada BaseDeDatos::nuevaEntrada(const QString& rutaDeDirectorioDeIconos, const std::function<QString()>& sorteo) const
{
    QString identificador = sorteo();
    while (identificadorEnUso(_elementos, identificador))
        identificador = sorteo();
    return Entrada(rutaDeDirectorioDeIconos, identificador);
}

} // namespace arcavo
