// Unlock (inicializar on a file) and one save (guardarEntrada of an edited
// entry, atomic write included) for vaults of 1,000, 10,000 and 100,000
// entries with realistic fields.
#include "boveda_realista.h"
#include "memoria_caliente.h"
#include "storage/base_de_datos.h"
#include "storage/clave_maestra.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace arcavo;

namespace {

const QString rutaIconos = QStringLiteral("/tmp/icn");

// A vault file of n entries, written once per run of the benchmark.
QString crearBoveda(const QTemporaryDir& carpeta, int n)
{
    // The name carries the size, such as v1000.arcbd, so both benchmarks share one file per size.
    // claveMaestra must be set before this call, because a new file is encrypted under it.
    const QString ruta = carpeta.filePath(QStringLiteral("v%1.arcbd").arg(n));
    if (!QFile::exists(ruta))
        bench::escribirBovedaRealista(ruta, n);
    return ruta;
}

QTemporaryDir& carpeta()
{
    // Created at first use and removed with its vaults when the program exits.
    static QTemporaryDir dir;
    return dir;
}

void Desbloquear(benchmark::State& estado)
{
    claveMaestra = QStringLiteral("una clave maestra de prueba");
    const QString ruta = crearBoveda(carpeta(), int(estado.range(0)));
    for (auto _ : estado) {
        // A new object each round, so every unlock starts from the file; its destruction is timed
        // too.
        BaseDeDatos base(ruta);
        base.inicializar(rutaIconos);
        benchmark::DoNotOptimize(base.elementos().data());
    }
    estado.SetLabel(QStringLiteral("%1 KiB").arg(QFile(ruta).size() / 1024).toStdString());
}

void GuardarEntradaEditada(benchmark::State& estado)
{
    claveMaestra = QStringLiteral("una clave maestra de prueba");
    const QString ruta = crearBoveda(carpeta(), int(estado.range(0)));
    BaseDeDatos base(ruta);
    base.inicializar(rutaIconos);
    // The middle entry: position 500 of 1,000.
    Entrada editada = base.elementos()[base.elementos().size() / 2].entrada->copia();
    int vuelta = 0;
    for (auto _ : estado) {
        // The password differs each round ("cambiada 1", "cambiada 2"), so no save repeats the
        // content of the last one.
        editada.clave = QStringLiteral("cambiada %1").arg(++vuelta);
        base.guardarEntrada(rutaIconos, editada);
    }
}

} // namespace

BENCHMARK(Desbloquear)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(GuardarEntradaEditada)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
int main(int argc, char** argv)
{
    // Done before any benchmark runs, so that it holds for all the measurements.
    if (qEnvironmentVariableIsSet("ARCAVO_BENCH_MEMORIA_CALIENTE"))
        bench::conservarMemoriaLiberada();
    // Takes the library's own flags out of argv before the benchmarks are run.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
