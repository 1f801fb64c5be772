// Reinforced vaults through BaseDeDatos: every save stamps times, history and
// deletions, and merges what another writer saved in the meantime.
#include "boveda_de_prueba.h"
#include "directorio_temporal.h"
#include "storage/base_de_datos.h"
#include "storage/clave_maestra.h"
#include "storage/errores.h"

#include <QFile>

#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#endif

using namespace arcavo;
using namespace arcavo::pruebas;

namespace {

const QString rutaIconos = QStringLiteral("/iconos");
const ParametrosArgon2 rapidos{19456, 1, 1};

class GuardadoCombinadoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        claveMaestra = QStringLiteral("clave maestra");
        crear(ruta());
    }

    QString ruta() const { return dir.ruta(QStringLiteral("datos/principal.arcbd")); }

    void crear(const QString& destino)
    {
        BaseDeDatos nueva(destino);
        nueva.usarClaves(reforzado::nuevas(claveMaestra, rapidos));
        nueva.guardarEnDisco();
    }

    BaseDeDatos abrir()
    {
        BaseDeDatos base(ruta());
        base.inicializar(rutaIconos);
        return base;
    }

    // Adds an entry with that title, or changes the title of the entry that
    // has the old one.
    static void guardar(BaseDeDatos& base, const QString& titulo, const QString& anterior = QString())
    {
        for (const Elemento& elemento : base.elementos())
            if (elemento.entrada && elemento.entrada->titulo == anterior && !anterior.isEmpty()) {
                Entrada editada = elemento.entrada->copia();
                editada.titulo = titulo;
                base.guardarEntrada(rutaIconos, editada);
                return;
            }
        Entrada nueva = base.nuevaEntrada(rutaIconos);
        nueva.titulo = titulo;
        base.guardarEntrada(rutaIconos, nueva);
    }

    static void eliminar(BaseDeDatos& base, const QString& titulo)
    {
        base.aplicarCambio(rutaIconos, [&](std::vector<Elemento>& elementos) {
            std::erase_if(elementos, [&](const Elemento& e) { return e.titulo() == titulo; });
        });
    }

    static QStringList titulos(const BaseDeDatos& base)
    {
        QStringList lista;
        for (const Elemento& elemento : base.elementos())
            lista << elemento.titulo();
        return lista;
    }

    DirectorioTemporal dir;
};

} // namespace

TEST_F(GuardadoCombinadoTest, SavesStampTimesHistoryAndDeletions)
{
    BaseDeDatos base = abrir();
    guardar(base, QStringLiteral("Banco"));
    const Entrada& creada = *base.elementos()[0].entrada;
    const qint64 creado = creada.creado;
    EXPECT_GT(creado, 0);
    EXPECT_EQ(creada.modificado, creado);
    EXPECT_TRUE(creada.historial.empty());

    // An edit keeps creado, moves modificado on and puts the old version first.
    guardar(base, QStringLiteral("Banco 1"), QStringLiteral("Banco"));
    {
        const Entrada& editada = *base.elementos()[0].entrada;
        EXPECT_EQ(editada.creado, creado);
        EXPECT_GT(editada.modificado, creado);
        ASSERT_EQ(editada.historial.size(), 1u);
        EXPECT_EQ(editada.historial[0].titulo, QStringLiteral("Banco"));
        EXPECT_EQ(editada.historial[0].modificado, creado);
    }
    // Saving it unchanged adds nothing.
    base.guardarEntrada(rutaIconos, base.elementos()[0].entrada->copia());
    EXPECT_EQ(base.elementos()[0].entrada->historial.size(), 1u);

    // Twelve more edits: the ten newest earlier versions stay.
    for (int i = 2; i <= 13; ++i)
        guardar(base, QStringLiteral("Banco %1").arg(i), QStringLiteral("Banco %1").arg(i - 1));
    const std::vector<VersionDeEntrada>& historial = base.elementos()[0].entrada->historial;
    ASSERT_EQ(historial.size(), maximoDeVersiones);
    EXPECT_EQ(historial.front().titulo, QStringLiteral("Banco 12"));
    EXPECT_EQ(historial.back().titulo, QStringLiteral("Banco 3"));

    // A deletion is remembered; undoing it brings the entry back later than
    // the deletion, so that a merge keeps it.
    Entrada borrada = base.elementos()[0].entrada->copia();
    eliminar(base, QStringLiteral("Banco 13"));
    ASSERT_EQ(base.eliminados().size(), 1u);
    EXPECT_EQ(base.eliminados()[0].identificador, borrada.identificador);
    base.aplicarCambio(rutaIconos, [&](std::vector<Elemento>& elementos) {
        elementos.push_back(Elemento::deEntrada(borrada.copia()));
    });
    EXPECT_EQ(base.elementos()[0].entrada->creado, creado);
    EXPECT_GT(base.elementos()[0].entrada->modificado, base.eliminados()[0].momento);

    // All of it is in the file.
    BaseDeDatos releida = abrir();
    EXPECT_EQ(releida.toJson(), base.toJson());
    EXPECT_TRUE(releida.toJson().contains("\"eliminados\":[{\"identificador\":"));
}

TEST_F(GuardadoCombinadoTest, EverySaveMergesWhatAnotherWriterSaved)
{
    BaseDeDatos a = abrir();
    BaseDeDatos b = abrir();
    guardar(a, QStringLiteral("Banco"));
    guardar(b, QStringLiteral("Correo"));
    EXPECT_EQ(titulos(b), (QStringList{QStringLiteral("Banco"), QStringLiteral("Correo")}));

    guardar(a, QStringLiteral("Banco nuevo"), QStringLiteral("Banco"));
    eliminar(b, QStringLiteral("Correo"));
    // a still holds "Correo" in memory; its next save must not bring it back.
    guardar(a, QStringLiteral("Tienda"));
    EXPECT_EQ(titulos(a), (QStringList{QStringLiteral("Banco nuevo"), QStringLiteral("Tienda")}));

    // A sync service puts back another machine's copy, which lacks what a
    // saved since: a's next save merges it instead of losing "Libros".
    const QByteArray otraMaquina = *leerArchivo(ruta());
    guardar(a, QStringLiteral("Libros"));
    escribirArchivo(ruta(), otraMaquina);
    guardar(a, QStringLiteral("Viajes"));

    const QStringList esperados{QStringLiteral("Banco nuevo"), QStringLiteral("Tienda"), QStringLiteral("Libros"),
                                QStringLiteral("Viajes")};
    EXPECT_EQ(titulos(a), esperados);
    EXPECT_EQ(titulos(abrir()), esperados);
}

TEST_F(GuardadoCombinadoTest, AnotherVaultInItsPlaceIsNeitherMergedNorOverwritten)
{
    BaseDeDatos a = abrir();
    guardar(a, QStringLiteral("Banco"));
    // Another vault under the same password, with its own identifier.
    const QString otra = dir.ruta(QStringLiteral("otra/principal.arcbd"));
    crear(otra);
    QFile::remove(ruta());
    ASSERT_TRUE(QFile::copy(otra, ruta()));
    const QByteArray puesta = *leerArchivo(ruta());

    try {
        guardar(a, QStringLiteral("Correo"));
        ADD_FAILURE() << "the save went through";
    } catch (const ErrorDeOtraBoveda& error) {
        EXPECT_EQ(error.texto(), QStringLiteral("Es otra bóveda; no se combinó nada."));
    }
    EXPECT_EQ(*leerArchivo(ruta()), puesta);
    EXPECT_EQ(titulos(a), QStringList{QStringLiteral("Banco")});
}

TEST_F(GuardadoCombinadoTest, MergingACopyBringsInWhatItHasAndRefusesOtherVaults)
{
    BaseDeDatos a = abrir();
    guardar(a, QStringLiteral("Banco"));
    guardar(a, QStringLiteral("Correo"));
    const QString copia = dir.ruta(QStringLiteral("datos/copia.arcbd"));
    ASSERT_TRUE(QFile::copy(ruta(), copia));
    {
        // The copy's machine: one entry added, one changed, one deleted.
        BaseDeDatos otra(copia);
        otra.inicializar(rutaIconos);
        guardar(otra, QStringLiteral("Tienda"));
        guardar(otra, QStringLiteral("Banco 2"), QStringLiteral("Banco"));
        eliminar(otra, QStringLiteral("Correo"));
    }
    const QByteArray bytesDeLaCopia = *leerArchivo(copia);
    EXPECT_EQ(a.combinarCon(rutaIconos, copia), (ResumenDeCombinacion{1, 1, 1}));
    EXPECT_EQ(titulos(abrir()), (QStringList{QStringLiteral("Banco 2"), QStringLiteral("Tienda")}));
    EXPECT_EQ(*leerArchivo(copia), bytesDeLaCopia);
    EXPECT_TRUE(a.combinarCon(rutaIconos, copia).vacio());

    // Another vault, and the same vault under another master password.
    const QString ajena = dir.ruta(QStringLiteral("datos/ajena.arcbd"));
    crear(ajena);
    EXPECT_THROW(a.combinarCon(rutaIconos, ajena), ErrorDeOtraBoveda);
    const QString otraClave = dir.ruta(QStringLiteral("datos/otra-clave.arcbd"));
    {
        BaseDeDatos misma(otraClave);
        reforzado::Claves claves = reforzado::nuevas(QStringLiteral("otra clave"), rapidos,
                                                     a.cabecera()->identificador);
        misma.usarClaves(std::move(claves));
        misma.guardarEnDisco();
    }
    EXPECT_THROW(a.combinarCon(rutaIconos, otraClave), ErrorDeClave);
    EXPECT_EQ(titulos(abrir()), (QStringList{QStringLiteral("Banco 2"), QStringLiteral("Tienda")}));
}

#ifdef Q_OS_UNIX
// A save trusts the file's status when it matches the save before: a writer
// that keeps the size and puts the modification time back must still be
// seen, whether it rewrites the file in place or renames a new one over it.
TEST_F(GuardadoCombinadoTest, AWriteOfTheSameSizeAndTimeIsStillMerged)
{
    const QString vacia = dir.ruta(QStringLiteral("vacia.arcbd"));
    ASSERT_TRUE(QFile::copy(ruta(), vacia));
    const struct {
        const char* caso;
        bool enSuSitio;
    } casos[] = {{"en su sitio", true}, {"renombrando", false}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        QFile::remove(ruta());
        ASSERT_TRUE(QFile::copy(vacia, ruta()));
        BaseDeDatos a = abrir();
        guardar(a, QStringLiteral("Libros"));

        // The other writer's vault: one entry with a title of the same length
        // on the same empty vault, so the file has the same size.
        const QString suya = dir.ruta(QStringLiteral("suya.arcbd"));
        QFile::remove(suya);
        ASSERT_TRUE(QFile::copy(vacia, suya));
        {
            BaseDeDatos otra(suya);
            otra.inicializar(rutaIconos);
            guardar(otra, QStringLiteral("Viajes"));
        }
        const QByteArray bytes = *leerArchivo(suya);
        ASSERT_EQ(bytes.size(), a.huella()->tamano);

        if (caso.enSuSitio) {
            QFile archivo(ruta());
            ASSERT_TRUE(archivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(archivo.write(bytes), bytes.size());
        } else {
            const QString nueva = dir.ruta(QStringLiteral("datos/nueva"));
            escribirArchivo(nueva, bytes);
            ASSERT_EQ(std::rename(QFile::encodeName(nueva).constData(), QFile::encodeName(ruta()).constData()), 0);
        }
        const qint64 modificacion = a.huella()->modificacion;
        const timespec tiempos[2] = {{0, UTIME_OMIT}, {modificacion / 1000000000, modificacion % 1000000000}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(ruta()).constData(), tiempos, 0), 0);
        struct stat datos {};
        ASSERT_EQ(::stat(QFile::encodeName(ruta()).constData(), &datos), 0);
        ASSERT_EQ(qint64(datos.st_size), a.huella()->tamano);
        ASSERT_EQ(qint64(datos.st_mtim.tv_sec) * 1000000000 + datos.st_mtim.tv_nsec, modificacion);

        guardar(a, QStringLiteral("Tienda"));
        const QStringList esperados{QStringLiteral("Libros"), QStringLiteral("Viajes"), QStringLiteral("Tienda")};
        QStringList enMemoria = titulos(a);
        QStringList enElArchivo = titulos(abrir());
        enMemoria.sort();
        enElArchivo.sort();
        QStringList ordenados = esperados;
        ordenados.sort();
        EXPECT_EQ(enMemoria, ordenados);
        EXPECT_EQ(enElArchivo, ordenados);
    }
}
#endif
