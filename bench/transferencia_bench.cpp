// Importing a KeePass 2 XML export of 10,000 and 100,000 entries: the parse
// alone, the whole import into an empty vault in this process (parse, new
// elements, one encrypted save), and arcavo-cli importar as a process, whose
// own CPU time is what the user waits for beyond start-up.
//
// ARCAVO_CLI_ANTERIOR may name another build of arcavo-cli (an earlier
// commit's): it is then run beside this one, in the same run, so that a
// noisy machine weighs on both alike.
#include "exportacion_keepass.h"
#include "storage/base_de_datos.h"
#include "storage/clave_maestra.h"
#include "transfer/importacion.h"
#include "transfer/lector_keepass_xml.h"
#include "transfer/lector_keepass_xml_en_flujo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

using namespace arcavo;
using arcavo::bench::exportacionKeePass;

namespace {

const QByteArray clave = "una clave maestra de prueba";

void LeerCon(benchmark::State& estado, std::vector<EntradaTransferida> (*lector)(const QByteArray&))
{
    const QByteArray xml = exportacionKeePass(int(estado.range(0)));
    for (auto _ : estado) {
        std::vector<EntradaTransferida> entradas = lector(xml);
        benchmark::DoNotOptimize(entradas.data());
    }
    estado.SetBytesProcessed(int64_t(estado.iterations()) * xml.size());
    estado.counters["MiB"] = double(xml.size()) / (1 << 20);
}

// The reader the import uses: pugixml in place for a plain export.
void LeerKeePassXml(benchmark::State& estado)
{
    LeerCon(estado, leerKeePassXml);
}

// The streaming reader, which reads the files the other hands over.
void LeerKeePassXmlEnFlujo(benchmark::State& estado)
{
    LeerCon(estado, leerKeePassXmlEnFlujo);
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
void ImportarCliDe(benchmark::State& estado, const char* programa)
{
    Directorio directorio(int(estado.range(0)));
    const QByteArray carpeta = directorio.ruta.toUtf8();
    const QByteArray entrada = (directorio.ruta + QStringLiteral("/entrada")).toUtf8();
    std::vector<char*> argv{const_cast<char*>(programa), const_cast<char*>("importar"),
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
        if (posix_spawn(&proceso, programa, &acciones, nullptr, argv.data(), environ) == 0)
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

void ImportarCli(benchmark::State& estado)
{
    ImportarCliDe(estado, ARCAVO_CLI);
}

void ImportarCliAnterior(benchmark::State& estado)
{
    ImportarCliDe(estado, std::getenv("ARCAVO_CLI_ANTERIOR"));
}

} // namespace

BENCHMARK(LeerKeePassXml)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(LeerKeePassXmlEnFlujo)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(ImportarEnBoveda)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(ImportarCli)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (std::getenv("ARCAVO_CLI_ANTERIOR"))
        benchmark::RegisterBenchmark("ImportarCliAnterior", ImportarCliAnterior)
            ->Arg(10000)
            ->Arg(100000)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
