// A group of entries. The program creates none; groups read from a vault
// are kept and written back as they are.
#pragma once

#include <QByteArray>
#include <QString>

namespace arcavo {

class EscritorJson;
struct MapaJson;

class GrupoDeEntradas {
public:
    // Overwrites the texts that no other object shares before they are
    // freed. A copy shares them, so it stays an aggregate without a move.
    ~GrupoDeEntradas();

    static GrupoDeEntradas fromJson(const MapaJson& mapa);
    void toJson(EscritorJson& escritor) const;

    QString identificador;
    QString titulo;
    // Members of a later version (reinforced vaults), written back unchanged.
    QByteArray otrosMiembros;
    // Milliseconds since 1970 (UTC), as for entries; 0 when unknown.
    qint64 creado = 0;
    qint64 modificado = 0;
};

} // namespace arcavo
