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
    entrada.clave = json::leerSecreto(mapa, "clave");
    entrada.correoElectronico = json::leerTexto(mapa, "correoElectronico");
    entrada.url = json::leerTexto(mapa, "url");
    entrada.notas = json::leerSecreto(mapa, "notas");
    // Only the reinforced format knows times and history; the original one
    // ignores such members, as it ignores every member it does not know.
    if (!mapa.conservarOtros)
        return entrada;
    entrada.creado = json::leerEnteroOpcional(mapa.objeto, "creado");
    entrada.modificado = json::leerEnteroOpcional(mapa.objeto, "modificado");
    auto historial = mapa.objeto.find_field_unordered("historial");
    if (historial.error() != simdjson::NO_SUCH_FIELD) {
        ondemand::array lista = json::comoLista(historial, "historial");
        for (auto item : lista) {
            ondemand::object objeto = json::comoObjeto(item, "historial");
            entrada.historial.push_back(VersionDeEntrada::fromJson(MapaJson{objeto, mapa.textos, true}));
        }
    }
    entrada.otrosMiembros = json::otrosMiembros(mapa.objeto,
                                                {"identificador", "grupo", "titulo", "nombreDeUsuario", "clave",
                                                 "correoElectronico", "url", "notas", "creado", "modificado",
                                                 "historial"});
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
    otra.creado = creado;
    otra.modificado = modificado;
    otra.historial = historial;
    otra.otrosMiembros = otrosMiembros;
    return otra;
}

bool Entrada::mismoContenido(const Entrada& otra) const
{
    return grupo == otra.grupo && titulo == otra.titulo && nombreDeUsuario == otra.nombreDeUsuario
        && clave == otra.clave && correoElectronico == otra.correoElectronico && url == otra.url && notas == otra.notas
        && otrosMiembros == otra.otrosMiembros;
}

VersionDeEntrada Entrada::version() const
{
    return {grupo, titulo, nombreDeUsuario, clave, correoElectronico, url, notas, modificado, otrosMiembros};
}

namespace {

void escribirMarcas(EscritorJson& escritor, qint64 creado, qint64 modificado)
{
    if (creado != 0)
        escritor.miembroEntero(QLatin1StringView("creado"), creado);
    if (modificado != 0)
        escritor.miembroEntero(QLatin1StringView("modificado"), modificado);
}

} // namespace

VersionDeEntrada::~VersionDeEntrada()
{
    for (QString* texto : {&grupo, &titulo, &nombreDeUsuario, &clave, &correoElectronico, &url, &notas})
        borrar(*texto);
    borrar(otrosMiembros);
}

VersionDeEntrada VersionDeEntrada::fromJson(const MapaJson& mapa)
{
    VersionDeEntrada version;
    version.grupo = json::leerTexto(mapa, "grupo");
    version.titulo = json::leerTexto(mapa, "titulo");
    version.nombreDeUsuario = json::leerTexto(mapa, "nombreDeUsuario");
    version.clave = json::leerSecreto(mapa, "clave");
    version.correoElectronico = json::leerTexto(mapa, "correoElectronico");
    version.url = json::leerTexto(mapa, "url");
    version.notas = json::leerSecreto(mapa, "notas");
    version.modificado = json::leerEnteroOpcional(mapa.objeto, "modificado");
    version.otrosMiembros = json::otrosMiembros(
        mapa.objeto,
        {"grupo", "titulo", "nombreDeUsuario", "clave", "correoElectronico", "url", "notas", "modificado"});
    return version;
}

void VersionDeEntrada::toJson(EscritorJson& escritor) const
{
    escritor.abrirObjeto();
    escritor.miembro(QLatin1StringView("grupo"), grupo);
    escritor.miembro(QLatin1StringView("titulo"), titulo);
    escritor.miembro(QLatin1StringView("nombreDeUsuario"), nombreDeUsuario);
    escritor.miembro(QLatin1StringView("clave"), clave);
    escritor.miembro(QLatin1StringView("correoElectronico"), correoElectronico);
    escritor.miembro(QLatin1StringView("url"), url);
    escritor.miembro(QLatin1StringView("notas"), notas);
    escribirMarcas(escritor, 0, modificado);
    escritor.miembrosCrudos(otrosMiembros);
    escritor.cerrarObjeto();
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
    escribirMarcas(escritor, creado, modificado);
    if (!historial.empty()) {
        escritor.clave(QLatin1StringView("historial"));
        escritor.abrirLista();
        for (const VersionDeEntrada& version : historial)
            version.toJson(escritor);
        escritor.cerrarLista();
    }
    escritor.miembrosCrudos(otrosMiembros);
    escritor.cerrarObjeto();
}

} // namespace arcavo
