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
    GrupoDeEntradas() = default;
    GrupoDeEntradas(const GrupoDeEntradas&) = default;
    GrupoDeEntradas(GrupoDeEntradas&&) noexcept = default;
    GrupoDeEntradas& operator=(const GrupoDeEntradas&) = default;
    GrupoDeEntradas& operator=(GrupoDeEntradas&&) noexcept = default;
    // Overwrites the texts that no other object shares before they are freed.
    ~GrupoDeEntradas();

    static GrupoDeEntradas fromJson(const MapaJson& mapa);
    void toJson(EscritorJson& escritor) const;

    QString identificador;
    QString titulo;
    // Members of a later version (reinforced vaults), written back unchanged.
    QByteArray otrosMiembros;
};

} // namespace arcavo
