// The busy indicator turns by itself for as long as it is shown, also with
// the layer's animations off, as in these tests.
#include "soporte_de_vistas.h"

#include "views/material/circular_progress_indicator.h"

#include <QAccessible>
#include <QEvent>

#include <gtest/gtest.h>

using namespace arcavo;
using namespace arcavo::pruebas;

namespace {

class ContadorDePintadas : public QObject {
public:
    int pintadas = 0;

protected:
    bool eventFilter(QObject* observado, QEvent* evento) override
    {
        if (evento->type() == QEvent::Paint)
            ++pintadas;
        return QObject::eventFilter(observado, evento);
    }
};

TEST(CircularProgressIndicatorTest, KeepsRepaintingWhileShownAndIsABusyIndicator)
{
    material::CircularProgressIndicator indicador(40);
    ContadorDePintadas contador;
    indicador.installEventFilter(&contador);
    indicador.show();
    ASSERT_TRUE(esperarQue("several frames painted", [&] { return contador.pintadas >= 5; }));
    // A progress bar without a range is what assistive tools call busy.
    EXPECT_EQ(indicador.minimum(), 0);
    EXPECT_EQ(indicador.maximum(), 0);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&indicador)->role(), QAccessible::ProgressBar);
}

} // namespace
