#include "escritor_json.h"

#include "texto.h"

namespace arcavo {

namespace {

// Characters that RFC 8259 requires escaped: quotation mark, backslash and
// the control characters below U+0020. Everything else is written as UTF-8.
bool requiereEscape(char16_t c)
{
    return c < 0x20 || c == u'"' || c == u'\\';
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

void EscritorJson::separar()
{
    if (!_sinComa)
        _salida.append(',');
    _sinComa = false;
}

void EscritorJson::abrirObjeto()
{
    separar();
    _salida.append('{');
    _sinComa = true;
}

void EscritorJson::cerrarObjeto()
{
    _salida.append('}');
    _sinComa = false;
}

void EscritorJson::abrirLista()
{
    separar();
    _salida.append('[');
    _sinComa = true;
}

void EscritorJson::cerrarLista()
{
    _salida.append(']');
    _sinComa = false;
}

void EscritorJson::clave(QLatin1StringView nombre)
{
    separar();
    _salida.append('"');
    _salida.append(nombre.data(), nombre.size());
    _salida.append("\":", 2);
    _sinComa = true;
}

void EscritorJson::nulo()
{
    separar();
    _salida.append("null", 4);
}

void EscritorJson::texto(QStringView valor)
{
    separar();
    // Room for the worst case: every code unit escaped as \u00XX, plus quotes.
    const qsizetype antes = _salida.size();
    _salida.resize(antes + valor.size() * 6 + 2);
    char* destino = _salida.data() + antes;
    *destino++ = '"';
    const char16_t* inicio = valor.utf16();
    const char16_t* const fin = inicio + valor.size();
    const char16_t* p = inicio;
    while (p < fin) {
        if (!requiereEscape(*p)) {
            ++p;
            continue;
        }
        destino = escribirUtf8(destino, QStringView(inicio, p));
        destino = escribirEscape(destino, *p);
        inicio = ++p;
    }
    destino = escribirUtf8(destino, QStringView(inicio, fin));
    *destino++ = '"';
    _salida.resize(destino - _salida.constData());
}

} // namespace arcavo
