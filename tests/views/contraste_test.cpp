// Every text and icon colour of the views against the surface it is drawn
// on meets WCAG 2.2 AA: 4.5:1 for text, 3:1 for icons, outlines and the
// focus ring. The ratio is computed here from WCAG's own formula.
#include "views/estilos.h"
#include "views/material/theme.h"
#include "views/opcion_de_menu_contextual.h"

#include <QColor>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace arcavo;

namespace {

// Turns one sRGB channel, given as 0 to 1, back into linear light. luminancia needs this because
// its weights hold only for linear values, not for the gamma-coded ones QColor returns.
double canal(double valor)
{
    // Dark values lie on a straight line and the rest on a power curve. For 0x76, 118 / 255 =
    // 0.463 takes the curve and gives about 0.181.
    return valor <= 0.04045 ? valor / 12.92 : std::pow((valor + 0.055) / 1.055, 2.4);
}

// WCAG's relative luminance of an opaque sRGB colour.
double luminancia(const QColor& c)
{
    // The weights add up to 1, so white gives 1, black gives 0 and a grey gives just its linear
    // channel value. Alpha is not read here, so a translucent colour has to go through sobre
    // first.
    return 0.2126 * canal(c.redF()) + 0.7152 * canal(c.greenF()) + 0.0722 * canal(c.blueF());
}

// A translucent colour as it shows over an opaque one.
QColor sobre(const QColor& arriba, const QColor& abajo)
{
    // With an opaque arriba this is 1 and the result is arriba itself. The alpha of abajo is
    // ignored, so abajo has to be opaque.
    const double a = arriba.alphaF();
    // No alpha is passed, so the result is opaque and can serve as a background in turn.
    return QColor::fromRgbF(float(arriba.redF() * a + abajo.redF() * (1 - a)),
                            float(arriba.greenF() * a + abajo.greenF() * (1 - a)),
                            float(arriba.blueF() * a + abajo.blueF() * (1 - a)));
}

// The order of the arguments matters for a translucent colour: only primerPlano is blended, over
// fondo.
double contraste(const QColor& primerPlano, const QColor& fondo)
{
    const double a = luminancia(sobre(primerPlano, fondo));
    const double b = luminancia(fondo);
    // Putting the lighter one on top makes the ratio at least 1 whichever colour is lighter. White
    // against black is 1.05 / 0.05 = 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

constexpr double texto = 4.5;
constexpr double grafico = 3.0; // icons, outlines, the focus ring, large text

// One row of the table below. primerPlano may be translucent, but fondo must already be opaque.
struct Par {
    const char* nombre;
    QColor primerPlano;
    QColor fondo;
    double minimo;
};

} // namespace

TEST(ContrasteTest, FormulaGivesWcagsKnownRatios)
{
    EXPECT_NEAR(contraste(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(contraste(Qt::white, Qt::white), 1.0, 1e-9);
    // #767676 on white is the classic grey that just passes 4.5:1.
    EXPECT_NEAR(contraste(QColor(0x76, 0x76, 0x76), Qt::white), 4.54, 0.01);
    // A red that passes as a graphic at 3:1 but would fail as text at 4.5:1.
    EXPECT_NEAR(contraste(QColor(0xFF, 0x52, 0x52), QColor(0xF9, 0xF9, 0xFF)), 3.04, 0.01);
}

TEST(ContrasteTest, EveryColourRoleReadsOnItsSurface)
{
    const material::ColorScheme& c = material::colors();
    // The number is read as AARRGGBB: alpha 0xB3 is 179 / 255, about 70 % white. The table
    // therefore flattens it over the sheet's colour before using it as a background.
    const QColor lienzoDeBoton = QColor::fromRgba(0xB3FFFFFF); // the light filled button
    std::vector<Par> pares{
        {"text on the page", c.onSurface, c.surface, texto},
        {"field labels, hints, secondary text", c.onSurfaceVariant, c.surface, texto},
        {"search hint on the search bar", c.onSurfaceVariant, c.surfaceContainerHigh, texto},
        {"text in a sheet", c.onSurface, c.surfaceContainerLow, texto},
        {"labels in a sheet", c.onSurfaceVariant, c.surfaceContainerLow, texto},
        {"focused field label", c.primary, c.surfaceContainerLow, texto},
        {"error text in a sheet", c.error, c.surfaceContainerLow, texto},
        {"error text on the page", c.error, c.surface, texto},
        {"filled button", c.onPrimary, c.primary, texto},
        {"light filled button", QColor::fromRgba(0xDD000000), sobre(lienzoDeBoton, c.surfaceContainerLow), texto},
        {"question text", c.onSurface, c.surfaceContainerHigh, texto},
        {"question supporting text", c.onSurfaceVariant, c.surfaceContainerHigh, texto},
        {"question buttons", c.primary, c.surfaceContainerHigh, texto},
        {"menu text", c.onSurface, c.surfaceContainer, texto},
        {"delete option", c.error, c.surfaceContainer, texto},
        {"cipher notice text", c.onSecondaryContainer, c.secondaryContainer, texto},
        {"cipher notice button", c.primary, c.secondaryContainer, texto},
        {"message line", estilos::rojoAcento, c.surface, texto},
        {"message line in a sheet", estilos::rojoAcento, c.surfaceContainerLow, texto},
        {"confirmation bar text", c.inverseOnSurface, estilos::azulGris, texto},
        {"confirmation bar action", c.inversePrimary, estilos::azulGris, texto},
        {"alert bar text", c.inverseOnSurface, estilos::rojoAcento, texto},
        {"tooltip", c.inverseOnSurface, c.inverseSurface, texto},
        {"heading (30 px bold: large text)", estilos::azulGris, c.surface, grafico},
        {"field outline", c.outline, c.surface, grafico},
        {"field outline in a sheet", c.outline, c.surfaceContainerLow, grafico},
        {"field icons", c.onSurfaceVariant, c.surfaceContainerLow, grafico},
        {"add button icon", c.onPrimaryContainer, c.primaryContainer, grafico},
        {"bar close icon", c.inverseOnSurface, estilos::rojoAcento, grafico},
        {"group icon", estilos::azulGris, c.surface, grafico},
        {"focus ring on the page", c.secondary, c.surface, grafico},
        {"focus ring in a sheet", c.secondary, c.surfaceContainerLow, grafico},
        {"focus ring on the search bar", c.secondary, c.surfaceContainerHigh, grafico},
        {"focus ring on the cipher notice", c.onSecondaryContainer, c.secondaryContainer, grafico},
    };
    // Walks the options by number, so eliminarEntrada has to stay the last one for a new option's
    // icon to be covered.
    for (int v = 0; v <= int(OpcionDeMenuContextualValor::eliminarEntrada); ++v) {
        const OpcionDeMenuContextual opcion(static_cast<OpcionDeMenuContextualValor>(v));
        pares.push_back({"menu option icon", opcion.colorDelIcono(), c.surfaceContainer, grafico});
    }
    for (const Par& par : pares) {
        const double r = contraste(par.primerPlano, par.fondo);
        // EXPECT rather than ASSERT, so one run lists all the failing pairs. The foreground is
        // printed with its alpha, since the ratio depends on it.
        EXPECT_GE(r, par.minimo) << par.nombre << ": " << par.primerPlano.name(QColor::HexArgb).toStdString() << " on "
                                 << par.fondo.name().toStdString() << " is " << r << ":1";
    }
}
