#include "cli/texto_visible.h"

namespace arcavo::cli {

QString textoVisible(QString texto, bool conservarSaltosYTabuladores)
{
    for (QChar& c : texto) {
        const char16_t u = c.unicode();
        if (conservarSaltosYTabuladores && (u == u'\n' || u == u'\t'))
            continue;
        if (u < 0x20)
            c = QChar(char16_t(0x2400 + u)); // ␀ to ␟
        else if (u == 0x7F)
            c = QChar(char16_t(0x2421)); // ␡
        else if (u >= 0x80 && u <= 0x9F)
            c = QChar(QChar::ReplacementCharacter);
    }
    return texto;
}

} // namespace arcavo::cli
