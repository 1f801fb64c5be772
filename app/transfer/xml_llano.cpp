#include "transfer/xml_llano.h"

#include <simdjson.h>

#include <bit>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace arcavo {

namespace {

constexpr std::size_t ninguna = std::string_view::npos;

bool esEspacio(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// XML's Char: a character reference to anything else is an error.
bool esCaracterXml(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

int valorDeCifra(char c, int base)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (base == 16 && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

struct Referencia {
    char32_t caracter = 0;
    std::size_t longitud = 0; // from "&" through ";"; 0 when it is none XML allows
};

// The reference that starts at the "&" at p.
Referencia leerReferencia(const char* p, const char* fin)
{
    const std::string_view resto(p + 1, std::size_t(fin - p - 1));
    static constexpr struct {
        std::string_view nombre;
        char32_t caracter;
    } entidades[] = {{"amp;", U'&'}, {"lt;", U'<'}, {"gt;", U'>'}, {"quot;", U'"'}, {"apos;", U'\''}};
    for (const auto& entidad : entidades)
        if (resto.starts_with(entidad.nombre))
            return {entidad.caracter, entidad.nombre.size() + 1};
    if (!resto.starts_with('#'))
        return {};
    std::size_t i = 1;
    int base = 10;
    // Only a lower-case x: "&#X41;" is an error.
    if (i < resto.size() && resto[i] == 'x') {
        base = 16;
        ++i;
    }
    const std::size_t primeraCifra = i;
    char32_t caracter = 0;
    for (; i < resto.size() && resto[i] != ';'; ++i) {
        const int cifra = valorDeCifra(resto[i], base);
        if (cifra < 0)
            return {};
        caracter = caracter * char32_t(base) + char32_t(cifra);
        if (caracter > 0x10FFFF)
            return {};
    }
    if (i == primeraCifra || i == resto.size() || !esCaracterXml(caracter))
        return {};
    return {caracter, i + 2};
}

std::size_t escribirUtf8(char32_t c, char* destino)
{
    auto byte = [](char32_t valor) { return char(static_cast<unsigned char>(valor)); };
    if (c < 0x80) {
        destino[0] = byte(c);
        return 1;
    }
    if (c < 0x800) {
        destino[0] = byte(0xC0 | (c >> 6));
        destino[1] = byte(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        destino[0] = byte(0xE0 | (c >> 12));
        destino[1] = byte(0x80 | ((c >> 6) & 0x3F));
        destino[2] = byte(0x80 | (c & 0x3F));
        return 3;
    }
    destino[0] = byte(0xF0 | (c >> 18));
    destino[1] = byte(0x80 | ((c >> 12) & 0x3F));
    destino[2] = byte(0x80 | ((c >> 6) & 0x3F));
    destino[3] = byte(0x80 | (c & 0x3F));
    return 4;
}

// Where the document proper begins: past the XML declaration that opens it,
// or at its first byte when there is none. ninguna for a declaration other
// than version 1.0 in UTF-8, with the pseudo-attributes in the standard's
// order, or for another processing instruction at the start.
std::size_t trasLaDeclaracion(std::string_view s)
{
    if (!s.starts_with("<?"))
        return 0;
    if (!s.starts_with("<?xml") || s.size() < 6 || !esEspacio(s[5]))
        return ninguna;
    std::size_t i = 5;
    auto espacios = [&] {
        const std::size_t antes = i;
        while (i < s.size() && esEspacio(s[i]))
            ++i;
        return i > antes;
    };
    auto sigue = [&](std::string_view texto) { return s.substr(i).starts_with(texto); };
    auto pseudoatributo = [&](std::string_view nombre, auto&& admitido) {
        i += nombre.size();
        espacios();
        if (!sigue("="))
            return false;
        ++i;
        espacios();
        if (!sigue("\"") && !sigue("'"))
            return false;
        const std::size_t fin = s.find(s[i], i + 1);
        if (fin == ninguna)
            return false;
        const bool bien = admitido(s.substr(i + 1, fin - i - 1));
        i = fin + 1;
        return bien;
    };
    if (!espacios() || !sigue("version") || !pseudoatributo("version", [](std::string_view v) { return v == "1.0"; }))
        return ninguna;
    bool espacio = espacios();
    if (espacio && sigue("encoding")) {
        const bool utf8 = pseudoatributo("encoding", [](std::string_view v) {
            return v.size() == 5 && (v[0] | 0x20) == 'u' && (v[1] | 0x20) == 't' && (v[2] | 0x20) == 'f' && v[3] == '-'
                && v[4] == '8';
        });
        if (!utf8)
            return ninguna;
        espacio = espacios();
    }
    if (espacio && sigue("standalone")) {
        if (!pseudoatributo("standalone", [](std::string_view v) { return v == "yes" || v == "no"; }))
            return ninguna;
        espacios();
    }
    return sigue("?>") ? i + 2 : ninguna;
}

// Whether the byte can start something the document may not hold: a control
// character, the "!" of "<!", the "?" of "<?", "]]>", a reference, or the
// lead byte of U+FFFE and U+FFFF.
bool esSenal(unsigned char c)
{
    return (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == '!' || c == '?' || c == ']' || c == '&'
        || c == 0xEF;
}

bool senalPermitida(std::string_view s, std::size_t i)
{
    const auto c = static_cast<unsigned char>(s[i]);
    auto sigue = [&](std::string_view texto) { return s.substr(i + 1).starts_with(texto); };
    switch (c) {
    case '!':
    case '?': return i == 0 || s[i - 1] != '<';
    case ']': return !sigue("]>");
    case '&': return leerReferencia(s.data() + i, s.data() + s.size()).longitud != 0;
    case 0xEF: return !sigue("\xBF\xBE") && !sigue("\xBF\xBF");
    default: return c >= 0x20 || c == '\t' || c == '\n' || c == '\r';
    }
}

#if defined(__SSE2__)
// One bit for each of the 16 bytes at p that esSenal holds for.
unsigned mascaraDeSenales(const unsigned char* p)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    auto igual = [&](int c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(char(c))); };
    const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(0x1F)), v); // v <= 0x1F
    const __m128i blanco = _mm_or_si128(_mm_or_si128(igual('\t'), igual('\n')), igual('\r'));
    const __m128i otras = _mm_or_si128(
        _mm_or_si128(_mm_or_si128(igual('!'), igual('?')), _mm_or_si128(igual(']'), igual('&'))), igual(0xEF));
    return unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_andnot_si128(blanco, control), otras)));
}
#endif

// The document after its declaration, 16 bytes at a time where the
// processor allows: a signal is a few in a line of text, and only those are
// looked at one by one.
bool cuerpoLlano(std::string_view s)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(s.data());
    std::size_t i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= s.size(); i += 16)
        for (unsigned mascara = mascaraDeSenales(bytes + i); mascara; mascara &= mascara - 1)
            if (!senalPermitida(s, i + std::size_t(std::countr_zero(mascara))))
                return false;
#endif
    for (; i < s.size(); ++i)
        if (esSenal(bytes[i]) && !senalPermitida(s, i))
            return false;
    return true;
}

} // namespace

bool esXmlLlano(QByteArrayView bytes)
{
    std::string_view s(bytes.data(), std::size_t(bytes.size()));
    if (s.starts_with("\xEF\xBB\xBF"))
        s.remove_prefix(3);
    if (!simdjson::validate_utf8(s.data(), s.size()))
        return false;
    const std::size_t inicio = trasLaDeclaracion(s);
    return inicio != ninguna && cuerpoLlano(s.substr(inicio));
}

std::size_t sustituirReferencias(char* texto, std::size_t longitud)
{
    const char* fin = texto + longitud;
    const char* leido = texto;
    char* escrito = texto;
    while (leido < fin) {
        const auto* ampersand = static_cast<const char*>(std::memchr(leido, '&', std::size_t(fin - leido)));
        const char* tramo = ampersand ? ampersand : fin;
        std::memmove(escrito, leido, std::size_t(tramo - leido));
        escrito += tramo - leido;
        if (!ampersand)
            break;
        const Referencia referencia = leerReferencia(ampersand, fin);
        if (referencia.longitud == 0) { // not in a plain document; kept as written
            *escrito++ = '&';
            leido = ampersand + 1;
            continue;
        }
        escrito += escribirUtf8(referencia.caracter, escrito);
        leido = ampersand + referencia.longitud;
    }
    return std::size_t(escrito - texto);
}

} // namespace arcavo
