// Merging other copies of the vault through the general state: the conflict
// copies that sync services leave in the data folder, and a named file.
#include "estado_de_prueba.h"
#include "storage/clave_maestra.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace arcavo;
using namespace arcavo::pruebas;

namespace {

const QString& clave = claveDePrueba;
// The fixture sets these for vaults the state creates. Keys built directly with reforzado::nuevas
// below don't go through the state, so they are given the same cheap parameters by hand.
const ParametrosArgon2& rapidos = parametrosRapidos;
const QString& rutaIconos = rutaDeIconosDePrueba;

class CombinacionDeCopiasTest : public PruebaDeEstado {
protected:
    QString datos(const QString& nombre) const { return dir.ruta(QStringLiteral("datos/") + nombre); }

    // Another machine's copy of the vault as it is now, with one change made
    // there to it.
    void copiaConCambio(const QString& nombre, const std::function<void(std::vector<Elemento>&)>& cambio)
    {
        // The copy is taken before the change, so both files hold the same vault and differ by
        // that change alone. otroEscritorCambia is given no password and opens the file with the
        // global claveMaestra, so the state must have created its vault first. A failed ASSERT
        // here leaves this helper, not the calling test.
        ASSERT_TRUE(QFile::copy(datos(QStringLiteral("principal.arcbd")), datos(nombre)));
        otroEscritorCambia(datos(nombre), cambio);
    }
};

} // namespace

TEST_F(CombinacionDeCopiasTest, ConflictCopiesAreMergedAndKeptAsideUnlessTheyCannotBe)
{
    EstadoGeneral estado;
    ASSERT_EQ(estado.crearBaseDeDatosPrincipal(clave, true), std::nullopt);
    agregar(estado, QStringLiteral("Banco"));
    agregar(estado, QStringLiteral("Correo"));

    const QString syncthing = QStringLiteral("principal.sync-conflict-20261218-101010-ABCDEFG.arcbd");
    const QString nextcloud = QStringLiteral("principal (conflicted copy 2026-12-18 101010).arcbd");
    const QString dropbox = QStringLiteral("principal (Ana's conflicted copy 2026-12-18).arcbd");
    const QString ajena = QStringLiteral("principal.sync-conflict-20261218-111111-HIJKLMN.arcbd");
    // One copy gains an entry and the other loses its last one. From Banco and Correo, the first
    // becomes Banco, Correo, Tienda and the second just Banco, so the merge has to carry both an
    // addition and a deletion.
    copiaConCambio(syncthing, agregarEntrada(QStringLiteral("Tienda")));
    copiaConCambio(nextcloud, [](std::vector<Elemento>& elementos) { elementos.pop_back(); });
    {
        // The same vault under the master password of before: left alone.
        BaseDeDatos otraClave(datos(dropbox));
        // The identifier of the open vault is passed on, so only the password tells this copy from
        // a mergeable one. The vault below gets the right password but no identifier, which is why
        // the two warnings differ.
        otraClave.usarClaves(reforzado::nuevas(QStringLiteral("la de antes"), rapidos,
                                               estado.baseDeDatosActual().cabecera()->identificador));
        otraClave.guardarEnDisco();
        // Another vault under the same password.
        BaseDeDatos otra(datos(ajena));
        otra.usarClaves(reforzado::nuevas(clave, rapidos));
        otra.guardarEnDisco();
    }
    // Names no sync service gives.
    for (const char* nombre : {"principal.arcbd.anterior-20261218-101010", "copia.arcbd"})
        ASSERT_TRUE(QFile::copy(datos(syncthing), datos(QString::fromUtf8(nombre))));

    const EstadoGeneral::CopiasEnConflicto hecho = estado.combinarCopiasEnConflicto();
    EXPECT_EQ(hecho.combinadas, 2);
    // Tienda came in and Correo went out. The two copies are counted together in one summary, not
    // one summary each.
    EXPECT_EQ(hecho.resumen, (ResumenDeCombinacion{1, 0, 1}));
    // The order is part of the check: both names begin with "principal", and the space that
    // follows in one sorts before the dot in the other.
    EXPECT_EQ(hecho.avisos,
              (QStringList{dropbox + QStringLiteral(": ") + EstadoGeneral::mensajeDeOtraClave(),
                           ajena + QStringLiteral(": Es otra bóveda; no se combinó nada.")}));
    EXPECT_EQ(titulos(estado), (QStringList{QStringLiteral("Banco"), QStringLiteral("Tienda")}));

    EXPECT_EQ(dir.nombres(QStringLiteral("datos/combinadas")), (QStringList{nextcloud, syncthing}));
#ifdef Q_OS_UNIX
    // Private, as the data folder is (0700).
    EXPECT_EQ(QFileInfo(datos(QStringLiteral("combinadas"))).permissions() & 0x7777,
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser
                  | QFile::ExeUser);
#endif
    for (const QString& dejada : {dropbox, ajena, QStringLiteral("copia.arcbd")})
        EXPECT_TRUE(QFile::exists(datos(dejada))) << dejada.toStdString();

    // The next look finds only what was left, and merges nothing.
    const EstadoGeneral::CopiasEnConflicto otraVez = estado.combinarCopiasEnConflicto();
    // The two merged copies now lie in datos/combinadas, where a second look doesn't find them.
    // The two refused ones stay in place and are warned about again each time.
    EXPECT_EQ(otraVez.combinadas, 0);
    EXPECT_EQ(otraVez.avisos.size(), 2);
    EXPECT_EQ(titulos(estado), (QStringList{QStringLiteral("Banco"), QStringLiteral("Tienda")}));
}

TEST_F(CombinacionDeCopiasTest, AVaultInTheOriginalFormatMergesNothing)
{
    EstadoGeneral estado;
    ASSERT_EQ(estado.crearBaseDeDatosPrincipal(clave, false), std::nullopt);
    agregar(estado, QStringLiteral("Banco"));
    const QString copia = datos(QStringLiteral("principal.sync-conflict-20261218-101010-ABCDEFG.arcbd"));
    ASSERT_TRUE(QFile::copy(datos(QStringLiteral("principal.arcbd")), copia));

    const QString sinReforzar = QStringLiteral(
        "Solo una bóveda reforzada se puede combinar con otra copia; no se combinó nada.");
    const EstadoGeneral::CopiasEnConflicto hecho = estado.combinarCopiasEnConflicto();
    EXPECT_EQ(hecho.combinadas, 0);
    // One warning for the whole look, without a file name: here the open vault is the obstacle,
    // not a particular copy. Naming the file by hand below must give the same text, as the error
    // of a Resultado.
    EXPECT_EQ(hecho.avisos, QStringList{sinReforzar});
    EXPECT_TRUE(QFile::exists(copia));
    const Resultado<ResumenDeCombinacion> aMano = estado.combinarCopia(copia);
    ASSERT_FALSE(aMano.correcto());
    EXPECT_EQ(aMano.mensaje(), sinReforzar);
}
