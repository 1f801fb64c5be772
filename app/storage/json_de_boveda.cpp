#include "storage/json_de_boveda.h"

#include "storage/borrado.h"
#include "storage/errores.h"
#include "storage/escritor_json.h"
#include "storage/mapa_json.h"
#include "storage/texto.h"

#include <algorithm>

namespace arcavo::json {

static_assert(holguraDeLectura == qsizetype(simdjson::SIMDJSON_PADDING));

namespace {

// simdjson reads up to SIMDJSON_PADDING bytes past the end of the text; the
// file is read into a buffer with that room and decrypted in place, so the
// text is never copied. Bytes that are not valid UTF-8 are decoded with U+FFFD
// in place of each malformed sequence and encoded again; every copy on the
// way is overwritten before it is freed.
QByteArray textoJsonValido(QByteArray plano)
{
    if (!simdjson::validate_utf8(plano.constData(), size_t(plano.size()))) {
        QString texto = QString::fromUtf8(plano);
        borrar(plano);
        plano = aUtf8(texto);
        borrar(texto);
    }
    reservarBorrando(plano, plano.size() + qsizetype(simdjson::SIMDJSON_PADDING));
    return plano;
}

// No element that reads without error takes fewer bytes of JSON: a group
// with empty identifier and title.
constexpr std::size_t bytesDelMenorElemento = 72;

std::vector<Elemento> leerElementos(ondemand::array& lista, std::size_t bytesDelTexto,
                                    const QString& rutaDeDirectorioDeIconos, TextosLeidos& textos, bool conservarOtros)
{
    // Room for as many elements as the text could hold, so the list is never
    // moved while it grows; the room no element takes is never touched.
    std::vector<Elemento> elementos;
    elementos.reserve(bytesDelTexto / bytesDelMenorElemento);
    for (auto item : lista) {
        ondemand::object objeto = comoObjeto(item, "elementos");
        elementos.push_back(Elemento::fromJson(rutaDeDirectorioDeIconos, MapaJson{objeto, textos, conservarOtros}));
    }
    return elementos;
}

} // namespace

void escribirBoveda(EscritorJson& escritor, const std::vector<Elemento>& elementos,
                    const std::vector<Eliminado>& eliminados, const QByteArray& otrosMiembros,
                    const Elemento* sustituto, size_t posicion)
{
    escritor.abrirObjeto();
    escritor.clave(QLatin1StringView("elementos"));
    escritor.abrirLista();
    for (size_t i = 0; i < elementos.size(); ++i)
        (sustituto && i == posicion ? *sustituto : elementos[i]).toJson(escritor);
    if (sustituto && posicion == elementos.size())
        sustituto->toJson(escritor);
    escritor.cerrarLista();
    // Only a reinforced vault records deletions, so the original format's
    // text is as it was.
    if (!eliminados.empty()) {
        escritor.clave(QLatin1StringView("eliminados"));
        escritor.abrirLista();
        for (const Eliminado& eliminado : eliminados)
            eliminado.toJson(escritor);
        escritor.cerrarLista();
    }
    escritor.miembrosCrudos(otrosMiembros);
    escritor.cerrarObjeto();
}

QByteArray jsonDeBoveda(const std::vector<Elemento>& elementos, const std::vector<Eliminado>& eliminados,
                        const QByteArray& otrosMiembros, qsizetype previsto)
{
    EscritorJson escritor;
    // Roughly what a typical entry takes, so the buffer seldom grows.
    escritor.reservar(std::max(previsto, 64 + qsizetype(elementos.size()) * 320) + 64 * 1024);
    escribirBoveda(escritor, elementos, eliminados, otrosMiembros);
    return escritor.tomarResultado();
}

ContenidoDeBoveda leerBoveda(QByteArray plano, const QString& rutaDeDirectorioDeIconos, bool conservarOtros)
{
    QByteArray texto = textoJsonValido(std::move(plano));
    // The decrypted text is overwritten once read, whether the read succeeds
    // or not: the records hold their own copies of the texts.
    BorrarAlSalir borrarTexto(texto);
    ondemand::parser parser;
    // The string values go through a buffer of ours; simdjson's own keeps
    // only the keys.
    TextosLeidos textos(parser, size_t(texto.size()));
    ondemand::document documento;
    comprobar(parser.iterate(texto.constData(), size_t(texto.size()), size_t(texto.capacity())).get(documento));
    ondemand::object raiz = objetoRaiz(documento);

    // The elements are built aside and take the list's place only when the
    // whole file has been read, so a failed read leaves the list as it was.
    bool hayElementos = false;
    ContenidoDeBoveda contenido;
    for (auto resultado : raiz) {
        ondemand::field campo;
        comprobar(std::move(resultado).get(campo));
        std::string_view clave;
        comprobar(campo.unescaped_key().get(clave));
        if (clave == "eliminados" && conservarOtros) {
            ondemand::array lista = comoLista(campo.value(), "eliminados");
            for (auto item : lista) {
                ondemand::object objeto = comoObjeto(item, "eliminados");
                contenido.eliminados.push_back(Eliminado::fromJson(MapaJson{objeto, textos, true}));
            }
            continue;
        }
        if (clave != "elementos") {
            if (conservarOtros)
                anadirMiembro(contenido.otrosMiembros, clave, campo.value());
            continue; // else skipped unread
        }
        ondemand::array lista = comoLista(campo.value(), "elementos");
        contenido.elementos = leerElementos(lista, size_t(texto.size()), rutaDeDirectorioDeIconos, textos,
                                            conservarOtros);
        hayElementos = true;
    }
    if (!hayElementos)
        throw ErrorDeTipo(QStringLiteral("type 'Null' is not a subtype of type 'List<dynamic>' (\"elementos\")"));
    // Whatever follows the top-level object makes the text malformed.
    if (documento.current_location().error() != simdjson::OUT_OF_BOUNDS)
        throw ErrorDeFormatoJson(QStringLiteral("JSON no válido: contenido tras el final del documento"));

    return contenido;
}

} // namespace arcavo::json
