// The commands run in this process, where file writes can be made to fail:
// a failed write leaves the working directory as it was.
#include "boveda_de_prueba.h"
#include "cli/ejecutar.h"
#include "cli/secretos.h"
#include "directorio_temporal.h"
#include "registro_capturado.h"
#include "storage/derivacion.h"
#include "storage/generador_de_claves.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <QDate>

using namespace arcavo;
using namespace arcavo::cli;
using namespace arcavo::pruebas;

namespace {

// ordenar hands a command its secrets as input lines and returns its exit code, output and error
// text. The failure tests limit writes with EscriturasQueFallan while a command runs, then check
// what is left in the directory. The other tests compare the exact text of searches and listings,
// or the length and alphabet of generated passwords. Exit codes tell the cases apart: 0 for
// success, 1 for an operation that failed, 2 for arguments that were refused.
const QByteArray maestra = "clave maestra de prueba";

// One command with the bytes as its standard input.
Resultado ordenar(const QStringList& argumentos, QByteArray entrada)
{
    // The stream reads straight from entrada's buffer, which is why entrada is taken by value: it
    // stays alive and unchanged until the stream is closed, after the command has finished with
    // it.
    std::FILE* flujo = ::fmemopen(entrada.data(), size_t(entrada.size()), "r");
    SecretosEnLineas secretos(flujo);
    Resultado resultado = ejecutar(argumentos, secretos);
    std::fclose(flujo);
    return resultado;
}

// While it lives, new reinforced keys take Argon2's smallest allowed cost:
// the fault under test is the write, not the derivation.
struct DerivacionBarata {
    // The memory cost is in KiB: 19 * 1024 = 19456, or 19 MiB, with one pass and one lane.
    DerivacionBarata() { arcavo::pruebas::fijarParametrosNuevos(ParametrosArgon2{19 * 1024, 1, 1}); }
    // The setting is global to the process, so it has to be withdrawn before tests outside this
    // fixture run.
    ~DerivacionBarata() { arcavo::pruebas::fijarParametrosNuevos(std::nullopt); }
};

class OrdenesTest : public ::testing::Test {
protected:
    // A missing file yields a marker text, so a comparison with earlier bytes fails readably where
    // dereferencing an empty optional would be undefined.
    QByteArray archivo(const char* nombre) const { return leerArchivo(dir.ruta(nombre)).value_or("(no existe)"); }

    // Members are destroyed in reverse order: the cheap parameters are withdrawn first and the
    // directory goes last.
    DirectorioTemporal dir;
    RegistroCapturado registro;
    DerivacionBarata barata;
};

} // namespace

TEST_F(OrdenesTest, FailedCreationInANewDirectoryLeavesNothing)
{
    // The configuration (19 bytes) is written, the vault (32 bytes) is not.
    EscriturasQueFallan fallo(20);
    // crear reads the master password twice, the second line confirming the first. The limit of 20
    // lies between the two sizes: 19 bytes pass, 32 do not.
    const Resultado resultado = ordenar({"crear"}, maestra + '\n' + maestra + '\n');
    EXPECT_EQ(resultado.codigo, 1);
    EXPECT_EQ(resultado.error, "[579203561] Ocurrió un error inesperado.\n");
    EXPECT_EQ(dir.nombres(), QStringList());
    // The number shown to the user also appears in the log, which lets a report be matched to its
    // log line.
    EXPECT_TRUE(registro.contiene(QStringLiteral("[579203561] "))) << registro.todo().toStdString();
}

TEST_F(OrdenesTest, FailedRegistrationRemovesTheNewVaultFile)
{
    const QByteArray vacia = R"({"basesDeDatos":[]})";
    // This empty configuration is already 19 bytes on disk, so the vault file can be written
    // before the step that has to fail. A write of exactly the limit, 32 bytes, still passes; the
    // configuration with a vault registered in it is longer.
    escribirArchivo(dir.ruta("datos/arcavo.arccf"), vacia);
    {
        // The original vault file (32 bytes) is written, its registration is
        // not: the file goes with the failed creation, so crear can run again.
        EscriturasQueFallan fallo(32);
        const Resultado resultado = ordenar({"crear", "--original"}, maestra + '\n' + maestra + '\n');
        EXPECT_EQ(resultado.codigo, 1);
        EXPECT_EQ(resultado.error, "[579203561] Ocurrió un error inesperado.\n");
    }
    // The lock file stays behind after the failure; the next creation has to work in spite of it.
    EXPECT_EQ(dir.nombres("datos"), (QStringList{"arcavo.arccf", "principal.arcbd.bloqueo"}));
    EXPECT_EQ(archivo("datos/arcavo.arccf"), vacia);
    // The write limit ended with the block above, so this run can complete.
    EXPECT_EQ(ordenar({"crear"}, maestra + '\n' + maestra + '\n').codigo, 0);
}

TEST_F(OrdenesTest, FailedSaveLeavesTheVaultAsItWas)
{
    ASSERT_EQ(ordenar({"crear"}, maestra + '\n' + maestra + '\n').codigo, 0);
    // With --clave the second input line is the entry's own password; the first is still the
    // master password. On success the output is the new entry's identifier, which the edit below
    // needs.
    const Resultado agregada = ordenar({"agregar", "--titulo", "Antes", "--clave"}, maestra + "\nclave-guardada\n");
    ASSERT_EQ(agregada.codigo, 0);
    const QString id = QString::fromUtf8(agregada.salida.trimmed());
    // Taken after the successful writes and before any limit, as the reference for both commands.
    const QByteArray boveda = archivo("datos/principal.arcbd");

    const QStringList ordenes[] = {
        {"agregar", "--titulo", "Nueva", "--clave"},
        {"editar", id, "--titulo", "Después", "--clave"},
    };
    for (const QStringList& orden : ordenes) {
        SCOPED_TRACE(orden.join(' ').toStdString());
        // With a limit of 0 not even one byte can be written. The object lives for one iteration,
        // so each command meets a fresh limit.
        EscriturasQueFallan fallo(0);
        const Resultado resultado = ordenar(orden, maestra + "\notra-clave-nueva\n");
        EXPECT_EQ(resultado.codigo, 1);
        EXPECT_EQ(resultado.error, "[5732045872] Ocurrió un error\n");
        // No identifier may be printed for an entry that was not saved.
        EXPECT_EQ(resultado.salida, "");
        EXPECT_EQ(archivo("datos/principal.arcbd"), boveda);
        // The exact list also shows that no half-written temporary file remains beside the vault.
        EXPECT_EQ(dir.nombres("datos"), (QStringList{"arcavo.arccf", "principal.arcbd", "principal.arcbd.bloqueo"}));
    }
    EXPECT_TRUE(registro.contiene(QStringLiteral("[5732045872] Error guardando entrada: ")));
    // Covers the stored password, the one being saved when the write failed, and the master
    // password: error logging must not carry any of them.
    for (const char* secreto : {"clave-guardada", "otra-clave-nueva", "clave maestra de prueba"})
        EXPECT_FALSE(registro.contiene(QString::fromUtf8(secreto))) << registro.todo().toStdString();
}

TEST_F(OrdenesTest, FailedCipherChangeLeavesTheVaultAsItWas)
{
    // The vault starts in the original format so that reforzar has something to convert.
    ASSERT_EQ(ordenar({"crear", "--original"}, maestra + '\n' + maestra + '\n').codigo, 0);
    ASSERT_EQ(ordenar({"agregar", "--titulo", "Antes", "--clave"}, maestra + "\nclave-guardada\n").codigo, 0);
    const QByteArray conNueva = maestra + "\notra-maestra-nueva\notra-maestra-nueva\n";
    // Each call takes its own snapshot, since the successful reforzar further down changes the
    // file between calls.
    auto fallaSinCambiarNada = [&](const QStringList& orden, const QByteArray& entrada) {
        SCOPED_TRACE(orden.join(' ').toStdString());
        const QByteArray boveda = archivo("datos/principal.arcbd");
        {
            EscriturasQueFallan fallo(0);
            const Resultado resultado = ordenar(orden, entrada);
            EXPECT_EQ(resultado.codigo, 1);
            EXPECT_EQ(resultado.error, "[5732045872] Ocurrió un error\n");
            EXPECT_EQ(resultado.salida, "");
        }
        EXPECT_EQ(archivo("datos/principal.arcbd"), boveda);
        // Runs after the limit is lifted. Beyond equal bytes, it shows that the old master
        // password still opens the vault and reveals the stored password, printed without a
        // newline.
        EXPECT_EQ(ordenar({"mostrar", "1", "--campo", "clave"}, maestra + '\n').salida, "clave-guardada");
    };
    fallaSinCambiarNada({"reforzar"}, maestra + '\n');
    fallaSinCambiarNada({"reforzar", "--nueva-clave"}, conNueva);
    fallaSinCambiarNada({"cambiar-clave"}, conNueva);
    // This conversion is meant to succeed, so that the last call tries a password change on a
    // reinforced vault as well as on an original one.
    ASSERT_EQ(ordenar({"reforzar"}, maestra + '\n').codigo, 0);
    fallaSinCambiarNada({"cambiar-clave"}, conNueva);

    EXPECT_TRUE(registro.contiene(QStringLiteral("[5732045872] Error reforzando el cifrado: ")));
    EXPECT_TRUE(registro.contiene(QStringLiteral("[5732045872] Error cambiando la contrase")));
    for (const char* secreto : {"clave-guardada", "otra-maestra-nueva", "clave maestra de prueba"})
        EXPECT_FALSE(registro.contiene(QString::fromUtf8(secreto))) << registro.todo().toStdString();
}

TEST_F(OrdenesTest, BuscarMatchesAsTheHomeViewDoesInListarsFormat)
{
    // A registered vault is needed in the configuration, but its path "x" plays no part: the
    // commands below read datos/principal.arcbd.
    escribirArchivo(dir.ruta("datos/arcavo.arccf"), R"({"basesDeDatos":[{"ruta":"x"}]})");
    escribirBoveda(
        dir.ruta("datos/principal.arcbd"), QString::fromUtf8(maestra),
        R"({"elementos":[)"
        R"({"tipo":"entrada","entrada":{"identificador":"AAAAAA","grupo":"","titulo":"Banco Ñandú","nombreDeUsuario":"maria","clave":"c","correoElectronico":"","url":"","notas":"nandu"},"grupoDeEntradas":null},)"
        R"({"tipo":"grupoDeEntradas","entrada":null,"grupoDeEntradas":{"identificador":"GGGGGG","titulo":"Trabajo"}},)"
        R"({"tipo":"entrada","entrada":{"identificador":"BBBBBB","grupo":"","titulo":"Foro","nombreDeUsuario":"Trabajo","clave":"","correoElectronico":"","url":"https://foro.example","notas":""},"grupoDeEntradas":null}]})");
    struct Caso {
        const char* texto;
        QByteArray salida;
    };
    // Case is ignored, and every word must match, though in different fields: "foro.example" is in
    // the third element's url and "trabajo" in its user name, while the group titled Trabajo lacks
    // the first word and drops out. The first column is the position in the whole vault, so a lone
    // result can still be numbered 3.
    const Caso casos[] = {
        {"nandu", "1\tAAAAAA\tentrada\tBanco Ñandú\n"},
        {"TRABAJO", "2\tGGGGGG\tgrupoDeEntradas\tTrabajo\n3\tBBBBBB\tentrada\tForo\n"},
        {"foro.example trabajo", "3\tBBBBBB\tentrada\tForo\n"},
        {"nada", ""},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.texto);
        const Resultado resultado = ordenar({"buscar", QString::fromUtf8(caso.texto)}, maestra + '\n');
        EXPECT_EQ(resultado.codigo, 0) << resultado.error.toStdString();
        EXPECT_EQ(resultado.salida, caso.salida);
    }
}

TEST_F(OrdenesTest, EliminarMovesToTheTrashAndDefinitivoRemoves)
{
    ASSERT_EQ(ordenar({"crear"}, maestra + '\n' + maestra + '\n').codigo, 0);
    QStringList ids;
    for (const char* titulo : {"Uno", "Dos"}) {
        const Resultado agregada = ordenar({"agregar", "--titulo", titulo}, maestra + '\n');
        ASSERT_EQ(agregada.codigo, 0);
        ids << QString::fromUtf8(agregada.salida.trimmed());
    }
    const auto listar = [](const QStringList& argumentos) {
        const Resultado lista = ordenar(argumentos, maestra + '\n');
        EXPECT_EQ(lista.codigo, 0) << lista.error.toStdString();
        return QString::fromUtf8(lista.salida);
    };

    const Resultado eliminada = ordenar({"eliminar", "1"}, maestra + '\n');
    EXPECT_EQ(eliminada.codigo, 0) << eliminada.error.toStdString();
    EXPECT_EQ(eliminada.salida, "");
    // Positions stay those of the whole list, as eliminar takes them.
    EXPECT_EQ(listar({"listar"}), QStringLiteral("2\t%1\tentrada\tDos\n").arg(ids[1]));
    const QString hoy = QDate::currentDate().toString(Qt::ISODate);
    // The trash listing adds a fifth column with the day of deletion.
    EXPECT_EQ(listar({"listar", "--papelera"}), QStringLiteral("1\t%1\tentrada\tUno\t%2\n").arg(ids[0], hoy));
    // Searching leaves out entries in the trash.
    EXPECT_EQ(listar({"buscar", "uno"}), QString());

    // An identifier also reaches an entry already in the trash. Once Uno is really gone, Dos moves
    // from position 2 to 1.
    ASSERT_EQ(ordenar({"eliminar", ids[0], "--definitivo"}, maestra + '\n').codigo, 0);
    EXPECT_EQ(listar({"listar", "--papelera"}), QString());
    EXPECT_EQ(listar({"listar"}), QStringLiteral("1\t%1\tentrada\tDos\n").arg(ids[1]));

    // One snapshot serves both failures below, the unknown identifier and the refused write;
    // neither may alter the file.
    const QByteArray antes = archivo("datos/principal.arcbd");
    const Resultado falta = ordenar({"eliminar", "ZZZZZZ"}, maestra + '\n');
    EXPECT_EQ(falta.codigo, 1);
    EXPECT_EQ(falta.error, "No hay ninguna entrada con el identificador o la posición «ZZZZZZ».\n");
    {
        EscriturasQueFallan fallo(0);
        const Resultado fallida = ordenar({"eliminar", "1"}, maestra + '\n');
        EXPECT_EQ(fallida.codigo, 1);
        EXPECT_EQ(fallida.error, "[5732045872] Ocurrió un error\n");
    }
    EXPECT_EQ(archivo("datos/principal.arcbd"), antes);
    // Leaving out the entry is a usage error, 2, unlike the 1 given for an entry that is not
    // found.
    EXPECT_EQ(ordenar({"eliminar"}, maestra + '\n').codigo, 2);
}

TEST_F(OrdenesTest, GenerarPrintsOnePasswordWithoutAVault)
{
    struct Caso {
        const char* nombre;
        QStringList argumentos;
        int longitud;
        bool simbolos;
    };
    // Both ways of giving the value are covered, "--longitud 64" and "--longitud=12"; without the
    // option the length is 20.
    const Caso casos[] = {
        {"default", {"generar"}, 20, true},
        {"length", {"generar", "--longitud", "64"}, 64, true},
        {"no symbols", {"generar", "--sin-simbolos", "--longitud=12"}, 12, false},
        {"one", {"generar", "--longitud", "1"}, 1, true},
    };
    // Relies on the full alphabet being the plain one followed by the symbols: cutting off the
    // plain length leaves just the symbols.
    const QString simbolos = alfabetoDeClaves(true).mid(alfabetoDeClaves(false).size());
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // The input is empty because generar needs no master password.
        const Resultado resultado = ordenar(caso.argumentos, {});
        EXPECT_EQ(resultado.codigo, 0) << resultado.error.toStdString();
        // Fatal on failure, because chopped(1) below needs a last character to remove.
        ASSERT_TRUE(resultado.salida.endsWith('\n'));
        const QString clave = QString::fromUtf8(resultado.salida.chopped(1));
        EXPECT_EQ(clave.size(), caso.longitud);
        if (!caso.simbolos) {
            for (QChar c : clave)
                EXPECT_FALSE(simbolos.contains(c));
        }
    }
    // 0 and 4097 sit just outside the range of 1 to 4096; the others are a negative number and a
    // word.
    for (const char* mala : {"0", "-3", "diez", "4097"}) {
        SCOPED_TRACE(mala);
        const Resultado resultado = ordenar({"generar", "--longitud", mala}, {});
        EXPECT_EQ(resultado.codigo, 2);
        EXPECT_TRUE(resultado.error.startsWith("La longitud debe ser un número entero de 1 a 4096."));
    }
    // Nothing was created in the working directory.
    EXPECT_EQ(dir.nombres(), QStringList());
}
