#include "storage/entrada.h"

#include "storage/borrado.h"
#include "storage/escritor_json.h"
#include "storage/mapa_json.h"

namespace arcavo {

Entrada::Entrada(const QString& rutaDeDirectorioDeIconos, const QString& identificador)
    : identificador(identificador), _rutaDeDirectorioDeIconos(rutaDeDirectorioDeIconos)
{
}

Entrada::~Entrada()
{
    for (QString* texto : {&identificador, &grupo, &titulo, &nombreDeUsuario, &clave, &correoElectronico, &url, &notas})
        borrar(*texto);
    borrar(otrosMiembros);
}

Entrada Entrada::fromJson(const QString& rutaDeDirectorioDeIconos, const MapaJson& mapa)
{
    // Read in this order, so that a type error names the first bad member.
    Entrada entrada(rutaDeDirectorioDeIconos, json::leerTexto(mapa, "identificador"));
    entrada.grupo = json::leerTexto(mapa, "grupo");
    entrada.titulo = json::leerTexto(mapa, "titulo");
    entrada.nombreDeUsuario = json::leerTexto(mapa, "nombreDeUsuario");
    entrada.clave = json::leerTexto(mapa, "clave");
    entrada.correoElectronico = json::leerTexto(mapa, "correoElectronico");
    entrada.url = json::leerTexto(mapa, "url");
    entrada.notas = json::leerTexto(mapa, "notas");
    if (mapa.conservarOtros)
        entrada.otrosMiembros = json::otrosMiembros(
            mapa.objeto,
            {"identificador", "grupo", "titulo", "nombreDeUsuario", "clave", "correoElectronico", "url", "notas"});
    return entrada;
}

Entrada Entrada::copia() const
{
    Entrada otra(_rutaDeDirectorioDeIconos, identificador);
    otra.grupo = grupo;
    otra.titulo = titulo;
    otra.nombreDeUsuario = nombreDeUsuario;
    otra.clave = clave;
    otra.correoElectronico = correoElectronico;
    otra.url = url;
    otra.notas = notas;
    otra.otrosMiembros = otrosMiembros;
    return otra;
}

void Entrada::toJson(EscritorJson& escritor) const
{
    escritor.abrirObjeto();
    escritor.miembro(QLatin1StringView("identificador"), identificador);
    escritor.miembro(QLatin1StringView("grupo"), grupo);
    escritor.miembro(QLatin1StringView("titulo"), titulo);
    escritor.miembro(QLatin1StringView("nombreDeUsuario"), nombreDeUsuario);
    escritor.miembro(QLatin1StringView("clave"), clave);
    escritor.miembro(QLatin1StringView("correoElectronico"), correoElectronico);
    escritor.miembro(QLatin1StringView("url"), url);
    escritor.miembro(QLatin1StringView("notas"), notas);
    escritor.miembrosCrudos(otrosMiembros);
    escritor.cerrarObjeto();
}

} // namespace arcavo
