#include "state/busqueda.h"

#include "storage/borrado.h"
#include "storage/elemento.h"
#include "storage/papelera.h"

#include <QMultiHash>
#include <QRegularExpression>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <string_view>

namespace arcavo {

namespace {

// The first occurrence of `aguja` in `pajar`, or null. glibc's memmem
// (two-way, vectorised) scans the whole text several times faster than
// QByteArrayView::indexOf; other C libraries have none.
const char* buscarBytes(const char* pajar, size_t longitud, const QByteArray& aguja)
{
#ifdef __GLIBC__
    return static_cast<const char*>(::memmem(pajar, longitud, aguja.constData(), size_t(aguja.size())));
#else
    const std::string_view texto(pajar, longitud);
    const size_t posicion = texto.find(std::string_view(aguja.constData(), size_t(aguja.size())));
    return posicion == std::string_view::npos ? nullptr : pajar + posicion;
#endif
}

// The fields searched, joined by a line break that no query word holds, so
// that a word never matches across two fields.
QString textoBuscable(const Elemento& elemento)
{
    if (elemento.entrada) {
        const Entrada& e = *elemento.entrada;
        return normalizarParaBusqueda(e.titulo + QLatin1Char('\n') + e.nombreDeUsuario + QLatin1Char('\n') + e.url
                                      + QLatin1Char('\n') + e.correoElectronico + QLatin1Char('\n') + e.notas);
    }
    return normalizarParaBusqueda(elemento.titulo());
}

// Room for `mas` more bytes; growth overwrites the block it leaves, which
// held vault plaintext.
void reservarMas(QByteArray& destino, qsizetype mas)
{
    if (destino.size() + mas > destino.capacity())
        reservarBorrando(destino, std::max(destino.size() + mas, destino.capacity() * 2));
}

// Appends the normalised text as UTF-8; plain ASCII, the common case, is
// lowered byte by byte without a temporary.
void anexarNormalizado(QByteArray& destino, const QString& texto)
{
    const bool ascii = std::all_of(texto.begin(), texto.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (!ascii) {
        QByteArray normalizado = normalizarParaBusqueda(texto).toUtf8();
        reservarMas(destino, normalizado.size());
        destino += normalizado;
        borrar(normalizado);
        return;
    }
    reservarMas(destino, texto.size());
    const qsizetype desde = destino.size();
    destino.resize(desde + texto.size());
    char* escrito = destino.data() + desde;
    for (QChar c : texto) {
        const char b = char(c.unicode());
        *escrito++ = (b >= 'A' && b <= 'Z') ? char(b + ('a' - 'A')) : b;
    }
}

// Whether the text holds the word. Its first byte is found with memchr and
// the rest compared: on the short text of one element this costs less than
// setting up memmem.
bool contiene(QByteArrayView texto, const QByteArray& palabra)
{
    const qsizetype largo = palabra.size();
    if (largo > texto.size())
        return false;
    const char* desde = texto.data();
    const char* const ultimo = texto.data() + texto.size() - largo + 1;
    const char primero = palabra.front();
    while (desde < ultimo) {
        desde = static_cast<const char*>(std::memchr(desde, primero, size_t(ultimo - desde)));
        if (!desde)
            return false;
        if (std::memcmp(desde + 1, palabra.constData() + 1, size_t(largo - 1)) == 0)
            return true;
        ++desde;
    }
    return false;
}

bool contieneTodas(const QString& texto, const QStringList& palabras)
{
    for (const QString& palabra : palabras)
        if (!texto.contains(palabra))
            return false;
    return true;
}

} // namespace

QString normalizarParaBusqueda(const QString& texto)
{
    // Most texts are plain ASCII: lower case is all they need.
    const bool ascii = std::all_of(texto.begin(), texto.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii)
        return texto.toLower();
    // Compatibility decomposition splits "ñ" into "n" and a combining tilde
    // (and "ﬁ" into "fi"); the combining marks are then dropped.
    const QString descompuesto = texto.normalized(QString::NormalizationForm_KD);
    QString resultado;
    resultado.reserve(descompuesto.size());
    for (QChar c : descompuesto)
        if (c.category() != QChar::Mark_NonSpacing)
            resultado.append(c);
    return resultado.toCaseFolded();
}

QStringList palabrasDeConsulta(const QString& consulta)
{
    static const QRegularExpression blancos(QStringLiteral("\\s+"));
    return normalizarParaBusqueda(consulta).split(blancos, Qt::SkipEmptyParts);
}

bool coincide(const Elemento& elemento, const QStringList& palabras)
{
    return contieneTodas(textoBuscable(elemento), palabras);
}

TextosBuscables TextosBuscables::de(const std::vector<Elemento>& elementos)
{
    TextosBuscables textos;
    textos.campos.reserve(elementos.size() * camposPorElemento);
    textos.enPapelera.reserve(elementos.size());
    for (const Elemento& elemento : elementos) {
        const bool oculto = arcavo::enPapelera(elemento);
        textos.enPapelera.push_back(oculto);
        if (oculto) {
            textos.campos.resize(textos.campos.size() + camposPorElemento);
        } else if (elemento.entrada) {
            const Entrada& e = *elemento.entrada;
            textos.campos.insert(textos.campos.end(),
                                 {e.titulo, e.nombreDeUsuario, e.url, e.correoElectronico, e.notas});
        } else {
            textos.campos.insert(textos.campos.end(), {elemento.titulo(), QString(), QString(), QString(), QString()});
        }
    }
    return textos;
}

void IndiceDeBusqueda::construir(const std::vector<Elemento>& elementos)
{
    construir(TextosBuscables::de(elementos));
}

bool IndiceDeBusqueda::mismosCampos(int i, const IndiceDeBusqueda& anterior, int j) const
{
    constexpr int n = TextosBuscables::camposPorElemento;
    for (int campo = 0; campo < n; ++campo) {
        const QString& a = _textos.campos[size_t(i * n + campo)];
        const QString& b = anterior._textos.campos[size_t(j * n + campo)];
        if (a.size() != b.size())
            return false;
        // Unchanged records share their texts with the last index.
        if (a.isEmpty() || a.constData() == b.constData())
            continue;
        if (a != b)
            return false;
    }
    return true;
}

bool IndiceDeBusqueda::construir(TextosBuscables textos, const IndiceDeBusqueda* anterior,
                                 const std::atomic<bool>* cancelar)
{
    invalidar();
    _textos = std::move(textos);
    if (anterior && !anterior->construido())
        anterior = nullptr;
    const int n = _textos.elementos();
    const int m = anterior ? anterior->elementos() : 0;
    // Each element's normalised text: a piece of the last index, or of the
    // texts normalised now.
    struct Pieza {
        bool nueva;
        qsizetype inicio;
        qsizetype fin;
    };
    std::vector<Pieza> piezas;
    piezas.reserve(size_t(n));
    QByteArray nuevos;
    BorrarAlSalir borrarNuevos(nuevos);
    if (!anterior)
        reservarBorrando(nuevos, qsizetype(n) * 96);
    // Elements are looked up by title where the order does not line up.
    QMultiHash<QString, int> porTitulo;
    const auto mismos = [&](int i, int j) { return i < n && j < m && mismosCampos(i, *anterior, j); };
    const auto reutilizable = [&](int i, int siguiente) {
        if (!anterior)
            return -1;
        if (mismos(i, siguiente))
            return siguiente;
        // One element removed; or one edited or inserted, which has no
        // match to look up.
        if (mismos(i, siguiente + 1))
            return siguiente + 1;
        if (mismos(i + 1, siguiente + 1) || mismos(i + 1, siguiente))
            return -1;
        if (porTitulo.isEmpty())
            for (int j = 0; j < m; ++j)
                porTitulo.insert(anterior->_textos.campos[size_t(j * TextosBuscables::camposPorElemento)], j);
        const QString& titulo = _textos.campos[size_t(i * TextosBuscables::camposPorElemento)];
        for (auto j = porTitulo.constFind(titulo); j != porTitulo.cend() && j.key() == titulo; ++j)
            if (mismosCampos(i, *anterior, j.value()))
                return j.value();
        return -1;
    };
    int siguiente = 0;
    _normalizados = 0;
    for (int i = 0; i < n; ++i) {
        if (cancelar && i % 1024 == 0 && cancelar->load(std::memory_order_relaxed)) {
            invalidar();
            return false;
        }
        const int j = reutilizable(i, siguiente);
        if (j >= 0) {
            piezas.push_back({false, anterior->_inicios[size_t(j)], anterior->_inicios[size_t(j) + 1]});
            siguiente = j + 1;
            continue;
        }
        const qsizetype inicio = nuevos.size();
        for (int campo = 0; campo < TextosBuscables::camposPorElemento; ++campo) {
            anexarNormalizado(nuevos, _textos.campos[size_t(i * TextosBuscables::camposPorElemento + campo)]);
            reservarMas(nuevos, 2);
            nuevos += '\n';
        }
        // The element's text ends in a second line break.
        nuevos += '\n';
        piezas.push_back({true, inicio, nuevos.size()});
        ++_normalizados;
    }
    // One text for the whole vault, every element's fields followed by a
    // line break: a word is searched in one pass over contiguous memory, and
    // its hits are mapped back to elements by their starting offsets.
    qsizetype total = 0;
    for (const Pieza& pieza : piezas)
        total += pieza.fin - pieza.inicio;
    _todo.resize(total);
    _inicios.reserve(size_t(n) + 1);
    qsizetype escrito = 0;
    for (const Pieza& pieza : piezas) {
        const char* origen = (pieza.nueva ? nuevos.constData() : anterior->_todo.constData()) + pieza.inicio;
        std::memcpy(_todo.data() + escrito, origen, size_t(pieza.fin - pieza.inicio));
        _inicios.push_back(escrito);
        escrito += pieza.fin - pieza.inicio;
    }
    _inicios.push_back(escrito);
    _construido = true;
    return true;
}

void IndiceDeBusqueda::invalidar()
{
    borrar(_todo);
    for (QString& campo : _textos.campos)
        borrar(campo);
    _textos.campos.clear();
    _textos.enPapelera.clear();
    _inicios.clear();
    _construido = false;
    _hayResultado = false;
    _resultado.clear();
    _consultaAnterior.clear();
    _recientes.clear();
}

QByteArrayView IndiceDeBusqueda::texto(int i) const
{
    return QByteArrayView(_todo).sliced(_inicios[size_t(i)], _inicios[size_t(i) + 1] - _inicios[size_t(i)]);
}

std::vector<int> IndiceDeBusqueda::conPalabras(const QList<QByteArray>& palabras, qsizetype guia) const
{
    std::vector<int> encontrados;
    const QByteArray& palabra = palabras[guia];
    const char* const inicio = _todo.constData();
    const char* const fin = inicio + _todo.size();
    const char* desde = inicio;
    int i = 0;
    while (desde < fin) {
        const char* hallado = buscarBytes(desde, size_t(fin - desde), palabra);
        if (!hallado)
            break;
        // Hits come in order: the element is found by walking on, not by a
        // search from the start.
        const qsizetype posicion = hallado - inicio;
        while (_inicios[size_t(i) + 1] <= posicion)
            ++i;
        const QByteArrayView t = texto(i);
        bool todas = true;
        for (qsizetype p = 0; p < palabras.size() && todas; ++p)
            todas = p == guia || contiene(t, palabras[p]);
        if (todas)
            encontrados.push_back(i);
        desde = inicio + _inicios[size_t(i) + 1]; // the next element
    }
    return encontrados;
}

const std::vector<int>& IndiceDeBusqueda::filtrar(const QString& consulta)
{
    const QStringList palabrasDeTexto = palabrasDeConsulta(consulta);
    const QString normalizada = palabrasDeTexto.join(QLatin1Char(' '));
    // UTF-8 matches UTF-8 byte for byte exactly where the texts match.
    QList<QByteArray> palabras;
    for (const QString& palabra : palabrasDeTexto)
        palabras.append(palabra.toUtf8());
    // Each word of the previous query is a prefix of a word of this one (or
    // the same word), so only its matches can match this one.
    const bool estrecha = _hayResultado && !_consultaAnterior.isEmpty() && normalizada.startsWith(_consultaAnterior);
    const auto reciente = std::find_if(_recientes.begin(), _recientes.end(),
                                       [&](const auto& consulta) { return consulta.first == normalizada; });
    if (palabras.isEmpty()) {
        // An emptied field ends what was being typed.
        _recientes.clear();
        _resultado.resize(size_t(elementos()));
        std::iota(_resultado.begin(), _resultado.end(), 0);
        const std::vector<bool>& enPapelera = _textos.enPapelera;
        if (std::find(enPapelera.begin(), enPapelera.end(), true) != enPapelera.end())
            std::erase_if(_resultado, [&](int i) { return enPapelera[size_t(i)]; });
    } else if (reciente != _recientes.end()) {
        _resultado = reciente->second;
    } else if (estrecha) {
        // In place: the matches that stay keep their order.
        const auto sale = [&](int i) {
            const QByteArrayView t = texto(i);
            return !std::all_of(palabras.begin(), palabras.end(), [&](const QByteArray& p) { return contiene(t, p); });
        };
        _resultado.erase(std::remove_if(_resultado.begin(), _resultado.end(), sale), _resultado.end());
    } else {
        // The longest word is the rarest: its hits are the candidates, and
        // the other words are looked for in each candidate's text alone.
        qsizetype larga = 0;
        for (qsizetype p = 1; p < palabras.size(); ++p)
            if (palabras[p].size() > palabras[larga].size())
                larga = p;
        _resultado = conPalabras(palabras, larga);
    }
    _consultaAnterior = normalizada;
    _hayResultado = true;
    if (!palabras.isEmpty() && reciente == _recientes.end()) {
        constexpr size_t guardadas = 16;
        if (_recientes.size() == guardadas)
            _recientes.erase(_recientes.begin());
        _recientes.emplace_back(normalizada, _resultado);
    }
    return _resultado;
}

} // namespace arcavo
