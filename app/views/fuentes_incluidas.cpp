/*
 * Registers three Roboto weights from the compiled-in resource with Qt's font database, trying
 * each one even after another has failed.
 */
#include "views/fuentes_incluidas.h"

#include <QFontDatabase>
#include <QString>

#include <cstdio>

// Q_INIT_RESOURCE must be used outside any namespace.
static void iniciarRecursoDeFuentes()
{
    Q_INIT_RESOURCE(roboto_font);
}

namespace arcavo {

bool cargarFuentesIncluidas()
{
    iniciarRecursoDeFuentes();
    bool todas = true;
    for (const char* archivo :
         {":/fuentes/Roboto-Regular.ttf", ":/fuentes/Roboto-Medium.ttf", ":/fuentes/Roboto-Bold.ttf"}) {
        // Qt answers -1 on failure; 0 is a valid font id.
        if (QFontDatabase::addApplicationFont(QString::fromLatin1(archivo)) < 0) {
            std::fprintf(stderr, "arcavo: no se pudo cargar la fuente %s\n", archivo);
            todas = false;
        }
    }
    return todas;
}

} // namespace arcavo
