// The general state following its vault file while it is open: another
// writer (another program, a sync service) changed the file.
#include "estado_de_prueba.h"
#include "storage/clave_maestra.h"
#include "storage/grupo_de_entradas.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace arcavo;
using namespace arcavo::pruebas;

namespace {

const QString& clave = claveDePrueba;
const ParametrosArgon2& rapidos = parametrosRapidos;
const QString& rutaIconos = rutaDeIconosDePrueba;

class RelecturaTest : public PruebaDeEstado {
protected:
    QString vault() const { return dir.ruta(QStringLiteral("datos/principal.arcbd")); }

    static void otroEscritorAgrega(const QString& ruta, const QString& titulo)
    {
        otroEscritorCambia(ruta, agregarEntrada(titulo));
    }

    static QByteArray bytes(const QString& ruta)
    {
        QFile archivo(ruta);
        return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray();
    }
};

} // namespace

TEST_F(RelecturaTest, AnotherWritersChangeComesInWithoutRewritingTheFile)
{
    for (const bool reforzada : {true, false}) {
        SCOPED_TRACE(reforzada ? "reforzada" : "original");
        DirectorioTemporal propio;
        EstadoGeneral estado;
        ASSERT_EQ(estado.crearBaseDeDatosPrincipal(clave, reforzada), std::nullopt);
        agregar(estado, QStringLiteral("Banco"));
        EXPECT_FALSE(estado.archivoCambiado());
        ASSERT_EQ(estado.releer(), std::nullopt); // nothing to follow

        const QString ruta = estado.rutaDeBaseDeDatosPrincipal();
        otroEscritorAgrega(ruta, QStringLiteral("Correo"));
        const QByteArray escrito = bytes(ruta);
        ASSERT_TRUE(estado.archivoCambiado());

        int cambios = 0;
        QObject::connect(&estado, &EstadoGeneral::cambio, [&] { ++cambios; });
        ASSERT_EQ(estado.releer(), std::nullopt);
        EXPECT_EQ(titulos(estado), (QStringList{QStringLiteral("Banco"), QStringLiteral("Correo")}));
        EXPECT_EQ(cambios, 1);
        EXPECT_FALSE(estado.archivoCambiado());
        // Nothing of ours was new: the other writer's file stays as it wrote it.
        EXPECT_EQ(bytes(ruta), escrito);

        // The next save lands on the list read, not on the file as it was.
        agregar(estado, QStringLiteral("Tienda"));
        BaseDeDatos despues(ruta);
        despues.inicializar(rutaIconos);
        EXPECT_EQ(despues.elementos().size(), 3u);
    }
}

TEST_F(RelecturaTest, AFileReplacedByAnOlderCopyGetsOurEntriesBack)
{
    EstadoGeneral estado;
    ASSERT_EQ(estado.crearBaseDeDatosPrincipal(clave, true), std::nullopt);
    agregar(estado, QStringLiteral("Banco"));
    const QString anterior = dir.ruta(QStringLiteral("anterior.arcbd"));
    ASSERT_TRUE(QFile::copy(vault(), anterior));
    agregar(estado, QStringLiteral("Correo"));
    // A sync service puts the other machine's copy, which never saw
    // "Correo", in the vault's place; that machine added "Tienda".
    otroEscritorAgrega(anterior, QStringLiteral("Tienda"));
    ASSERT_TRUE(QFile::remove(vault()));
    ASSERT_TRUE(QFile::rename(anterior, vault()));

    ASSERT_EQ(estado.releer(), std::nullopt);
    const QStringList esperados{QStringLiteral("Banco"), QStringLiteral("Correo"), QStringLiteral("Tienda")};
    QStringList leidos = titulos(estado);
    leidos.sort();
    EXPECT_EQ(leidos, esperados);
    // Written back, so the other machine gets "Correo" too.
    BaseDeDatos enDisco(vault());
    enDisco.inicializar(rutaIconos);
    QStringList enArchivo;
    for (const Elemento& elemento : enDisco.elementos())
        enArchivo << elemento.titulo();
    enArchivo.sort();
    EXPECT_EQ(enArchivo, esperados);
}

// A file put back that lacks only a group made here (no entry differs) is
// written back too: nothing of ours stays in memory alone.
TEST_F(RelecturaTest, AFileThatLacksAGroupOfOursGetsItBack)
{
    EstadoGeneral estado;
    ASSERT_EQ(estado.crearBaseDeDatosPrincipal(clave, true), std::nullopt);
    agregar(estado, QStringLiteral("Banco"));
    const QByteArray sinGrupo = bytes(vault());
    estado.baseDeDatosActual().aplicarCambio(rutaIconos, [](std::vector<Elemento>& elementos) {
        Elemento grupo(ElementoInicialTipo::grupoDeEntradas);
        grupo.grupoDeEntradas = std::make_unique<GrupoDeEntradas>();
        grupo.grupoDeEntradas->identificador = QStringLiteral("GGGGGG");
        grupo.grupoDeEntradas->titulo = QStringLiteral("Bancos");
        elementos.push_back(std::move(grupo));
    });
    escribirArchivo(vault(), sinGrupo);

    ASSERT_EQ(estado.releer(), std::nullopt);
    EXPECT_EQ(titulos(estado), (QStringList{QStringLiteral("Banco"), QStringLiteral("Bancos")}));
    BaseDeDatos enDisco(vault());
    enDisco.inicializar(rutaIconos);
    QStringList enArchivo;
    for (const Elemento& elemento : enDisco.elementos())
        enArchivo << elemento.titulo();
    EXPECT_EQ(enArchivo, (QStringList{QStringLiteral("Banco"), QStringLiteral("Bancos")}));
}

TEST_F(RelecturaTest, AFileThatNoLongerOpensIsReportedAndTheListStays)
{
    EstadoGeneral estado;
    ASSERT_EQ(estado.crearBaseDeDatosPrincipal(clave, true), std::nullopt);
    agregar(estado, QStringLiteral("Banco"));
    {
        // The master password changed in another program.
        BaseDeDatos otra(vault());
        otra.inicializar(rutaIconos);
        otra.cambiarCifrado(rutaIconos, QStringLiteral("otra contraseña larga"),
                            reforzado::nuevas(QStringLiteral("otra contraseña larga"), rapidos,
                                              estado.baseDeDatosActual().cabecera()->identificador));
    }
    claveMaestra = clave; // the other object changed the process's password
    const std::optional<QString> mensaje = estado.releer();
    ASSERT_TRUE(mensaje);
    EXPECT_TRUE(mensaje->startsWith(QStringLiteral("La base de datos cambió en otro programa")));
    EXPECT_EQ(titulos(estado), QStringList{QStringLiteral("Banco")});
}

// A copy in the original format under the same password put in a reinforced
// vault's place (an old backup, a version a sync service restored) is never
// taken for the vault: not by the re-read, not by a save, not by a later
// start on this machine. The user may write the open vault back over it,
// and the copy is kept aside.
TEST_F(RelecturaTest, AnOriginalFormatCopyNeverTakesAReinforcedVaultsPlace)
{
    // This machine's memory of its reinforced vaults, in a folder of the test.
    const QByteArray configuracionAnterior = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", dir.ruta(QStringLiteral("configuracion")).toUtf8());
    struct Restaurar {
        QByteArray valor;
        ~Restaurar()
        {
            if (valor.isEmpty())
                qunsetenv("XDG_CONFIG_HOME");
            else
                qputenv("XDG_CONFIG_HOME", valor);
        }
    } restaurar{configuracionAnterior};

    QByteArray copiaOriginal;
    {
        DirectorioTemporal otraCarpeta;
        EstadoGeneral antigua;
        ASSERT_EQ(antigua.crearBaseDeDatosPrincipal(clave, false), std::nullopt);
        agregar(antigua, QStringLiteral("Antigua"));
        copiaOriginal = bytes(antigua.rutaDeBaseDeDatosPrincipal());
    }

    EstadoGeneral estado;
    ASSERT_EQ(estado.crearBaseDeDatosPrincipal(clave, true), std::nullopt);
    agregar(estado, QStringLiteral("Banco"));
    escribirArchivo(vault(), copiaOriginal);

    const QString mensaje = QStringLiteral(
        "El archivo de la bóveda se sustituyó por una copia con el cifrado original; no se usó.");
    EXPECT_EQ(EstadoGeneral::mensajeDeCopiaOriginal(), mensaje);
    EXPECT_EQ(estado.releer(), mensaje);
    Entrada nueva = estado.nuevaEntrada();
    nueva.titulo = QStringLiteral("Correo");
    EXPECT_EQ(estado.guardarEntrada(nueva), mensaje);
    EXPECT_EQ(titulos(estado), QStringList{QStringLiteral("Banco")});
    EXPECT_EQ(bytes(vault()), copiaOriginal);
    EXPECT_TRUE(estado.baseDeDatosActual().reforzada());

    // A later start on this machine says the same before anything is saved.
    {
        EstadoGeneral otraVez;
        EXPECT_EQ(otraVez.desbloquear(clave), mensaje);
        EXPECT_FALSE(otraVez.baseDeDatosActual().inicializada());
    }
    EXPECT_EQ(bytes(vault()), copiaOriginal);

    // Written back at the user's word; the copy is kept beside it.
    const Resultado<QString> escrita = estado.escribirSobreCopiaOriginal();
    ASSERT_TRUE(escrita.correcto()) << escrita.mensaje().toStdString();
    EXPECT_EQ(bytes(escrita.resumen()), copiaOriginal);
    EXPECT_TRUE(bytes(vault()).startsWith("\x89"
                                          "ARCBD"));
    {
        EstadoGeneral otraVez;
        ASSERT_EQ(otraVez.desbloquear(clave), std::nullopt);
        EXPECT_EQ(titulos(otraVez), QStringList{QStringLiteral("Banco")});
    }

    // A vault made on purpose in the original format in its place opens.
    {
        EstadoGeneral creadora;
        ASSERT_EQ(creadora.crearBaseDeDatosPrincipal(clave, false), std::nullopt);
    }
    EstadoGeneral original;
    EXPECT_EQ(original.desbloquear(clave), std::nullopt);
    EXPECT_FALSE(original.baseDeDatosActual().reforzada());
}
