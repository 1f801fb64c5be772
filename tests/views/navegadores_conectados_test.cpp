// The browser bridge in the running program: this machine's pairs sealed
// under the open vault's key, sealed anew when the master password changes,
// forgotten at lock, and listed and disconnected from the options menu.
#include "boveda_de_prueba.h"
#include "directorio_temporal.h"
#include "navegador/cripto.h"
#include "navegador/emparejamientos.h"
#include "soporte_de_vistas.h"
#include "state/estado_general.h"
#include "views/inicial.h"
#include "views/material/dialog.h"
#include "views/material/popup_menu.h"
#include "views/material/snackbar.h"
#include "views/menu_de_opciones.h"
#include "views/pagina_inicial_inicializado.h"
#include "views/puente_del_navegador.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace arcavo;
using namespace arcavo::pruebas;

namespace {

using Apertura = navegador::Emparejamientos::Apertura;

class NavegadoresConectadosTest : public testing::Test {
protected:
    // The window opens first because the pairs are sealed under a key that the state has just
    // while the vault is open. The file is written before the tests create their bridge, so the
    // bridge finds an earlier pair in it.
    void SetUp() override
    {
        ventana = ventanaAbierta(elementoDeEntrada("AAAAAA", "Uno"), true);
        estado = &ventana->estadoGeneral();
        ruta = PuenteDelNavegador::rutaDeEmparejamientos(estado->rutaDeBaseDeDatosPrincipal());
        // A browser paired earlier, in the file sealed under the vault's key.
        navegador::Emparejamientos antes(ruta);
        antes.abrir(estado->claveDeEmparejamientos());
        const QDateTime ayer = QDateTime::currentDateTimeUtc().addDays(-1);
        antes.guardar(
            {QStringLiteral("perfil-1"), QStringLiteral("Chromium"), navegador::bytesAleatorios(32), ayer, ayer});
    }
    // Whether the file, opened under that key, holds the browser's pair.
    bool guardado(const QByteArray& clave) const
    {
        // A new object for each question, so the answer comes from the file and not from what the
        // bridge holds in memory. It is false both when the key does not open the file and when
        // the pair is not in it.
        navegador::Emparejamientos leidos(ruta);
        return leidos.abrir(clave) == Apertura::abiertos && leidos.buscar(QStringLiteral("perfil-1"));
    }

    DirectorioTemporal directorio;
    std::unique_ptr<Inicial> ventana;
    EstadoGeneral* estado = nullptr;
    QString ruta;
};

} // namespace

TEST_F(NavegadoresConectadosTest, PairsFollowTheVaultKeyAndTheLock)
{
    PuenteDelNavegador puente(*estado, *ventana);
    ASSERT_EQ(puente.emparejados().size(), 1u);

    // A copy taken before the change; afterwards the state gives the new key.
    const QByteArray antigua = estado->claveDeEmparejamientos();
    ASSERT_EQ(estado->cambiarClaveMaestra(claveDePrueba, QStringLiteral("otra clave maestra")), std::nullopt);
    const QByteArray nueva = estado->claveDeEmparejamientos();
    ASSERT_NE(nueva, antigua);
    // The same file is tried with both keys: the new one must open it and the old one must not, so
    // it was sealed anew and not left as it was.
    EXPECT_TRUE(guardado(nueva));
    EXPECT_FALSE(guardado(antigua));

    estado->bloquear();
    EXPECT_TRUE(puente.emparejados().empty());
    EXPECT_TRUE(estado->claveDeEmparejamientos().isEmpty());
}

TEST_F(NavegadoresConectadosTest, OptionsMenuListsThePairAndDisconnectsIt)
{
    PuenteDelNavegador puente(*estado, *ventana);
    MenuDeOpciones* menu = paginaDeInicio(*ventana)->menuDeOpciones();
    QTest::mouseClick(menu, Qt::LeftButton);
    material::PopupMenu* opciones = menuAbierto(*ventana);
    ASSERT_NE(opciones, nullptr);
    ASSERT_TRUE(textosDelMenu(opciones).contains(QStringLiteral("Navegadores conectados…")));
    elegir(opciones, QStringLiteral("Navegadores conectados…"));

    material::PopupMenu* lista = nullptr;
    // The predicate stores what it finds, so the pointer is set when the wait ends and the menu is
    // not looked up twice.
    ASSERT_TRUE(esperarQue("the list of browsers", [&] { return (lista = menuAbierto(*ventana)) != nullptr; }));
    EXPECT_EQ(lista->accessibleName(), QStringLiteral("Navegadores conectados"));
    const QStringList filas = textosDelMenu(lista);
    ASSERT_EQ(filas.size(), 1);
    // The row ends with the time of last use as text, so just the beginning is compared.
    EXPECT_TRUE(filas[0].startsWith(QStringLiteral("Chromium, último uso: "))) << filas[0].toStdString();
    elegir(lista, filas[0]);

    material::Dialog* pregunta = nullptr;
    ASSERT_TRUE(esperarQue("the question", [&] { return (pregunta = dialogoAbierto(*ventana)) != nullptr; }));
    EXPECT_EQ(pregunta->headline(), QStringLiteral("¿Desconectar Chromium?"));
    pregunta->confirmButton()->click();

    EXPECT_TRUE(puente.emparejados().empty());
    // The pair has to be gone from the file as well as from memory; the vault's key is still the
    // current one, so a false here points to the missing pair.
    EXPECT_FALSE(guardado(estado->claveDeEmparejamientos()));
    auto* aviso = material::SnackbarHost::of(paginaDeInicio(*ventana))->current();
    ASSERT_NE(aviso, nullptr);
    EXPECT_EQ(aviso->text(), QStringLiteral("Navegador desconectado"));
}
