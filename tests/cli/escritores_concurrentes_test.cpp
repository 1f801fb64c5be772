// Several programs saving the same vault at once: arcavo-cli processes
// started together, and the desktop program's state beside arcavo-cli. Every
// entry that any of them saved is in the file afterwards.
#include "boveda_de_prueba.h"
#include "directorio_temporal.h"
#include "ejecucion_de_cli.h"
#include "proceso_hijo.h"
#include "state/estado_general.h"
#include "storage/bloqueo.h"
#include "storage/clave_maestra.h"
#include "storage/errores.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace arcavo;
using namespace arcavo::pruebas;

namespace {

const QByteArray maestra = "clave maestra compartida";

class EscritoresConcurrentesTest : public ::testing::Test {
protected:
    void SetUp() override { crearBovedaBarata(maestra); }

    // The titles the vault holds now, in order, as arcavo-cli lists them
    // (position, identifier, kind and title on each line).
    QStringList titulos(const QByteArray& clave = maestra)
    {
        QStringList resultado;
        for (const QByteArray& linea : ejecutarCli(dir.ruta(), {"listar"}, clave + '\n').salida.split('\n'))
            if (!linea.isEmpty())
                resultado.append(QString::fromUtf8(linea.split('\t').last()));
        return resultado;
    }

    QString rutaBoveda() const { return dir.ruta(QStringLiteral("datos/principal.arcbd")); }

    // The desktop program's state with the vault unlocked.
    std::unique_ptr<EstadoGeneral> escritorio()
    {
        claveMaestra = QString::fromUtf8(maestra);
        auto estado = std::make_unique<EstadoGeneral>();
        estado->baseDeDatosActual().inicializar(estado->rutaDeDirectorioDeIconos());
        return estado;
    }

    std::optional<QString> guardarNueva(EstadoGeneral& estado, const QString& titulo)
    {
        Entrada entrada = estado.nuevaEntrada();
        entrada.titulo = titulo;
        return estado.guardarEntrada(entrada);
    }

    DirectorioTemporal dir;
};

TEST_F(EscritoresConcurrentesTest, TenCliWritersStartedTogetherLoseNothing)
{
    // The password waits in a file, so each process reads it at once and
    // their reads and saves overlap, as with "printf ... | arcavo-cli".
    const QString clave = dir.ruta(QStringLiteral("clave.txt"));
    escribirArchivo(clave, maestra + '\n');
    std::vector<std::unique_ptr<QProcess>> procesos;
    for (int i = 0; i < 10; ++i) {
        auto proceso = std::make_unique<QProcess>();
        proceso->setWorkingDirectory(dir.ruta());
        proceso->setStandardInputFile(clave);
        proceso->start(QStringLiteral(ARCAVO_CLI), {"agregar", "--titulo", QStringLiteral("Sitio %1").arg(i)});
        procesos.push_back(std::move(proceso));
    }
    for (auto& proceso : procesos) {
        ASSERT_TRUE(proceso->waitForFinished(60000));
        EXPECT_EQ(proceso->exitCode(), 0) << proceso->readAllStandardError().toStdString();
    }
    QStringList guardados = titulos();
    guardados.sort();
    QStringList esperados;
    for (int i = 0; i < 10; ++i)
        esperados.append(QStringLiteral("Sitio %1").arg(i));
    EXPECT_EQ(guardados.join(u'|').toStdString(), esperados.join(u'|').toStdString());
}

TEST_F(EscritoresConcurrentesTest, ReinforcingWhileAnotherProcessAddsLosesNothing)
{
    // A script adds entries, one arcavo-cli after another, until told to
    // stop, and prints the number of each one with how it ended.
    escribirArchivo(dir.ruta(QStringLiteral("clave.txt")), maestra + '\n');
    QProcess escritor;
    escritor.setWorkingDirectory(dir.ruta());
    escritor.start(QStringLiteral("/bin/bash"),
                   {"-c",
                    R"(i=0
                       while [ ! -e parar ]; do
                         i=$((i + 1))
                         if "$1" agregar --titulo "Escrita $i" < clave.txt > /dev/null; then
                           echo "ok $i"
                         else
                           echo "fallo $i"
                         fi
                       done)",
                    "escritor", QStringLiteral(ARCAVO_CLI)});
    ASSERT_TRUE(escritor.waitForStarted(10000));
    QByteArray informe;
    auto esperarExitos = [&](qsizetype cuantos) {
        while (informe.count("ok ") < cuantos && escritor.waitForReadyRead(30000))
            informe += escritor.readAllStandardOutput();
        return informe.count("ok ") >= cuantos;
    };

    // The writer is under way before the rewrite and goes on after it, on the
    // reinforced file under the same password.
    ASSERT_TRUE(esperarExitos(1)) << escritor.readAllStandardError().toStdString();
    const SalidaDeCli reforzada = ejecutarCli(dir.ruta(), {"reforzar"}, maestra + '\n');
    EXPECT_EQ(reforzada.codigo, 0) << reforzada.error.toStdString();
    const qsizetype hastaAhora = (informe += escritor.readAllStandardOutput()).count("ok ");
    EXPECT_TRUE(esperarExitos(hastaAhora + 1)) << escritor.readAllStandardError().toStdString();
    escribirArchivo(dir.ruta(QStringLiteral("parar")), {});
    ASSERT_TRUE(escritor.waitForFinished(60000));
    informe += escritor.readAllStandardOutput();

    EXPECT_FALSE(informe.contains("fallo")) << informe.toStdString() << escritor.readAllStandardError().toStdString();
    QStringList escritas;
    for (const QByteArray& linea : informe.split('\n'))
        if (linea.startsWith("ok "))
            escritas.append(QStringLiteral("Escrita ") + QString::fromUtf8(linea.mid(3)));
    EXPECT_TRUE(leerArchivo(rutaBoveda())->startsWith("\x89\x41\x52\x43\x42\x44\x0D\x0A"));
    EXPECT_EQ(titulos().join(u'|').toStdString(), escritas.join(u'|').toStdString());
}

TEST_F(EscritoresConcurrentesTest, DesktopSaveLandsOnWhatTheCliSavedMeanwhile)
{
    std::unique_ptr<EstadoGeneral> estado = escritorio();
    ASSERT_EQ(guardarNueva(*estado, QStringLiteral("Primera")), std::nullopt);
    const QString primera = estado->baseDeDatosActual().elementos()[0].entrada->identificador;

    // Meanwhile a script adds one entry and edits the desktop's one.
    ASSERT_EQ(ejecutarCli(dir.ruta(), {"agregar", "--titulo", "Terminal"}, maestra + '\n').codigo, 0);
    ASSERT_EQ(ejecutarCli(dir.ruta(), {"editar", primera, "--usuario", "ana"}, maestra + '\n').codigo, 0);

    EXPECT_EQ(guardarNueva(*estado, QStringLiteral("Escritorio")), std::nullopt);
    EXPECT_EQ(titulos().join(u'|').toStdString(), "Primera|Terminal|Escritorio");
    // The desktop's list shows what the file holds now.
    const auto& elementos = estado->baseDeDatosActual().elementos();
    ASSERT_EQ(elementos.size(), 3u);
    EXPECT_EQ(elementos[0].entrada->nombreDeUsuario, QStringLiteral("ana"));
    EXPECT_EQ(elementos[1].entrada->titulo, QStringLiteral("Terminal"));
}

TEST_F(EscritoresConcurrentesTest, VaultRewrittenUnderAnotherPasswordRefusesTheSave)
{
    std::unique_ptr<EstadoGeneral> estado = escritorio();
    ASSERT_EQ(guardarNueva(*estado, QStringLiteral("Primera")), std::nullopt);
    // Another program stores the vault under a new master password.
    escribirBoveda(rutaBoveda(), QStringLiteral("otra clave"), R"({"elementos":[]})");
    const QByteArray antes = *leerArchivo(rutaBoveda());

    const std::optional<QString> mensaje = guardarNueva(*estado, QStringLiteral("Segunda"));
    ASSERT_TRUE(mensaje);
    EXPECT_TRUE(mensaje->startsWith(QStringLiteral("La base de datos cambió en otro programa")))
        << mensaje->toStdString();
    ASSERT_EQ(estado->baseDeDatosActual().elementos().size(), 1u);
    EXPECT_EQ(estado->baseDeDatosActual().elementos()[0].entrada->titulo, QStringLiteral("Primera"));
    EXPECT_EQ(*leerArchivo(rutaBoveda()), antes);
}

TEST_F(EscritoresConcurrentesTest, WritersWaitForTheLockAndAClearMessageEndsALongWait)
{
    // Another process holds the lock for a while, as a long save would.
    int tubo[2];
    ASSERT_EQ(::pipe(tubo), 0);
    const QString ruta = rutaBoveda();
    const pid_t hijo = iniciarProcesoHijo([&] {
        Bloqueo bloqueo(ruta);
        (void)!::write(tubo[1], "x", 1);
        ::usleep(1500 * 1000);
    });
    char listo;
    ASSERT_EQ(::read(tubo[0], &listo, 1), 1);
    ::close(tubo[0]);
    ::close(tubo[1]);

    try {
        Bloqueo corto(ruta, std::chrono::milliseconds(200));
        ADD_FAILURE() << "the lock was taken while another process held it";
    } catch (const ErrorDeBloqueo& error) {
        EXPECT_TRUE(error.texto().startsWith(QStringLiteral("Otro programa está guardando en la base de datos")))
            << error.texto().toStdString();
    }
    // arcavo-cli waits for it, then saves.
    const SalidaDeCli agregada = ejecutarCli(dir.ruta(), {"agregar", "--titulo", "Tras la espera"}, maestra + '\n');
    EXPECT_EQ(agregada.codigo, 0) << agregada.error.toStdString();
    esperarProcesoHijo(hijo);
    EXPECT_EQ(titulos().join(u'|').toStdString(), "Tras la espera");
}

// A command waiting at a prompt, on a terminal, with another program's save
// in the middle: made at that prompt, before the answer.
struct SalvadoEnLaEspera {
    const char* nombre;
    QStringList argumentos;
    // Each prompt with the line typed in answer.
    std::vector<std::pair<QByteArray, QByteArray>> respuestas;
    // The prompt at which the other program saves.
    QByteArray espera;
    // The master password afterwards, and the titles the vault holds.
    QByteArray claveFinal;
    QString titulosFinales;
};

void PrintTo(const SalvadoEnLaEspera& caso, std::ostream* salida)
{
    *salida << caso.nombre;
}

class EsperaEnIndicacionTest : public EscritoresConcurrentesTest,
                               public ::testing::WithParamInterface<SalvadoEnLaEspera> {};

const QByteArray nuevaMaestra = "nueva clave maestra";

TEST_P(EsperaEnIndicacionTest, OthersSaveWhileACommandWaitsForTyping)
{
    const SalvadoEnLaEspera& caso = GetParam();
    // Only a vault in the original format has something to reinforce.
    if (caso.argumentos.first() == QLatin1String("reforzar")) {
        QDir(dir.ruta(QStringLiteral("datos"))).removeRecursively();
        ASSERT_EQ(ejecutarCli(dir.ruta(), {"crear", "--original"}, maestra + '\n' + maestra + '\n').codigo, 0);
    }
    CliEnTerminal terminal(caso.argumentos);
    for (const auto& [indicacion, linea] : caso.respuestas) {
        ASSERT_TRUE(terminal.esperar(indicacion)) << terminal.pantalla().toStdString();
        if (indicacion == caso.espera) {
            // Held by the waiting command, the lock would keep this save
            // waiting until it gave up with "Otro programa está guardando…".
            const SalidaDeCli otra = ejecutarCli(dir.ruta(), {"agregar", "--titulo", "Mientras tanto"}, maestra + '\n');
            EXPECT_EQ(otra.codigo, 0) << otra.error.toStdString();
        }
        terminal.escribir(linea + '\n');
    }
    EXPECT_EQ(terminal.terminar(), 0) << terminal.pantalla().toStdString();
    // The waiting command read the vault after that save and kept it.
    EXPECT_EQ(titulos(caso.claveFinal).join(u'|'), caso.titulosFinales);
}

INSTANTIATE_TEST_SUITE_P(
    EscritoresConcurrentes, EsperaEnIndicacionTest,
    ::testing::Values(SalvadoEnLaEspera{"EntryPassword",
                                        {"agregar", "--titulo", "Web", "--clave"},
                                        {{"Contraseña de descifrado: ", maestra},
                                         {"Contraseña: ", "secreto"},
                                         {"Confirmación de contraseña: ", "secreto"}},
                                        "Contraseña: ",
                                        maestra,
                                        "Mientras tanto|Web"},
                      SalvadoEnLaEspera{"EntryPasswordConfirmation",
                                        {"agregar", "--titulo", "Web", "--clave"},
                                        {{"Contraseña de descifrado: ", maestra},
                                         {"Contraseña: ", "secreto"},
                                         {"Confirmación de contraseña: ", "secreto"}},
                                        "Confirmación de contraseña: ",
                                        maestra,
                                        "Mientras tanto|Web"},
                      // The entry it edits is the one saved meanwhile.
                      SalvadoEnLaEspera{"EditedEntryPassword",
                                        {"editar", "1", "--titulo", "Editada", "--clave"},
                                        {{"Contraseña de descifrado: ", maestra},
                                         {"Contraseña: ", "secreto"},
                                         {"Confirmación de contraseña: ", "secreto"}},
                                        "Contraseña: ",
                                        maestra,
                                        "Editada"},
                      SalvadoEnLaEspera{"NewMasterPasswordRepeated",
                                        {"cambiar-clave"},
                                        {{"Contraseña maestra actual: ", maestra},
                                         {"Nueva contraseña maestra: ", nuevaMaestra},
                                         {"Escriba nuevamente la nueva contraseña maestra: ", nuevaMaestra}},
                                        "Escriba nuevamente la nueva contraseña maestra: ",
                                        nuevaMaestra,
                                        "Mientras tanto"},
                      SalvadoEnLaEspera{"NewMasterPasswordOfReinforcing",
                                        {"reforzar", "--nueva-clave"},
                                        {{"Contraseña maestra actual: ", maestra},
                                         {"Nueva contraseña maestra: ", nuevaMaestra},
                                         {"Escriba nuevamente la nueva contraseña maestra: ", nuevaMaestra}},
                                        "Nueva contraseña maestra: ",
                                        nuevaMaestra,
                                        "Mientras tanto"}),
    [](const ::testing::TestParamInfo<SalvadoEnLaEspera>& info) { return std::string(info.param.nombre); });

} // namespace
