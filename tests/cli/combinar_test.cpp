// combinar and the merge of conflict copies before every change, run in
// this process on two working folders that stand for two machines sharing
// a synced vault.
#include "cli/ejecutar.h"
#include "cli/secretos.h"
#include "directorio_temporal.h"
#include "storage/derivacion.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdio>

using namespace arcavo;
using namespace arcavo::cli;
using namespace arcavo::pruebas;

namespace {

const QByteArray maestra = "clave maestra de prueba";

class CombinarTest : public ::testing::Test {
protected:
    // Password derivation settings are installed through a free function, not held by the fixture,
    // so they outlive a test unless TearDown clears them. Both machine folders must exist before
    // en() can make either one current.
    void SetUp() override
    {
        fijarParametrosNuevos(ParametrosArgon2{19 * 1024, 1, 1});
        for (const char* maquina : {"portatil", "escritorio"})
            QDir().mkpath(dir.ruta(QString::fromUtf8(maquina)));
    }
    void TearDown() override
    {
        QDir::setCurrent(dir.ruta());
        fijarParametrosNuevos(std::nullopt);
    }

    // One command on that machine, the master password as its input.
    Resultado en(const char* maquina, const QStringList& argumentos, QByteArray entrada = maestra + '\n')
    {
        // Both machines live in one process, and the current directory alone tells them apart.
        // Every command therefore enters its machine's folder first, and relative arguments such
        // as portatil.arcbd resolve there.
        QDir::setCurrent(dir.ruta(QString::fromUtf8(maquina)));
        // The stream reads straight from the buffer of entrada, so that parameter is an own,
        // non-const copy that must stay alive until fclose. A command that asks for more lines
        // than entrada holds meets end of file.
        std::FILE* flujo = ::fmemopen(entrada.data(), size_t(entrada.size()), "r");
        SecretosEnLineas secretos(flujo);
        Resultado resultado = ejecutar(argumentos, secretos);
        std::fclose(flujo);
        return resultado;
    }

    // A name starting with ../ steps out of datos: "../portatil.arcbd" for escritorio gives
    // escritorio/datos/../portatil.arcbd, a file directly in the machine's folder, where a command
    // can name it as portatil.arcbd.
    QString archivo(const char* maquina, const QString& nombre) const
    {
        return dir.ruta(QString::fromUtf8(maquina) + QStringLiteral("/datos/") + nombre);
    }

    // The vault file of one machine as it lands on the other.
    void llevar(const char* desde, const char* hasta, const QString& nombre)
    {
        QDir().mkpath(QFileInfo(archivo(hasta, nombre)).absolutePath());
        // QFile::copy refuses to overwrite, so a file left by an earlier delivery has to go first.
        QFile::remove(archivo(hasta, nombre));
        ASSERT_TRUE(QFile::copy(archivo(desde, QStringLiteral("principal.arcbd")), archivo(hasta, nombre)));
    }

    QByteArray titulos(const char* maquina)
    {
        // The title is the last tab-separated field of each listed line. Titles are joined with
        // single spaces, so "Banco nuevo Tienda" is two entries, and the order is the vault's own.
        QByteArray lista;
        for (const QByteArray& linea : en(maquina, {"listar"}).salida.split('\n'))
            if (!linea.isEmpty())
                lista += linea.split('\t').last() + ' ';
        return lista.trimmed();
    }

    DirectorioTemporal dir;
};

} // namespace

TEST_F(CombinarTest, ConflictCopiesComeInByHandAndBeforeEveryChange)
{
    ASSERT_EQ(en("portatil", {"crear", "--reforzada"}, maestra + '\n' + maestra + '\n').codigo, 0);
    for (const char* titulo : {"Banco", "Correo"})
        ASSERT_EQ(en("portatil", {"agregar", "--titulo", titulo}).codigo, 0);
    // The desk gets a copy of the laptop's files instead of running crear itself: two vaults
    // created apart are refused as different ones, as the next test shows. QFile::copy doesn't
    // create folders, hence the mkpath.
    QDir().mkpath(dir.ruta(QStringLiteral("escritorio/datos")));
    ASSERT_TRUE(QFile::copy(archivo("portatil", QStringLiteral("arcavo.arccf")),
                            archivo("escritorio", QStringLiteral("arcavo.arccf"))));
    llevar("portatil", "escritorio", QStringLiteral("principal.arcbd"));

    // Apart, each machine changes its own copy.
    ASSERT_EQ(en("escritorio", {"agregar", "--titulo", "Tienda"}).codigo, 0);
    // Position 2 is Correo, since the desk's list is Banco, Correo, Tienda at this point.
    ASSERT_EQ(en("escritorio", {"eliminar", "2"}).codigo, 0);
    ASSERT_EQ(en("portatil", {"editar", "1", "--titulo", "Banco nuevo"}).codigo, 0);

    const QString conflicto = QStringLiteral("principal.sync-conflict-20261218-101010-ABCDEFG.arcbd");
    llevar("escritorio", "portatil", conflicto);
    const Resultado combinada = en("portatil", {"combinar"});
    EXPECT_EQ(combinada.codigo, 0) << combinada.error.toStdString();
    // Counts are seen from the machine that merges: Tienda arrives and Correo goes. The new title
    // of Banco is the laptop's own edit, so it counts as no modification and survives the desk's
    // older title.
    EXPECT_EQ(combinada.salida, "1 entrada nueva, 0 modificadas, 1 eliminada\n");
    EXPECT_EQ(combinada.error, "");
    EXPECT_EQ(titulos("portatil"), "Banco nuevo Tienda");
    // A merged copy leaves datos for combinadas under the same name.
    EXPECT_FALSE(QFile::exists(archivo("portatil", conflicto)));
    EXPECT_TRUE(QFile::exists(archivo("portatil", QStringLiteral("combinadas/") + conflicto)));

    // A change first merges a conflict copy that came in since.
    ASSERT_EQ(en("escritorio", {"agregar", "--titulo", "Libros"}).codigo, 0);
    // This copy still carries the old title Banco, yet only Libros counts as new. The notice goes
    // to the error output while the exit code stays 0, and Libros precedes Viajes because the
    // merge runs before the addition.
    llevar("escritorio", "portatil", QStringLiteral("principal (conflicted copy 2026-12-18 111111).arcbd"));
    const Resultado agregada = en("portatil", {"agregar", "--titulo", "Viajes"});
    EXPECT_EQ(agregada.codigo, 0);
    EXPECT_EQ(agregada.error,
              "Se combinaron los cambios de otra copia de la bóveda (1 entrada nueva, 0 modificadas, 0 eliminadas).\n");
    EXPECT_EQ(titulos("portatil"), "Banco nuevo Tienda Libros Viajes");

    // By hand, the other way: the desk merges the laptop's file.
    llevar("portatil", "escritorio", QStringLiteral("../portatil.arcbd"));
    const Resultado aMano = en("escritorio", {"combinar", "portatil.arcbd"});
    EXPECT_EQ(aMano.codigo, 0) << aMano.error.toStdString();
    // The desk lacks Viajes and still has the old title of Banco, which makes one new and one
    // modified. Correo was already deleted there, so nothing is eliminated.
    EXPECT_EQ(aMano.salida, "1 entrada nueva, 1 modificada, 0 eliminadas\n");
    EXPECT_EQ(titulos("escritorio"), "Banco nuevo Tienda Libros Viajes");
}

TEST_F(CombinarTest, WhatCannotBeMergedIsSaidAndChangesNothing)
{
    ASSERT_EQ(en("portatil", {"crear", "--reforzada"}, maestra + '\n' + maestra + '\n').codigo, 0);
    ASSERT_EQ(en("escritorio", {"crear", "--reforzada"}, maestra + '\n' + maestra + '\n').codigo, 0);
    llevar("escritorio", "portatil", QStringLiteral("../ajena.arcbd"));
    // Taken before the two failing commands and compared after both, so a write by either one
    // shows up.
    const QByteArray antes = *leerArchivo(archivo("portatil", QStringLiteral("principal.arcbd")));

    // Both vaults have the same master password, so the refusal rests on their being different
    // vaults and not on a failed decryption.
    const Resultado ajena = en("portatil", {"combinar", "ajena.arcbd"});
    EXPECT_EQ(ajena.codigo, 1);
    EXPECT_EQ(ajena.error, "Es otra bóveda; no se combinó nada.\n");
    const Resultado falta = en("portatil", {"combinar", "no-existe.arcbd"});
    EXPECT_EQ(falta.codigo, 1);
    EXPECT_EQ(falta.error, "No se pudo leer el archivo: no-existe.arcbd\n");
    EXPECT_EQ(*leerArchivo(archivo("portatil", QStringLiteral("principal.arcbd"))), antes);

    // A vault in the original format points at reforzar.
    QDir(dir.ruta(QStringLiteral("escritorio/datos"))).removeRecursively();
    ASSERT_EQ(en("escritorio", {"crear", "--original"}, maestra + '\n' + maestra + '\n').codigo, 0);
    // No conflict copy is waiting here; the format alone is enough for the refusal.
    const Resultado original = en("escritorio", {"combinar"});
    EXPECT_EQ(original.codigo, 1);
    EXPECT_EQ(original.error,
              "Solo una bóveda reforzada se puede combinar con otra copia; no se combinó nada. "
              "Refuércela con «arcavo-cli reforzar».\n");
}
