// Search on a vault of 100,000 entries:
// - IndiceDeBusqueda: normalising the searched fields of every entry once,
//   the work done off the keystrokes after each unlock;
// - TomarTextos: what the UI thread does before the worker builds: take the
//   searched texts, shared with the records;
// - ActualizarIndice: the index after one entry was edited, built from the
//   last one: only that entry is normalised again;
// - FiltrarIndice: one query over the built index, the pure matching;
// - PrimeraTeclaTrasDesbloquear: the vault locked and unlocked through the
//   home view, then, as a user's first key arrives a few hundred
//   milliseconds later, "c" typed into the search field and the list painted;
//   desbloqueo_ms: from the Return key until the home view shows;
//   indice_listo_ms: from the Return key until the worker's index is ready;
// - ConsultaNueva: the search field set from empty to a query every entry
//   matches ("c", "cuenta de"), filtered and the list painted;
// - TeclearEnLaBusqueda: the home view on Qt's offscreen platform, a query
//   typed key by key into the search field and erased again, every keystroke
//   filtered and the list painted at once; the slowest and mean keystroke.
#include "state/busqueda.h"
#include "state/estado_general.h"
#include "storage/clave_maestra.h"
#include "views/inicial.h"
#include "views/material/outlined_text_field.h"
#include "views/material/search_bar.h"
#include "views/modelo_de_elementos.h"
#include "views/pagina_inicial.h"
#include "views/pagina_inicial_con_elementos.h"
#include "views/pagina_inicial_inicializado.h"
#include "views/pagina_inicial_inicializar.h"

#include "boveda_realista.h"
#include "icons/sitio_web.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <optional>

using namespace arcavo;

namespace {

constexpr int entradas = 100000;
const QString clave = QStringLiteral("una clave maestra de prueba");
std::unique_ptr<Inicial> ventana;

EstadoGeneral& estadoAbierto()
{
    return ventana->estadoGeneral();
}

void IndiceDeBusqueda_(benchmark::State& estado)
{
    IndiceDeBusqueda indice;
    for (auto _ : estado)
        indice.construir(estadoAbierto().baseDeDatosActual().elementos());
}

void TomarTextos(benchmark::State& estado)
{
    for (auto _ : estado)
        benchmark::DoNotOptimize(TextosBuscables::de(estadoAbierto().baseDeDatosActual().elementos()));
}

void ActualizarIndice(benchmark::State& estado)
{
    // One entry's title edited: the worker's index after a saved edit.
    IndiceDeBusqueda anterior;
    anterior.construir(estadoAbierto().baseDeDatosActual().elementos());
    TextosBuscables editados = TextosBuscables::de(estadoAbierto().baseDeDatosActual().elementos());
    editados.campos[size_t(entradas / 2 * TextosBuscables::camposPorElemento)] = QStringLiteral("Otro título");
    std::optional<IndiceDeBusqueda> indice;
    for (auto _ : estado) {
        estado.PauseTiming();
        indice.reset();
        indice.emplace();
        TextosBuscables textos = editados;
        estado.ResumeTiming();
        indice->construir(std::move(textos), &anterior);
        benchmark::DoNotOptimize(indice->normalizados());
    }
}

void FiltrarIndice(benchmark::State& estado)
{
    IndiceDeBusqueda indice;
    indice.construir(estadoAbierto().baseDeDatosActual().elementos());
    const QString consultas[] = {QStringLiteral("c"), QStringLiteral("cuenta de"), QStringLiteral("zzzz"),
                                 QStringLiteral("w"), QStringLiteral("www.ab corre")};
    const QString& consulta = consultas[estado.range(0)];
    for (auto _ : estado) {
        // From the full list each time: no narrowing from the last query.
        estado.PauseTiming();
        indice.filtrar(QString());
        estado.ResumeTiming();
        benchmark::DoNotOptimize(indice.filtrar(consulta).size());
    }
    estado.SetLabel(consulta.toStdString());
}

PaginaInicialInicializado* paginaAbierta()
{
    return qobject_cast<PaginaInicialInicializado*>(ventana->paginaInicial()->vistaActual());
}

// Through the unlock view, as the user does; back when the home view shows.
void desbloquearEnLaVentana()
{
    auto* desbloqueo = qobject_cast<PaginaInicialInicializar*>(ventana->paginaInicial()->vistaActual());
    desbloqueo->controladorClave()->setText(clave);
    QTest::keyClick(desbloqueo->controladorClave()->editor(), Qt::Key_Return);
    while (!paginaAbierta())
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

void PrimeraTeclaTrasDesbloquear(benchmark::State& estado)
{
    double desbloqueo = 0;
    double listo = 0;
    for (auto _ : estado) {
        estado.PauseTiming();
        estadoAbierto().bloquear();
        QApplication::processEvents();
        QElapsedTimer reloj;
        reloj.start();
        desbloquearEnLaVentana();
        desbloqueo = std::max(desbloqueo, reloj.nsecsElapsed() / 1e6);
        while (!estadoAbierto().busquedaPreparada())
            QApplication::processEvents(QEventLoop::AllEvents, 1);
        listo = std::max(listo, reloj.nsecsElapsed() / 1e6);
        // The user reads the list for a moment before the first key.
        QTest::qWait(300);
        auto* inicio = paginaAbierta();
        auto* lista = qobject_cast<PaginaInicialConElementos*>(inicio->cuerpo());
        QLineEdit* campo = inicio->barraDeBusqueda()->lineEdit();
        campo->setFocus();
        lista->repaint();
        estado.ResumeTiming();
        QTest::keyClick(campo, 'c');
        lista->repaint();
        estado.PauseTiming();
        campo->clear();
        estado.ResumeTiming();
    }
    estado.counters["desbloqueo_max_ms"] = desbloqueo;
    estado.counters["indice_listo_max_ms"] = listo;
}

void ConsultaNueva(benchmark::State& estado)
{
    auto* inicio = paginaAbierta();
    auto* lista = qobject_cast<PaginaInicialConElementos*>(inicio->cuerpo());
    QLineEdit* campo = inicio->barraDeBusqueda()->lineEdit();
    const QString consultas[] = {QStringLiteral("c"), QStringLiteral("cuenta de")};
    const QString& consulta = consultas[estado.range(0)];
    for (auto _ : estado) {
        estado.PauseTiming();
        campo->clear();
        lista->repaint();
        estado.ResumeTiming();
        campo->setText(consulta);
        lista->repaint();
    }
    campo->clear();
    estado.SetLabel(consulta.toStdString());
}

void TeclearEnLaBusqueda(benchmark::State& estado)
{
    auto* inicio = paginaAbierta();
    auto* lista = qobject_cast<PaginaInicialConElementos*>(inicio->cuerpo());
    QLineEdit* campo = inicio->barraDeBusqueda()->lineEdit();
    campo->setFocus();
    const QString texto = QStringLiteral("www.ab correo");
    double maximo = 0;
    double maximoDeCpu = 0;
    double total = 0;
    long teclas = 0;
    auto medir = [&](const std::function<void()>& tecla) {
        QElapsedTimer reloj;
        reloj.start();
        const std::clock_t cpu = std::clock();
        tecla();
        lista->repaint();
        const double s = reloj.nsecsElapsed() / 1e9;
        // On a shared machine the wall time also holds waits for a core.
        const double sDeCpu = double(std::clock() - cpu) / CLOCKS_PER_SEC;
        if (qEnvironmentVariableIsSet("ARCAVO_BENCH_TECLAS"))
            std::fprintf(stderr, "%-16s %6d rows %.2f ms (CPU %.2f ms)\n", qPrintable(campo->text()),
                         lista->modelo()->rowCount(), s * 1e3, sDeCpu * 1e3);
        maximo = std::max(maximo, s);
        maximoDeCpu = std::max(maximoDeCpu, sDeCpu);
        total += s;
        ++teclas;
    };
    for (auto _ : estado) {
        for (QChar c : texto)
            medir([&] { QTest::keyClick(campo, c.toLatin1()); });
        for (int i = 0; i < texto.size(); ++i)
            medir([&] { QTest::keyClick(campo, Qt::Key_Backspace); });
    }
    estado.counters["tecla_max_ms"] = maximo * 1e3;
    estado.counters["tecla_max_cpu_ms"] = maximoDeCpu * 1e3;
    estado.counters["tecla_media_ms"] = total / double(teclas) * 1e3;
}

} // namespace

BENCHMARK(IndiceDeBusqueda_)->Name("IndiceDeBusqueda")->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(TomarTextos)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(ActualizarIndice)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(FiltrarIndice)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(PrimeraTeclaTrasDesbloquear)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(ConsultaNueva)->DenseRange(0, 1)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(TeclearEnLaBusqueda)->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The rows' site icons are never fetched from the network here.
    arcavo::pruebas::desactivarDescargas();
    QApplication aplicacion(argc, argv);
    QTemporaryDir carpeta;
    QDir::setCurrent(carpeta.path());
    QDir().mkpath(QStringLiteral("datos"));
    const QString ruta = carpeta.path() + QStringLiteral("/datos/principal.arcbd");
    QFile configuracion(QStringLiteral("datos/arcavo.arccf"));
    configuracion.open(QIODevice::WriteOnly);
    configuracion.write(R"({"basesDeDatos":[{"ruta":")" + ruta.toUtf8() + R"("}]})");
    configuracion.close();
    claveMaestra = clave;
    bench::escribirBovedaRealista(ruta, entradas);

    ventana = std::make_unique<Inicial>();
    ventana->resize(500, 720);
    ventana->show();
    (void)QTest::qWaitForWindowExposed(ventana.get());
    desbloquearEnLaVentana();
    // As a user's keys come: after the index was built off the keystrokes.
    while (!estadoAbierto().busquedaPreparada())
        QApplication::processEvents(QEventLoop::AllEvents, 10);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ventana.reset();
    return 0;
}
