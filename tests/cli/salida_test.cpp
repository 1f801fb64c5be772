// What arcavo-cli writes: vault text that reaches a terminal cannot drive it,
// and output that cannot be written is a failure.
#include "cli/texto_visible.h"
#include "directorio_temporal.h"
#include "ejecucion_de_cli.h"
#include "state/estado_general.h"
#include "storage/clave_maestra.h"

#include <QProcess>

#include <gtest/gtest.h>

using namespace arcavo;
using namespace arcavo::pruebas;

namespace {

const QString clave = QStringLiteral("clave maestra ñandú");
// Sets the window title, clears the screen, a carriage return, a C1 CSI and DEL.
const QString tituloHostil = QStringLiteral("Banco\x1b]0;hola\x07\x1b[2J\r\u009b31m\x7f");
const QString notasHostiles = QStringLiteral("uno\n\tdos\x1b[1A");

class SalidaDeCliTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EstadoGeneral estado;
        ASSERT_EQ(estado.crearBaseDeDatosPrincipal(clave), std::nullopt);
        Entrada entrada = estado.nuevaEntrada();
        entrada.titulo = tituloHostil;
        entrada.notas = notasHostiles;
        identificador = entrada.identificador;
        ASSERT_FALSE(estado.guardarEntrada(entrada));
    }

    // arcavo-cli with standard output or error sent to the file.
    int ejecutarHacia(const QStringList& argumentos, const QString& salida, const QString& error)
    {
        QProcess proceso;
        proceso.setWorkingDirectory(dir.ruta());
        proceso.setStandardOutputFile(salida);
        proceso.setStandardErrorFile(error);
        proceso.start(QStringLiteral(ARCAVO_CLI), argumentos);
        EXPECT_TRUE(proceso.waitForStarted(10000));
        proceso.write(clave.toUtf8() + '\n');
        proceso.closeWriteChannel();
        EXPECT_TRUE(proceso.waitForFinished(60000));
        return proceso.exitStatus() == QProcess::NormalExit ? proceso.exitCode() : -1;
    }

    DirectorioTemporal dir;
    QString identificador;
};

} // namespace

TEST(TextoVisible, ControlCharactersBecomeMarks)
{
    struct Caso {
        const char* nombre;
        QString texto;
        bool conservar;
        QString visible;
    } casos[] = {
        {"plain text stays", QStringLiteral("Ñoño € 🔑"), false, QStringLiteral("Ñoño € 🔑")},
        {"escape and bell", QStringLiteral("a\x1b]0;t\x07"), false, QStringLiteral("a␛]0;t␇")},
        {"NUL and unit separator", QString(QChar(0)) + QChar(0x1f), false, QStringLiteral("␀␟")},
        {"DEL", QStringLiteral("x\x7f"), false, QStringLiteral("x␡")},
        {"C1 controls", QStringLiteral("\u0080\u009b\u009f\u00a0"), false, QStringLiteral("���\u00a0")},
        {"line feed and tab marked", QStringLiteral("a\nb\tc\rd"), false, QStringLiteral("a␊b␉c␍d")},
        {"line feed and tab kept", QStringLiteral("a\nb\tc\rd"), true, QStringLiteral("a\nb\tc␍d")},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        EXPECT_EQ(cli::textoVisible(caso.texto, caso.conservar), caso.visible);
    }
}

TEST_F(SalidaDeCliTest, ListingAndShowingMarkControlCharacters)
{
    const SalidaDeCli listado = ejecutarCli(dir.ruta(), {"listar"}, clave.toUtf8() + '\n');
    EXPECT_EQ(listado.codigo, 0) << listado.error.toStdString();
    // The carriage return becomes a space, as line breaks do in a listing.
    EXPECT_EQ(listado.salida, ("1\t" + identificador + "\tentrada\tBanco␛]0;hola␇␛[2J �31m␡\n").toUtf8());

    const SalidaDeCli mostrada = ejecutarCli(dir.ruta(), {"mostrar", "1"}, clave.toUtf8() + '\n');
    EXPECT_EQ(mostrada.codigo, 0) << mostrada.error.toStdString();
    EXPECT_TRUE(mostrada.salida.contains(QStringLiteral("titulo: Banco␛]0;hola␇␛[2J␍�31m␡\n").toUtf8()))
        << mostrada.salida.toStdString();
    EXPECT_TRUE(mostrada.salida.contains(QStringLiteral("notas: uno\n  \tdos␛[1A\n").toUtf8()))
        << mostrada.salida.toStdString();
    EXPECT_FALSE(mostrada.salida.contains('\x1b'));

    // A script asking for one field gets it exactly as stored.
    const SalidaDeCli campo = ejecutarCli(dir.ruta(), {"mostrar", "1", "--campo", "titulo"}, clave.toUtf8() + '\n');
    EXPECT_EQ(campo.salida, tituloHostil.toUtf8());
}

TEST_F(SalidaDeCliTest, OutputThatCannotBeWrittenIsAFailure)
{
    const QString archivo = dir.ruta(QStringLiteral("salida.txt"));
    struct Caso {
        const char* nombre;
        QStringList argumentos;
        QString salida;
        QString error;
        int codigo;
    } casos[] = {
        {"listing to a file", {"listar"}, archivo, archivo, 0},
        {"listing to a full device", {"listar"}, QStringLiteral("/dev/full"), archivo, 1},
        {"one field to a full device", {"mostrar", "1", "--campo", "titulo"}, QStringLiteral("/dev/full"), archivo, 1},
        {"usage message to a full device", {"mostrar"}, archivo, QStringLiteral("/dev/full"), 1},
        {"usage message to a file", {"mostrar"}, archivo, archivo, 2},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        EXPECT_EQ(ejecutarHacia(caso.argumentos, caso.salida, caso.error), caso.codigo);
    }
}
