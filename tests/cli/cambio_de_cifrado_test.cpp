// crear, reforzar and cambiar-clave run as processes: what the
// vault file holds afterwards, which password opens it, and that a refused
// change leaves every file byte for byte. Each reinforced creation, unlock
// and rewrite derives a key for about half a second, so the reinforced
// cases share their runs.
#include "boveda_de_prueba.h"
#include "directorio_temporal.h"
#include "ejecucion_de_cli.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace arcavo::pruebas;

namespace {

// The accented letters take two bytes each in UTF-8, so the runs also cover a password that is not
// plain ASCII.
const QByteArray maestra = "clave maestra ñandú";
const QByteArray nueva = "otra clave, más larga";
const QByteArray claveDeEntrada = "secreto del banco";
// The first eight bytes of a reinforced vault; reforzada() tells the two formats apart by them.
const QByteArray magia("\x89\x41\x52\x43\x42\x44\x0D\x0A", 8);
const QString rutaBoveda = QStringLiteral("datos/principal.arcbd");

// GoogleTest builds a new fixture for each test, so each one starts with its own directory and no
// vault.
class CambioDeCifradoTest : public ::testing::Test {
protected:
    SalidaDeCli cli(const QStringList& argumentos, const QByteArray& entrada = QByteArray())
    {
        return ejecutarCli(dir.ruta(), argumentos, entrada);
    }

    // A vault with one entry, "Banco", whose password is claveDeEntrada; in
    // the original format unless other options are given.
    void crearConEntrada(const QStringList& opciones = {"--original"})
    {
        const SalidaDeCli creada = cli(QStringList{"crear"} + opciones, maestra + '\n' + maestra + '\n');
        // A failed ASSERT here leaves only this helper; the calling test goes on.
        ASSERT_EQ(creada.codigo, 0) << creada.error.toStdString();
        EXPECT_EQ(creada.salida, ("Base de datos creada: " + dir.ruta(rutaBoveda) + '\n').toUtf8());
        const SalidaDeCli agregada = cli({"agregar", "--titulo", "Banco", "--clave"},
                                         maestra + '\n' + claveDeEntrada + '\n');
        ASSERT_EQ(agregada.codigo, 0) << agregada.error.toStdString();
    }

    // Also false when the vault file does not exist, since boveda() then gives "(no existe)".
    bool reforzada() const { return boveda().startsWith(magia); }
    QByteArray boveda() const { return leerArchivo(dir.ruta(rutaBoveda)).value_or("(no existe)"); }

    // The files of the data folder with their bytes, to prove a command
    // changed nothing.
    QList<QPair<QString, QByteArray>> archivos() const
    {
        // Names are kept beside the bytes, so a file added, removed or renamed shows up as a
        // difference too.
        QList<QPair<QString, QByteArray>> todos;
        for (const QString& nombre : dir.nombres(QStringLiteral("datos")))
            todos.append({nombre, leerArchivo(dir.ruta(QStringLiteral("datos/") + nombre)).value_or("(no existe)")});
        return todos;
    }

    // The entry's password as mostrar gives it under that master password;
    // the failure's message when the vault does not open.
    QByteArray claveGuardada(const QByteArray& clave)
    {
        // "1" is the entry's position. With --campo the value comes without a line end, so callers
        // can compare it directly with claveDeEntrada.
        const SalidaDeCli mostrada = cli({"mostrar", "1", "--campo", "clave"}, clave + '\n');
        return mostrada.codigo == 0 ? mostrada.salida : mostrada.error;
    }

    DirectorioTemporal dir;
};

} // namespace

TEST_F(CambioDeCifradoTest, CrearMakesAReinforcedVaultUnlessAskedForTheOriginal)
{
    // Code 2 stands for arguments that cannot be used together, found before any vault is made.
    const struct {
        const char* nombre;
        QStringList opciones;
        int codigo;
    } casos[] = {
        {"no option", {}, 0},
        {"--reforzada, as older scripts ask", {"--reforzada"}, 0},
        {"--original", {"--original"}, 0},
        {"both", {"--original", "--reforzada"}, 2},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // Each case needs a directory without a vault, because crear refuses to make a second one.
        // It also lets the "both" case prove that nothing at all was created.
        QDir(dir.ruta(QStringLiteral("datos"))).removeRecursively();
        const SalidaDeCli creada = cli(QStringList{"crear"} + caso.opciones, maestra + '\n' + maestra + '\n');
        EXPECT_EQ(creada.codigo, caso.codigo) << creada.error.toStdString();
        if (caso.codigo != 0) {
            EXPECT_TRUE(creada.error.startsWith("Las opciones «--original» y «--reforzada» no van juntas.\n"))
                << creada.error.toStdString();
            EXPECT_EQ(dir.nombres(), QStringList());
            continue;
        }
        if (caso.opciones.contains("--original")) {
            // The described empty vault: its 16 bytes of JSON, encrypted and padded.
            EXPECT_EQ(boveda().size(), 32);
            // Reading the file with the test helper, not with the program, shows that the content
            // is exactly the empty list.
            EXPECT_EQ(leerBoveda(dir.ruta(rutaBoveda), QString::fromUtf8(maestra)), R"({"elementos":[]})");
        } else {
            EXPECT_TRUE(reforzada()) << boveda().left(8).toHex().toStdString();
        }
        // Whatever the format, the password given to crear must open the result.
        EXPECT_EQ(cli({"listar"}, maestra + '\n').codigo, 0);
    }
}

TEST_F(CambioDeCifradoTest, ReinforcedVaultFromCrearOpensAndChangesItsPassword)
{
    // crearConEntrada's agregar opens and saves the reinforced file.
    crearConEntrada({});
    EXPECT_TRUE(reforzada()) << boveda().left(8).toHex().toStdString();

    // Nothing to reinforce: said so, and nothing is written.
    const auto antes = archivos();
    // The refusals run before cambiar-clave, while `antes` still describes the vault.
    const SalidaDeCli otraVez = cli({"reforzar"}, maestra + '\n');
    EXPECT_EQ(otraVez.codigo, 0) << otraVez.error.toStdString();
    EXPECT_EQ(otraVez.salida, "La base de datos ya usa el cifrado reforzado; no se cambió nada.\n");
    EXPECT_EQ(archivos(), antes);
    // The new password asked for would not be set: a failure that says where
    // it is set.
    const SalidaDeCli conClave = cli({"reforzar", "--nueva-clave"}, maestra + '\n' + nueva + '\n' + nueva + '\n');
    // The arguments are valid and it is the vault's state that rules the command out, so the code
    // is 1 and not the 2 of a usage error. Plain reforzar gives 0 in the same state, since what it
    // asks for is already true.
    EXPECT_EQ(conClave.codigo, 1);
    EXPECT_EQ(conClave.error,
              "La base de datos ya usa el cifrado reforzado; para cambiar la contraseña maestra use "
              "«arcavo-cli cambiar-clave». No se cambió nada.\n");
    EXPECT_EQ(conClave.salida, "");
    EXPECT_EQ(archivos(), antes);

    // Three lines are read: the current password, the new one and its repetition.
    const SalidaDeCli cambiada = cli({"cambiar-clave"}, maestra + '\n' + nueva + '\n' + nueva + '\n');
    EXPECT_EQ(cambiada.codigo, 0) << cambiada.error.toStdString();
    EXPECT_EQ(cambiada.salida, "Contraseña maestra cambiada.\n");
    EXPECT_TRUE(reforzada());
    const SalidaDeCli listado = cli({"listar"}, nueva + '\n');
    EXPECT_EQ(listado.codigo, 0) << listado.error.toStdString();
    // The identifier between the position and the kind is not known here, so only the two ends of
    // the line are compared.
    EXPECT_TRUE(listado.salida.startsWith("1\t")) << listado.salida.toStdString();
    EXPECT_TRUE(listado.salida.endsWith("\tentrada\tBanco\n")) << listado.salida.toStdString();
    const SalidaDeCli vieja = cli({"listar"}, maestra + '\n');
    EXPECT_EQ(vieja.codigo, 1);
    EXPECT_EQ(vieja.error, "Contraseña no válida\n");
}

// Changing the password must not convert the vault: reinforcing is left to reforzar.
TEST_F(CambioDeCifradoTest, MasterPasswordOfAnOriginalVaultChangesInItsFormat)
{
    crearConEntrada();
    const SalidaDeCli cambiada = cli({"cambiar-clave"}, maestra + '\n' + nueva + '\n' + nueva + '\n');
    EXPECT_EQ(cambiada.codigo, 0) << cambiada.error.toStdString();
    EXPECT_EQ(cambiada.salida, "Contraseña maestra cambiada.\n");
    EXPECT_FALSE(reforzada());
    EXPECT_EQ(claveGuardada(nueva), claveDeEntrada);
    // The old password has to stop working, not just the new one start.
    EXPECT_EQ(claveGuardada(maestra), "Contraseña no válida\n");
}

TEST_F(CambioDeCifradoTest, WrongCurrentPasswordChangesNothing)
{
    crearConEntrada();
    const auto antes = archivos();
    const QStringList ordenes[] = {{"reforzar"}, {"reforzar", "--nueva-clave"}, {"cambiar-clave"}};
    for (const QStringList& orden : ordenes) {
        SCOPED_TRACE(orden.join(' ').toStdString());
        // The two lines after the wrong password are a valid new password and its repetition, so
        // only the first line can cause the refusal.
        const SalidaDeCli salida = cli(orden, "clave equivocada\n" + nueva + '\n' + nueva + '\n');
        EXPECT_EQ(salida.codigo, 1);
        EXPECT_EQ(salida.error, "Contraseña no válida\n");
        EXPECT_EQ(salida.salida, "");
        EXPECT_EQ(archivos(), antes);
    }
}

// The first three cases give the same messages as crear does in cli_test.cpp, so both ways of
// setting a master password keep one set of rules.
TEST_F(CambioDeCifradoTest, NewPasswordFollowsTheFirstUseRules)
{
    crearConEntrada();
    const auto antes = archivos();
    // "   abcdefg   " has 13 characters but 7 once trimmed, one short of the 8 needed. Two empty
    // lines count as two equal, empty passwords, while input that ends early has messages of its
    // own.
    const struct {
        const char* nombre;
        QByteArray lineas; // after the current password
        QByteArray mensaje;
    } casos[] = {
        {"different", "abcdefgh\nabcdefgH\n", "Las contraseñas no coinciden\n"},
        {"seven characters inside spaces", "   abcdefg   \n   abcdefg   \n",
         "Establezca una contraseña más segura, de al menos 8 caracteres\n"},
        {"both empty", "\n\n", "Establezca una contraseña maestra para cifrar tu base de datos\n"},
        {"no repetition", "abcdefgh\n", "No se leyó la repetición de la nueva contraseña maestra.\n"},
        {"no new password", "", "No se leyó la nueva contraseña maestra.\n"},
    };
    // Ten runs share one vault, which works because each refusal must leave the files as `antes`
    // holds them.
    for (const QStringList& orden : {QStringList{"reforzar", "--nueva-clave"}, QStringList{"cambiar-clave"}}) {
        for (const auto& caso : casos) {
            SCOPED_TRACE(orden.join(' ').toStdString() + ": " + caso.nombre);
            const SalidaDeCli salida = cli(orden, maestra + '\n' + caso.lineas);
            EXPECT_EQ(salida.codigo, 1);
            EXPECT_EQ(salida.error, caso.mensaje);
            EXPECT_EQ(salida.salida, "");
            EXPECT_EQ(archivos(), antes);
        }
    }
}

namespace {

// One way of reinforcing an original vault. `entrada` holds the password lines the command reads,
// `salida` the exact success message, and `claveQueAbre` the master password that must open the
// vault afterwards.
struct Refuerzo {
    const char* nombre;
    QStringList argumentos;
    QByteArray entrada;
    QByteArray salida;
    QByteArray claveQueAbre;
};

// WithParamInterface adds GetParam() while the vault helpers of the base fixture stay available.
class RefuerzoTest : public CambioDeCifradoTest, public ::testing::WithParamInterface<Refuerzo> {};

} // namespace

TEST_P(RefuerzoTest, OriginalVaultIsRewrittenReinforcedWithItsEntries)
{
    const Refuerzo& caso = GetParam();
    crearConEntrada();
    // Checked before the command, so that the later check proves a change of format.
    EXPECT_FALSE(reforzada());
    const SalidaDeCli salida = cli(caso.argumentos, caso.entrada);
    EXPECT_EQ(salida.codigo, 0) << salida.error.toStdString();
    EXPECT_EQ(salida.salida, caso.salida);
    EXPECT_TRUE(reforzada()) << boveda().left(8).toHex().toStdString();
    EXPECT_EQ(claveGuardada(caso.claveQueAbre), claveDeEntrada);
    // With plain reforzar the master password stays the same and must still open the vault, so
    // this check applies only when a new one was set.
    if (caso.claveQueAbre != maestra) {
        EXPECT_EQ(claveGuardada(maestra), "Contraseña no válida\n");
    }
}

// The last argument turns `nombre` into the end of the test's name, so names must be unique and
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    CambioDeCifrado, RefuerzoTest,
    ::testing::Values(
        Refuerzo{
            "MismaClave", {"reforzar"}, maestra + '\n', "La base de datos usa ahora el cifrado reforzado.\n", maestra},
        Refuerzo{"NuevaClave",
                 {"reforzar", "--nueva-clave"},
                 maestra + '\n' + nueva + '\n' + nueva + '\n',
                 "La base de datos usa ahora el cifrado reforzado y la nueva contraseña maestra.\n",
                 nueva}),
    [](const ::testing::TestParamInfo<Refuerzo>& info) { return std::string(info.param.nombre); });
