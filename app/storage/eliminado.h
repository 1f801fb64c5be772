// A deleted element and when it was deleted (reinforced vaults): kept for a
// while so that merging a copy that still holds the element does not bring
// it back.
#pragma once

#include <QString>

#include <vector>

namespace arcavo {

class EscritorJson;
struct MapaJson;

// How long a deletion is remembered: a copy older than that may bring the
// element back.
constexpr qint64 diasQueSeRecuerdaUnaEliminacion = 180;

struct Eliminado {
    QString identificador;
    qint64 momento = 0; // milliseconds since 1970, UTC

    static Eliminado fromJson(const MapaJson& mapa);
    void toJson(EscritorJson& escritor) const;
    bool operator==(const Eliminado&) const = default;
};

// Drops the deletions older than diasQueSeRecuerdaUnaEliminacion before ahora.
void olvidarEliminacionesAntiguas(std::vector<Eliminado>& eliminados, qint64 ahora);

} // namespace arcavo
