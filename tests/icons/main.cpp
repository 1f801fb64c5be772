// The icon tests paint views and decode images, so they run inside a
// QGuiApplication on the offscreen platform. Their sites are local servers,
// so local addresses are allowed; the tests of that rule unset it.
#include "icons/red_local.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv(arcavo::variableDeRedLocal, "1");
    QGuiApplication aplicacion(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
