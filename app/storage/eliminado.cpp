#include "storage/eliminado.h"

#include "storage/escritor_json.h"
#include "storage/mapa_json.h"

#include <algorithm>

namespace arcavo {

Eliminado Eliminado::fromJson(const MapaJson& mapa)
{
    Eliminado eliminado;
    eliminado.identificador = json::leerTexto(mapa, "identificador");
    eliminado.momento = json::leerEnteroOpcional(mapa.objeto, "momento");
    return eliminado;
}

void Eliminado::toJson(EscritorJson& escritor) const
{
    escritor.abrirObjeto();
    escritor.miembro(QLatin1StringView("identificador"), identificador);
    escritor.miembroEntero(QLatin1StringView("momento"), momento);
    escritor.cerrarObjeto();
}

void olvidarEliminacionesAntiguas(std::vector<Eliminado>& eliminados, qint64 ahora)
{
    const qint64 limite = ahora - diasQueSeRecuerdaUnaEliminacion * 24 * 60 * 60 * 1000;
    std::erase_if(eliminados, [&](const Eliminado& eliminado) { return eliminado.momento < limite; });
}

} // namespace arcavo
