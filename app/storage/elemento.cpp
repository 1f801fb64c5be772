/*
 * Reads, writes, copies and compares one vault element, which is an entry or a group according to
 * _tipo. fromJson chooses the kind from "tipo", builds the matching part and lets _conservarOtros
 * collect the trash time and the unknown members, which toJson writes back. The two parts are
 * owned through public pointers that may be empty whatever the kind says, so the methods test the
 * pointer before they use it.
 */
#include "storage/elemento.h"

#include "storage/borrado.h"
#include "storage/errores.h"
#include "storage/escritor_json.h"
#include "storage/mapa_json.h"
#include "storage/registro.h"

namespace arcavo {

QString textoDeTipo(ElementoInicialTipo tipo)
{
    return tipo == ElementoInicialTipo::entrada ? QStringLiteral("entrada") : QStringLiteral("grupoDeEntradas");
}

QString textoLargoDeTipo(ElementoInicialTipo tipo)
{
    return QStringLiteral("ElementoInicialTipo.") + textoDeTipo(tipo);
}

Elemento::~Elemento()
{
    // The texts of an entry are not handled here: ~Entrada overwrites them when the pointer
    // releases it, after this body has run.
    borrar(otrosMiembros);
}

Elemento Elemento::deEntrada(Entrada entrada)
{
    Elemento elemento(ElementoInicialTipo::entrada);
    elemento.entrada = std::make_unique<Entrada>(std::move(entrada));
    return elemento;
}

namespace {

// The "tipo" value as the log shows it: a string as it is, a scalar as its
// JSON token, an array or object by its type name only.
QString textoDelTipoLeido(simdjson::simdjson_result<ondemand::value> valor)
{
    if (valor.error() != simdjson::SUCCESS)
        return QStringLiteral("null");
    std::string_view texto;
    if (valor.get_string().get(texto) == simdjson::SUCCESS)
        return QString::fromUtf8(texto.data(), qsizetype(texto.size()));
    const QString tipo = json::nombreDeTipo(valor);
    if (tipo == QLatin1String("List") || tipo == QLatin1String("Map"))
        return tipo;
    const std::string_view token = valor.raw_json_token();
    // simdjson's raw token of a number or other scalar can carry the white space that follows it,
    // hence the trimming.
    return QString::fromUtf8(token.data(), qsizetype(token.size())).trimmed();
}

} // namespace

Elemento Elemento::fromJson(const QString& rutaDeDirectorioDeIconos, const MapaJson& mapa)
{
    // The result is kept unopened because the failure path below still needs its error code and
    // its token.
    auto tipo = mapa.objeto.find_field_unordered("tipo");
    std::string_view texto;
    const bool esTexto = tipo.get_string().get(texto) == simdjson::SUCCESS;
    if (esTexto && texto == "entrada") {
        // Only the part that "tipo" names is read. The other one is on the list of known members
        // in _conservarOtros, so whatever it held is dropped and toJson writes null for it.
        ondemand::object objeto = json::comoObjeto(mapa.objeto.find_field_unordered("entrada"), "entrada");
        Elemento elemento(ElementoInicialTipo::entrada);
        elemento.entrada = std::make_unique<Entrada>(
            Entrada::fromJson(rutaDeDirectorioDeIconos, MapaJson{objeto, mapa.textos, mapa.conservarOtros}));
        // Comes after the nested object has been read: On-Demand moves a single cursor through the
        // text, so the inner object must be finished before the outer one is searched again.
        elemento._conservarOtros(mapa);
        return elemento;
    }
    if (esTexto && texto == "grupoDeEntradas") {
        ondemand::object objeto = json::comoObjeto(mapa.objeto.find_field_unordered("grupoDeEntradas"),
                                                   "grupoDeEntradas");
        Elemento elemento(ElementoInicialTipo::grupoDeEntradas);
        elemento.grupoDeEntradas = std::make_unique<GrupoDeEntradas>(
            GrupoDeEntradas::fromJson(MapaJson{objeto, mapa.textos, mapa.conservarOtros}));
        elemento._conservarOtros(mapa);
        return elemento;
    }
    // This tests the lookup, not the type: a "tipo" that is found but holds, say, 5 passes on and
    // is reported below as an unknown kind.
    if (!esTexto && tipo.error() != simdjson::SUCCESS)
        json::exigirErrorDeTipo(tipo.error());
    qCDebug(registroArcavo).noquote() << "[745923523] Tipo de elemento desconocido: " + textoDelTipoLeido(tipo);
    throw Error(QStringLiteral("[745923523]"));
}

void Elemento::_conservarOtros(const MapaJson& mapa)
{
    // Without this flag papelera stays 0 and otrosMiembros empty, so toJson writes just the three
    // basic members.
    if (!mapa.conservarOtros)
        return;
    papelera = json::leerEnteroOpcional(mapa.objeto, "papelera");
    // The list must name each member that toJson writes by itself. One left out would also be kept
    // as unknown and then be written twice.
    otrosMiembros = json::otrosMiembros(mapa.objeto, {"tipo", "entrada", "grupoDeEntradas", "papelera"});
}

void Elemento::toJson(EscritorJson& escritor) const
{
    escritor.abrirObjeto();
    escritor.miembro(QLatin1StringView("tipo"), textoDeTipo(_tipo));
    escritor.clave(QLatin1StringView("entrada"));
    if (_tipo == ElementoInicialTipo::entrada && entrada)
        entrada->toJson(escritor);
    else
        escritor.nulo();
    escritor.clave(QLatin1StringView("grupoDeEntradas"));
    if (_tipo == ElementoInicialTipo::grupoDeEntradas && grupoDeEntradas)
        grupoDeEntradas->toJson(escritor);
    else
        escritor.nulo();
    // 0 means not in the trash and is left out; reading a missing member gives 0 again.
    if (papelera != 0)
        escritor.miembroEntero(QLatin1StringView("papelera"), papelera);
    escritor.miembrosCrudos(otrosMiembros);
    escritor.cerrarObjeto();
}

QString Elemento::titulo() const
{
    if (_tipo == ElementoInicialTipo::entrada && entrada)
        return entrada->titulo;
    if (_tipo == ElementoInicialTipo::grupoDeEntradas && grupoDeEntradas)
        return grupoDeEntradas->titulo;
    qCDebug(registroArcavo).noquote() << "[73593463] Tipo de elemento desconocido: " + textoLargoDeTipo(_tipo);
    // A kind whose part is missing gives a visible text instead of an exception, so a list can
    // still show the element.
    return QStringLiteral("[73593463] Error.");
}

QString Elemento::identificador() const
{
    // Goes by the pointers and not by _tipo, unlike titulo.
    if (entrada)
        return entrada->identificador;
    if (grupoDeEntradas)
        return grupoDeEntradas->identificador;
    return QString();
}

} // namespace arcavo

namespace arcavo {

Elemento Elemento::copia() const
{
    Elemento otro(_tipo);
    otro.otrosMiembros = otrosMiembros;
    otro.papelera = papelera;
    // The parts are owned by unique pointers, so each is duplicated here; sharing one would let a
    // change in the copy alter the original. A new member of Elemento must be added here too, or
    // copies lose it.
    if (entrada)
        otro.entrada = std::make_unique<Entrada>(entrada->copia());
    if (grupoDeEntradas)
        otro.grupoDeEntradas = std::make_unique<GrupoDeEntradas>(*grupoDeEntradas);
    return otro;
}

qint64 Elemento::creado() const
{
    return entrada ? entrada->creado : grupoDeEntradas ? grupoDeEntradas->creado : 0;
}

qint64 Elemento::modificado() const
{
    return entrada ? entrada->modificado : grupoDeEntradas ? grupoDeEntradas->modificado : 0;
}

void Elemento::fijarMarcas(qint64 creado, qint64 modificado)
{
    // Both times are replaced without comparing them to the old ones. papelera is not touched, and
    // an element with neither part is left unchanged.
    if (entrada) {
        entrada->creado = creado;
        entrada->modificado = modificado;
    }
    if (grupoDeEntradas) {
        grupoDeEntradas->creado = creado;
        grupoDeEntradas->modificado = modificado;
    }
}

bool Elemento::mismoContenido(const Elemento& otro) const
{
    // Checking that both sides hold the same parts comes first, because the lines below
    // dereference the other element's pointers. papelera and the identifiers are not compared, so
    // moving an element to the trash does not count as a change of content here.
    if (_tipo != otro._tipo || otrosMiembros != otro.otrosMiembros || bool(entrada) != bool(otro.entrada)
        || bool(grupoDeEntradas) != bool(otro.grupoDeEntradas))
        return false;
    if (entrada && !entrada->mismoContenido(*otro.entrada))
        return false;
    return !grupoDeEntradas
        || (grupoDeEntradas->titulo == otro.grupoDeEntradas->titulo
            && grupoDeEntradas->otrosMiembros == otro.grupoDeEntradas->otrosMiembros);
}

} // namespace arcavo
