#include "storage/marcas_de_tiempo.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace arcavo {

qint64 milisegundosDesde1970()
{
    return QDateTime::currentMSecsSinceEpoch();
}

namespace {

// The deletions recorded, by identifier.
using EliminadosPorIdentificador = std::unordered_map<QString, std::vector<const Eliminado*>>;

// The latest deletion recorded for the element, or 0.
qint64 momentoDeSuEliminacion(const EliminadosPorIdentificador& eliminados, const Elemento& elemento)
{
    const auto registros = eliminados.find(elemento.identificador());
    if (registros == eliminados.end())
        return 0;
    qint64 momento = 0;
    for (const Eliminado* eliminado : registros->second)
        if (eliminado->nombra(elemento.identificador(), elemento.creado()))
            momento = std::max(momento, eliminado->momento);
    return momento;
}

// The trash as a change of its own: going in is stamped as a deletion is,
// after the element's last change; coming out makes the element newer than
// its going in, or a merge with a copy that still has it there would put
// it back. Neither is a change of the texts, so the history stays.
void marcarPapelera(const Elemento* previo, Elemento& elemento, qint64 ahora)
{
    const qint64 antes = previo ? previo->papelera : 0;
    if (elemento.papelera != 0 && antes != 0)
        elemento.papelera = antes;
    else if (elemento.papelera != 0)
        elemento.papelera = std::max(ahora, elemento.modificado() + 1);
    else if (antes != 0)
        elemento.fijarMarcas(elemento.creado(),
                             std::max({elemento.modificado(), previo->modificado() + 1, ahora, antes + 1}));
}

void marcarTextos(const Elemento* previo, Elemento& elemento, const EliminadosPorIdentificador& eliminados,
                  qint64 ahora)
{
    if (!previo) {
        // An element put back after its deletion (an undo) must be newer
        // than that deletion, or a merge would delete it again.
        const qint64 despuesDeEliminado = eliminados.empty() ? 0 : momentoDeSuEliminacion(eliminados, elemento) + 1;
        elemento.fijarMarcas(elemento.creado() != 0 ? elemento.creado() : ahora,
                             std::max({ahora, elemento.modificado() + 1, despuesDeEliminado}));
        return;
    }
    if (elemento.mismoContenido(*previo)) {
        elemento.fijarMarcas(previo->creado(), previo->modificado());
        if (elemento.entrada)
            elemento.entrada->historial = previo->entrada->historial;
        return;
    }
    elemento.fijarMarcas(previo->creado(), std::max(ahora, previo->modificado() + 1));
    if (elemento.entrada) {
        std::vector<VersionDeEntrada> historial;
        historial.reserve(std::min(previo->entrada->historial.size() + 1, maximoDeVersiones));
        historial.push_back(previo->entrada->version());
        for (const VersionDeEntrada& version : previo->entrada->historial) {
            if (historial.size() == maximoDeVersiones)
                break;
            historial.push_back(version);
        }
        elemento.entrada->historial = std::move(historial);
    }
}

void marcar(const Elemento* previo, Elemento& elemento, const EliminadosPorIdentificador& eliminados, qint64 ahora)
{
    marcarTextos(previo, elemento, eliminados, ahora);
    if (elemento.papelera != 0 || (previo && previo->papelera != 0))
        marcarPapelera(previo, elemento, ahora);
}

// A deletion is stamped after the element's own last change, as an edit is:
// a clock behind the one that made that change must not let the element
// outlive its deletion at the next merge.
void recordarEliminacion(std::vector<Eliminado>& eliminados, const Elemento& elemento, qint64 ahora)
{
    const qint64 momento = std::max(ahora, elemento.modificado() + 1);
    for (Eliminado& eliminado : eliminados) {
        if (eliminado.identificador == elemento.identificador() && eliminado.creado == elemento.creado()) {
            eliminado.momento = std::max(eliminado.momento, momento);
            return;
        }
    }
    eliminados.push_back({elemento.identificador(), momento, elemento.creado()});
}

} // namespace

void marcarCambios(const std::vector<Elemento>& antes, std::vector<Elemento>& despues,
                   std::vector<Eliminado>& eliminados, qint64 ahora)
{
    // Most changes touch one element and leave the others in place, so each
    // is first compared with the element at its own position; the others are
    // looked up by identifier.
    std::unordered_map<QString, const Elemento*> porIdentificador;
    const auto buscar = [&](const QString& identificador) -> const Elemento* {
        if (porIdentificador.empty())
            for (const Elemento& elemento : antes)
                porIdentificador.emplace(elemento.identificador(), &elemento);
        auto posicion = porIdentificador.find(identificador);
        return posicion == porIdentificador.end() ? nullptr : posicion->second;
    };
    EliminadosPorIdentificador eliminadosPorIdentificador;
    for (const Eliminado& eliminado : eliminados)
        eliminadosPorIdentificador[eliminado.identificador].push_back(&eliminado);
    bool enSuSitio = antes.size() == despues.size();
    for (size_t i = 0; i < despues.size(); ++i) {
        Elemento& elemento = despues[i];
        const QString identificador = elemento.identificador();
        const Elemento* previo = nullptr;
        if (i < antes.size() && antes[i].identificador() == identificador)
            previo = &antes[i];
        else {
            enSuSitio = false;
            previo = buscar(identificador);
        }
        if (previo && previo->tipo() != elemento.tipo())
            previo = nullptr;
        marcar(previo, elemento, eliminadosPorIdentificador, ahora);
    }
    if (enSuSitio)
        return;
    // Pointers into eliminados are not used past here: recording may grow it.
    eliminadosPorIdentificador.clear();
    std::unordered_set<QString> quedan;
    for (const Elemento& elemento : despues)
        quedan.insert(elemento.identificador());
    for (const Elemento& elemento : antes)
        if (!quedan.contains(elemento.identificador()))
            recordarEliminacion(eliminados, elemento, ahora);
}

} // namespace arcavo
