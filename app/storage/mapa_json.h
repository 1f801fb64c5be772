// Reading the records from simdjson's on-demand objects. Internal to storage:
// the records' headers only name MapaJson, so simdjson stays out of them.
#pragma once

#include "errores.h"

#include <QString>
#include <simdjson.h>

namespace arcavo {

namespace ondemand = simdjson::ondemand;

// One JSON object being read.
struct MapaJson {
    ondemand::object& objeto;
};

namespace json {

// Turns a simdjson failure into the error of a malformed text.
inline void comprobar(simdjson::error_code codigo)
{
    if (codigo != simdjson::SUCCESS)
        throw ErrorDeFormatoJson(QStringLiteral("JSON no válido: ") + QString::fromUtf8(simdjson::error_message(codigo)));
}

// The name of a value's type for messages: Null, bool, int, double, String, List or Map.
QString nombreDeTipo(ondemand::value& valor);
// The same for a lookup's result: a missing member counts as Null.
QString nombreDeTipo(simdjson::simdjson_result<ondemand::value>& resultado);
inline QString nombreDeTipo(simdjson::simdjson_result<ondemand::value>&& resultado)
{
    return nombreDeTipo(resultado);
}

// The member's string, or ErrorDeTipo when it is missing, null or of another type.
QString leerTexto(ondemand::object& objeto, std::string_view clave);

// The member's object, or ErrorDeTipo when it is missing, null or of another type.
ondemand::object leerObjeto(ondemand::object& objeto, std::string_view clave);

// Whether a failure code means "this value has another type" rather than
// "the text is not JSON".
bool esErrorDeTipo(simdjson::error_code codigo);

} // namespace json
} // namespace arcavo
