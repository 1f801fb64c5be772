// Importing a KeePass 2 XML export of 10,000 entries: the streaming parse
// alone, the whole import into an empty vault in this process (parse, new
// elements, one encrypted save), and arcavo-cli importar as a process, whose
// own CPU time is what the user waits for beyond start-up.
#include "storage/base_de_datos.h"
#include "storage/clave_maestra.h"
#include "transfer/importacion.h"
#include "transfer/lector_keepass_xml.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

using namespace arcavo;

namespace {

const QByteArray clave = "una clave maestra de prueba";

// The XML KeePass 2 writes for n entries in 50 groups, two levels deep:
// each entry with times, auto-type, five standard strings (the password
// protected in memory), an e-mail field, a multi-line non-ASCII note on every
// fifth and two history versions on every tenth. About 1.1 KiB per entry.
QByteArray exportacionKeePass(int n)
{
    QByteArray xml;
    xml.reserve(qsizetype(n) * 1600);
    xml += "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n<KeePassFile>\n\t<Meta>\n"
           "\t\t<Generator>KeePass</Generator>\n\t\t<DatabaseName>Banco</DatabaseName>\n"
           "\t\t<RecycleBinEnabled>True</RecycleBinEnabled>\n"
           "\t\t<RecycleBinUUID>AAAAAAAAAAAAAAAAAAAAAA==</RecycleBinUUID>\n\t</Meta>\n\t<Root>\n\t\t<Group>\n"
           "\t\t\t<UUID>cmFpegAAAAAAAAAAAAAAAA==</UUID>\n\t\t\t<Name>Banco</Name>\n";
    auto cadena = [&](const char* nombre, const QByteArray& valor, bool protegida = false) {
        xml += "\t\t\t\t\t<String>\n\t\t\t\t\t\t<Key>";
        xml += nombre;
        xml += protegida ? "</Key>\n\t\t\t\t\t\t<Value ProtectInMemory=\"True\">" : "</Key>\n\t\t\t\t\t\t<Value>";
        xml += valor;
        xml += "</Value>\n\t\t\t\t\t</String>\n";
    };
    auto entrada = [&](int i, const QByteArray& titulo) {
        const QByteArray numero = QByteArray::number(i);
        xml += "\t\t\t\t<Entry>\n\t\t\t\t\t<UUID>ZW50cmFkYQAAAAAAAAAAAA==</UUID>\n\t\t\t\t\t<IconID>0</IconID>\n"
               "\t\t\t\t\t<Times>\n\t\t\t\t\t\t<CreationTime>2024-01-01T00:00:00Z</CreationTime>\n"
               "\t\t\t\t\t\t<LastModificationTime>2024-01-01T00:00:00Z</LastModificationTime>\n"
               "\t\t\t\t\t\t<Expires>False</Expires>\n\t\t\t\t\t\t<UsageCount>0</UsageCount>\n\t\t\t\t\t</Times>\n";
        cadena("Notes", i % 5 == 0 ? "Línea uno del cajón ñandú\nLínea dos: 日本 &amp; más" : QByteArray());
        cadena("Password", "Xk9#mP2$vL7@qR4!wZ" + numero.right(2), true);
        cadena("Title", titulo);
        cadena("URL", "https://sitio" + numero + ".example.com/entrar");
        cadena("UserName", "usuario" + numero);
        cadena("Email", "usuario" + numero + "@correo.example");
        xml += "\t\t\t\t\t<AutoType>\n\t\t\t\t\t\t<Enabled>True</Enabled>\n"
               "\t\t\t\t\t\t<DataTransferObfuscation>0</DataTransferObfuscation>\n\t\t\t\t\t</AutoType>\n";
        xml += "\t\t\t\t\t<History>\n";
        if (i % 10 == 0)
            for (int v = 0; v < 2; ++v)
                xml += "\t\t\t\t\t\t<Entry><UUID>ZW50cmFkYQAAAAAAAAAAAA==</UUID><String><Key>Title</Key>"
                       "<Value>Antes</Value></String><String><Key>Password</Key><Value>vieja</Value></String>"
                       "</Entry>\n";
        xml += "\t\t\t\t\t</History>\n\t\t\t\t</Entry>\n";
    };
    const int grupos = 50;
    for (int g = 0; g < grupos; ++g) {
        xml += "\t\t\t<Group>\n\t\t\t\t<UUID>Z3J1cG8AAAAAAAAAAAAAAA==</UUID>\n\t\t\t\t<Name>Grupo "
            + QByteArray::number(g) + "</Name>\n\t\t\t\t<Group>\n\t\t\t\t<Name>Subgrupo</Name>\n";
        for (int i = g; i < n; i += grupos)
            entrada(i, "Cuenta número " + QByteArray::number(i));
        xml += "\t\t\t\t</Group>\n\t\t\t</Group>\n";
    }
    xml += "\t\t</Group>\n\t\t<DeletedObjects />\n\t</Root>\n</KeePassFile>\n";
    return xml;
}

void LeerKeePassXml(benchmark::State& estado)
{
    const QByteArray xml = exportacionKeePass(int(estado.range(0)));
    for (auto _ : estado) {
        std::vector<EntradaTransferida> entradas = leerKeePassXml(xml);
        benchmark::DoNotOptimize(entradas.data());
    }
    estado.SetBytesProcessed(int64_t(estado.iterations()) * xml.size());
    estado.counters["MiB"] = double(xml.size()) / (1 << 20);
}

// Parse, 10,050 new elements and one encrypted save into an empty vault.
void ImportarEnBoveda(benchmark::State& estado)
{
    QTemporaryDir carpeta;
    claveMaestra = QString::fromUtf8(clave);
    const QString ruta = carpeta.filePath(QStringLiteral("principal.arcbd"));
    const QByteArray xml = exportacionKeePass(int(estado.range(0)));
    for (auto _ : estado) {
        estado.PauseTiming();
        BaseDeDatos base(ruta);
        estado.ResumeTiming();
        const ResumenDeImportacion resumen = importar(base, QStringLiteral("/iconos"), leerKeePassXml(xml));
        benchmark::DoNotOptimize(resumen.entradas);
        estado.PauseTiming();
        base = BaseDeDatos(ruta); // freeing the elements is not part of the import
        estado.ResumeTiming();
    }
}

// A working directory with an empty registered vault, the password file and
// the export; the vault is put back empty before each run.
struct Directorio {
    QTemporaryDir temporal;
    QString ruta = temporal.path();
    QByteArray vaciaCifrada;

    explicit Directorio(int n)
    {
        QDir().mkpath(ruta + QStringLiteral("/datos"));
        claveMaestra = QString::fromUtf8(clave);
        BaseDeDatos vacia(ruta + QStringLiteral("/datos/principal.arcbd"));
        vacia.guardarEnDisco();
        vaciaCifrada = leer(QStringLiteral("/datos/principal.arcbd"));
        escribir(QStringLiteral("/datos/arcavo.arccf"),
                 R"({"basesDeDatos":[{"ruta":")" + (ruta + QStringLiteral("/datos/principal.arcbd")).toUtf8()
                     + R"("}]})");
        escribir(QStringLiteral("/entrada"), clave + '\n');
        escribir(QStringLiteral("/exportacion.xml"), exportacionKeePass(n));
    }
    QByteArray leer(const QString& nombre) const
    {
        QFile archivo(ruta + nombre);
        archivo.open(QIODevice::ReadOnly);
        return archivo.readAll();
    }
    void escribir(const QString& nombre, const QByteArray& bytes) const
    {
        QFile archivo(ruta + nombre);
        archivo.open(QIODevice::WriteOnly);
        archivo.write(bytes);
    }
};

// arcavo-cli importar as a process: wall time as the benchmark's time, the
// process's own CPU time and page faults as counters.
void ImportarCli(benchmark::State& estado)
{
    Directorio directorio(int(estado.range(0)));
    const QByteArray carpeta = directorio.ruta.toUtf8();
    const QByteArray entrada = (directorio.ruta + QStringLiteral("/entrada")).toUtf8();
    std::vector<char*> argv{const_cast<char*>(ARCAVO_CLI), const_cast<char*>("importar"),
                            const_cast<char*>("exportacion.xml"), nullptr};
    double cpu = 0, fallos = 0;
    for (auto _ : estado) {
        posix_spawn_file_actions_t acciones;
        posix_spawn_file_actions_init(&acciones);
        posix_spawn_file_actions_addchdir_np(&acciones, carpeta.constData());
        posix_spawn_file_actions_addopen(&acciones, 0, entrada.constData(), O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&acciones, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&acciones, 2, "/dev/null", O_WRONLY, 0);
        const auto inicio = std::chrono::steady_clock::now();
        pid_t proceso = 0;
        int resultado = -1;
        rusage uso = {};
        if (posix_spawn(&proceso, ARCAVO_CLI, &acciones, nullptr, argv.data(), environ) == 0)
            wait4(proceso, &resultado, 0, &uso);
        const auto fin = std::chrono::steady_clock::now();
        posix_spawn_file_actions_destroy(&acciones);
        if (!WIFEXITED(resultado) || WEXITSTATUS(resultado) != 0) {
            estado.SkipWithError("arcavo-cli importar failed");
            return;
        }
        auto segundos = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
        estado.SetIterationTime(std::chrono::duration<double>(fin - inicio).count());
        cpu += (segundos(uso.ru_utime) + segundos(uso.ru_stime)) * 1e3;
        fallos += double(uso.ru_minflt + uso.ru_majflt);
        estado.PauseTiming();
        directorio.escribir(QStringLiteral("/datos/principal.arcbd"), directorio.vaciaCifrada);
        estado.ResumeTiming();
    }
    estado.counters["cpu_ms"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
    estado.counters["fallos"] = benchmark::Counter(fallos, benchmark::Counter::kAvgIterations);
}

} // namespace

BENCHMARK(LeerKeePassXml)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(ImportarEnBoveda)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(ImportarCli)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
