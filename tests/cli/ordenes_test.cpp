// The commands run in this process, where file writes can be made to fail:
// a failed write leaves the working directory as it was.
#include "boveda_de_prueba.h"
#include "directorio_temporal.h"
#include "ejecutar.h"
#include "registro_capturado.h"
#include "secretos.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace arcavo;
using namespace arcavo::cli;
using namespace arcavo::pruebas;

namespace {

const QByteArray maestra = "clave maestra de prueba";

// One command with the bytes as its standard input.
Resultado ordenar(const QStringList& argumentos, QByteArray entrada)
{
    std::FILE* flujo = ::fmemopen(entrada.data(), size_t(entrada.size()), "r");
    SecretosEnLineas secretos(flujo);
    Resultado resultado = ejecutar(argumentos, secretos);
    std::fclose(flujo);
    return resultado;
}

class OrdenesTest : public ::testing::Test {
protected:
    QByteArray archivo(const char* nombre) const { return leerArchivo(dir.ruta(nombre)).value_or("(no existe)"); }

    DirectorioTemporal dir;
    RegistroCapturado registro;
};

} // namespace

TEST_F(OrdenesTest, FailedCreationInANewDirectoryLeavesNothing)
{
    // The configuration (19 bytes) is written, the vault (32 bytes) is not.
    EscriturasQueFallan fallo(20);
    const Resultado resultado = ordenar({"crear"}, maestra + '\n' + maestra + '\n');
    EXPECT_EQ(resultado.codigo, 1);
    EXPECT_EQ(resultado.error, "[579203561] Ocurrió un error inesperado.\n");
    EXPECT_EQ(dir.nombres(), QStringList());
    EXPECT_TRUE(registro.contiene(QStringLiteral("[579203561] "))) << registro.todo().toStdString();
}

TEST_F(OrdenesTest, FailedRegistrationRemovesTheNewVaultFile)
{
    const QByteArray vacia = R"({"basesDeDatos":[]})";
    escribirArchivo(dir.ruta("datos/arcavo.arccf"), vacia);
    {
        // The vault file (32 bytes) is written, its registration is not: the
        // core leaves the file, the command removes it, so crear can run again.
        EscriturasQueFallan fallo(32);
        const Resultado resultado = ordenar({"crear"}, maestra + '\n' + maestra + '\n');
        EXPECT_EQ(resultado.codigo, 1);
        EXPECT_EQ(resultado.error, "[579203561] Ocurrió un error inesperado.\n");
    }
    EXPECT_EQ(dir.nombres("datos"), (QStringList{"arcavo.arccf", "principal.arcbd.bloqueo"}));
    EXPECT_EQ(archivo("datos/arcavo.arccf"), vacia);
    EXPECT_EQ(ordenar({"crear"}, maestra + '\n' + maestra + '\n').codigo, 0);
}

TEST_F(OrdenesTest, FailedSaveLeavesTheVaultAsItWas)
{
    ASSERT_EQ(ordenar({"crear"}, maestra + '\n' + maestra + '\n').codigo, 0);
    const Resultado agregada = ordenar({"agregar", "--titulo", "Antes", "--clave"}, maestra + "\nclave-guardada\n");
    ASSERT_EQ(agregada.codigo, 0);
    const QString id = QString::fromUtf8(agregada.salida.trimmed());
    const QByteArray boveda = archivo("datos/principal.arcbd");

    const QStringList ordenes[] = {
        {"agregar", "--titulo", "Nueva", "--clave"},
        {"editar", id, "--titulo", "Después", "--clave"},
    };
    for (const QStringList& orden : ordenes) {
        SCOPED_TRACE(orden.join(' ').toStdString());
        EscriturasQueFallan fallo(0);
        const Resultado resultado = ordenar(orden, maestra + "\notra-clave-nueva\n");
        EXPECT_EQ(resultado.codigo, 1);
        EXPECT_EQ(resultado.error, "[5732045872] Ocurrió un error\n");
        EXPECT_EQ(resultado.salida, "");
        EXPECT_EQ(archivo("datos/principal.arcbd"), boveda);
        EXPECT_EQ(dir.nombres("datos"), (QStringList{"arcavo.arccf", "principal.arcbd", "principal.arcbd.bloqueo"}));
    }
    EXPECT_TRUE(registro.contiene(QStringLiteral("[5732045872] Error guardando entrada: ")));
    for (const char* secreto : {"clave-guardada", "otra-clave-nueva", "clave maestra de prueba"})
        EXPECT_FALSE(registro.contiene(QString::fromUtf8(secreto))) << registro.todo().toStdString();
}
