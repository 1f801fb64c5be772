// Two kinds of trouble a synced vault meets, each met for real by arcavo-cli
// as a separate process: machines whose clocks disagree (the clock of the
// process under test moved by libfaketime), and conflict copies planted in
// the data folder with a header that asks for a costly key derivation or a
// size no copy of the vault could have (the process's memory and CPU time
// limited by the test).
#include "directorio_temporal.h"
#include "ejecucion_de_cli.h"
#include "state/estado_general.h"
#include "storage/derivacion.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <gtest/gtest.h>

#include <sys/resource.h>

using namespace arcavo;
using namespace arcavo::pruebas;

namespace {

const QString maestra = QStringLiteral("clave maestra de los relojes");
const QString rutaBoveda = QStringLiteral("datos/principal.arcbd");

// Debian's libfaketime, which scripts/setup installs.
QString libfaketime()
{
    for (const char* ruta : {"/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1",
                             "/usr/lib/aarch64-linux-gnu/faketime/libfaketime.so.1"})
        if (QFileInfo::exists(QString::fromUtf8(ruta)))
            return QString::fromUtf8(ruta);
    return QString();
}

class RelojesYCopiasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Made here with cheap parameters, so that each command's unlock
        // costs milliseconds; the commands use what the header says.
        fijarParametrosNuevos(ParametrosArgon2{19456, 1, 1});
        EstadoGeneral estado;
        ASSERT_EQ(estado.crearBaseDeDatosPrincipal(maestra, true), std::nullopt);
        fijarParametrosNuevos(std::nullopt);
        ASSERT_FALSE(libfaketime().isEmpty()) << "libfaketime is missing: bash scripts/setup installs it";
    }

    // One command with the master password as its input; reloj moves this
    // process's clock ("+365d", "-30d"), nothing leaves it as it is.
    SalidaDeCli cli(const QStringList& argumentos, const char* reloj = nullptr, const QByteArray& mas = QByteArray(),
                    const std::function<void()>& enElHijo = {})
    {
        QStringList variables;
        if (reloj) {
            variables << QStringLiteral("LD_PRELOAD=") + libfaketime() << QStringLiteral("FAKETIME=") + reloj
                      << QStringLiteral("DONT_FAKE_MONOTONIC=1");
#ifdef __SANITIZE_ADDRESS__
            // AddressSanitizer wants its runtime first; libfaketime only
            // wraps the clock, which it does not mind.
            variables << QStringLiteral("ASAN_OPTIONS=") + qEnvironmentVariable("ASAN_OPTIONS")
                    + QStringLiteral(":verify_asan_link_order=0");
#endif
        }
        const SalidaDeCli salida = ejecutarCliCon(dir.ruta(), argumentos, maestra.toUtf8() + '\n' + mas, variables,
                                                  enElHijo);
        EXPECT_EQ(salida.codigo, 0) << argumentos.join(u' ').toStdString() << ": " << salida.error.toStdString();
        return salida;
    }

    QString agregar(const QString& titulo, const char* reloj = nullptr)
    {
        return QString::fromUtf8(cli({"agregar", "--titulo", titulo}, reloj).salida.trimmed());
    }

    QByteArray listado()
    {
        return cli({"listar"}).salida;
    }

    // The vault file as it is now, kept aside: another machine's copy.
    QString copiaDeAhora(const QString& nombre)
    {
        const QString copia = dir.ruta(nombre);
        EXPECT_TRUE(QFile::copy(dir.ruta(rutaBoveda), copia));
        return copia;
    }

    DirectorioTemporal dir;
};

} // namespace

// An entry edited on one machine and deleted later on another whose clock
// is behind the first: the deletion is stamped after the edit it removes,
// so a merge with a copy that still holds the edit does not bring it back.
TEST_F(RelojesYCopiasTest, ADeletionOnAMachineBehindTheEditStaysDeleted)
{
    const struct {
        const char* nombre;
        const char* relojDeLaEdicion;
        const char* relojDeLaEliminacion;
    } casos[] = {
        {"edited on a machine a year ahead, deleted on a correct one", "+365d", nullptr},
        {"edited on a correct machine, deleted on one 30 days behind", nullptr, "-30d"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const QString titulo = QString::fromUtf8(caso.nombre).left(20);
        const QString id = agregar(titulo);
        cli({"editar", id, "--notas", "editada"}, caso.relojDeLaEdicion);
        const QString conLaEdicion = copiaDeAhora(id + QStringLiteral(".arcbd"));
        cli({"eliminar", id, "--definitivo"}, caso.relojDeLaEliminacion);
        ASSERT_FALSE(listado().contains(titulo.toUtf8()));

        cli({"combinar", conLaEdicion});
        EXPECT_FALSE(listado().contains(titulo.toUtf8()));
    }
}

// An entry deleted stays in the trash 30 days; the first open after that
// deletes it for good, and a copy from before it went in does not bring it
// back. The clock of each command is moved as days pass.
TEST_F(RelojesYCopiasTest, TheTrashKeepsAnEntryThirtyDaysThenItIsGoneForGood)
{
    const QString id = agregar(QStringLiteral("Banco"));
    agregar(QStringLiteral("Correo"));
    const QString conBanco = copiaDeAhora(QStringLiteral("con-banco.arcbd"));
    cli({"eliminar", id});
    EXPECT_FALSE(listado().contains("Banco"));
    EXPECT_TRUE(cli({"listar", "--papelera"}).salida.contains("\tBanco\t"));

    EXPECT_TRUE(cli({"listar", "--papelera"}, "+29d").salida.contains("\tBanco\t"));
    EXPECT_EQ(cli({"listar", "--papelera"}, "+31d").salida, QByteArray());
    // Gone from the file, not only from what that command showed.
    EXPECT_EQ(cli({"listar", "--papelera"}).salida, QByteArray());
    EXPECT_TRUE(listado().contains("Correo"));

    cli({"combinar", conBanco});
    EXPECT_FALSE(listado().contains("Banco"));
    EXPECT_EQ(cli({"listar", "--papelera"}).salida, QByteArray());
}

// A save on a machine whose clock is 200 days ahead keeps the deletions of
// the last days: the vault's own times do not show them old.
TEST_F(RelojesYCopiasTest, ASaveOnAMachineFarAheadKeepsRecentDeletions)
{
    const QString id = agregar(QStringLiteral("Banco"));
    const QString conBanco = copiaDeAhora(QStringLiteral("con-banco.arcbd"));
    cli({"eliminar", id, "--definitivo"});
    agregar(QStringLiteral("Correo"), "+200d");

    cli({"combinar", conBanco});
    const QByteArray titulos = listado();
    EXPECT_FALSE(titulos.contains("Banco"));
    EXPECT_TRUE(titulos.contains("Correo"));
}

// Conflict copies that would cost gigabytes and minutes to derive or read
// are named and left alone by every command that changes the vault: the
// command runs within 768 MiB of address space and 20 s of CPU, which the
// copies' own demands would break.
TEST_F(RelojesYCopiasTest, HostileConflictCopiesAreNamedAndLeftAlone)
{
    agregar(QStringLiteral("Banco"));
    const QByteArray vault = *leerArchivo(dir.ruta(rutaBoveda));

    // The vault's own file with a header that asks for 1 GiB and 100 passes.
    QByteArray costosa = vault;
    qToLittleEndian<quint32>(1024 * 1024, costosa.data() + 11);
    qToLittleEndian<quint32>(100, costosa.data() + 15);
    const QString nombreCostosa = QStringLiteral("principal.sync-conflict-20261218-000000-ABCDEFG.arcbd");
    escribirArchivo(dir.ruta(QStringLiteral("datos/") + nombreCostosa), costosa);

    // A sparse file of 2 GiB under a name a sync service gives.
    const QString nombreGrande = QStringLiteral("principal (conflicted copy 2026-12-18 000000).arcbd");
    {
        QFile grande(dir.ruta(QStringLiteral("datos/") + nombreGrande));
        ASSERT_TRUE(grande.open(QIODevice::WriteOnly));
        ASSERT_TRUE(grande.write(vault.left(131)) == 131);
        ASSERT_TRUE(grande.resize(qint64(2) * 1024 * 1024 * 1024));
    }

    const auto limites = [] {
        const rlimit cpu{20, 20};
        ::setrlimit(RLIMIT_CPU, &cpu);
#ifndef __SANITIZE_ADDRESS__
        // AddressSanitizer reserves terabytes of address space for its
        // shadow; there the CPU limit alone stands for both.
        const rlimit memoria{768ull * 1024 * 1024, 768ull * 1024 * 1024};
        ::setrlimit(RLIMIT_AS, &memoria);
#endif
    };
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez == 0 ? "first command" : "next command: the copies are still there");
        const QString titulo = QStringLiteral("Correo %1").arg(vez);
        const SalidaDeCli salida = cli({"agregar", "--titulo", titulo}, nullptr, QByteArray(), limites);
        const QString avisos = QString::fromUtf8(salida.error);
        EXPECT_TRUE(avisos.contains(nombreCostosa + QStringLiteral(": se cifró con otros parámetros de clave")))
            << avisos.toStdString();
        EXPECT_TRUE(avisos.contains(nombreGrande
                                    + QStringLiteral(": es demasiado grande para ser una copia de "
                                                     "esta bóveda; no se leyó.")))
            << avisos.toStdString();
        EXPECT_TRUE(listado().contains(titulo.toUtf8()));
    }
    EXPECT_EQ(leerArchivo(dir.ruta(QStringLiteral("datos/") + nombreCostosa)), costosa);
    EXPECT_EQ(QFileInfo(dir.ruta(QStringLiteral("datos/") + nombreGrande)).size(), qint64(2) * 1024 * 1024 * 1024);
}
