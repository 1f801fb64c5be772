// After a lock no password is left in the process's memory: the vault is
// unlocked, listed, searched and changed as the program does it, locked, and
// then the heap and every anonymous writable mapping is read back through
// /proc/self/mem, looking for the master password and every entry password
// in UTF-8 and in UTF-16.
#include "directorio_temporal.h"
#include "memoria_del_proceso.h"
#include "proceso_hijo.h"
#include "state/busqueda.h"
#include "state/estado_general.h"
#include "storage/derivacion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>
#include <ostream>

using namespace arcavo;
using namespace arcavo::pruebas;

namespace {

// Held masked only; each test adds its own last character to them.
constexpr Enmascarado maestraOculta(u"Bóveda-Ñandú-9315"); // under 32 bytes: the key is the password itself
constexpr Enmascarado clave0(u"tejón-azul-4471-€");
constexpr Enmascarado clave1(u"Cárabo-8820-pizarra");
constexpr Enmascarado clave2(u"murciélago-0613-sal");
constexpr Enmascarado clave3(u"ZORZAL-5577-ámbar");
constexpr Enmascarado claveCambiada(u"nueva-8046-lince-ñu");

// Entries without distinctive passwords around the four that have them.
constexpr int relleno = 300;

struct Formato {
    const char* nombre;
    bool reforzada;
    char16_t marca;
};

void PrintTo(const Formato& formato, std::ostream* salida)
{
    *salida << formato.nombre;
}

class MemoriaTrasBloqueoTest : public ::testing::TestWithParam<Formato> {
protected:
    void SetUp() override { fijarParametrosNuevos(ParametrosArgon2{19456, 1, 1}); }
    void TearDown() override { fijarParametrosNuevos(std::nullopt); }

    Oculto maestra() const { return Oculto::de(maestraOculta, GetParam().marca); }
    std::vector<Oculto> clavesIniciales() const
    {
        const char16_t m = GetParam().marca;
        return {Oculto::de(clave0, m), Oculto::de(clave1, m), Oculto::de(clave2, m), Oculto::de(clave3, m)};
    }
    Oculto cambiada() const { return Oculto::de(claveCambiada, GetParam().marca); }

    DirectorioTemporal dir;
};

QString titulo(int i)
{
    return QStringLiteral("Sitio %1").arg(i);
}

TEST_P(MemoriaTrasBloqueoTest, NoPasswordIsLeftInMemoryAfterLock)
{
    // The vault is made in a child process, so that this one meets the
    // passwords only through the unlock.
    const QString creada = enProcesoHijo([&] {
        EstadoGeneral estado;
        QString clave = maestra().revelar();
        if (std::optional<QString> error = estado.crearBaseDeDatosPrincipal(clave, GetParam().reforzada))
            return *error;
        int i = 0;
        for (const Oculto& oculta : clavesIniciales()) {
            Entrada entrada = estado.nuevaEntrada();
            entrada.titulo = titulo(i++);
            entrada.clave = oculta.revelar();
            if (std::optional<QString> error = estado.guardarEntrada(entrada))
                return *error;
        }
        // Enough other entries that the plaintext's buffers are large blocks
        // of the heap, which later small allocations do not happen to cover.
        estado.baseDeDatosActual().aplicarCambio(
            estado.rutaDeDirectorioDeIconos(), [&](std::vector<Elemento>& elementos) {
                QSet<QString> enUso = BaseDeDatos::identificadoresEnUso(elementos);
                for (int j = 0; j < relleno; ++j) {
                    Entrada entrada = BaseDeDatos::nuevaEntrada(enUso, estado.rutaDeDirectorioDeIconos());
                    entrada.titulo = QStringLiteral("Relleno %1").arg(j);
                    entrada.clave = QStringLiteral("clave de relleno %1").arg(j);
                    elementos.push_back(Elemento::deEntrada(std::move(entrada)));
                }
            });
        return QString();
    });
    ASSERT_EQ(creada, QString());

    std::vector<Oculto> todas = clavesIniciales();
    todas.push_back(cambiada());
    todas.push_back(maestra());
    std::vector<std::vector<unsigned char>> utf16;
    std::vector<std::vector<unsigned char>> agujas;
    std::vector<QString> nombres;
    for (std::size_t i = 0; i < todas.size(); ++i) {
        const QString quien = i + 1 == todas.size() ? QStringLiteral("master password")
                                                    : QStringLiteral("entry password %1").arg(i);
        utf16.push_back(todas[i].utf16Enmascarado());
        agujas.push_back(todas[i].utf16Enmascarado());
        nombres.push_back(quien + QStringLiteral(" (UTF-16)"));
        agujas.push_back(todas[i].utf8Enmascarado());
        nombres.push_back(quien + QStringLiteral(" (UTF-8)"));
    }

    EstadoGeneral estado;
    QString tecleada = maestra().revelar();
    ASSERT_EQ(estado.desbloquear(tecleada), std::nullopt);

    // What the home view does: the list, a search, one entry's password
    // changed in its sheet and another's title.
    QStringList titulos;
    for (const Elemento& elemento : estado.baseDeDatosActual().elementos())
        titulos << elemento.titulo();
    ASSERT_EQ(titulos.size(), 4 + relleno);
    ASSERT_EQ(titulos.mid(0, 4), (QStringList{titulo(0), titulo(1), titulo(2), titulo(3)}));
    IndiceDeBusqueda indice;
    indice.construir(estado.baseDeDatosActual().elementos());
    ASSERT_EQ(indice.filtrar(QStringLiteral("sitio 2")), std::vector<int>{2});
    {
        Entrada hoja = estado.baseDeDatosActual().elementos()[1].entrada->copia();
        hoja.clave = cambiada().revelar();
        ASSERT_EQ(estado.guardarEntrada(hoja), std::nullopt);
    }
    {
        Entrada hoja = estado.baseDeDatosActual().elementos()[2].entrada->copia();
        hoja.titulo += QStringLiteral(" (editado)");
        ASSERT_EQ(estado.guardarEntrada(hoja), std::nullopt);
    }

    // The scan sees what the open vault holds, as the records' UTF-16: every
    // password but the one replaced, which a reinforced vault keeps in the
    // entry's history.
    {
        const Exploracion abierta = buscarEnMemoria(utf16);
        ASSERT_GT(abierta.bytesLeidos, 0u);
        std::vector<bool> vista(todas.size(), false);
        for (const Hallazgo& hallazgo : abierta.hallazgos)
            vista[hallazgo.aguja] = true;
        for (std::size_t i = 0; i < todas.size(); ++i)
            EXPECT_EQ(vista[i], i != 1 || GetParam().reforzada)
                << nombres[2 * i].toStdString() << " while the vault is open";
    }

    estado.bloquear();
    ASSERT_FALSE(estado.baseDeDatosActual().inicializada());
    // The text the user typed is the caller's to overwrite; the state keeps
    // no share of it.
    EXPECT_TRUE(tecleada.isDetached());
    borrarTextoPropio(tecleada);

    const Exploracion tras = buscarEnMemoria(agujas);
    ASSERT_GT(tras.bytesLeidos, 0u);
    for (const Hallazgo& hallazgo : tras.hallazgos)
        ADD_FAILURE() << nombres[hallazgo.aguja].toStdString() << " at 0x" << std::hex << hallazgo.direccion << " in "
                      << hallazgo.mapeo.toStdString();
}

// The threads this process runs now.
int hilos()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// A lock while a worker derives the keys of a conflict copy (another salt:
// its password changed elsewhere): the worker's copy of the master password
// is its own and is overwritten when its work ends, so nothing is left
// once it is done.
TEST(MemoriaTrasBloqueoDuranteUnaDerivacion, TheWorkersCopyOfTheMasterPasswordIsOverwritten)
{
    // Both files with parameters that take the worker a good part of a
    // second, so that the lock comes while it derives.
    fijarParametrosNuevos(ParametrosArgon2{65536, 3, 1});
    DirectorioTemporal dir;
    const Oculto maestra = Oculto::de(maestraOculta, u'D');
    const QString creada = enProcesoHijo([&] {
        QString clave = maestra.revelar();
        {
            EstadoGeneral estado;
            if (std::optional<QString> error = estado.crearBaseDeDatosPrincipal(clave, true))
                return *error;
        }
        // A copy under another salt, as a machine where the password was
        // set again would leave it.
        DirectorioTemporal otra;
        EstadoGeneral copia;
        if (std::optional<QString> error = copia.crearBaseDeDatosPrincipal(clave, true))
            return *error;
        QFile::copy(copia.rutaDeBaseDeDatosPrincipal(),
                    dir.ruta(QStringLiteral("datos/principal.sync-conflict-20261218-000000-OTRASAL.arcbd")));
        return QString();
    });
    ASSERT_EQ(creada, QString());
    ASSERT_TRUE(
        QFileInfo::exists(dir.ruta(QStringLiteral("datos/principal.sync-conflict-20261218-000000-OTRASAL.arcbd"))));

    fijarParametrosNuevos(std::nullopt);
    EstadoGeneral estado;
    QString tecleada = maestra.revelar();
    ASSERT_EQ(estado.desbloquear(tecleada), std::nullopt);
    ASSERT_EQ(estado.copiasEnConflicto().size(), 1);
    const int antes = hilos();
    estado.combinarCopiasEnConflictoSinEsperar([](EstadoGeneral::CopiasEnConflicto) {});
    estado.bloquear();
    borrarTextoPropio(tecleada);
    // The worker ends by itself; its thread object is never deleted here,
    // since no event loop runs.
    for (int i = 0; i < 3000 && hilos() > antes; ++i)
        QThread::msleep(10);
    ASSERT_EQ(hilos(), antes) << "the worker did not end";

    const Exploracion tras = buscarEnMemoria({maestra.utf16Enmascarado(), maestra.utf8Enmascarado()});
    ASSERT_GT(tras.bytesLeidos, 0u);
    for (const Hallazgo& hallazgo : tras.hallazgos)
        ADD_FAILURE() << "master password (" << (hallazgo.aguja == 0 ? "UTF-16" : "UTF-8") << ") at 0x" << std::hex
                      << hallazgo.direccion << " in " << hallazgo.mapeo.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Formatos, MemoriaTrasBloqueoTest,
                         ::testing::Values(Formato{"original", false, u'O'}, Formato{"reinforced", true, u'R'}),
                         [](const ::testing::TestParamInfo<Formato>& info) { return std::string(info.param.nombre); });

} // namespace
