#include "base_de_datos.h"

#include "aleatorio.h"
#include "archivos.h"
#include "cifrado.h"
#include "clave_maestra.h"
#include "errores.h"
#include "escritor_json.h"
#include "mapa_json.h"
#include "registro.h"
#include "texto.h"

#include <openssl/crypto.h>

namespace arcavo {

namespace {

// simdjson reads up to SIMDJSON_PADDING bytes past the end of the text; the
// file is read into a buffer with that room and decrypted in place, so the
// text is never copied. Bytes that are not valid UTF-8 are decoded with U+FFFD
// in place of each malformed sequence and encoded again.
QByteArray textoJsonValido(QByteArray plano)
{
    if (!simdjson::validate_utf8(plano.constData(), size_t(plano.size())))
        plano = aUtf8(QString::fromUtf8(plano));
    if (plano.capacity() - plano.size() < qsizetype(simdjson::SIMDJSON_PADDING))
        plano.reserve(plano.size() + qsizetype(simdjson::SIMDJSON_PADDING));
    return plano;
}

std::vector<Elemento> leerElementos(ondemand::array& lista, const QString& rutaDeDirectorioDeIconos)
{
    std::vector<Elemento> elementos;
    for (auto item : lista) {
        ondemand::object objeto = json::comoObjeto(item, "elementos");
        elementos.push_back(Elemento::fromJson(rutaDeDirectorioDeIconos, MapaJson{objeto}));
    }
    return elementos;
}

} // namespace

void BaseDeDatos::inicializar(const QString& rutaDeDirectorioDeIconos)
{
    if (_inicializada)
        return;
    _leerDesdeArchivoPrincipal(rutaDeDirectorioDeIconos);
    _inicializada = true;
}

void BaseDeDatos::_leerDesdeArchivoPrincipal(const QString& rutaDeDirectorioDeIconos)
{
    QByteArray bytes = archivos::leer(_ruta, qsizetype(simdjson::SIMDJSON_PADDING));
    QByteArray plano;
    try {
        plano = descifrarUtf8(claveMaestra, std::move(bytes));
    } catch (const Error& error) {
        if (error.texto().contains(QLatin1String("Invalid or corrupted pad block")))
            throw Error(QStringLiteral("Contraseña no válida"));
        throw;
    }

    QByteArray texto = textoJsonValido(std::move(plano));
    // The decrypted text is overwritten once read, whether the read succeeds
    // or not: the records hold their own copies of the texts.
    struct Borrar {
        QByteArray& bytes;
        ~Borrar()
        {
            if (bytes.isDetached())
                OPENSSL_cleanse(bytes.data(), size_t(bytes.size()));
        }
    } borrar{texto};
    ondemand::parser parser;
    ondemand::document documento;
    json::comprobar(parser.iterate(texto.constData(), size_t(texto.size()), size_t(texto.capacity())).get(documento));
    ondemand::object raiz = json::objetoRaiz(documento);

    // The elements are built aside and take the list's place only when the
    // whole file has been read, so a failed read leaves the list as it was.
    std::vector<Elemento> leidos;
    bool hayElementos = false;
    for (auto resultado : raiz) {
        ondemand::field campo;
        json::comprobar(std::move(resultado).get(campo));
        std::string_view clave;
        json::comprobar(campo.unescaped_key().get(clave));
        if (clave != "elementos")
            continue; // other members are skipped unread
        ondemand::array lista = json::comoLista(campo.value(), "elementos");
        leidos = leerElementos(lista, rutaDeDirectorioDeIconos);
        hayElementos = true;
    }
    if (!hayElementos)
        throw ErrorDeTipo(QStringLiteral("type 'Null' is not a subtype of type 'List<dynamic>' (\"elementos\")"));
    // Whatever follows the top-level object makes the text malformed.
    if (documento.current_location().error() != simdjson::OUT_OF_BOUNDS)
        throw ErrorDeFormatoJson(QStringLiteral("JSON no válido: contenido tras el final del documento"));

    _elementos.insert(_elementos.end(), std::make_move_iterator(leidos.begin()), std::make_move_iterator(leidos.end()));
}

QByteArray BaseDeDatos::toJson() const
{
    EscritorJson escritor;
    // Roughly what a typical entry takes, so the buffer seldom grows.
    escritor.reservar(64 + qsizetype(_elementos.size()) * 320);
    escritor.abrirObjeto();
    escritor.clave(QLatin1StringView("elementos"));
    escritor.abrirLista();
    for (const Elemento& elemento : _elementos)
        elemento.toJson(escritor);
    escritor.cerrarLista();
    escritor.cerrarObjeto();
    return escritor.tomarResultado();
}

void BaseDeDatos::guardarEnDisco() const
{
    archivos::reemplazar(_ruta, cifrarUtf8(claveMaestra, toJson()), true);
}

void BaseDeDatos::guardarEntrada(const QString& rutaDeDirectorioDeIconos, const Entrada& entrada)
{
    auto posicion = std::find_if(_elementos.begin(), _elementos.end(), [&](const Elemento& elemento) {
        return elemento.tipo() == ElementoInicialTipo::entrada && elemento.entrada
            && elemento.entrada->identificador == entrada.identificador;
    });
    const bool nueva = posicion == _elementos.end();
    std::unique_ptr<Entrada> anterior;
    if (nueva) {
        _elementos.push_back(Elemento::deEntrada(entrada.copia()));
    } else {
        anterior = std::move(posicion->entrada);
        posicion->entrada = std::make_unique<Entrada>(entrada.copia());
    }

    try {
        guardarEnDisco();
    } catch (const std::exception& error) {
        qCDebug(registroArcavo).noquote() << "[67201483] Error escribiendo base de datos: " + textoDeError(error);
        if (nueva) {
            _elementos.pop_back();
        } else {
            // The entry comes back with the values last saved, as a new object.
            auto restaurada = std::make_unique<Entrada>(anterior->copia());
            restaurada->_rutaDeDirectorioDeIconos = rutaDeDirectorioDeIconos;
            posicion->entrada = std::move(restaurada);
        }
        throw;
    }
}

void BaseDeDatos::aplicarCambio(const QString& rutaDeDirectorioDeIconos,
                                const std::function<void(std::vector<Elemento>&)>& cambio)
{
    // The copy to roll back to holds copies of the entries, which come back
    // as new objects, as a failed save of one entry does.
    std::vector<Elemento> anteriores;
    anteriores.reserve(_elementos.size());
    for (const Elemento& elemento : _elementos) {
        Elemento copia(elemento.tipo());
        if (elemento.entrada) {
            auto entrada = std::make_unique<Entrada>(elemento.entrada->copia());
            entrada->_rutaDeDirectorioDeIconos = rutaDeDirectorioDeIconos;
            copia.entrada = std::move(entrada);
        }
        if (elemento.grupoDeEntradas)
            copia.grupoDeEntradas = std::make_unique<GrupoDeEntradas>(*elemento.grupoDeEntradas);
        anteriores.push_back(std::move(copia));
    }
    try {
        cambio(_elementos);
        guardarEnDisco();
    } catch (const std::exception& error) {
        qCDebug(registroArcavo).noquote() << "[67201483] Error escribiendo base de datos: " + textoDeError(error);
        _elementos = std::move(anteriores);
        throw;
    }
}

void BaseDeDatos::cerrar()
{
    const auto borrar = [](QString& texto) {
        // Only a text that no one else shares is ours to overwrite.
        if (!texto.isDetached())
            return;
        texto.fill(QChar(0));
        texto.clear();
    };
    for (Elemento& elemento : _elementos) {
        if (Entrada* e = elemento.entrada.get()) {
            for (QString* texto : {&e->titulo, &e->nombreDeUsuario, &e->clave, &e->correoElectronico, &e->url, &e->notas})
                borrar(*texto);
        }
        if (elemento.grupoDeEntradas)
            borrar(elemento.grupoDeEntradas->titulo);
    }
    _elementos.clear();
    _elementos.shrink_to_fit();
    _inicializada = false;
}

bool BaseDeDatos::_identificadorEnUso(const QString& identificador) const
{
    return std::any_of(_elementos.begin(), _elementos.end(), [&](const Elemento& elemento) {
        if (elemento.entrada && elemento.entrada->identificador == identificador)
            return true;
        return elemento.grupoDeEntradas && elemento.grupoDeEntradas->identificador == identificador;
    });
}

Entrada BaseDeDatos::nuevaEntrada(const QString& rutaDeDirectorioDeIconos,
                                  const std::function<QString()>& sorteo) const
{
    QString identificador = sorteo();
    while (_identificadorEnUso(identificador))
        identificador = sorteo();
    return Entrada(rutaDeDirectorioDeIconos, identificador);
}

} // namespace arcavo
