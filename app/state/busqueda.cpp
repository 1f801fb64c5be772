#include "state/busqueda.h"

#include "storage/elemento.h"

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
                                      + QLatin1Char('\n') + e.correoElectronico);
    }
    return normalizarParaBusqueda(elemento.titulo());
}

// Appends the normalised text as UTF-8; plain ASCII, the common case, is
// lowered byte by byte without a temporary.
void anexarNormalizado(QByteArray& destino, const QString& texto)
{
    const bool ascii = std::all_of(texto.begin(), texto.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (!ascii) {
        destino += normalizarParaBusqueda(texto).toUtf8();
        return;
    }
    for (QChar c : texto) {
        const char b = char(c.unicode());
        destino += (b >= 'A' && b <= 'Z') ? char(b + ('a' - 'A')) : b;
    }
}

void anexarBuscable(QByteArray& destino, const Elemento& elemento)
{
    if (!elemento.entrada) {
        anexarNormalizado(destino, elemento.titulo());
        return;
    }
    const Entrada& e = *elemento.entrada;
    for (const QString* campo : {&e.titulo, &e.nombreDeUsuario, &e.url, &e.correoElectronico}) {
        anexarNormalizado(destino, *campo);
        destino += '\n';
    }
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
    return normalizarParaBusqueda(consulta).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

bool coincide(const Elemento& elemento, const QStringList& palabras)
{
    return contieneTodas(textoBuscable(elemento), palabras);
}

void IndiceDeBusqueda::construir(const std::vector<Elemento>& elementos)
{
    // One text for the whole vault, every element's fields followed by a line
    // break: a word is searched in one pass over contiguous memory, and its
    // hits are mapped back to elements by their starting offsets.
    _todo.clear();
    _todo.reserve(qsizetype(elementos.size()) * 96);
    _inicios.clear();
    _inicios.reserve(elementos.size() + 1);
    for (const Elemento& elemento : elementos) {
        _inicios.push_back(_todo.size());
        anexarBuscable(_todo, elemento);
        _todo += '\n';
    }
    _inicios.push_back(_todo.size());
    _construido = true;
    _hayResultado = false;
}

void IndiceDeBusqueda::invalidar()
{
    _todo.clear();
    _inicios.clear();
    _construido = false;
    _hayResultado = false;
}

QByteArrayView IndiceDeBusqueda::texto(int i) const
{
    return QByteArrayView(_todo).sliced(_inicios[size_t(i)], _inicios[size_t(i) + 1] - _inicios[size_t(i)]);
}

std::vector<int> IndiceDeBusqueda::conPalabra(const QByteArray& palabra) const
{
    std::vector<int> encontrados;
    const char* const inicio = _todo.constData();
    const char* const fin = inicio + _todo.size();
    const char* desde = inicio;
    while (desde < fin) {
        const char* hallado = buscarBytes(desde, size_t(fin - desde), palabra);
        if (!hallado)
            break;
        const qsizetype posicion = hallado - inicio;
        const int i = int(std::upper_bound(_inicios.begin(), _inicios.end(), posicion) - _inicios.begin()) - 1;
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
    const auto contieneLasDemas = [&](int i, qsizetype salvo) {
        const QByteArrayView t = texto(i);
        for (qsizetype p = 0; p < palabras.size(); ++p)
            if (p != salvo && !buscarBytes(t.data(), size_t(t.size()), palabras[p]))
                return false;
        return true;
    };
    std::vector<int> nuevo;
    if (palabras.isEmpty()) {
        nuevo.resize(_inicios.size() - 1);
        std::iota(nuevo.begin(), nuevo.end(), 0);
    } else if (estrecha) {
        for (int i : _resultado)
            if (contieneLasDemas(i, -1))
                nuevo.push_back(i);
    } else {
        // The longest word is the rarest: its hits are the candidates.
        qsizetype larga = 0;
        for (qsizetype p = 1; p < palabras.size(); ++p)
            if (palabras[p].size() > palabras[larga].size())
                larga = p;
        for (int i : conPalabra(palabras[larga]))
            if (contieneLasDemas(i, larga))
                nuevo.push_back(i);
    }
    _resultado = std::move(nuevo);
    _consultaAnterior = normalizada;
    _hayResultado = true;
    return _resultado;
}

} // namespace arcavo
