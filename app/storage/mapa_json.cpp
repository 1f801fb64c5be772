#include "mapa_json.h"

namespace arcavo::json {

namespace {

ErrorDeTipo errorDeTipo(std::string_view clave, const QString& esperado, const QString& hallado)
{
    return ErrorDeTipo(QStringLiteral("type '%1' is not a subtype of type '%2' (\"%3\")")
                           .arg(hallado, esperado, QString::fromUtf8(clave.data(), clave.size())));
}

} // namespace

bool esErrorDeTipo(simdjson::error_code codigo)
{
    return codigo == simdjson::INCORRECT_TYPE || codigo == simdjson::NO_SUCH_FIELD;
}

QString nombreDeTipo(simdjson::simdjson_result<ondemand::value>& resultado)
{
    ondemand::value valor;
    if (std::move(resultado).get(valor) != simdjson::SUCCESS)
        return QStringLiteral("Null");
    return nombreDeTipo(valor);
}

QString nombreDeTipo(ondemand::value& valor)
{
    ondemand::json_type tipo;
    if (valor.type().get(tipo) != simdjson::SUCCESS)
        return QStringLiteral("Null");
    switch (tipo) {
    case ondemand::json_type::null: return QStringLiteral("Null");
    case ondemand::json_type::boolean: return QStringLiteral("bool");
    case ondemand::json_type::string: return QStringLiteral("String");
    case ondemand::json_type::array: return QStringLiteral("List");
    case ondemand::json_type::object: return QStringLiteral("Map");
    case ondemand::json_type::number: {
        ondemand::number_type numero;
        if (valor.get_number_type().get(numero) == simdjson::SUCCESS
            && numero == ondemand::number_type::floating_point_number)
            return QStringLiteral("double");
        return QStringLiteral("int");
    }
    }
    return QStringLiteral("Null");
}

QString leerTexto(ondemand::object& objeto, std::string_view clave)
{
    auto valor = objeto.find_field_unordered(clave);
    std::string_view texto;
    const auto codigo = valor.get_string().get(texto);
    if (codigo == simdjson::SUCCESS)
        return QString::fromUtf8(texto.data(), qsizetype(texto.size()));
    if (!esErrorDeTipo(codigo))
        comprobar(codigo);
    throw errorDeTipo(clave, QStringLiteral("String"), nombreDeTipo(valor));
}

ondemand::object leerObjeto(ondemand::object& objeto, std::string_view clave)
{
    auto valor = objeto.find_field_unordered(clave);
    ondemand::object resultado;
    const auto codigo = valor.get_object().get(resultado);
    if (codigo == simdjson::SUCCESS)
        return resultado;
    if (!esErrorDeTipo(codigo))
        comprobar(codigo);
    throw errorDeTipo(clave, QStringLiteral("Map<String, dynamic>"), nombreDeTipo(valor));
}

} // namespace arcavo::json
