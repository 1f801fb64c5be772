// Merging two copies of a vault of n realistic entries that differ in 100:
// on one copy 40 entries were edited, 30 added and 30 deleted. The merge
// alone, in memory, as every save of a reinforced vault runs it when
// another machine's copy came in.
#include "storage/base_de_datos.h"
#include "storage/combinacion.h"

#include <QSet>

#include <benchmark/benchmark.h>

#include <random>

using namespace arcavo;

namespace {

QString texto(std::mt19937& generador, int longitud)
{
    static const QString letras = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789");
    std::uniform_int_distribution<int> indice(0, int(letras.size()) - 1);
    QString resultado(longitud, Qt::Uninitialized);
    for (QChar& c : resultado)
        c = letras[indice(generador)];
    return resultado;
}

Elemento entradaRealista(std::mt19937& generador, QSet<QString>& enUso, qint64 momento)
{
    Entrada entrada = BaseDeDatos::nuevaEntrada(enUso, QStringLiteral("/tmp/icn"), [&] { return texto(generador, 6); });
    const QString sitio = texto(generador, 8);
    entrada.titulo = QStringLiteral("Cuenta de ") + sitio;
    entrada.nombreDeUsuario = texto(generador, 10);
    entrada.clave = texto(generador, 20);
    entrada.correoElectronico = entrada.nombreDeUsuario + QStringLiteral("@correo.example");
    entrada.url = QStringLiteral("https://www.") + sitio + QStringLiteral(".example/acceso");
    entrada.creado = momento;
    entrada.modificado = momento;
    return Elemento::deEntrada(std::move(entrada));
}

struct Copias {
    std::vector<Elemento> nuestra;
    std::vector<Elemento> suya;
    std::vector<Eliminado> eliminadosSuyos;
};

Copias copias(int n)
{
    std::mt19937 generador(n);
    QSet<QString> enUso;
    Copias c;
    const qint64 inicio = 1765929600000;
    for (int i = 0; i < n; ++i)
        c.nuestra.push_back(entradaRealista(generador, enUso, inicio + i));
    for (const Elemento& elemento : c.nuestra)
        c.suya.push_back(elemento.copia());
    const qint64 despues = inicio + n + 1000;
    // 40 edited, spread over the list.
    for (int i = 0; i < 40; ++i) {
        Entrada& entrada = *c.suya[size_t(i) * size_t(n) / 40].entrada;
        entrada.historial.insert(entrada.historial.begin(), entrada.version());
        entrada.clave = texto(generador, 20);
        entrada.modificado = despues + i;
    }
    // 30 deleted, from the end backwards so the positions above hold.
    for (int i = 0; i < 30; ++i) {
        const size_t posicion = size_t(n) - 1 - size_t(i) * size_t(n) / 60;
        c.eliminadosSuyos.push_back({c.suya[posicion].identificador(), despues + 100 + i});
        c.suya.erase(c.suya.begin() + std::ptrdiff_t(posicion));
    }
    // 30 added at the end.
    for (int i = 0; i < 30; ++i)
        c.suya.push_back(entradaRealista(generador, enUso, despues + 200 + i));
    return c;
}

void Combinar(benchmark::State& estado)
{
    const Copias c = copias(int(estado.range(0)));
    for (auto _ : estado) {
        Combinacion combinacion = combinar(c.nuestra, {}, c.suya, c.eliminadosSuyos);
        benchmark::DoNotOptimize(combinacion.elementos.data());
    }
    estado.SetLabel("100 entradas distintas");
}

} // namespace

BENCHMARK(Combinar)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
