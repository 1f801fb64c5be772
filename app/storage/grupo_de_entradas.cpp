/*
 * Reads and writes one group as a JSON object and overwrites its texts when it is destroyed. What
 * fromJson keeps depends on the map's conservarOtros flag, and toJson needs no flag of its own: it
 * writes out whatever fromJson left set.
 */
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
    // Without the flag both times stay 0 and otrosMiembros stays empty.
    if (!mapa.conservarOtros)
        return grupo;
    grupo.creado = json::leerEnteroOpcional(mapa.objeto, "creado");
    grupo.modificado = json::leerEnteroOpcional(mapa.objeto, "modificado");
    // The list names the members read above. One left out of it would also be kept as raw text,
    // and toJson would then write it twice.
    grupo.otrosMiembros = json::otrosMiembros(mapa.objeto, {"identificador", "titulo", "creado", "modificado"});
    return grupo;
}

void GrupoDeEntradas::toJson(EscritorJson& escritor) const
{
    escritor.abrirObjeto();
    escritor.miembro(QLatin1StringView("identificador"), identificador);
    escritor.miembro(QLatin1StringView("titulo"), titulo);
    // Set only in a reinforced vault, so the original format's text is as it was.
    if (creado != 0)
        escritor.miembroEntero(QLatin1StringView("creado"), creado);
    if (modificado != 0)
        escritor.miembroEntero(QLatin1StringView("modificado"), modificado);
    escritor.miembrosCrudos(otrosMiembros);
    escritor.cerrarObjeto();
}

} // namespace arcavo
