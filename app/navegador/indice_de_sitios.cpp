/*
 * Groups vault entries by host, so that para needs at most two lookups: the page's own host and
 * its registrable domain. Each candidate must still pass ofrecer, which also compares scheme and
 * port. Results are positions in the vector given to construir, so that vector's order must not
 * change without a new construir.
 */
#include "navegador/indice_de_sitios.h"

#include "navegador/reglas_de_sitio.h"
#include "storage/elemento.h"
#include "storage/papelera.h"

#include <algorithm>

namespace arcavo::navegador {

void IndiceDeSitios::construir(const std::vector<Elemento>& elementos)
{
    invalidar();
    for (int i = 0; i < int(elementos.size()); ++i) {
        const Elemento& elemento = elementos[std::size_t(i)];
        // Entries in the trash are offered to no page.
        if (!elemento.entrada || enPapelera(elemento))
            continue;
        Origen origen = Origen::deEntrada(elemento.entrada->url);
        if (!origen.valido())
            continue;
        // The host is looked up as the key before origen is moved into the Sitio.
        _porHost[origen.host].push_back(Sitio{i, std::move(origen)});
        ++_entradas;
    }
    _construido = true;
}

void IndiceDeSitios::invalidar()
{
    _porHost.clear();
    _entradas = 0;
    _construido = false;
}

void IndiceDeSitios::_anadir(const QString& host, const Origen& pagina, std::vector<int>& resultado) const
{
    const auto sitios = _porHost.constFind(host);
    if (sitios == _porHost.constEnd())
        return;
    for (const Sitio& sitio : *sitios)
        if (ofrecer(sitio.origen, pagina))
            resultado.push_back(sitio.posicion);
}

std::vector<int> IndiceDeSitios::para(const Origen& pagina) const
{
    std::vector<int> resultado;
    if (!pagina.valido())
        return resultado;
    _anadir(pagina.host, pagina, resultado);
    // Entries stored under the page's registrable domain cover its subdomains.
    const QString registrable = dominioRegistrable(pagina.host);
    if (!registrable.isEmpty() && registrable != pagina.host)
        _anadir(registrable, pagina, resultado);
    // Two ascending runs may have been joined: 4 from the host, then 1 from its domain, becomes 1,
    // 4.
    std::sort(resultado.begin(), resultado.end());
    return resultado;
}

} // namespace arcavo::navegador
