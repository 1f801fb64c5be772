// The pairs kept sealed under the open vault's key: what the file shows
// without it, a change of the vault's key, the file in the clear of earlier
// versions, and writes the system refuses.
#include "navegador/cripto.h"
#include "navegador/emparejamientos.h"
#include "storage/errores.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace arcavo::navegador {
namespace {

using Apertura = Emparejamientos::Apertura;

// Exercises a file of pairs sealed under a key, in a temporary folder of each test's own. Tests
// write through one Emparejamientos and mostly read back through a second one on the same path, so
// that they check the file and not what the first still holds in memory. An object has to be
// opened with a key before it saves, and seguirClave then moves it to another key. The last two
// tests take in a file in the clear, which goes away once its pairs are sealed and stays when the
// write is refused.
class PairsSealed : public ::testing::Test {
protected:
    // Nothing here creates the "arcavo" folder: saving has to make it. The refused write below
    // depends on this, by putting a regular file under that name.
    QString ruta() const { return directorio.filePath(QStringLiteral("arcavo/navegadores.sellado")); }
    // Draws a new random key at each call, so two pairs for the same profile differ. Keep the
    // returned value when its key is to be compared later.
    Emparejamiento par(const char* perfil) const
    {
        const QDateTime ahora = QDateTime::currentDateTimeUtc();
        return {QString::fromLatin1(perfil), QStringLiteral("Chromium"), bytesAleatorios(32), ahora, ahora};
    }
    // Whether the file opens under that key with that profile's pair in it.
    bool tiene(const QByteArray& clave, const QString& perfil) const
    {
        // A new object forces a read from disk. The result is false both when the file does not
        // open and when it opens without that profile.
        Emparejamientos leidos(ruta());
        return leidos.abrir(clave) == Apertura::abiertos && leidos.buscar(perfil);
    }

    QTemporaryDir directorio;
    const QByteArray clave1 = claveDeEmparejamientos(bytesAleatorios(32));
    const QByteArray clave2 = claveDeEmparejamientos(bytesAleatorios(32));
};

TEST_F(PairsSealed, FileShowsNothingAndOpensOnlyUnderItsKey)
{
    Emparejamientos emparejamientos(ruta());
    // No file yet is ninguno, distinct from ilegibles, and the object can save from here on.
    EXPECT_EQ(emparejamientos.abrir(clave1), Apertura::ninguno);
    const Emparejamiento guardado = par("perfil-de-prueba");
    emparejamientos.guardar(guardado);

    QFile archivo(ruta());
    ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
    const QByteArray bytes = archivo.readAll();
    archivo.close();
    // The key is searched for both raw and in base64, since either form would give it away.
    for (const QByteArray& claro : {guardado.clave, guardado.clave.toBase64(), QByteArray("perfil-de-prueba")})
        EXPECT_FALSE(bytes.contains(claro));

    EXPECT_TRUE(tiene(clave1, guardado.perfil));
    Emparejamientos otra(ruta());
    EXPECT_EQ(otra.abrir(clave2), Apertura::ilegibles);
    EXPECT_TRUE(otra.lista().empty());

    QByteArray cambiado = bytes;
    // Flips the lowest bit of the twentieth byte from the end and keeps the length, so the change
    // is in the content alone.
    cambiado[cambiado.size() - 20] = char(cambiado[cambiado.size() - 20] ^ 1);
    // Opening with WriteOnly empties the file first, so the changed bytes replace the old ones
    // entirely.
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
    archivo.write(cambiado);
    archivo.close();
    EXPECT_FALSE(tiene(clave1, guardado.perfil));
}

TEST_F(PairsSealed, ClosedPairsAreNeitherReadNorWritten)
{
    Emparejamientos emparejamientos(ruta());
    emparejamientos.abrir(clave1);
    emparejamientos.guardar(par("a"));
    emparejamientos.cerrar();
    EXPECT_FALSE(emparejamientos.abiertos());
    EXPECT_TRUE(emparejamientos.lista().empty());
    EXPECT_THROW(emparejamientos.guardar(par("b")), Error);
    // The refused save of "b" must also leave the pair already on disk readable.
    EXPECT_TRUE(tiene(clave1, QStringLiteral("a")));
}

TEST_F(PairsSealed, NewVaultKeySealsThePairsAgain)
{
    Emparejamientos emparejamientos(ruta());
    emparejamientos.abrir(clave1);
    emparejamientos.guardar(par("a"));
    EXPECT_EQ(emparejamientos.seguirClave(clave2), Apertura::abiertos);
    EXPECT_NE(emparejamientos.buscar(QStringLiteral("a")), nullptr);
    EXPECT_TRUE(tiene(clave2, QStringLiteral("a")));
    // The file must be sealed anew, not merely readable under both keys: the old key no longer
    // opens it.
    EXPECT_FALSE(tiene(clave1, QStringLiteral("a")));
}

TEST_F(PairsSealed, PairsNotReadUnderOneKeyAreReadUnderTheNextNeverOverwritten)
{
    {
        Emparejamientos primero(ruta());
        primero.abrir(clave1);
        primero.guardar(par("a"));
    }
    Emparejamientos emparejamientos(ruta());
    EXPECT_EQ(emparejamientos.abrir(clave2), Apertura::ilegibles);
    // The object holds no pairs at this point. Sealing that empty list under the new key would
    // lose "a", so seguirClave has to try reading the file first.
    EXPECT_EQ(emparejamientos.seguirClave(clave1), Apertura::abiertos);
    EXPECT_NE(emparejamientos.buscar(QStringLiteral("a")), nullptr);
    EXPECT_TRUE(tiene(clave1, QStringLiteral("a")));
}

TEST_F(PairsSealed, PairsKeptInTheClearAreSealedAndTheClearFileGoes)
{
    const QString enClaro = directorio.filePath(QStringLiteral("navegadores.json"));
    const Emparejamiento antiguo = par("antiguo");
    QFile archivo(enClaro);
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
    // The empty "ultimoUso" is part of the case: a pair without a usable date is still taken in.
    archivo.write(R"({"navegadores":[{"perfil":"antiguo","navegador":"Chromium","clave":")" + antiguo.clave.toBase64()
                  + R"(","creado":"2026-11-01T10:00:00Z","ultimoUso":""}]})");
    archivo.close();

    Emparejamientos emparejamientos(ruta());
    emparejamientos.abrir(clave1);
    // Returns the number of pairs taken in. The sealed file has to be open by now, or there would
    // be no key to seal them under.
    EXPECT_EQ(emparejamientos.adoptarArchivoEnClaro(enClaro), 1);
    EXPECT_FALSE(QFile::exists(enClaro));
    Emparejamientos leidos(ruta());
    ASSERT_EQ(leidos.abrir(clave1), Apertura::abiertos);
    ASSERT_NE(leidos.buscar(QStringLiteral("antiguo")), nullptr);
    // The key must survive unchanged, because the browser still holds its own copy of it.
    EXPECT_EQ(leidos.buscar(QStringLiteral("antiguo"))->clave, antiguo.clave);
}

TEST_F(PairsSealed, RefusedWriteKeepsWhatWasThere)
{
    // A regular file where the folder should be: the system refuses every
    // write below it, to root as well.
    QFile estorbo(directorio.filePath(QStringLiteral("arcavo")));
    ASSERT_TRUE(estorbo.open(QIODevice::WriteOnly));
    estorbo.close();
    const QString enClaro = directorio.filePath(QStringLiteral("navegadores.json"));
    QFile archivo(enClaro);
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
    archivo.write(R"({"navegadores":[{"perfil":"antiguo","navegador":"Chromium","clave":")"
                  + bytesAleatorios(32).toBase64() + R"("}]})");
    archivo.close();

    Emparejamientos emparejamientos(ruta());
    // Which of the other results comes back is left open; what counts is that the file is not
    // reported as opened.
    EXPECT_NE(emparejamientos.abrir(clave1), Apertura::abiertos);
    EXPECT_THROW(emparejamientos.guardar(par("a")), Error);
    // The pair is absent from memory too, so the list does not show something that was never
    // written.
    EXPECT_TRUE(emparejamientos.lista().empty());
    EXPECT_THROW(emparejamientos.adoptarArchivoEnClaro(enClaro), Error);
    EXPECT_TRUE(QFile::exists(enClaro)); // the only copy of those pairs stays
    EXPECT_TRUE(emparejamientos.lista().empty());
}

} // namespace
} // namespace arcavo::navegador
