// The general state's operations for the browser: the entries a page is
// offered follow every change of the vault, a submitted login is saved as
// any entry (new, or a new password for the same user), a locked vault
// offers nothing.
#include "estado_de_prueba.h"

#include <gtest/gtest.h>

using namespace arcavo;
using namespace arcavo::pruebas;

namespace {

class SitiosDelNavegadorTest : public PruebaDeEstado {
protected:
    // The ASSERT leaves this helper, not the calling test, so a failed save is reported and the
    // test goes on without that entry.
    static void agregarSitio(EstadoGeneral& estado, const QString& titulo, const QString& usuario, const QString& url)
    {
        Entrada entrada = estado.nuevaEntrada();
        entrada.titulo = titulo;
        entrada.nombreDeUsuario = usuario;
        // The password is derived from the title, so two sites added by a test never hold the same
        // one unless their titles match.
        entrada.clave = QStringLiteral("clave de ") + titulo;
        entrada.url = url;
        ASSERT_EQ(estado.guardarEntrada(entrada), std::nullopt);
    }
    // Turns the positions that entradasParaSitio gives into titles at once, because a position
    // refers to elementos() as it stands now and a later save or deletion may move it. The order
    // of the offer is kept.
    static QStringList ofrecidas(EstadoGeneral& estado, const QString& pagina)
    {
        QStringList titulos;
        for (int posicion : estado.entradasParaSitio(pagina))
            titulos << estado.baseDeDatosActual().elementos()[std::size_t(posicion)].titulo();
        return titulos;
    }
};

} // namespace

TEST_F(SitiosDelNavegadorTest, OfferedEntriesFollowTheVault)
{
    EstadoGeneral estado;
    ASSERT_EQ(estado.crearBaseDeDatosPrincipal(claveDePrueba), std::nullopt);
    agregarSitio(estado, QStringLiteral("Ejemplo"), QStringLiteral("ana"), QStringLiteral("https://example.com"));
    agregarSitio(estado, QStringLiteral("Otro"), QStringLiteral("bea"), QStringLiteral("https://other.org"));
#ifdef ARCAVO_CON_PSL
    // The page's host login.example.com and the stored example.com share the registrable domain
    // example.com, so the first entry is offered; other.org shares nothing with it.
    EXPECT_EQ(ofrecidas(estado, QStringLiteral("https://login.example.com/")), QStringList{QStringLiteral("Ejemplo")});
#else
    // Without the Public Suffix List (the Windows build) only the exact origin matches.
    EXPECT_EQ(ofrecidas(estado, QStringLiteral("https://login.example.com/")), QStringList());
#endif

    // A change after the index was built: the next page sees it.
    agregarSitio(estado, QStringLiteral("Ejemplo 2"), QStringLiteral("carla"), QStringLiteral("example.com"));
    // The second address was saved without a scheme and still matches the https page. The offer
    // comes in vault order, positions 0 and 2, with "Otro" between them left out.
    EXPECT_EQ(ofrecidas(estado, QStringLiteral("https://example.com/")),
              (QStringList{QStringLiteral("Ejemplo"), QStringLiteral("Ejemplo 2")}));
    // Deleting position 0 moves "Ejemplo 2" from 2 to 1 in a list that now has two elements, so
    // positions kept from the earlier offer would point past its end.
    ASSERT_EQ(estado.eliminarEntrada(estado.baseDeDatosActual().elementos()[0].identificador()), std::nullopt);
    EXPECT_EQ(ofrecidas(estado, QStringLiteral("https://example.com/")), QStringList{QStringLiteral("Ejemplo 2")});

    estado.bloquear();
    // Asks for the positions directly: with an empty answer there is no element to look up in the
    // locked vault.
    EXPECT_TRUE(estado.entradasParaSitio(QStringLiteral("https://example.com/")).empty());
    ASSERT_EQ(estado.desbloquear(claveDePrueba), std::nullopt);
    EXPECT_EQ(ofrecidas(estado, QStringLiteral("https://example.com/")), QStringList{QStringLiteral("Ejemplo 2")});
}

TEST_F(SitiosDelNavegadorTest, SubmittedLoginIsSavedAsNewEntryOrNewPassword)
{
    EstadoGeneral estado;
    ASSERT_EQ(estado.crearBaseDeDatosPrincipal(claveDePrueba), std::nullopt);
    agregarSitio(estado, QStringLiteral("Ejemplo"), QStringLiteral("ana"), QStringLiteral("https://example.com/login"));

    // With no title given, the new entry takes the host as its title, and its address is cut to
    // the origin: "/entrar?x=1" is not stored.
    ASSERT_EQ(estado.guardarDesdeNavegador(QStringLiteral("https://example.com/entrar?x=1"), QString(),
                                           QStringLiteral("bea"), QStringLiteral("nueva")),
              std::nullopt);
    // The same user at the same site changes the stored password. The entry keeps its own address,
    // "/login" included, although the form was sent from "/".
    ASSERT_EQ(estado.guardarDesdeNavegador(QStringLiteral("https://example.com/"), QStringLiteral("Ejemplo"),
                                           QStringLiteral("ana"), QStringLiteral("cambiada")),
              std::nullopt);

    // Read back from the file, as the next start would.
    EstadoGeneral releido;
    ASSERT_EQ(releido.desbloquear(claveDePrueba), std::nullopt);
    const auto& elementos = releido.baseDeDatosActual().elementos();
    // One added entry and two submissions give two elements, not three, because the second
    // submission replaced a password.
    ASSERT_EQ(elementos.size(), 2u);
    EXPECT_EQ(elementos[0].entrada->clave, QStringLiteral("cambiada"));
    EXPECT_EQ(elementos[0].entrada->url, QStringLiteral("https://example.com/login"));
    EXPECT_EQ(elementos[1].entrada->titulo, QStringLiteral("example.com"));
    EXPECT_EQ(elementos[1].entrada->nombreDeUsuario, QStringLiteral("bea"));
    EXPECT_EQ(elementos[1].entrada->clave, QStringLiteral("nueva"));
    EXPECT_EQ(elementos[1].entrada->url, QStringLiteral("https://example.com"));

    releido.bloquear();
    // A locked vault answers a submission with an error value, so the caller can tell that nothing
    // was saved.
    EXPECT_NE(releido.guardarDesdeNavegador(QStringLiteral("https://example.com/"), QString(), QStringLiteral("c"),
                                            QStringLiteral("d")),
              std::nullopt);
}
