#include "storage/escritor_json.h"

#include "storage/borrado.h"
#include "storage/texto.h"

#include <algorithm>
#include <charconv>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace arcavo {

namespace {

// Characters that RFC 8259 requires escaped: quotation mark, backslash and
// the control characters below U+0020. Everything else is written as UTF-8.
bool requiereEscape(char16_t c)
{
    return c < 0x20 || c == u'"' || c == u'\\';
}

// Copies the units from p on, eight at a time, while all eight are ASCII
// that needs no escape: most of a vault's text. Leaves p at the first group
// that holds anything else.
char* copiarAsciiLlano(char* destino, const char16_t*& p, const char16_t* fin)
{
#ifdef __SSE2__
    const __m128i espacio = _mm_set1_epi16(0x20);
    const __m128i comillas = _mm_set1_epi16(u'"');
    const __m128i barra = _mm_set1_epi16(u'\\');
    const __m128i noAscii = _mm_set1_epi16(short(0xFF80));
    while (fin - p >= 8) {
        const __m128i unidades = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // A signed comparison: units of 0x8000 and up count as below the
        // space, and are not ASCII anyway.
        const __m128i aparte = _mm_or_si128(
            _mm_or_si128(_mm_cmplt_epi16(unidades, espacio), _mm_cmpeq_epi16(unidades, comillas)),
            _mm_or_si128(_mm_cmpeq_epi16(unidades, barra),
                         _mm_andnot_si128(_mm_cmpeq_epi16(_mm_and_si128(unidades, noAscii), _mm_setzero_si128()),
                                          _mm_set1_epi16(-1))));
        if (_mm_movemask_epi8(aparte) != 0)
            break;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(destino), _mm_packus_epi16(unidades, unidades));
        destino += 8;
        p += 8;
    }
#else
    (void)p;
    (void)fin;
#endif
    return destino;
}

char* escribirEscape(char* destino, char16_t c)
{
    *destino++ = '\\';
    switch (c) {
    case u'"': *destino++ = '"'; break;
    case u'\\': *destino++ = '\\'; break;
    case u'\b': *destino++ = 'b'; break;
    case u'\f': *destino++ = 'f'; break;
    case u'\n': *destino++ = 'n'; break;
    case u'\r': *destino++ = 'r'; break;
    case u'\t': *destino++ = 't'; break;
    default: {
        static const char hex[] = "0123456789abcdef";
        *destino++ = 'u';
        *destino++ = '0';
        *destino++ = '0';
        *destino++ = hex[(c >> 4) & 0xF];
        *destino++ = hex[c & 0xF];
    }
    }
    return destino;
}

} // namespace

EscritorJson::~EscritorJson()
{
    borrar(_salida);
}

void EscritorJson::entregarA(Destino destino, qsizetype pieza)
{
    _destino = std::move(destino);
    reservar(pieza);
}

void EscritorJson::vaciar()
{
    if (_destino && _longitud > 0)
        _destino(_salida.data(), _longitud);
    _longitud = 0;
}

void EscritorJson::reservar(qsizetype bytes)
{
    if (bytes > _salida.size())
        crecer(bytes);
}

char* EscritorJson::hueco(qsizetype n)
{
    if (_longitud + n > _salida.size()) {
        if (_destino)
            vaciar();
        if (_longitud + n > _salida.size())
            crecer(std::max(_salida.size() * 2, _longitud + n));
    }
    return _salida.data() + _longitud;
}

void EscritorJson::crecer(qsizetype tamano)
{
    // What was written is vault plaintext: the old buffer is overwritten
    // before it is freed, which a resize (realloc) would not do.
    QByteArray mayor(tamano, Qt::Uninitialized);
    std::copy_n(_salida.constData(), _longitud, mayor.data());
    borrar(_salida);
    _salida = std::move(mayor);
}

QByteArray EscritorJson::tomarResultado()
{
    _salida.resize(_longitud);
    _longitud = 0;
    _sinComa = true;
    return std::move(_salida);
}

void EscritorJson::separar()
{
    if (!_sinComa)
        *hueco(1) = ',', ++_longitud;
    _sinComa = false;
}

void EscritorJson::abrir(char signo)
{
    separar();
    *hueco(1) = signo;
    ++_longitud;
    _sinComa = true;
}

void EscritorJson::cerrar(char signo)
{
    *hueco(1) = signo;
    ++_longitud;
    _sinComa = false;
}

void EscritorJson::miembrosCrudos(const QByteArray& texto)
{
    if (texto.isEmpty())
        return;
    separar();
    std::copy(texto.begin(), texto.end(), hueco(texto.size()));
    _longitud += texto.size();
}

void EscritorJson::clave(QLatin1StringView nombre)
{
    separar();
    char* destino = hueco(nombre.size() + 3);
    *destino++ = '"';
    destino = std::copy(nombre.begin(), nombre.end(), destino);
    *destino++ = '"';
    *destino++ = ':';
    _longitud = destino - _salida.constData();
    _sinComa = true;
}

void EscritorJson::nulo()
{
    separar();
    std::copy_n("null", 4, hueco(4));
    _longitud += 4;
}

void EscritorJson::entero(qint64 valor)
{
    separar();
    char* destino = hueco(24);
    destino = std::to_chars(destino, destino + 24, valor).ptr;
    _longitud = destino - _salida.constData();
}

void EscritorJson::texto(QStringView valor)
{
    separar();
    // Room for the worst case: every code unit escaped as \u00XX, plus quotes.
    char* destino = hueco(valor.size() * 6 + 2);
    *destino++ = '"';
    const char16_t* p = valor.utf16();
    const char16_t* const fin = p + valor.size();
    while (p < fin) {
        destino = copiarAsciiLlano(destino, p, fin);
        if (p == fin)
            break;
        if (*p < 0x80 && !requiereEscape(*p))
            *destino++ = char(*p++);
        else if (requiereEscape(*p))
            destino = escribirEscape(destino, *p++);
        else
            destino = escribirCaracterUtf8(destino, p, fin);
    }
    *destino++ = '"';
    _longitud = destino - _salida.constData();
}

} // namespace arcavo
