#include "transfer/lector_keepass_xml.h"

#include "transfer/lector_keepass_xml_en_flujo.h"
#include "transfer/limites_de_importacion.h"
#include "transfer/xml_llano.h"

#include <QStringDecoder>

#include <pugixml.hpp>

#include <cstring>
#include <string>
#include <string_view>

namespace arcavo {

namespace {

// The file is one this reader leaves to the streaming reader: one it would
// refuse, naming the place, or one outside plain XML.
struct ParaElLectorEnFlujo {};

// Whitespace-only text is kept where it is an element's only content (a
// value of spaces), line ends are normalised and attribute whitespace made
// spaces, as the standard says; references are replaced here, since pugixml
// would pass over the ones the standard forbids. Text outside the document
// element is kept so that it can be refused.
constexpr unsigned int opciones = pugi::parse_ws_pcdata_single | pugi::parse_embed_pcdata | pugi::parse_eol
    | pugi::parse_wconv_attribute | pugi::parse_fragment;

// A text as QXmlStreamReader gives it: a byte-order mark at its start is a
// character of the text, which QString::fromUtf8 would drop.
QString desdeUtf8(std::string_view texto)
{
    if (!texto.starts_with("\xEF\xBB\xBF"))
        return QString::fromUtf8(texto.data(), qsizetype(texto.size()));
    QStringDecoder decodificador(QStringDecoder::Utf8,
                                 QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decodificador(QByteArrayView(texto.data(), qsizetype(texto.size())));
}

bool es(pugi::xml_node nodo, const char* nombre)
{
    return std::strcmp(nodo.name(), nombre) == 0;
}

// ASCII names without a namespace prefix: pugixml checks those as the
// standard does, and QXmlStreamReader would give them as they are.
bool nombreLlano(const char* nombre)
{
    for (; *nombre; ++nombre)
        if (static_cast<unsigned char>(*nombre) >= 0x80 || *nombre == ':')
            return false;
    return true;
}

bool atributosLlanos(pugi::xml_node elemento)
{
    for (pugi::xml_attribute a = elemento.first_attribute(); a; a = a.next_attribute()) {
        // "<" is an error in a value, a repeated name an error in a tag,
        // and xmlns declares a namespace, not an attribute.
        if (!nombreLlano(a.name()) || std::strcmp(a.name(), "xmlns") == 0 || std::strchr(a.value(), '<'))
            return false;
        for (pugi::xml_attribute b = a.next_attribute(); b; b = b.next_attribute())
            if (std::strcmp(a.name(), b.name()) == 0)
                return false;
    }
    return true;
}

// One element, KeePassFile, and nothing else but whitespace at the top; plain
// names and attributes everywhere below it. Walked without recursion: the
// tree may be as deep as the file is long.
void comprobarArbol(const pugi::xml_document& documento)
{
    const pugi::xml_node raiz = documento.first_child();
    if (!raiz || raiz.next_sibling() || raiz.type() != pugi::node_element || !es(raiz, "KeePassFile"))
        throw ParaElLectorEnFlujo();
    pugi::xml_node nodo = raiz;
    while (nodo) {
        if (nodo.type() == pugi::node_element && (!nombreLlano(nodo.name()) || !atributosLlanos(nodo)))
            throw ParaElLectorEnFlujo();
        if (nodo.first_child()) {
            nodo = nodo.first_child();
            continue;
        }
        while (nodo && nodo != raiz && !nodo.next_sibling())
            nodo = nodo.parent();
        nodo = nodo == raiz ? pugi::xml_node() : nodo.next_sibling();
    }
}

// The same walk as the streaming reader's over the tree pugixml built, with
// the same results; where that reader throws, this one hands over the file.
class LectorEnSitio {
public:
    std::vector<EntradaTransferida> leer(const pugi::xml_document& documento)
    {
        comprobarArbol(documento);
        bool hayRaiz = false;
        for (pugi::xml_node hijo : documento.first_child().children()) {
            if (hijo.type() != pugi::node_element)
                continue;
            if (es(hijo, "Meta")) {
                leerMeta(hijo);
            } else if (es(hijo, "Root")) {
                hayRaiz = true;
                leerRaiz(hijo);
            }
        }
        if (!hayRaiz)
            throw ParaElLectorEnFlujo();
        return std::move(_entradas);
    }

private:
    // An element's text with its references replaced, valid until the next
    // call. An element inside makes it no text: an error in the export.
    std::string_view textoCrudo(pugi::xml_node elemento)
    {
        if (elemento.first_child())
            throw ParaElLectorEnFlujo();
        const char* valor = elemento.value();
        const std::size_t longitud = std::strlen(valor);
        if (!std::memchr(valor, '&', longitud))
            return {valor, longitud};
        _sustituido.assign(valor, longitud);
        _sustituido.resize(sustituirReferencias(_sustituido.data(), _sustituido.size()));
        return _sustituido;
    }
    QString texto(pugi::xml_node elemento) { return desdeUtf8(textoCrudo(elemento)); }

    void leerMeta(pugi::xml_node meta)
    {
        for (pugi::xml_node hijo : meta.children()) {
            if (hijo.type() != pugi::node_element)
                continue;
            if (es(hijo, "RecycleBinEnabled"))
                _papeleraActiva = texto(hijo).compare(u"True", Qt::CaseInsensitive) == 0;
            else if (es(hijo, "RecycleBinUUID"))
                _papelera = texto(hijo);
        }
    }

    void leerRaiz(pugi::xml_node raiz)
    {
        for (pugi::xml_node hijo : raiz.children())
            if (hijo.type() == pugi::node_element && es(hijo, "Group"))
                leerGrupo(hijo, QString(), 1);
    }

    // Depth 1 is the root group.
    void leerGrupo(pugi::xml_node grupo, const QString& caminoDelPadre, int profundidad)
    {
        if (profundidad > profundidadMaximaDeGrupos)
            throw ParaElLectorEnFlujo();
        const bool esRaiz = profundidad == 1;
        QString camino = caminoDelPadre;
        const std::size_t primeraEntrada = _entradas.size();
        std::vector<std::size_t> propias;
        for (pugi::xml_node hijo : grupo.children()) {
            if (hijo.type() != pugi::node_element)
                continue;
            if (es(hijo, "UUID")) {
                const QString uuid = texto(hijo);
                if (_papeleraActiva && !_papelera.isEmpty() && uuid == _papelera && !esRaiz) {
                    _entradas.resize(primeraEntrada);
                    return;
                }
            } else if (es(hijo, "Name")) {
                const QString nombre = texto(hijo);
                if (!esRaiz) {
                    camino = caminoDelPadre.isEmpty() ? nombre : caminoDelPadre + u'/' + nombre;
                    if (camino.size() > longitudMaximaDeValor)
                        throw ParaElLectorEnFlujo();
                    for (std::size_t i : propias)
                        _entradas[i].grupo = camino;
                }
            } else if (es(hijo, "Entry")) {
                propias.push_back(_entradas.size());
                leerEntrada(hijo, camino);
            } else if (es(hijo, "Group")) {
                leerGrupo(hijo, camino, profundidad + 1);
            }
        }
    }

    void leerEntrada(pugi::xml_node elemento, const QString& camino)
    {
        EntradaTransferida entrada;
        entrada.grupo = camino;
        for (pugi::xml_node hijo : elemento.children())
            if (hijo.type() == pugi::node_element && es(hijo, "String"))
                leerTexto(hijo, entrada);
        _entradas.push_back(std::move(entrada));
    }

    void leerTexto(pugi::xml_node cadena, EntradaTransferida& entrada)
    {
        std::string clave;
        pugi::xml_node valor;
        for (pugi::xml_node hijo : cadena.children()) {
            if (hijo.type() != pugi::node_element)
                continue;
            if (es(hijo, "Key")) {
                clave = textoCrudo(hijo);
            } else if (es(hijo, "Value")) {
                // Values KeePass encrypted: the streaming reader says so.
                std::string protegido = hijo.attribute("Protected").value();
                protegido.resize(sustituirReferencias(protegido.data(), protegido.size()));
                if (desdeUtf8(protegido).compare(u"True", Qt::CaseInsensitive) == 0)
                    throw ParaElLectorEnFlujo();
                if (hijo.first_child())
                    throw ParaElLectorEnFlujo();
                valor = hijo;
            }
        }
        // Only the value of a key that is kept becomes a QString.
        QString* destino = nullptr;
        if (clave == "Title")
            destino = &entrada.titulo;
        else if (clave == "UserName")
            destino = &entrada.nombreDeUsuario;
        else if (clave == "Password")
            destino = &entrada.clave;
        else if (clave == "URL")
            destino = &entrada.url;
        else if (clave == "Notes")
            destino = &entrada.notas;
        else if (entrada.correoElectronico.isEmpty() && esNombreDeCorreo(desdeUtf8(clave)))
            destino = &entrada.correoElectronico;
        if (destino)
            *destino = valor ? texto(valor) : QString();
    }

    std::vector<EntradaTransferida> _entradas;
    QString _papelera;
    bool _papeleraActiva = true;
    std::string _sustituido;
};

} // namespace

std::vector<EntradaTransferida> leerKeePassXml(const QByteArray& bytes)
{
    if (esXmlLlano(bytes)) {
        pugi::xml_document documento;
        if (documento.load_buffer(bytes.constData(), std::size_t(bytes.size()), opciones, pugi::encoding_utf8)) {
            try {
                return LectorEnSitio().leer(documento);
            } catch (const ParaElLectorEnFlujo&) {
            }
        }
    }
    return leerKeePassXmlEnFlujo(bytes);
}

} // namespace arcavo
