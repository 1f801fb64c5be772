#include "cli/texto_visible.h"

#include <algorithm>

namespace arcavo::cli {

namespace {

// The mark a control character is shown as; the character itself otherwise.
char16_t visible(char16_t u, bool conservarSaltosYTabuladores)
{
    if (conservarSaltosYTabuladores && (u == u'\n' || u == u'\t'))
        return u;
    if (u < 0x20)
        return char16_t(0x2400 + u); // ␀ to ␟
    if (u == 0x7F)
        return char16_t(0x2421); // ␡
    if (u >= 0x80 && u <= 0x9F)
        return char16_t(QChar::ReplacementCharacter);
    return u;
}

} // namespace

QString textoVisible(QString texto, bool conservarSaltosYTabuladores)
{
    // Most texts have nothing to mark and are passed on without a copy.
    const QStringView vista(texto);
    const auto primero = std::find_if(vista.begin(), vista.end(), [&](QChar c) {
        return visible(c.unicode(), conservarSaltosYTabuladores) != c.unicode();
    });
    if (primero == vista.end())
        return texto;
    const qsizetype desde = primero - vista.begin();
    QChar* datos = texto.data();
    for (qsizetype i = desde; i < texto.size(); ++i)
        datos[i] = QChar(visible(datos[i].unicode(), conservarSaltosYTabuladores));
    return texto;
}

} // namespace arcavo::cli
