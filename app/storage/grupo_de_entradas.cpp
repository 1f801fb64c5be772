#include "storage/grupo_de_entradas.h"

#include "storage/borrado.h"
#include "storage/escritor_json.h"
#include "storage/mapa_json.h"

namespace arcavo {

GrupoDeEntradas::~GrupoDeEntradas()
{
    borrar(identificador);
    borrar(titulo);
    borrar(otrosMiembros);
}

GrupoDeEntradas GrupoDeEntradas::fromJson(const MapaJson& mapa)
{
    GrupoDeEntradas grupo;
    grupo.identificador = json::leerTexto(mapa, "identificador");
    grupo.titulo = json::leerTexto(mapa, "titulo");
    if (mapa.conservarOtros)
        grupo.otrosMiembros = json::otrosMiembros(mapa.objeto, {"identificador", "titulo"});
    return grupo;
}

void GrupoDeEntradas::toJson(EscritorJson& escritor) const
{
    escritor.abrirObjeto();
    escritor.miembro(QLatin1StringView("identificador"), identificador);
    escritor.miembro(QLatin1StringView("titulo"), titulo);
    escritor.miembrosCrudos(otrosMiembros);
    escritor.cerrarObjeto();
}

} // namespace arcavo
