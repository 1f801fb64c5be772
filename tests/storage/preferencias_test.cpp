// This machine's preferences file: what a read gives for each state the file
// may be in, and what a write leaves behind, refused writes included.
#include "storage/errores.h"
#include "storage/preferencias.h"

#include "../support/directorio_temporal.h"

#include <QDir>

#include <gtest/gtest.h>

namespace arcavo {
namespace {

using pruebas::DirectorioTemporal;
using pruebas::escribirArchivo;
using pruebas::leerArchivo;

// The user's configuration folder, inside the test's own folder.
class PreferenciasTest : public ::testing::Test {
protected:
    // Has to run before any call into preferencias, because the path of the file follows
    // XDG_CONFIG_HOME. Without it the tests would read and overwrite the preferences of whoever
    // runs them.
    void SetUp() override
    {
        _anterior = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", configuracion().toUtf8());
    }
    void TearDown() override
    {
        // qgetenv gives an empty array both for an unset variable and for an empty one. Unsetting
        // it suits both, since the XDG rules treat an empty value as unset.
        if (_anterior.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", _anterior);
    }
    QString configuracion() const { return dir.ruta(QStringLiteral("configuracion")); }

    DirectorioTemporal dir;

private:
    // The environment belongs to the whole process, so the value found at the start is kept here
    // and put back for the tests that follow.
    QByteArray _anterior;
};

TEST_F(PreferenciasTest, TheFileLivesInTheConfigurationFolderNotInTheDataFolder)
{
    EXPECT_EQ(preferencias::ruta(), configuracion() + QStringLiteral("/arcavo/preferencias"));
}

// Two kinds of bad content are told apart. A file that cannot be parsed is dropped whole, and
// every value falls back to its default. A number outside its range costs only that value, and the
// others in the file still count.
TEST_F(PreferenciasTest, EachStateOfTheFileGivesItsPreferencesAndNotice)
{
    const Preferencias predeterminadas;
    struct Caso {
        const char* nombre;
        std::optional<QByteArray> contenido; // nothing: no file
        Preferencias esperadas;
        std::optional<QString> aviso;
    };
    // The defaults are 5 minutes, 30 seconds and icons on; the ranges run from 1 to 60 minutes and
    // from 10 to 120 seconds, ends included. So 61 minutes with icons 0 gives {5, 30, false}: the
    // 61 is replaced and the 0 stays. But 12 minutes followed by a garbage line gives {5, 30,
    // true}, losing the valid 12 as well. A missing file, an empty one and unknown names bring no
    // notice.
    const Caso casos[] = {
        {"missing file", std::nullopt, predeterminadas, std::nullopt},
        {"every value set", QByteArray("bloqueo-en-minutos=12\nportapapeles-en-segundos=45\niconos-de-sitios=0\n"),
         Preferencias{12, 45, false}, std::nullopt},
        {"edges of the ranges, Windows line ends",
         QByteArray("bloqueo-en-minutos=60\r\nportapapeles-en-segundos=10\r\n"), Preferencias{60, 10, true},
         std::nullopt},
        {"one value, the rest default", QByteArray("portapapeles-en-segundos=120\n"), Preferencias{5, 120, true},
         std::nullopt},
        {"names of a later version are left alone", QByteArray("tema=oscuro\nbloqueo-en-minutos=2\n"),
         Preferencias{2, 30, true}, std::nullopt},
        {"empty file", QByteArray(), predeterminadas, std::nullopt},
        {"damaged: a line without a value", QByteArray("bloqueo-en-minutos=12\n\x01\x02garbage\n"), predeterminadas,
         preferencias::avisoIlegible},
        {"damaged: a value that is no number", QByteArray("bloqueo-en-minutos=doce\nportapapeles-en-segundos=45\n"),
         predeterminadas, preferencias::avisoIlegible},
        {"damaged: cut in the middle of a name", QByteArray("bloqueo-en-minutos=12\nportapa"), predeterminadas,
         preferencias::avisoIlegible},
        {"damaged: far too long", QByteArray(8192, 'x'), predeterminadas, preferencias::avisoIlegible},
        {"minutes below the range", QByteArray("bloqueo-en-minutos=0\nportapapeles-en-segundos=45\n"),
         Preferencias{5, 45, true}, preferencias::avisoFueraDeLimites},
        {"minutes above the range", QByteArray("bloqueo-en-minutos=61\niconos-de-sitios=0\n"),
         Preferencias{5, 30, false}, preferencias::avisoFueraDeLimites},
        {"seconds below and above", QByteArray("portapapeles-en-segundos=9\nbloqueo-en-minutos=3\n"),
         Preferencias{3, 30, true}, preferencias::avisoFueraDeLimites},
        {"seconds above", QByteArray("portapapeles-en-segundos=121\n"), predeterminadas,
         preferencias::avisoFueraDeLimites},
        {"negative and huge numbers", QByteArray("bloqueo-en-minutos=-5\nportapapeles-en-segundos=99999999999\n"),
         predeterminadas, preferencias::avisoIlegible},
        {"icons neither on nor off", QByteArray("iconos-de-sitios=2\n"), predeterminadas,
         preferencias::avisoFueraDeLimites},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // Each case starts without the file of the one before; for the missing file case this is
        // all the preparation there is.
        QFile::remove(preferencias::ruta());
        if (caso.contenido)
            escribirArchivo(preferencias::ruta(), *caso.contenido);
        const LecturaDePreferencias lectura = preferencias::leer();
        // Checked one by one, so that a failure names the value that is off.
        EXPECT_EQ(lectura.preferencias.minutosDeBloqueo, caso.esperadas.minutosDeBloqueo);
        EXPECT_EQ(lectura.preferencias.segundosDelPortapapeles, caso.esperadas.segundosDelPortapapeles);
        EXPECT_EQ(lectura.preferencias.iconosDeSitios, caso.esperadas.iconosDeSitios);
        EXPECT_EQ(lectura.aviso, caso.aviso);
    }
}

TEST_F(PreferenciasTest, AFileThatCannotBeReadGivesTheDefaultsAndANotice)
{
    // A folder where the file should be: no account, root included, reads it.
    ASSERT_TRUE(QDir().mkpath(preferencias::ruta()));
    // The defaults are the same as for a missing file, but here the notice is required: something
    // is there and could not be read. The read reports this in its result and does not throw.
    const LecturaDePreferencias lectura = preferencias::leer();
    EXPECT_EQ(lectura.preferencias, Preferencias{});
    EXPECT_EQ(lectura.aviso, preferencias::avisoIlegible);
}

TEST_F(PreferenciasTest, WrittenPreferencesAreReadBackAndReplaceTheOldOnes)
{
    // 1 and 120 are the lower end of the minutes and the upper end of the seconds; the second
    // write below takes the opposite ends. Together they show that a write accepts the limits
    // themselves.
    preferencias::escribir(Preferencias{1, 120, false});
    // Compares the raw bytes, which fixes the order of the three lines, the plain line ends and
    // the 0 for false. Reading back alone would not notice a change in these.
    EXPECT_EQ(leerArchivo(preferencias::ruta()),
              QByteArray("bloqueo-en-minutos=1\nportapapeles-en-segundos=120\niconos-de-sitios=0\n"));
    LecturaDePreferencias lectura = preferencias::leer();
    EXPECT_EQ(lectura.preferencias, (Preferencias{1, 120, false}));
    EXPECT_EQ(lectura.aviso, std::nullopt);

    // Differs from the first write in all three values, so anything left over from it would show.
    preferencias::escribir(Preferencias{60, 10, true});
    lectura = preferencias::leer();
    EXPECT_EQ(lectura.preferencias, (Preferencias{60, 10, true}));
    EXPECT_EQ(lectura.aviso, std::nullopt);
}

TEST_F(PreferenciasTest, ValuesOutOfTheirRangesAreNeverWritten)
{
    preferencias::escribir(Preferencias{7, 40, true});
    // Kept as raw bytes, so that a refused write which touched the file in any way is noticed, and
    // one which deleted it too, as the optional would then be empty.
    const std::optional<QByteArray> antes = leerArchivo(preferencias::ruta());
    // Each row has one value a single step outside its range and the other inside, so each of the
    // four limits is tested by itself.
    const Preferencias fuera[] = {{0, 30, true}, {61, 30, true}, {5, 9, true}, {5, 121, true}};
    for (const Preferencias& p : fuera) {
        SCOPED_TRACE(testing::Message() << p.minutosDeBloqueo << " min, " << p.segundosDelPortapapeles << " s");
        EXPECT_THROW(preferencias::escribir(p), Error);
        EXPECT_EQ(leerArchivo(preferencias::ruta()), antes);
    }
}

TEST_F(PreferenciasTest, AWriteTheSystemRefusesIsReportedAndLeavesNothing)
{
    // The program's configuration folder is a file: the system refuses to
    // make the preferences file below it, for root as for anyone.
    escribirArchivo(configuracion() + QStringLiteral("/arcavo"), QByteArray("no soy una carpeta"));
    // 10 and 60 are within their ranges, so the error can only come from the file system and not
    // from the check of the limits.
    EXPECT_THROW(preferencias::escribir(Preferencias{10, 60, false}), Error);
    EXPECT_EQ(leerArchivo(configuracion() + QStringLiteral("/arcavo")), QByteArray("no soy una carpeta"));
    // Reading there finds nothing saved: the defaults, as on a first start.
    const LecturaDePreferencias lectura = preferencias::leer();
    // No file can exist below a path that is itself a file, so the read has to cope with that and
    // still return usable values.
    EXPECT_EQ(lectura.preferencias, Preferencias{});
}

} // namespace
} // namespace arcavo
