// Reading the records from simdjson's on-demand objects. Internal to storage:
// the records' headers only name MapaJson, so simdjson stays out of them.
#pragma once

#include "storage/errores.h"
#include "storage/textos_en_bloque.h"

#include <QByteArray>
#include <QString>

#include <initializer_list>
#include <memory>
#include <simdjson.h>

namespace arcavo {

namespace ondemand = simdjson::ondemand;

// Where the reader unescapes the vault's string values, in place of
// simdjson's own string buffer: that one keeps every string read, passwords
// included, until the parser is freed, and is never overwritten. Each value
// is written at the start of one buffer, so only the first bytes of it are
// ever touched, and those are overwritten when the reading ends, however it
// ends.
class TextosLeidos {
public:
    // For a JSON text of that many bytes: no string in it can be longer.
    TextosLeidos(const ondemand::parser& parser, std::size_t longitudDelJson);
    ~TextosLeidos();
    TextosLeidos(const TextosLeidos&) = delete;
    TextosLeidos& operator=(const TextosLeidos&) = delete;

    // The UTF-8 of a string whose token (quotes included) is that long;
    // valid until the next call.
    simdjson::error_code leer(ondemand::raw_json_string crudo, std::size_t longitudDelToken, std::string_view& texto);

    // Where the records' texts are kept, a few blocks for the whole read.
    TextosEnBloque bloques;

private:
    const ondemand::parser& _parser;
    std::unique_ptr<uint8_t[]> _bufer;
    std::size_t _capacidad;
    std::size_t _tocados = 0; // bytes that unescaping may have written
};

// One JSON object being read.
struct MapaJson {
    ondemand::object& objeto;
    TextosLeidos& textos;
    // Whether members this version does not know are kept to be written
    // back (reinforced vaults: a later version's data survives a save).
    bool conservarOtros = false;
};

namespace json {

// Turns a simdjson failure into the error of a malformed text.
inline void comprobar(simdjson::error_code codigo)
{
    if (codigo != simdjson::SUCCESS)
        throw ErrorDeFormatoJson(QStringLiteral("JSON no válido: ")
                                 + QString::fromUtf8(simdjson::error_message(codigo)));
}

// The name of a value's type for messages: Null, bool, int, double, String, List or Map.
QString nombreDeTipo(ondemand::value& valor);
// The same for a lookup's result: a missing member counts as Null.
QString nombreDeTipo(simdjson::simdjson_result<ondemand::value>& resultado);
inline QString nombreDeTipo(simdjson::simdjson_result<ondemand::value>&& resultado)
{
    return nombreDeTipo(resultado);
}

// For a failed conversion: returns when the value merely has another type, and
// raises ErrorDeFormatoJson when the text is malformed (the value must then not
// be looked at again).
void exigirErrorDeTipo(simdjson::error_code codigo);

// Raises ErrorDeTipo naming the member, the expected type and the one found.
[[noreturn]] void fallarPorTipo(std::string_view miembro, const char* esperado, const QString& hallado);

// The value as an object or a list; ErrorDeTipo when it is missing, null or
// of another type. Takes a value or a lookup's result.
template <typename Valor>
ondemand::object comoObjeto(Valor&& valor, std::string_view miembro)
{
    ondemand::object objeto;
    const auto codigo = valor.get_object().get(objeto);
    if (codigo != simdjson::SUCCESS) {
        exigirErrorDeTipo(codigo);
        fallarPorTipo(miembro, "Map<String, dynamic>", nombreDeTipo(valor));
    }
    return objeto;
}

template <typename Valor>
ondemand::array comoLista(Valor&& valor, std::string_view miembro)
{
    ondemand::array lista;
    const auto codigo = valor.get_array().get(lista);
    if (codigo != simdjson::SUCCESS) {
        exigirErrorDeTipo(codigo);
        fallarPorTipo(miembro, "List<dynamic>", nombreDeTipo(valor));
    }
    return lista;
}

// The object's members whose keys are not among the known ones, each as
// "key":value with the value exactly as written, joined by commas; empty
// when there are none. Reads the object again from its start.
QByteArray otrosMiembros(ondemand::object& objeto, std::initializer_list<std::string_view> conocidos);
// Appends one member, "key":value, to such a text.
void anadirMiembro(QByteArray& otros, std::string_view clave, ondemand::value valor);

// The member's string, or ErrorDeTipo when it is missing, null or of another
// type. Unescaped through the map's TextosLeidos and kept in its blocks.
QString leerTexto(const MapaJson& mapa, std::string_view clave);
// The same for a password or a note, which gets storage of its own: it is
// overwritten when its entry lets it go, whatever holds the texts beside it.
QString leerSecreto(const MapaJson& mapa, std::string_view clave);

// The member's integer; 0 when it is missing (a file written before the
// member existed), ErrorDeTipo when it is null or of another type.
qint64 leerEnteroOpcional(ondemand::object& objeto, std::string_view clave);

// The document's top-level object, or ErrorDeTipo.
ondemand::object objetoRaiz(ondemand::document& documento);

} // namespace json
} // namespace arcavo
