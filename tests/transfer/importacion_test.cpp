// Imported entries entering a vault: identifiers, groups, one save, and a
// save that fails on a real file-size limit leaving the vault as it was.
#include "boveda_de_prueba.h"
#include "directorio_temporal.h"
#include "storage/clave_maestra.h"
#include "transfer/importacion.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace arcavo;
using namespace arcavo::pruebas;

namespace {

const QString rutaIconos = QStringLiteral("/iconos");

// Hands out the given identifiers in turn.
std::function<QString()> sorteoDe(QStringList identificadores)
{
    // The list and the position live in the closure, so each call gives the next identifier. One
    // draw too many would run past the end of the list, so a test has to list the rejected draws
    // as well.
    return [lista = std::move(identificadores), i = 0]() mutable { return lista.at(i++); };
}

EntradaTransferida importada(const char* grupo, const char* titulo)
{
    EntradaTransferida entrada;
    entrada.grupo = QString::fromUtf8(grupo);
    entrada.titulo = QString::fromUtf8(titulo);
    // The password is made from the title, so a test can tell that both ended up in the same
    // entry.
    entrada.clave = QStringLiteral("clave de ") + entrada.titulo;
    return entrada;
}

} // namespace

TEST(ImportacionTest, NewElementsGetFreeIdentifiersAndTheirGroups)
{
    std::vector<Elemento> elementos;
    {
        // This set ends with the block: agregarImportadas is not given it and has to find the
        // identifiers in use in elementos.
        QSet<QString> enUso;
        Entrada existente = BaseDeDatos::nuevaEntrada(enUso, rutaIconos, sorteoDe({"AAAAAA"}));
        existente.titulo = QStringLiteral("Ya estaba");
        elementos.push_back(Elemento::deEntrada(std::move(existente)));
        Elemento grupo(ElementoInicialTipo::grupoDeEntradas);
        grupo.grupoDeEntradas = std::make_unique<GrupoDeEntradas>(GrupoDeEntradas{"BBBBBB", "Bancos", {}});
        elementos.push_back(std::move(grupo));
    }
    const std::vector<EntradaTransferida> importadas = {
        importada("Bancos", "Uno"),
        importada("Nuevo/Sub", "Dos"),
        importada("", "Tres"),
        importada("Nuevo/Sub", "Cuatro"),
    };
    // Taken identifiers come up again and again, also one just given out.
    const ResumenDeImportacion resumen = agregarImportadas(
        elementos, importadas, rutaIconos,
        sorteoDe({"AAAAAA", "BBBBBB", "CCCCCC", "CCCCCC", "AAAAAA", "DDDDDD", "EEEEEE", "FFFFFF", "DDDDDD", "GGGGGG"}));

    // The draws go to the new group first: AAAAAA and BBBBBB are taken, so it gets CCCCCC. Uno
    // then skips CCCCCC and AAAAAA for DDDDDD, Dos gets EEEEEE, Tres FFFFFF, and Cuatro skips
    // DDDDDD for GGGGGG.
    EXPECT_EQ(resumen.entradas, 4);
    EXPECT_EQ(resumen.grupos, 1); // "Bancos" is the group the vault had
    // Two elements from before, one new group and four entries; Nuevo/Sub is named twice but made
    // once.
    ASSERT_EQ(elementos.size(), 7u);
    EXPECT_EQ(elementos[0].titulo(), QStringLiteral("Ya estaba"));
    ASSERT_TRUE(elementos[2].grupoDeEntradas);
    EXPECT_EQ(elementos[2].grupoDeEntradas->identificador, QStringLiteral("CCCCCC"));
    EXPECT_EQ(elementos[2].grupoDeEntradas->titulo, QStringLiteral("Nuevo/Sub"));
    const struct {
        const char* identificador;
        const char* grupo;
        const char* titulo;
    } esperadas[] = {
        {"DDDDDD", "BBBBBB", "Uno"},
        {"EEEEEE", "CCCCCC", "Dos"},
        {"FFFFFF", "", "Tres"},
        {"GGGGGG", "CCCCCC", "Cuatro"},
    };
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(esperadas[i].titulo);
        // New groups come before the new entries, which keep the order of the import from index 3
        // on. An entry holds the identifier of its group and not its title.
        const Elemento& elemento = elementos[3 + i];
        ASSERT_EQ(elemento.tipo(), ElementoInicialTipo::entrada);
        EXPECT_EQ(elemento.entrada->identificador, QLatin1String(esperadas[i].identificador));
        EXPECT_EQ(elemento.entrada->grupo, QLatin1String(esperadas[i].grupo));
        EXPECT_EQ(elemento.entrada->titulo, QLatin1String(esperadas[i].titulo));
        EXPECT_EQ(elemento.entrada->clave, QStringLiteral("clave de ") + QLatin1String(esperadas[i].titulo));
        EXPECT_EQ(elemento.entrada->rutaDeDirectorioDeIconos(), rutaIconos);
    }
}

TEST(ImportacionTest, OneSeededSourceDrawsIdentifiersOfTheAlphabet)
{
    const QString alfabeto = QStringLiteral("AaBbCcDdEeFfGgHhIiJjKkLlMmNnOoPpQqRrSsTtUuVvWwXxYyZz1234567890");
    const std::function<QString()> fuente = fuenteDeAleatorios();
    QSet<QString> vistos;
    QSet<QChar> caracteres;
    for (int i = 0; i < 2000; ++i) {
        const QString identificador = fuente();
        ASSERT_EQ(identificador.size(), 6);
        for (QChar c : identificador) {
            ASSERT_TRUE(alfabeto.contains(c)) << identificador.toStdString();
            caracteres.insert(c);
        }
        vistos.insert(identificador);
    }
    // 2,000 draws from 62^6 repeat with a chance of about 4 in 100,000, and
    // 12,000 characters leave none of the 62 unused.
    EXPECT_GE(vistos.size(), 1999);
    // The alphabet has 26 letters in two cases and 10 digits; each should come up about 12,000 /
    // 62, or 194, times.
    EXPECT_EQ(caracteres.size(), 62);
}

// Each test gets its own directory with a vault of one entry, Anterior, already open in base. The
// tests change it through base and look at the file through ruta().
class ImportacionEnBovedaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The vault is written with the same password that claveMaestra holds, and both steps come
        // before inicializar opens the file.
        claveMaestra = QStringLiteral("clave maestra");
        escribirBoveda(ruta(), claveMaestra, "{\"elementos\":[" + elementoDeEntrada("Prev01", "Anterior") + "]}");
        base.inicializar(rutaIconos);
    }
    QString ruta() const { return dir.ruta(QStringLiteral("datos/principal.arcbd")); }

    // dir has to be declared before base, whose path is built from it: members are initialised in
    // the order of their declaration. That path must stay the one ruta() returns, or the tests
    // would look at a file base never saved.
    DirectorioTemporal dir;
    BaseDeDatos base{dir.ruta(QStringLiteral("datos/principal.arcbd"))};
};

TEST_F(ImportacionEnBovedaTest, ImportIsOneSaveThatReadsBack)
{
    const ResumenDeImportacion resumen = importar(base, rutaIconos,
                                                  {importada("Trabajo", "Correo"), importada("", "Foro")});
    EXPECT_EQ(resumen.entradas, 2);
    EXPECT_EQ(resumen.grupos, 1);

    // A second database reads the file from disk, so the checks see what was saved and not just
    // the list in memory.
    BaseDeDatos leida(ruta());
    leida.inicializar(rutaIconos);
    ASSERT_EQ(leida.elementos().size(), 4u);
    EXPECT_EQ(leida.toJson(), base.toJson());
    EXPECT_EQ(leida.elementos()[0].titulo(), QStringLiteral("Anterior"));
    EXPECT_EQ(leida.elementos()[1].titulo(), QStringLiteral("Trabajo"));
    // No identifiers are supplied to this import, so the link from entry to group is compared
    // between the two elements and not with a fixed text.
    EXPECT_EQ(leida.elementos()[2].entrada->grupo, leida.elementos()[1].grupoDeEntradas->identificador);
    EXPECT_EQ(leida.elementos()[3].entrada->clave, QStringLiteral("clave de Foro"));
}

// A child process under RLIMIT_FSIZE: POSIX only.
#ifdef Q_OS_UNIX
TEST_F(ImportacionEnBovedaTest, SaveStoppedByTheFileSizeLimitLeavesTheVaultByteForByte)
{
    const QByteArray antes = leerArchivo(ruta()).value();
    // The import must make the file larger than it is now, because the child's limit is exactly
    // the present size; 200 entries see to that.
    std::vector<EntradaTransferida> importadas;
    for (int i = 0; i < 200; ++i)
        importadas.push_back(importada("Grupo", "Entrada importada"));

    // The child process may write no file beyond the vault's present size;
    // SIGXFSZ is ignored so the write fails with EFBIG instead of killing it.
    const pid_t hijo = ::fork();
    ASSERT_GE(hijo, 0);
    // The child works on its own copy of base, so the parent's stays as it was. It reports through
    // its exit status: 0 for a failed save with the old list kept, 10 for a save that returned, 11
    // for a list that changed.
    if (hijo == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limite{rlim_t(antes.size()), rlim_t(antes.size())};
        ::setrlimit(RLIMIT_FSIZE, &limite);
        int codigo = 0;
        try {
            importar(base, rutaIconos, importadas);
            codigo = 10; // the save should have failed
        } catch (const std::exception&) {
            // The list in memory is the one from before the import.
            if (base.elementos().size() != 1 || base.elementos()[0].titulo() != QStringLiteral("Anterior"))
                codigo = 11;
        }
        ::_exit(codigo);
    }
    int estado = 0;
    ASSERT_EQ(::waitpid(hijo, &estado, 0), hijo);
    ASSERT_TRUE(WIFEXITED(estado)) << "the child died of signal " << WTERMSIG(estado);
    EXPECT_EQ(WEXITSTATUS(estado), 0);
    EXPECT_EQ(leerArchivo(ruta()).value(), antes);
    // No temporary file is left; the lock file stays beside the vault.
    EXPECT_EQ(dir.nombres(QStringLiteral("datos")),
              (QStringList{QStringLiteral("principal.arcbd"), QStringLiteral("principal.arcbd.bloqueo")}));
}
#endif
