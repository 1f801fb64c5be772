// The entries of the open vault by the host of their address, so that the
// list for a page costs the entries of its host and of its registrable
// domain, never a pass over the whole vault.
#pragma once

#include "navegador/origen.h"

#include <QHash>
#include <QString>

#include <vector>

namespace arcavo {
class Elemento;
}

namespace arcavo::navegador {

class IndiceDeSitios {
public:
    // Reads the address of every entry (groups and entries whose address is
    // not an http or https one are left out).
    void construir(const std::vector<Elemento>& elementos);
    bool construido() const { return _construido; }
    // Drops the index: the positions it holds no longer name the same entries.
    void invalidar();

    // The positions of the entries offered to the page (reglas_de_sitio.h),
    // ascending; none for a page without an http or https origin.
    std::vector<int> para(const Origen& pagina) const;

    // How many entries have an address the index keeps.
    int entradas() const { return _entradas; }

private:
    struct Sitio {
        int posicion;
        Origen origen;
    };
    void _anadir(const QString& host, const Origen& pagina, std::vector<int>& resultado) const;

    QHash<QString, std::vector<Sitio>> _porHost;
    int _entradas = 0;
    bool _construido = false;
};

} // namespace arcavo::navegador
