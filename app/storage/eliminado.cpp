/*
 * Reads and writes the records of deleted elements, drops those that are too old, and finds the
 * newest time a vault records.
 */
#include "storage/eliminado.h"

#include "storage/elemento.h"
#include "storage/escritor_json.h"
#include "storage/mapa_json.h"

#include <algorithm>

namespace arcavo {

Eliminado Eliminado::fromJson(const MapaJson& mapa)
{
    Eliminado eliminado;
    eliminado.identificador = json::leerTexto(mapa, "identificador");
    eliminado.momento = json::leerEnteroOpcional(mapa.objeto, "momento");
    eliminado.creado = json::leerEnteroOpcional(mapa.objeto, "creado");
    return eliminado;
}

void Eliminado::toJson(EscritorJson& escritor) const
{
    escritor.abrirObjeto();
    escritor.miembro(QLatin1StringView("identificador"), identificador);
    escritor.miembroEntero(QLatin1StringView("momento"), momento);
    // Left out when 0, the value that makes nombra match by identifier alone.
    if (creado != 0)
        escritor.miembroEntero(QLatin1StringView("creado"), creado);
    escritor.cerrarObjeto();
}

void olvidarEliminacionesAntiguas(std::vector<Eliminado>& eliminados, qint64 referencia)
{
    // 180 days are 15,552,000,000 ms, too many for 32 bits; the product is 64-bit because its
    // first factor is. A deletion exactly 180 days old is kept, since the test is strict.
    const qint64 limite = referencia - diasQueSeRecuerdaUnaEliminacion * 24 * 60 * 60 * 1000;
    std::erase_if(eliminados, [&](const Eliminado& eliminado) { return eliminado.momento < limite; });
}

qint64 momentoMasReciente(const std::vector<Elemento>& elementos, const std::vector<Eliminado>& eliminados)
{
    // Trash times and the dates of earlier versions are not looked at.
    qint64 momento = 0;
    for (const Elemento& elemento : elementos)
        momento = std::max(momento, elemento.modificado());
    for (const Eliminado& eliminado : eliminados)
        momento = std::max(momento, eliminado.momento);
    return momento;
}

} // namespace arcavo
