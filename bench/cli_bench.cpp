// Whole-process time of arcavo-cli (start, unlock, command, exit) on vaults
// of 10,000 and 100,000 realistic entries: what a script or a person at a
// terminal waits for. The password comes from a file on standard input and
// the output goes to /dev/null.
#include "boveda_realista.h"
#include "storage/clave_maestra.h"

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

// ARCAVO_BENCH_CARPETA keeps the vaults in that folder between runs, for
// profiling a single run by hand; otherwise they go to a temporary folder.
QDir carpeta()
{
    static QTemporaryDir temporal;
    const QString elegida = qEnvironmentVariable("ARCAVO_BENCH_CARPETA");
    return QDir(elegida.isEmpty() ? temporal.path() : elegida);
}

// A working directory holding a registered vault of n entries, made once.
QString directorioConBoveda(int n)
{
    const QString directorio = carpeta().filePath(QStringLiteral("b%1").arg(n));
    const QString datos = directorio + QStringLiteral("/datos");
    if (!QFile::exists(datos + QStringLiteral("/principal.arcbd"))) {
        QDir().mkpath(datos);
        claveMaestra = QString::fromUtf8(clave);
        bench::escribirBovedaRealista(datos + QStringLiteral("/principal.arcbd"), n);
        QFile configuracion(datos + QStringLiteral("/arcavo.arccf"));
        configuracion.open(QIODevice::WriteOnly);
        configuracion.write(R"({"basesDeDatos":[{"ruta":")" + (datos + QStringLiteral("/principal.arcbd")).toUtf8()
                            + R"("}]})");
        QFile entrada(directorio + QStringLiteral("/entrada"));
        entrada.open(QIODevice::WriteOnly);
        entrada.write(clave + '\n');
    }
    return directorio;
}

// ARCAVO_BENCH_PROGRAMA runs another build of arcavo-cli, to compare two.
const std::string& programa()
{
    static const std::string ruta = qEnvironmentVariableIsSet("ARCAVO_BENCH_PROGRAMA")
        ? qEnvironmentVariable("ARCAVO_BENCH_PROGRAMA").toStdString()
        : std::string(ARCAVO_CLI);
    return ruta;
}

// What one run of arcavo-cli cost: wall time, and the process's own CPU
// time and page faults, which other load on the machine disturbs less.
struct Costo {
    double segundos = 0;
    double cpu = 0;
    long fallos = 0;
};

// Runs arcavo-cli in the directory, with the password file as its input.
Costo ejecutar(const QString& directorio, const std::vector<std::string>& argumentos)
{
    const QByteArray carpetaBytes = directorio.toUtf8();
    const QByteArray entrada = (directorio + QStringLiteral("/entrada")).toUtf8();
    posix_spawn_file_actions_t acciones;
    posix_spawn_file_actions_init(&acciones);
    posix_spawn_file_actions_addchdir_np(&acciones, carpetaBytes.constData());
    posix_spawn_file_actions_addopen(&acciones, 0, entrada.constData(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&acciones, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&acciones, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv{const_cast<char*>(programa().c_str())};
    for (const std::string& argumento : argumentos)
        argv.push_back(const_cast<char*>(argumento.c_str()));
    argv.push_back(nullptr);

    const auto inicio = std::chrono::steady_clock::now();
    pid_t proceso = 0;
    int estado = -1;
    rusage uso = {};
    if (posix_spawn(&proceso, programa().c_str(), &acciones, nullptr, argv.data(), environ) == 0)
        wait4(proceso, &estado, 0, &uso);
    const auto fin = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&acciones);
    if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0)
        throw std::runtime_error("arcavo-cli failed");
    auto segundos = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return {std::chrono::duration<double>(fin - inicio).count(), segundos(uso.ru_utime) + segundos(uso.ru_stime),
            uso.ru_minflt + uso.ru_majflt};
}

// Wall time is the benchmark's time; CPU time and faults are counters, as
// averages per run (ms and faults).
void medir(benchmark::State& estado, const Costo& costo, double& cpu, double& fallos)
{
    estado.SetIterationTime(costo.segundos);
    cpu += costo.cpu * 1e3;
    fallos += double(costo.fallos);
}

void anotar(benchmark::State& estado, double cpu, double fallos)
{
    estado.counters["cpu_ms"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
    estado.counters["fallos"] = benchmark::Counter(fallos, benchmark::Counter::kAvgIterations);
}

// The fixed cost of every command: starting the process, loading Qt and the
// other libraries, printing the usage.
void Arranque(benchmark::State& estado)
{
    const QString directorio = directorioConBoveda(10000);
    double cpu = 0, fallos = 0;
    for (auto _ : estado)
        medir(estado, ejecutar(directorio, {"--help"}), cpu, fallos);
    anotar(estado, cpu, fallos);
}

void Listar(benchmark::State& estado)
{
    const QString directorio = directorioConBoveda(int(estado.range(0)));
    double cpu = 0, fallos = 0;
    for (auto _ : estado)
        medir(estado, ejecutar(directorio, {"listar"}), cpu, fallos);
    anotar(estado, cpu, fallos);
}

void Agregar(benchmark::State& estado)
{
    const QString directorio = directorioConBoveda(int(estado.range(0)));
    const QString boveda = directorio + QStringLiteral("/datos/principal.arcbd");
    QFile original(boveda);
    original.open(QIODevice::ReadOnly);
    const QByteArray bytes = original.readAll();
    double cpu = 0, fallos = 0;
    for (auto _ : estado) {
        medir(estado,
              ejecutar(directorio,
                       {"agregar", "--titulo", "Nueva", "--usuario", "ana", "--correo", "ana@correo.example"}),
              cpu, fallos);
        // Every run starts from the same vault.
        estado.PauseTiming();
        QFile restaurada(boveda);
        restaurada.open(QIODevice::WriteOnly);
        restaurada.write(bytes);
        restaurada.close();
        estado.ResumeTiming();
    }
    anotar(estado, cpu, fallos);
}

} // namespace

BENCHMARK(Arranque)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Listar)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Agregar)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
