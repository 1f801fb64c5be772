/*
 * Takes strings, integers and unknown members out of simdjson's on-demand objects and turns
 * failures into the program's two kinds of error. A string is looked up, unescaped into the one
 * buffer of TextosLeidos and copied into a QString before the next string overwrites it. When a
 * conversion fails, exigirErrorDeTipo comes first and throws if the text is malformed; only after
 * it returns may the value's type be named for fallarPorTipo. Unknown members are copied as raw
 * text, ready to be written back.
 */
#include "storage/mapa_json.h"

#include "storage/borrado.h"
#include "storage/escritor_json.h"

#include <algorithm>

namespace arcavo {

TextosLeidos::TextosLeidos(const ondemand::parser& parser, std::size_t longitudDelJson)
    // Left uninitialised: pages that no string reaches are never touched.
    : _parser(parser), _bufer(new uint8_t[longitudDelJson + simdjson::SIMDJSON_PADDING]),
      _capacidad(longitudDelJson + simdjson::SIMDJSON_PADDING)
{
}

TextosLeidos::~TextosLeidos()
{
    // Covers the furthest byte any string may have reached, not just the last string, since a
    // shorter one leaves the tail of a longer one in place.
    borrarMemoria(_bufer.get(), _tocados);
}

simdjson::error_code TextosLeidos::leer(ondemand::raw_json_string crudo, std::size_t longitudDelToken,
                                        std::string_view& texto)
{
    // The capacity is the JSON's length plus the padding, so this refuses only a token longer than
    // the whole text.
    if (longitudDelToken + simdjson::SIMDJSON_PADDING > _capacidad)
        return simdjson::CAPACITY;
    // A copy of the start address, because unescape advances the pointer it is given; the next
    // string must start at the front again.
    uint8_t* fin = _bufer.get();
    const auto codigo = _parser.unescape(crudo, fin).get(texto);
    // Never more than the token, and unescaping copies whole blocks, so it
    // may write up to a block past the string's end: the padding covers it.
    _tocados = std::max(_tocados, longitudDelToken + simdjson::SIMDJSON_PADDING);
    return codigo;
}

namespace json {

namespace {

// A missing member or a value of another type, as opposed to malformed text.
bool esErrorDeTipo(simdjson::error_code codigo)
{
    return codigo == simdjson::INCORRECT_TYPE || codigo == simdjson::NO_SUCH_FIELD;
}

} // namespace

void exigirErrorDeTipo(simdjson::error_code codigo)
{
    if (!esErrorDeTipo(codigo))
        comprobar(codigo);
}

void fallarPorTipo(std::string_view miembro, const char* esperado, const QString& hallado)
{
    QString texto = QStringLiteral("type '%1' is not a subtype of type '%2'").arg(hallado, QLatin1String(esperado));
    // The top-level object has no member name, so its message ends without the parenthesis.
    if (!miembro.empty())
        texto += QStringLiteral(" (\"%1\")").arg(QString::fromUtf8(miembro.data(), qsizetype(miembro.size())));
    throw ErrorDeTipo(texto);
}

QString nombreDeTipo(simdjson::simdjson_result<ondemand::value>& resultado)
{
    ondemand::value valor;
    // A lookup that failed has no value to inspect.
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
    // JSON has a single number type, so the two names are told apart by how the number is written:
    // 1.5 is a double, 12 an int.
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

namespace {

// The member's UTF-8, valid until the next string is read.
std::string_view leerUtf8(const MapaJson& mapa, std::string_view clave)
{
    // Finds the member wherever it stands, so the records do not depend on the order of the keys.
    auto valor = mapa.objeto.find_field_unordered(clave);
    std::string_view texto;
    simdjson::error_code codigo = valor.error();
    if (codigo == simdjson::SUCCESS) {
        // The token, quotes and any space after them included, is never
        // shorter than the text it unescapes to.
        const std::size_t longitudDelToken = valor.value_unsafe().raw_json_token().size();
        // A raw string is only a pointer into the JSON without a length, which is why the token's
        // size goes to leer beside it.
        ondemand::raw_json_string crudo;
        codigo = valor.get_raw_json_string().get(crudo);
        if (codigo == simdjson::SUCCESS)
            codigo = mapa.textos.leer(crudo, longitudDelToken, texto);
    }
    if (codigo != simdjson::SUCCESS) {
        // One of these two calls throws, so the return below is reached only with a string that
        // was read.
        exigirErrorDeTipo(codigo);
        fallarPorTipo(clave, "String", nombreDeTipo(valor));
    }
    return texto;
}

} // namespace

QString leerTexto(const MapaJson& mapa, std::string_view clave)
{
    return mapa.textos.bloques.texto(leerUtf8(mapa, clave));
}

QString leerSecreto(const MapaJson& mapa, std::string_view clave)
{
    const std::string_view texto = leerUtf8(mapa, clave);
    // Copied now, as the view points into the buffer that the next string overwrites.
    return QString::fromUtf8(texto.data(), qsizetype(texto.size()));
}

void anadirMiembro(QByteArray& otros, std::string_view clave, ondemand::value valor)
{
    std::string_view crudo;
    ondemand::json_type tipo{}; // set by the check below; GCC cannot tell under ASan
    comprobar(valor.type().get(tipo));
    if (tipo == ondemand::json_type::object) {
        ondemand::object objeto;
        comprobar(valor.get_object().get(objeto));
        comprobar(objeto.raw_json().get(crudo));
    } else if (tipo == ondemand::json_type::array) {
        ondemand::array lista;
        comprobar(valor.get_array().get(lista));
        comprobar(lista.raw_json().get(crudo));
    } else {
        // A scalar is taken as its token, so a string keeps its quotes and escapes and a number
        // its exact digits.
        crudo = valor.raw_json_token();
    }
    // A scalar's token may carry the white space that follows it.
    while (!crudo.empty()
           && (crudo.back() == ' ' || crudo.back() == '\n' || crudo.back() == '\r' || crudo.back() == '\t'))
        crudo.remove_suffix(1);
    // The key arrives unescaped, so it goes through the writer again to regain its quotes and
    // escapes.
    EscritorJson escritor;
    escritor.texto(QString::fromUtf8(clave.data(), qsizetype(clave.size())));
    const QByteArray nombre = escritor.tomarResultado();
    // The values are vault plaintext: grown without leaving a copy behind.
    const qsizetype longitud = otros.size() + 2 + nombre.size() + qsizetype(crudo.size());
    // The 2 above stands for the comma and the colon. Growing at least to double keeps many small
    // members from moving the text each time: with a capacity of 100 and 101 bytes needed, it
    // becomes 200.
    if (longitud > otros.capacity())
        reservarBorrando(otros, std::max(longitud, 2 * otros.capacity()));
    // The comma goes only between members, so the text never starts or ends with one.
    if (!otros.isEmpty())
        otros += ',';
    otros += nombre;
    otros += ':';
    otros.append(crudo.data(), qsizetype(crudo.size()));
}

QByteArray otrosMiembros(ondemand::object& objeto, std::initializer_list<std::string_view> conocidos)
{
    QByteArray otros;
    // The lookups made before have moved the object's position; without the reset the walk would
    // not start at its first member.
    comprobar(objeto.reset().error());
    for (auto resultado : objeto) {
        ondemand::field campo;
        comprobar(std::move(resultado).get(campo));
        std::string_view clave;
        comprobar(campo.unescaped_key().get(clave));
        if (std::find(conocidos.begin(), conocidos.end(), clave) == conocidos.end())
            anadirMiembro(otros, clave, campo.value());
    }
    return otros;
}

qint64 leerEnteroOpcional(ondemand::object& objeto, std::string_view clave)
{
    auto valor = objeto.find_field_unordered(clave);
    // Checked before the conversion, because exigirErrorDeTipo counts a missing member as a type
    // error and the read would end in ErrorDeTipo instead of 0.
    if (valor.error() == simdjson::NO_SUCH_FIELD)
        return 0;
    int64_t numero = 0;
    const auto codigo = valor.get_int64().get(numero);
    if (codigo != simdjson::SUCCESS) {
        exigirErrorDeTipo(codigo);
        fallarPorTipo(clave, "int", nombreDeTipo(valor));
    }
    return numero;
}

ondemand::object objetoRaiz(ondemand::document& documento)
{
    ondemand::object raiz;
    const auto codigo = documento.get_object().get(raiz);
    if (codigo != simdjson::SUCCESS) {
        exigirErrorDeTipo(codigo);
        // For a text such as [1] the message says that type 'List' is not a subtype of type
        // 'Map<String, dynamic>'.
        fallarPorTipo({}, "Map<String, dynamic>", nombreDeTipo(documento.get_value()));
    }
    return raiz;
}

} // namespace json
} // namespace arcavo
