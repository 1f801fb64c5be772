// A deleted element and when it was deleted (reinforced vaults): kept for a
// while so that merging a copy that still holds the element does not bring
// it back.
#pragma once

#include <QString>

#include <vector>

namespace arcavo {

class Elemento;
class EscritorJson;
struct MapaJson;

// How long a deletion is remembered: a copy older than that may bring the
// element back.
constexpr qint64 diasQueSeRecuerdaUnaEliminacion = 180;

struct Eliminado {
    QString identificador;
    qint64 momento = 0; // milliseconds since 1970, UTC
    // The element's own creation time, which tells it from another element
    // that happens to have the same identifier; 0 in records written before
    // it was kept, which name the identifier alone.
    qint64 creado = 0;

    // Whether this record is the deletion of that element.
    bool nombra(const QString& identificadorDelElemento, qint64 creadoDelElemento) const
    {
        return identificador == identificadorDelElemento && (creado == 0 || creado == creadoDelElemento);
    }

    static Eliminado fromJson(const MapaJson& mapa);
    void toJson(EscritorJson& escritor) const;
    bool operator==(const Eliminado&) const = default;
};

// Drops the deletions older than diasQueSeRecuerdaUnaEliminacion before
// referencia. The caller passes the earlier of this machine's clock and the
// vault's own newest time, so that a clock far ahead does not make recent
// deletions look old.
void olvidarEliminacionesAntiguas(std::vector<Eliminado>& eliminados, qint64 referencia);

// The newest time the vault records: of its elements' changes and of its
// deletions; 0 when it records none.
qint64 momentoMasReciente(const std::vector<Elemento>& elementos, const std::vector<Eliminado>& eliminados);

} // namespace arcavo
