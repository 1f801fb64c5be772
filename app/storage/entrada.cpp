/*
 * Reads, writes, copies, compares and erases an entry and its earlier versions. Both types share
 * seven texts, which the templates leerTextos, escribirTextos and borrarTextos handle for either
 * of them. Entrada::fromJson reads the texts first and goes on to times, history and unknown
 * members only when the map asks to keep them; toJson writes whatever is present. version() takes
 * the current state as a VersionDeEntrada, the type the history holds.
 */
#include "storage/entrada.h"

#include "storage/borrado.h"
#include "storage/escritor_json.h"
#include "storage/mapa_json.h"

namespace arcavo {

namespace {

// An entry and each of its earlier versions hold the same seven texts, read
// and written under the same names in the same order.

template <typename ConTextos>
void leerTextos(const MapaJson& mapa, ConTextos& destino)
{
    // A new text must also go into escribirTextos, borrarTextos, copia, mismoContenido, version
    // and the known-member lists of both fromJson methods. Missing from those lists, it would be
    // kept as unknown as well and be written twice.
    destino.grupo = json::leerTexto(mapa, "grupo");
    destino.titulo = json::leerTexto(mapa, "titulo");
    destino.nombreDeUsuario = json::leerTexto(mapa, "nombreDeUsuario");
    destino.clave = json::leerSecreto(mapa, "clave");
    destino.correoElectronico = json::leerTexto(mapa, "correoElectronico");
    destino.url = json::leerTexto(mapa, "url");
    destino.notas = json::leerSecreto(mapa, "notas");
}

template <typename ConTextos>
void escribirTextos(EscritorJson& escritor, const ConTextos& origen)
{
    escritor.miembro(QLatin1StringView("grupo"), origen.grupo);
    escritor.miembro(QLatin1StringView("titulo"), origen.titulo);
    escritor.miembro(QLatin1StringView("nombreDeUsuario"), origen.nombreDeUsuario);
    escritor.miembro(QLatin1StringView("clave"), origen.clave);
    escritor.miembro(QLatin1StringView("correoElectronico"), origen.correoElectronico);
    escritor.miembro(QLatin1StringView("url"), origen.url);
    escritor.miembro(QLatin1StringView("notas"), origen.notas);
}

template <typename ConTextos>
void borrarTextos(ConTextos& textos)
{
    // Pointers, because a list of QString values would hold copies, and borrar would then leave
    // the members themselves untouched.
    for (QString* texto : {&textos.grupo, &textos.titulo, &textos.nombreDeUsuario, &textos.clave,
                           &textos.correoElectronico, &textos.url, &textos.notas})
        borrar(*texto);
    borrar(textos.otrosMiembros);
}

} // namespace

Entrada::Entrada(const QString& rutaDeDirectorioDeIconos, const QString& identificador)
    : identificador(identificador), _rutaDeDirectorioDeIconos(rutaDeDirectorioDeIconos)
{
}

Entrada::~Entrada()
{
    // Erased apart from the other texts because a version has no identifier. The versions in the
    // history erase their own texts as they are destroyed.
    borrar(identificador);
    borrarTextos(*this);
}

Entrada Entrada::fromJson(const QString& rutaDeDirectorioDeIconos, const MapaJson& mapa)
{
    // Read in this order, so that a type error names the first bad member.
    Entrada entrada(rutaDeDirectorioDeIconos, json::leerTexto(mapa, "identificador"));
    leerTextos(mapa, entrada);
    // Only the reinforced format knows times and history; the original one
    // ignores such members, as it ignores every member it does not know.
    if (!mapa.conservarOtros)
        return entrada;
    entrada.creado = json::leerEnteroOpcional(mapa.objeto, "creado");
    entrada.modificado = json::leerEnteroOpcional(mapa.objeto, "modificado");
    auto historial = mapa.objeto.find_field_unordered("historial");
    // Only a missing member means no history. Other lookup errors go on to comoLista together with
    // the value, so they are not taken for an empty history.
    if (historial.error() != simdjson::NO_SUCH_FIELD) {
        ondemand::array lista = json::comoLista(historial, "historial");
        for (auto item : lista) {
            ondemand::object objeto = json::comoObjeto(item, "historial");
            // The flag can be a plain true, since this point is reached only when
            // mapa.conservarOtros is set.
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
    // The constructor carries over the icon directory and the identifier; the rest is assigned one
    // by one. A member forgotten here would be lost from copies without any error.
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
    // The identifier, the times and the history are left out on purpose of the comparison: two
    // entries that differ only there have the same content. Unknown members are compared as bytes.
    return grupo == otra.grupo && titulo == otra.titulo && nombreDeUsuario == otra.nombreDeUsuario
        && clave == otra.clave && correoElectronico == otra.correoElectronico && url == otra.url && notas == otra.notas
        && otrosMiembros == otra.otrosMiembros;
}

VersionDeEntrada Entrada::version() const
{
    // The values are matched by position, so their order must follow the members of
    // VersionDeEntrada; two swapped texts would still compile. The entry's modificado becomes the
    // time of the version, and the history is not included, so versions do not nest.
    return {grupo, titulo, nombreDeUsuario, clave, correoElectronico, url, notas, modificado, otrosMiembros};
}

namespace {

void escribirMarcas(EscritorJson& escritor, qint64 creado, qint64 modificado)
{
    // 0 stands for an unknown time and is not written, so an entry without times gains no new
    // members.
    if (creado != 0)
        escritor.miembroEntero(QLatin1StringView("creado"), creado);
    if (modificado != 0)
        escritor.miembroEntero(QLatin1StringView("modificado"), modificado);
}

} // namespace

VersionDeEntrada::~VersionDeEntrada()
{
    borrarTextos(*this);
}

VersionDeEntrada VersionDeEntrada::fromJson(const MapaJson& mapa)
{
    VersionDeEntrada version;
    leerTextos(mapa, version);
    version.modificado = json::leerEnteroOpcional(mapa.objeto, "modificado");
    // No check of conservarOtros is made here; Entrada::fromJson makes it before it reads the
    // history. The list lacks "creado", so such a member in a version is kept as unknown.
    version.otrosMiembros = json::otrosMiembros(
        mapa.objeto,
        {"grupo", "titulo", "nombreDeUsuario", "clave", "correoElectronico", "url", "notas", "modificado"});
    return version;
}

void VersionDeEntrada::toJson(EscritorJson& escritor) const
{
    escritor.abrirObjeto();
    escribirTextos(escritor, *this);
    // The 0 leaves "creado" out, as a version records only when it was last changed.
    escribirMarcas(escritor, 0, modificado);
    escritor.miembrosCrudos(otrosMiembros);
    escritor.cerrarObjeto();
}

void Entrada::toJson(EscritorJson& escritor) const
{
    escritor.abrirObjeto();
    escritor.miembro(QLatin1StringView("identificador"), identificador);
    escribirTextos(escritor, *this);
    escribirMarcas(escritor, creado, modificado);
    // An empty history is left out altogether, which reads back as no history. Otherwise the
    // versions keep the order they have in the vector.
    if (!historial.empty()) {
        escritor.clave(QLatin1StringView("historial"));
        escritor.abrirLista();
        for (const VersionDeEntrada& version : historial)
            version.toJson(escritor);
        escritor.cerrarLista();
    }
    // The raw members go inside the object, before it is closed, and cannot repeat a name written
    // above as long as the list in fromJson is complete.
    escritor.miembrosCrudos(otrosMiembros);
    escritor.cerrarObjeto();
}

} // namespace arcavo
