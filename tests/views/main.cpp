// The view tests drive real widgets on Qt's offscreen platform.
#include "icons/sitio_web.h"
#include "storage/derivacion.h"
#include "views/material/theme.h"

#include <QApplication>
#ifdef Q_OS_WIN
#include "views/fuentes_incluidas.h"
#endif

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Entries in these tests have web addresses; their icons come from the
    // cache a test prepares, never from the network.
    arcavo::pruebas::desactivarDescargas();
    // Vaults reinforced here take Argon2's least parameters the format
    // allows, not half a second each: what is tested is the flow, not the cost.
    arcavo::pruebas::fijarParametrosNuevos(arcavo::ParametrosArgon2{19456, 1, 1});
    QApplication aplicacion(argc, argv);
    // Sheets, menus and floating labels reach their end at once. The tests
    // wait for states, not for time, so they pass with the animations as
    // well: ARCAVO_PRUEBAS_ANIMADAS=1 keeps them.
    arcavo::material::setAnimationsEnabled(qEnvironmentVariableIntValue("ARCAVO_PRUEBAS_ANIMADAS") == 1);
#ifdef Q_OS_WIN
    // Windows has no Roboto of its own; the views are laid out in it.
    if (!arcavo::cargarFuentesIncluidas())
        return 1;
#endif
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
