// The floor under arcavo-cli listar: the vault core's own read of 100,000
// realistic entries in this process, with freed memory kept by the
// allocator so that only the work itself is measured, split into its parts:
// - LeerArchivo: the file's bytes from the page cache;
// - Descifrar: decrypting them (original format, the benchmark's vaults);
// - LeerBoveda: the whole read as arcavo-cli does it (header, bytes,
//   decrypt, parse into records).
// Decrypt and parse together are LeerBoveda less LeerArchivo.
#include "boveda_realista.h"
#include "memoria_caliente.h"
#include "storage/archivos.h"
#include "storage/base_de_datos.h"
#include "storage/cifrado.h"
#include "storage/clave_maestra.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace arcavo;

namespace {

const QString clave = QStringLiteral("una clave maestra de prueba");

const QString& boveda(int n)
{
    static QTemporaryDir carpeta;
    static QString ruta;
    if (ruta.isEmpty()) {
        ruta = carpeta.filePath(QStringLiteral("v%1.arcbd").arg(n));
        claveMaestra = clave;
        bench::escribirBovedaRealista(ruta, n);
    }
    return ruta;
}

void LeerArchivo(benchmark::State& estado)
{
    const QString& ruta = boveda(int(estado.range(0)));
    for (auto _ : estado) {
        archivos::Huella huella;
        QByteArray bytes = archivos::leerSinResumen(ruta, 64, huella);
        benchmark::DoNotOptimize(bytes.data());
    }
}

void Descifrar(benchmark::State& estado)
{
    const QString& ruta = boveda(int(estado.range(0)));
    const QByteArray cifrado = archivos::leer(ruta);
    for (auto _ : estado) {
        estado.PauseTiming();
        QByteArray copia(cifrado.constData(), cifrado.size());
        estado.ResumeTiming();
        QByteArray plano = descifrarUtf8(clave, std::move(copia));
        benchmark::DoNotOptimize(plano.data());
    }
}

void LeerBoveda(benchmark::State& estado)
{
    const QString& ruta = boveda(int(estado.range(0)));
    claveMaestra = clave;
    for (auto _ : estado) {
        BaseDeDatos base(ruta);
        base.leerSinResumen();
        base.inicializar(QStringLiteral("/tmp/icn"));
        benchmark::DoNotOptimize(base.elementos().data());
    }
}

} // namespace

BENCHMARK(LeerArchivo)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(Descifrar)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(LeerBoveda)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The floor is the work, not the first touch of fresh pages.
    bench::conservarMemoriaLiberada();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
