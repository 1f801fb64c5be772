#include "busqueda.h"

#include "elemento.h"

#include <QRegularExpression>

namespace arcavo {

namespace {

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
    _textos.clear();
    _textos.reserve(elementos.size());
    for (const Elemento& elemento : elementos)
        _textos.push_back(textoBuscable(elemento));
    _construido = true;
    _hayResultado = false;
}

void IndiceDeBusqueda::invalidar()
{
    _textos.clear();
    _construido = false;
    _hayResultado = false;
}

const std::vector<int>& IndiceDeBusqueda::filtrar(const QString& consulta)
{
    const QStringList palabras = palabrasDeConsulta(consulta);
    const QString normalizada = palabras.join(QLatin1Char(' '));
    // Each word of the previous query is a prefix of a word of this one (or
    // the same word), so only its matches can match this one.
    const bool estrecha = _hayResultado && !_consultaAnterior.isEmpty() && normalizada.startsWith(_consultaAnterior);
    std::vector<int> nuevo;
    if (estrecha) {
        for (int i : _resultado)
            if (contieneTodas(_textos[size_t(i)], palabras))
                nuevo.push_back(i);
    } else {
        nuevo.reserve(_textos.size());
        for (int i = 0; i < int(_textos.size()); ++i)
            if (palabras.isEmpty() || contieneTodas(_textos[size_t(i)], palabras))
                nuevo.push_back(i);
    }
    _resultado = std::move(nuevo);
    _consultaAnterior = normalizada;
    _hayResultado = true;
    return _resultado;
}

} // namespace arcavo
