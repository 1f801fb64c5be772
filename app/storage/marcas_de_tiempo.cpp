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

void marcar(const Elemento* previo, Elemento& elemento, qint64 ahora)
{
    if (!previo) {
        elemento.fijarMarcas(elemento.creado() != 0 ? elemento.creado() : ahora,
                             std::max(ahora, elemento.modificado() + 1));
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

void recordarEliminacion(std::vector<Eliminado>& eliminados, const QString& identificador, qint64 ahora)
{
    for (Eliminado& eliminado : eliminados) {
        if (eliminado.identificador == identificador) {
            eliminado.momento = std::max(eliminado.momento, ahora);
            return;
        }
    }
    eliminados.push_back({identificador, ahora});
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
        marcar(previo, elemento, ahora);
    }
    if (enSuSitio)
        return;
    std::unordered_set<QString> quedan;
    for (const Elemento& elemento : despues)
        quedan.insert(elemento.identificador());
    for (const Elemento& elemento : antes)
        if (!quedan.contains(elemento.identificador()))
            recordarEliminacion(eliminados, elemento.identificador(), ahora);
}

} // namespace arcavo
