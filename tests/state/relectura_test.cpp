// The general state following its vault file while it is open: another
// writer (another program, a sync service) changed the file.
#include "estado_de_prueba.h"
#include "storage/clave_maestra.h"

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
