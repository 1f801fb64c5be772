// The home view's notice that the open vault uses the original cipher.
#include "soporte_de_vistas.h"

#include "boveda_de_prueba.h"
#include "directorio_temporal.h"
#include "state/estado_general.h"
#include "views/aviso_de_cifrado.h"
#include "views/inicial.h"
#include "views/material/outlined_text_field.h"
#include "views/pagina_inicial.h"
#include "views/pagina_inicial_inicializado.h"
#include "views/pagina_inicial_inicializar.h"

#include <QAbstractButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace arcavo;
using namespace arcavo::pruebas;

namespace {

// Follows the cipher notice through unlocking, dismissal, a redraw and a new unlock. A test first
// opens a window on a vault of one entry, reinforced or not, since the helpers dereference that
// window. It then asks for the notice afresh after each step, getting null whenever it is not on
// show.
class AvisoDeCifradoTest : public testing::Test {
protected:
    void abrir(bool reforzada) { ventana = ventanaAbierta(elementoDeEntrada("AAAAAA", "Uno"), reforzada); }

    // The notice of the home view on show, if it is shown.
    AvisoDeCifrado* aviso() const
    {
        // The notice object exists even while hidden, so visibility decides; null also covers a
        // window that is not on its home view.
        PaginaInicialInicializado* inicio = paginaDeInicio(*ventana);
        return inicio && inicio->avisoDeCifrado()->isVisible() ? inicio->avisoDeCifrado() : nullptr;
    }

    void bloquearYDesbloquear()
    {
        paginaDeInicio(*ventana)->bloquear();
        auto* desbloqueo = qobject_cast<PaginaInicialInicializar*>(ventana->paginaInicial()->vistaActual());
        ASSERT_NE(desbloqueo, nullptr);
        escribir(desbloqueo->controladorClave(), claveDePrueba);
        pulsarEnter(desbloqueo->controladorClave());
        // This wait also ends on a refused password, so the home view is checked separately.
        ASSERT_TRUE(esperarDesbloqueo(*ventana));
        ASSERT_NE(paginaDeInicio(*ventana), nullptr);
    }

    DirectorioTemporal directorio;
    // Declared after the directory, so it is destroyed first.
    std::unique_ptr<Inicial> ventana;
};

TEST_F(AvisoDeCifradoTest, AnOriginalVaultShowsItOncePerUnlock)
{
    abrir(false);
    ASSERT_NE(aviso(), nullptr);
    EXPECT_EQ(aviso()->texto(),
              QStringLiteral("Esta bóveda usa el cifrado original, que una copia robada no resiste."));
    EXPECT_EQ(aviso()->botonReforzar()->text(), QStringLiteral("Reforzar"));
    EXPECT_EQ(aviso()->botonCerrar()->accessibleName(), QStringLiteral("Cerrar aviso"));

    QTest::mouseClick(aviso()->botonCerrar(), Qt::LeftButton);
    EXPECT_EQ(aviso(), nullptr);
    // The home view redrawn (an entry saved) does not bring it back.
    EstadoGeneral& estado = ventana->estadoGeneral();
    // A false result means that no error came back.
    ASSERT_FALSE(estado.guardarEntrada(estado.nuevaEntrada()));
    EXPECT_EQ(aviso(), nullptr);

    // Closing the notice lasts until the next unlock only.
    bloquearYDesbloquear();
    EXPECT_NE(aviso(), nullptr);
}

TEST_F(AvisoDeCifradoTest, AReinforcedVaultHasNone)
{
    abrir(true);
    EXPECT_EQ(aviso(), nullptr);
    // A second unlock must not bring one up either.
    bloquearYDesbloquear();
    EXPECT_EQ(aviso(), nullptr);
}

} // namespace
