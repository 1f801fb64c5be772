// The desktop views on a vault of 10,000 entries (ARCAVO_BENCH_ENTRADAS sets
// another number), on Qt's offscreen platform:
// - Desbloquear: from Enter on the unlock view until the home view's list has
//   painted its first frame (first iteration cold, then warm);
// - Desplazar: scrolling the list from top to bottom one wheel step (three
//   rows) at a time, each step painted at once; the slowest and mean step;
// - MemoriaTrasDesbloquear: resident memory of this process after the first
//   unlock and paint, beside the size of the vault's plaintext;
// - InicioDelPrograma: from starting the built program arcavo until it has
//   drawn the first frame of its unlock view.
#include "storage/clave_maestra.h"
#include "views/crear_aplicacion.h"
#include "views/inicial.h"
#include "views/material/outlined_text_field.h"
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
#include <QFileInfo>
#include <QListView>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>

using namespace arcavo;

namespace {

const int entradas = qEnvironmentVariableIntValue("ARCAVO_BENCH_ENTRADAS") > 0
    ? qEnvironmentVariableIntValue("ARCAVO_BENCH_ENTRADAS")
    : 10000;
const QString clave = QStringLiteral("una clave maestra de prueba");
QString carpetaDeTrabajo;

// datos/arcavo.arccf and datos/principal.arcbd with realistic entries.
void crearBoveda(const QString& carpeta)
{
    QDir(carpeta).mkpath(QStringLiteral("datos"));
    const QString ruta = carpeta + QStringLiteral("/datos/principal.arcbd");
    QFile configuracion(carpeta + QStringLiteral("/datos/arcavo.arccf"));
    configuracion.open(QIODevice::WriteOnly);
    configuracion.write(R"({"basesDeDatos":[{"ruta":")" + ruta.toUtf8() + R"("}]})");
    claveMaestra = clave;
    bench::escribirBovedaRealista(ruta, entradas);
}

double memoriaResidenteMiB()
{
    std::ifstream estado("/proc/self/status");
    std::string linea;
    while (std::getline(estado, linea))
        if (linea.rfind("VmRSS:", 0) == 0)
            return std::stod(linea.substr(6)) / 1024.0;
    return 0;
}

// Notes when a list's rows have been painted.
class VigiaDePintado : public QObject {
public:
    bool pintada = false;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (evento->type() == QEvent::Paint && qobject_cast<QListView*>(objeto->parent()))
            pintada = true;
        return false;
    }
};

// A window on the unlock view with the password typed in.
std::unique_ptr<Inicial> ventanaBloqueada()
{
    auto ventana = std::make_unique<Inicial>();
    ventana->resize(500, 720);
    ventana->show();
    (void)QTest::qWaitForWindowExposed(ventana.get());
    QApplication::processEvents();
    auto* desbloqueo = qobject_cast<PaginaInicialInicializar*>(ventana->paginaInicial()->vistaActual());
    desbloqueo->controladorClave()->setText(clave);
    desbloqueo->controladorClave()->editor()->setFocus();
    return ventana;
}

// Enter, then events until the list has painted; the elapsed seconds.
double desbloquear(Inicial& ventana)
{
    auto* desbloqueo = qobject_cast<PaginaInicialInicializar*>(ventana.paginaInicial()->vistaActual());
    VigiaDePintado vigia;
    qApp->installEventFilter(&vigia);
    QElapsedTimer reloj;
    reloj.start();
    QTest::keyClick(desbloqueo->controladorClave()->editor(), Qt::Key_Return);
    while (!vigia.pintada)
        QApplication::processEvents();
    const double segundos = reloj.nsecsElapsed() / 1e9;
    qApp->removeEventFilter(&vigia);
    return segundos;
}

void MemoriaTrasDesbloquear(benchmark::State& estado)
{
    for (auto _ : estado) {
        auto ventana = ventanaBloqueada();
        const double antes = memoriaResidenteMiB();
        desbloquear(*ventana);
        estado.counters["MiB_antes"] = antes;
        estado.counters["MiB_despues"] = memoriaResidenteMiB();
        // The original format adds at most a block of padding to the text.
        estado.counters["MiB_texto"] =
            double(QFileInfo(carpetaDeTrabajo + QStringLiteral("/datos/principal.arcbd")).size()) / (1024.0 * 1024.0);
    }
}

void Desbloquear(benchmark::State& estado)
{
    bool primera = true;
    for (auto _ : estado) {
        estado.PauseTiming();
        auto ventana = ventanaBloqueada();
        estado.ResumeTiming();
        const double segundos = desbloquear(*ventana);
        estado.SetIterationTime(segundos);
        if (primera)
            estado.counters["primera_ms"] = segundos * 1e3;
        primera = false;
        estado.PauseTiming();
        ventana.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        estado.ResumeTiming();
    }
}

void Desplazar(benchmark::State& estado)
{
    auto ventana = ventanaBloqueada();
    desbloquear(*ventana);
    auto* inicio = qobject_cast<PaginaInicialInicializado*>(ventana->paginaInicial()->vistaActual());
    auto* lista = qobject_cast<PaginaInicialConElementos*>(inicio->cuerpo());
    QScrollBar* barra = lista->lista()->verticalScrollBar();
    QWidget* filas = lista->lista()->viewport();
    const int paso = 3 * 48;
    double maximo = 0;
    double total = 0;
    long pasos = 0;
    for (auto _ : estado) {
        barra->setValue(0);
        filas->repaint();
        QElapsedTimer reloj;
        while (barra->value() < barra->maximum()) {
            reloj.start();
            barra->setValue(barra->value() + paso);
            filas->repaint();
            const double s = reloj.nsecsElapsed() / 1e9;
            maximo = std::max(maximo, s);
            total += s;
            ++pasos;
        }
    }
    estado.counters["pasos_por_recorrido"] = double(pasos) / double(estado.iterations());
    estado.counters["paso_max_ms"] = maximo * 1e3;
    estado.counters["paso_medio_ms"] = total / double(pasos) * 1e3;
}

void InicioDelPrograma(benchmark::State& estado)
{
    for (auto _ : estado) {
        QProcess programa;
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        entorno.insert(QStringLiteral("QT_FORCE_STDERR_LOGGING"), QStringLiteral("1"));
        // The start-up line is an info line, which release builds keep.
        entorno.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("arcavo.inicio.info=true"));
        programa.setProcessEnvironment(entorno);
        programa.setWorkingDirectory(carpetaDeTrabajo);
        programa.setReadChannel(QProcess::StandardError);
        QElapsedTimer reloj;
        reloj.start();
        programa.start(QStringLiteral(ARCAVO_PROGRAMA), {});
        QByteArray salida;
        while (!salida.contains("Primer fotograma de la ventana") && programa.state() != QProcess::NotRunning
               && reloj.elapsed() < 20000) {
            programa.waitForReadyRead(5000);
            salida += programa.readAllStandardError();
        }
        estado.SetIterationTime(reloj.nsecsElapsed() / 1e9);
        programa.kill();
        programa.waitForFinished(5000);
        if (!salida.contains("Primer fotograma de la ventana"))
            estado.SkipWithError("the program drew no frame");
    }
}

BENCHMARK(MemoriaTrasDesbloquear)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Desbloquear)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(Desplazar)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(InicioDelPrograma)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    static QTemporaryDir carpeta;
    carpetaDeTrabajo = carpeta.path();
    // Written by a child process, so that none of its memory counts here.
    const pid_t hijo = fork();
    if (hijo == 0) {
        crearBoveda(carpetaDeTrabajo);
        _exit(0);
    }
    waitpid(hijo, nullptr, 0);
    QDir::setCurrent(carpetaDeTrabajo);

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The vault's made-up addresses are not fetched: no icon is cached, so
    // every entry ends with the key glyph, and the network is never used.
    arcavo::pruebas::desactivarDescargas();
    // As the program makes it, allocator settings included.
    const std::unique_ptr<QApplication> aplicacion = crearAplicacion();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
