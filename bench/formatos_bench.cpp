// The two vault formats side by side on 10,000 realistic entries: the unlock
// split into the key derivation (reinforced only: Argon2id with 64 MiB, 4
// lanes and the passes this machine gets for a new vault) and the rest (read,
// decrypt, parse), the whole unlock as the program does it, and one save of
// an edited entry.
#include "boveda_realista.h"
#include "memoria_caliente.h"
#include "storage/base_de_datos.h"
#include "storage/clave_maestra.h"
#include "storage/derivacion.h"
#include "storage/formato_reforzado.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace arcavo;

namespace {

constexpr int entradas = 10000;
const QString rutaIconos = QStringLiteral("/tmp/icn");
const QString clave = QStringLiteral("una clave maestra de prueba");

QTemporaryDir& carpeta()
{
    static QTemporaryDir dir;
    return dir;
}

// Measured once per run, as a new vault would be on this machine.
const ParametrosArgon2& parametros()
{
    static const ParametrosArgon2 medidos = parametrosParaEstaMaquina();
    return medidos;
}

// The keys the reinforced file is sealed with, derived once.
const reforzado::Claves& claves()
{
    static const reforzado::Claves derivadas = reforzado::nuevas(clave, parametros());
    return derivadas;
}

// The vault file in that format, written once per run.
QString boveda(bool reforzada)
{
    const QString ruta = carpeta().filePath(reforzada ? QStringLiteral("reforzada.arcbd")
                                                      : QStringLiteral("original.arcbd"));
    if (!QFile::exists(ruta)) {
        claveMaestra = clave;
        if (reforzada)
            bench::escribirBovedaRealista(ruta, entradas, claves());
        else
            bench::escribirBovedaRealista(ruta, entradas);
    }
    return ruta;
}

std::optional<reforzado::Claves> clavesDe(bool reforzada)
{
    return reforzada ? std::optional(claves().copia()) : std::nullopt;
}

void etiquetar(benchmark::State& estado, const QString& ruta)
{
    estado.SetLabel(QStringLiteral("%1 KiB").arg(QFile(ruta).size() / 1024).toStdString());
}

void Derivar(benchmark::State& estado)
{
    const reforzado::Cabecera cabecera{parametros(), claves().sal, claves().identificador};
    for (auto _ : estado) {
        reforzado::Claves derivadas = reforzado::derivar(clave, cabecera);
        benchmark::DoNotOptimize(derivadas.contenido.datos());
    }
    estado.SetLabel(QStringLiteral("%1 KiB, %2 passes, %3 lanes")
                        .arg(parametros().memoriaKiB)
                        .arg(parametros().pasadas)
                        .arg(parametros().carriles)
                        .toStdString());
}

// Read, decrypt and parse, with the keys already in hand.
void AbrirSinDerivar(benchmark::State& estado, bool reforzada)
{
    const QString ruta = boveda(reforzada);
    claveMaestra = clave;
    for (auto _ : estado) {
        BaseDeDatos base(ruta);
        base.usarClaves(clavesDe(reforzada));
        base.inicializar(rutaIconos);
        benchmark::DoNotOptimize(base.elementos().data());
    }
    etiquetar(estado, ruta);
}

// What an unlock does: the keys for the file's header (none for the original
// format), then the read.
void DesbloquearEntero(benchmark::State& estado, bool reforzada)
{
    const QString ruta = boveda(reforzada);
    claveMaestra = clave;
    for (auto _ : estado) {
        BaseDeDatos base(ruta);
        base.usarClaves(BaseDeDatos::clavesPara(ruta, clave));
        base.inicializar(rutaIconos);
        benchmark::DoNotOptimize(base.elementos().data());
    }
    etiquetar(estado, ruta);
}

void GuardarEntradaEditada(benchmark::State& estado, bool reforzada)
{
    const QString ruta = boveda(reforzada);
    claveMaestra = clave;
    BaseDeDatos base(ruta);
    base.usarClaves(clavesDe(reforzada));
    base.inicializar(rutaIconos);
    Entrada editada = base.elementos()[base.elementos().size() / 2].entrada->copia();
    int vuelta = 0;
    for (auto _ : estado) {
        editada.clave = QStringLiteral("cambiada %1").arg(++vuelta);
        base.guardarEntrada(rutaIconos, editada);
    }
    etiquetar(estado, ruta);
}

} // namespace

// Argon2 runs one thread per lane: wall time is what the user waits for.
BENCHMARK(Derivar)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(AbrirSinDerivar, original, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(AbrirSinDerivar, reforzado, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DesbloquearEntero, original, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(DesbloquearEntero, reforzado, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(GuardarEntradaEditada, original, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(GuardarEntradaEditada, reforzado, true)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet("ARCAVO_BENCH_MEMORIA_CALIENTE"))
        bench::conservarMemoriaLiberada();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
