#include "transfer/lector_keepass_xml_en_flujo.h"

#include "transfer/limites_de_importacion.h"

#include <QXmlStreamReader>

namespace arcavo {

namespace {

// A streaming reader: one pass over the text and no document tree, so a
// large export costs little more memory than its entries.
class LectorKeePass {
public:
    explicit LectorKeePass(const QByteArray& bytes) : _xml(bytes) {}

    std::vector<EntradaTransferida> leer()
    {
        // KeePass writes no document type. One could only be here to declare
        // entities, and a few of them referenced over and over expand a small
        // file to gigabytes: it is refused before any is expanded.
        while (!_xml.atEnd() && _xml.readNext() != QXmlStreamReader::StartElement)
            if (_xml.tokenType() == QXmlStreamReader::DTD)
                throw ErrorDeImportacion(mensajeDeTipoDeDocumento());
        if (_xml.tokenType() != QXmlStreamReader::StartElement || _xml.name() != u"KeePassFile") {
            if (_xml.hasError())
                danado();
            throw ErrorDeImportacion(noEsKeePass());
        }
        bool hayRaiz = false;
        while (_xml.readNextStartElement()) {
            if (_xml.name() == u"Meta") {
                leerMeta();
            } else if (_xml.name() == u"Root") {
                hayRaiz = true;
                leerRaiz();
            } else {
                _xml.skipCurrentElement();
            }
        }
        // Whatever follows the document element must still be well formed.
        while (!_xml.atEnd())
            _xml.readNext();
        if (_xml.hasError())
            danado();
        if (!hayRaiz)
            throw ErrorDeImportacion(QStringLiteral("El archivo KeePass XML no tiene grupo raíz."));
        return std::move(_entradas);
    }

private:
    static QString noEsKeePass() { return QStringLiteral("El archivo XML no es una exportación de KeePass 2."); }
    static QString mensajeDeTipoDeDocumento()
    {
        return QStringLiteral("El archivo KeePass XML tiene una declaración DOCTYPE, que KeePass no escribe: no se "
                              "importa.");
    }

    [[noreturn]] void danado()
    {
        throw ErrorDeImportacion(QStringLiteral("El archivo KeePass XML está dañado (línea %1, columna %2).")
                                     .arg(_xml.lineNumber())
                                     .arg(_xml.columnNumber()));
    }

    void leerMeta()
    {
        while (_xml.readNextStartElement()) {
            if (_xml.name() == u"RecycleBinEnabled")
                _papeleraActiva = _xml.readElementText().compare(u"True", Qt::CaseInsensitive) == 0;
            else if (_xml.name() == u"RecycleBinUUID")
                _papelera = _xml.readElementText();
            else
                _xml.skipCurrentElement();
        }
    }

    void leerRaiz()
    {
        while (_xml.readNextStartElement()) {
            if (_xml.name() == u"Group")
                leerGrupo(QString(), 1);
            else
                _xml.skipCurrentElement(); // DeletedObjects among others
        }
    }

    // Depth 1 is the root group. Each level is one call, so the depth is
    // bounded before a file of groups nested thousands deep exhausts the stack.
    void leerGrupo(const QString& caminoDelPadre, int profundidad)
    {
        if (profundidad > profundidadMaximaDeGrupos)
            throw ErrorDeImportacion(QStringLiteral("El archivo KeePass XML tiene grupos anidados a más de %1 "
                                                    "niveles (línea %2).")
                                         .arg(profundidadMaximaDeGrupos)
                                         .arg(_xml.lineNumber()));
        const bool esRaiz = profundidad == 1;
        QString camino = caminoDelPadre;
        // The name comes before the entries in what KeePass writes; should
        // it come later, the entries already read are given it then.
        const std::size_t primeraEntrada = _entradas.size();
        std::vector<std::size_t> propias;
        while (_xml.readNextStartElement()) {
            if (_xml.name() == u"UUID") {
                const QString uuid = _xml.readElementText();
                if (_papeleraActiva && !_papelera.isEmpty() && uuid == _papelera && !esRaiz) {
                    _entradas.resize(primeraEntrada);
                    _xml.skipCurrentElement();
                    return;
                }
            } else if (_xml.name() == u"Name") {
                const QString nombre = _xml.readElementText();
                if (!esRaiz) {
                    camino = caminoDelPadre.isEmpty() ? nombre : caminoDelPadre + u'/' + nombre;
                    // Each level holds its own path, so long names on many
                    // levels would cost memory with the square of their size.
                    if (camino.size() > longitudMaximaDeValor)
                        throw ErrorDeImportacion(QStringLiteral("El archivo KeePass XML tiene una ruta de grupos de "
                                                                "más de un millón de caracteres (línea %1).")
                                                     .arg(_xml.lineNumber()));
                    for (std::size_t i : propias)
                        _entradas[i].grupo = camino;
                }
            } else if (_xml.name() == u"Entry") {
                propias.push_back(_entradas.size());
                leerEntrada(camino);
            } else if (_xml.name() == u"Group") {
                leerGrupo(camino, profundidad + 1);
            } else {
                _xml.skipCurrentElement();
            }
        }
    }

    void leerEntrada(const QString& camino)
    {
        EntradaTransferida entrada;
        entrada.grupo = camino;
        while (_xml.readNextStartElement()) {
            if (_xml.name() == u"String")
                leerTexto(entrada);
            else
                _xml.skipCurrentElement(); // History, Times, AutoType, Binary, ...
        }
        _entradas.push_back(std::move(entrada));
    }

    void leerTexto(EntradaTransferida& entrada)
    {
        QString clave;
        QString valor;
        while (_xml.readNextStartElement()) {
            if (_xml.name() == u"Key") {
                clave = _xml.readElementText();
            } else if (_xml.name() == u"Value") {
                // Inside a .kdbx a protected value is encrypted with the
                // file's inner stream; taken as it is it would be garbage.
                const QStringView protegido = _xml.attributes().value(QLatin1StringView("Protected"));
                if (protegido.compare(u"True", Qt::CaseInsensitive) == 0)
                    throw ErrorDeImportacion(QStringLiteral("El archivo KeePass tiene valores cifrados: expórtelo "
                                                            "desde KeePass como «KeePass XML (2.x)»."));
                valor = _xml.readElementText();
            } else {
                _xml.skipCurrentElement();
            }
        }
        if (clave == u"Title")
            entrada.titulo = valor;
        else if (clave == u"UserName")
            entrada.nombreDeUsuario = valor;
        else if (clave == u"Password")
            entrada.clave = valor;
        else if (clave == u"URL")
            entrada.url = valor;
        else if (clave == u"Notes")
            entrada.notas = valor;
        else if (entrada.correoElectronico.isEmpty() && esNombreDeCorreo(clave))
            entrada.correoElectronico = valor;
    }

    QXmlStreamReader _xml;
    std::vector<EntradaTransferida> _entradas;
    QString _papelera;
    bool _papeleraActiva = true;
};

} // namespace

std::vector<EntradaTransferida> leerKeePassXmlEnFlujo(const QByteArray& bytes)
{
    return LectorKeePass(bytes).leer();
}

} // namespace arcavo
