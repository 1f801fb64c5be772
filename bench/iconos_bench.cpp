// Site icons of 10,000 entries with distinct addresses, all cached and fresh:
// the whole time from the first icono call until every view has its image,
// and the UI thread's part alone (making the views and queueing the tasks).
// Any development-log line during a run (a failed lookup, or a fetch) fails it.
#include "icons/cache_de_iconos.h"
#include "icons/obtener_icono.h"
#include "icons/tarea_de_icono.h"
#include "storage/base_de_datos.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <atomic>
#include <vector>

using namespace arcavo;

namespace {

constexpr int numeroDeEntradas = 10'000;

// Atomic because Qt calls the message handler on whichever thread logs, and icon work also runs
// outside the UI thread.
std::atomic<int> lineasDelRegistro = 0;

// Counts messages of every type and prints none of them, since an installed handler replaces Qt's
// default output.
void contarLineas(QtMsgType, const QMessageLogContext&, const QString&)
{
    ++lineasDelRegistro;
}

QString direccion(int i)
{
    return QStringLiteral("https://www.sitio%1.example/acceso").arg(i);
}

// The icon folder with a 16 by 16 ICO and a fresh stamp for every address.
const QString& directorioDeIconos()
{
    static QTemporaryDir carpeta;
    // The lambda runs on the first call only; later calls return the same path, and the static
    // folder lasts until the program exits.
    static const QString directorio = [] {
        const QString ruta = carpeta.filePath(QStringLiteral("icn"));
        QDir().mkpath(ruta);
        QImage imagen(16, 16, QImage::Format_ARGB32);
        imagen.fill(QColor(0x44, 0x8A, 0xFF));
        QByteArray ico;
        // The image is encoded once in memory and the same bytes go to each file. A buffer has no
        // file extension, so the writer is told the format.
        QBuffer buffer(&ico);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter(&buffer, "ico").write(imagen);
        const QByteArray marca = QByteArray::number(ahoraEnMilisegundos());
        for (int i = 0; i < numeroDeEntradas; ++i) {
            // The cache name comes from the address without its path, so this text must keep
            // matching the site part of direccion.
            const QString archivo = ruta + QLatin1Char('/')
                + nombreEnCache(QStringLiteral("https://www.sitio%1.example").arg(i));
            QFile icono(archivo);
            icono.open(QIODevice::WriteOnly);
            icono.write(ico);
            // The stamp sits beside its icon under the same name plus an f, and holds the time in
            // milliseconds as decimal text.
            QFile sello(archivo + QLatin1Char('f'));
            sello.open(QIODevice::WriteOnly);
            sello.write(marca);
        }
        return ruta;
    }();
    return directorio;
}

std::vector<Entrada> entradasNuevas()
{
    // This database only makes entries here; the address is set afterwards, and the entries
    // outlive it.
    BaseDeDatos base(QStringLiteral("/nada/principal.arcbd"));
    std::vector<Entrada> entradas;
    entradas.reserve(numeroDeEntradas);
    for (int i = 0; i < numeroDeEntradas; ++i) {
        entradas.push_back(base.nuevaEntrada(directorioDeIconos()));
        entradas.back().url = direccion(i);
    }
    return entradas;
}

// Runs the event loop until every view has received its result; false when
// one of them is not an image.
bool esperarTodas(std::vector<Entrada>& entradas, int& terminadas)
{
    // The count grows in the changed handlers that run inside processEvents. It counts signals, so
    // an entry whose view never emits one would keep this loop waiting.
    while (terminadas < int(entradas.size()))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    for (Entrada& entrada : entradas)
        if (icono(entrada).aspecto() != IconoDeEntrada::Aspecto::Imagen)
            return false;
    return true;
}

void comprobar(benchmark::State& state, bool todasConImagen)
{
    if (!todasConImagen)
        state.SkipWithError("a view did not show its cached image");
    else if (lineasDelRegistro != 0)
        state.SkipWithError("the development log got a line: a lookup failed or a fetch was made");
}

void BM_IconosHastaVerlosTodos(benchmark::State& state)
{
    lineasDelRegistro = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<Entrada> entradas = entradasNuevas();
        int terminadas = 0;
        state.ResumeTiming();

        // No events are processed before esperarTodas, so results delivered through the event loop
        // find their handler already connected.
        for (Entrada& entrada : entradas)
            QObject::connect(&icono(entrada), &IconoDeEntrada::changed, [&terminadas] { ++terminadas; });
        const bool todas = esperarTodas(entradas, terminadas);

        state.PauseTiming();
        comprobar(state, todas);
        // Emptied while the clock is stopped; otherwise the vector would be destroyed at the end
        // of the iteration, after timing resumes.
        entradas.clear();
        state.ResumeTiming();
    }
}
// Real time includes the waiting for other threads, which this thread's CPU time would leave out.
// The fixed count bounds the untimed setup, which makes 10,000 entries per iteration.
BENCHMARK(BM_IconosHastaVerlosTodos)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_IconosSoloHiloDeInterfaz(benchmark::State& state)
{
    lineasDelRegistro = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<Entrada> entradas = entradasNuevas();
        state.ResumeTiming();

        // Only these calls are timed, though tasks already queued may run on other threads
        // meanwhile.
        for (Entrada& entrada : entradas)
            benchmark::DoNotOptimize(&icono(entrada));

        state.PauseTiming();
        int terminadas = 0;
        // Connecting after the timed loop still catches the results, as no events have run yet.
        // Waiting for them here also keeps this iteration's tasks out of the next one's time.
        for (Entrada& entrada : entradas)
            QObject::connect(&icono(entrada), &IconoDeEntrada::changed, [&terminadas] { ++terminadas; });
        comprobar(state, esperarTodas(entradas, terminadas));
        entradas.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_IconosSoloHiloDeInterfaz)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    // Must precede the application object, which picks its platform plugin when constructed;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication aplicacion(argc, argv);
    // Made before the handler is installed, so Qt warnings while writing the files still reach the
    // console.
    directorioDeIconos();
    qInstallMessageHandler(contarLineas);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
