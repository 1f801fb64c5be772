// arcavo-cli on a pseudo-terminal: passwords are asked for with the echo off,
// so what is typed never appears on the screen.
#include "directorio_temporal.h"
#include "ejecucion_de_cli.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

using namespace arcavo::pruebas;

namespace {

const QByteArray maestra = "maestra-tecleada-ñ";

// Waits for the prompt, then types the line.
void responder(CliEnTerminal& terminal, const QByteArray& indicacion, const QByteArray& linea)
{
    ASSERT_TRUE(terminal.esperar(indicacion)) << terminal.pantalla().toStdString();
    terminal.escribir(linea + '\n');
}

// The state letter of /proc/<id>/stat ('T' when stopped), once it is
// that one; the last one read after ten seconds.
char esperarEstado(pid_t proceso, char esperado)
{
    QDeadlineTimer limite(10000);
    char estado = '?';
    do {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(proceso));
        if (stat.open(QIODevice::ReadOnly)) {
            // The name in parentheses may hold spaces; the state follows it.
            const QByteArray texto = stat.readAll();
            const qsizetype cierre = texto.lastIndexOf(')');
            if (cierre >= 0 && cierre + 2 < texto.size())
                estado = texto.at(cierre + 2);
        }
        if (estado == esperado)
            break;
        QThread::msleep(5);
    } while (!limite.hasExpired());
    return estado;
}

} // namespace

TEST(CliEnTerminalTest, PasswordsAreTypedWithoutEcho)
{
    DirectorioTemporal dir;
    {
        CliEnTerminal crear({"crear"});
        responder(crear, "Establezca una contraseña maestra: ", maestra);
        responder(crear, "Escriba nuevamente la contraseña maestra: ", maestra);
        EXPECT_EQ(crear.terminar(), 0) << crear.pantalla().toStdString();
        EXPECT_TRUE(crear.pantalla().contains("Base de datos creada"));
        EXPECT_FALSE(crear.pantalla().contains(maestra)) << crear.pantalla().toStdString();
    }
    {
        // On a terminal the entry's password is asked twice and must match.
        CliEnTerminal distintas({"agregar", "--titulo", "Web", "--clave"});
        responder(distintas, "Contraseña de descifrado: ", maestra);
        responder(distintas, "Contraseña: ", "uno-secreto");
        responder(distintas, "Confirmación de contraseña: ", "otro-secreto");
        EXPECT_EQ(distintas.terminar(), 1);
        EXPECT_TRUE(distintas.pantalla().contains("Las contraseñas no coinciden"));
        EXPECT_FALSE(distintas.pantalla().contains("secreto")) << distintas.pantalla().toStdString();
    }
    {
        CliEnTerminal iguales({"agregar", "--titulo", "Web", "--clave"});
        responder(iguales, "Contraseña de descifrado: ", maestra);
        responder(iguales, "Contraseña: ", "mismo-secreto");
        responder(iguales, "Confirmación de contraseña: ", "mismo-secreto");
        EXPECT_EQ(iguales.terminar(), 0) << iguales.pantalla().toStdString();
        EXPECT_FALSE(iguales.pantalla().contains("secreto")) << iguales.pantalla().toStdString();
    }
    CliEnTerminal mostrar({"mostrar", "1", "--campo", "clave"});
    responder(mostrar, "Contraseña de descifrado: ", maestra);
    EXPECT_EQ(mostrar.terminar(), 0);
    // Only the stored password is shown, exactly once, without a line end.
    EXPECT_TRUE(mostrar.pantalla().endsWith("mismo-secreto")) << mostrar.pantalla().toStdString();
    EXPECT_FALSE(mostrar.pantalla().contains(maestra));
}

TEST(CliEnTerminalTest, MasterPasswordChangeAsksInOrderWithoutEcho)
{
    DirectorioTemporal dir;
    crearBovedaBarata(maestra);
    const QByteArray nueva = "nueva-maestra-tecleada";
    {
        CliEnTerminal cambiar({"cambiar-clave"});
        responder(cambiar, "Contraseña maestra actual: ", maestra);
        responder(cambiar, "Nueva contraseña maestra: ", nueva);
        responder(cambiar, "Escriba nuevamente la nueva contraseña maestra: ", nueva);
        EXPECT_EQ(cambiar.terminar(), 0) << cambiar.pantalla().toStdString();
        EXPECT_TRUE(cambiar.pantalla().contains("Contraseña maestra cambiada.")) << cambiar.pantalla().toStdString();
        EXPECT_FALSE(cambiar.pantalla().contains("tecleada")) << cambiar.pantalla().toStdString();
    }
    EXPECT_EQ(ejecutarCli(dir.ruta(), {"listar"}, nueva + '\n').codigo, 0);
}

TEST(CliEnTerminalTest, WaitingForAPasswordTheProgramCannotLeaveACoreFile)
{
    DirectorioTemporal dir;
    CliEnTerminal crear({"crear"});
    ASSERT_TRUE(crear.esperar("Establezca una contraseña maestra: ")) << crear.pantalla().toStdString();
    // Read while the program waits for the secret, the moment a crash would
    // put it in a core file.
    QFile limites(QStringLiteral("/proc/%1/limits").arg(crear.proceso()));
    ASSERT_TRUE(limites.open(QIODevice::ReadOnly));
    const QByteArray texto = limites.readAll();
    const qsizetype linea = texto.indexOf("Max core file size");
    ASSERT_GE(linea, 0);
    EXPECT_EQ(texto.mid(linea, texto.indexOf('\n', linea) - linea).simplified(), "Max core file size 0 0 bytes");
    crear.escribir("\x04");
    crear.terminar();
}

TEST(CliEnTerminalTest, StoppedAtAPromptTheShellHasItsEchoAndContinuedTheEchoIsOffAgain)
{
    DirectorioTemporal dir;
    crearBovedaBarata(maestra);
    CliEnTerminal agregar({"agregar", "--titulo", "Web"}, CliEnTerminal::Arranque::comoTrabajo);
    const QByteArray indicacion = "Contraseña de descifrado: ";
    ASSERT_TRUE(agregar.esperar(indicacion)) << agregar.pantalla().toStdString();
    EXPECT_FALSE(agregar.eco());
    const pid_t trabajo = agregar.primerPlano();
    ASSERT_GT(trabajo, 1);

    // Ctrl-Z: the user is back at the shell, which echoes.
    ASSERT_EQ(::kill(trabajo, SIGTSTP), 0);
    ASSERT_EQ(esperarEstado(trabajo, 'T'), 'T');
    EXPECT_TRUE(agregar.eco());

    // fg: the prompt is asked again, and its answer is not shown.
    ASSERT_EQ(::kill(trabajo, SIGCONT), 0);
    ASSERT_TRUE(agregar.esperar(indicacion, 2)) << agregar.pantalla().toStdString();
    EXPECT_FALSE(agregar.eco());
    agregar.escribir(maestra + '\n');
    EXPECT_EQ(agregar.terminar(), 0) << agregar.pantalla().toStdString();
    EXPECT_FALSE(agregar.pantalla().contains(maestra)) << agregar.pantalla().toStdString();
    const SalidaDeCli listado = ejecutarCli(dir.ruta(), {"listar"}, maestra + '\n');
    EXPECT_TRUE(listado.salida.endsWith("\tentrada\tWeb\n")) << listado.salida.toStdString();
}
