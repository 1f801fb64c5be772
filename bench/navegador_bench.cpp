// What the list of entries for a page costs in a vault of 100,000 entries:
// building the index by host once, a look-up in it, and for comparison the
// pass over every entry that the index spares.
#include "navegador/indice_de_sitios.h"
#include "navegador/reglas_de_sitio.h"
#include "storage/base_de_datos.h"
#include "storage/elemento.h"

#include <QSet>

#include <benchmark/benchmark.h>

namespace {

using namespace arcavo;
using namespace arcavo::navegador;

constexpr int entradas = 100000;

// One address in four is a registrable domain (it covers its subdomains),
// the others a subdomain of one of 5,000 sites, under several suffixes.
std::vector<Elemento> boveda()
{
    static const char* const sufijos[] = {"com", "es", "co.uk", "github.io", "org"};
    std::vector<Elemento> elementos;
    QSet<QString> enUso;
    for (int i = 0; i < entradas; ++i) {
        Entrada entrada = BaseDeDatos::nuevaEntrada(enUso, QString());
        const QString sitio = QStringLiteral("sitio%1.%2").arg(i % 5000).arg(QLatin1String(sufijos[i % 5]));
        entrada.url = i % 4 == 0 ? QStringLiteral("https://") + sitio
                                 : QStringLiteral("https://cuenta%1.").arg(i) + sitio + QStringLiteral("/login");
        elementos.push_back(Elemento::deEntrada(std::move(entrada)));
    }
    return elementos;
}

const std::vector<Elemento>& bovedaCompartida()
{
    static const std::vector<Elemento> elementos = boveda();
    return elementos;
}

void BM_ConstruirIndice(benchmark::State& estado)
{
    const auto& elementos = bovedaCompartida();
    for (auto _ : estado) {
        IndiceDeSitios indice;
        indice.construir(elementos);
        benchmark::DoNotOptimize(indice.entradas());
    }
}
BENCHMARK(BM_ConstruirIndice)->Unit(benchmark::kMillisecond);

void BM_EntradasDeUnaPagina(benchmark::State& estado)
{
    IndiceDeSitios indice;
    indice.construir(bovedaCompartida());
    const Origen pagina = Origen::dePagina(QStringLiteral("https://cuenta7.sitio7.co.uk/entrar"));
    std::size_t halladas = 0;
    for (auto _ : estado) {
        const std::vector<int> posiciones = indice.para(pagina);
        halladas = posiciones.size();
        benchmark::DoNotOptimize(posiciones.data());
    }
    estado.counters["halladas"] = double(halladas);
}
BENCHMARK(BM_EntradasDeUnaPagina)->Unit(benchmark::kMicrosecond);

// The same answer by a pass over every entry, as without the index.
void BM_EntradasDeUnaPaginaSinIndice(benchmark::State& estado)
{
    const auto& elementos = bovedaCompartida();
    const Origen pagina = Origen::dePagina(QStringLiteral("https://cuenta7.sitio7.co.uk/entrar"));
    std::size_t halladas = 0;
    for (auto _ : estado) {
        std::vector<int> posiciones;
        for (int i = 0; i < int(elementos.size()); ++i)
            if (ofrecer(Origen::deEntrada(elementos[std::size_t(i)].entrada->url), pagina))
                posiciones.push_back(i);
        halladas = posiciones.size();
        benchmark::DoNotOptimize(posiciones.data());
    }
    estado.counters["halladas"] = double(halladas);
}
BENCHMARK(BM_EntradasDeUnaPaginaSinIndice)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
