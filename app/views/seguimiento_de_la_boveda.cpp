/*
 * Turns file events, focus changes and a periodic timer into looks at the vault, run one at a
 * time. Events and focus go through a short delay, while the periodic timer calls revisar
 * directly. A look merges conflict copies, rereads the file and ends in terminar, which starts the
 * next look if one was asked for meanwhile. The state answers through callbacks, so they hold a
 * QPointer in case this object is gone by then.
 */
#include "views/seguimiento_de_la_boveda.h"

#include "state/estado_general.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWindow>

namespace arcavo {

namespace {
constexpr std::chrono::milliseconds esperaTrasUnEvento{150};
}

SeguimientoDeLaBoveda::SeguimientoDeLaBoveda(EstadoGeneral& estado, QObject* padre)
    : QObject(padre), _estado(estado), _observador(new QFileSystemWatcher(this)), _espera(new QTimer(this)),
      _periodica(new QTimer(this))
{
    // The folder is watched besides the file, since a copy appearing beside the vault does not
    // touch the vault file itself.
    _observador->addPath(QFileInfo(_estado.rutaDeBaseDeDatosPrincipal()).absolutePath());
    observarArchivo();
    _espera->setSingleShot(true);
    _espera->setInterval(esperaTrasUnEvento);
    connect(_espera, &QTimer::timeout, this, &SeguimientoDeLaBoveda::revisar);
    // Each start() begins the 150 ms again: events at 0, 100 and 200 ms give one look at 350 ms.
    const auto pronto = [this] { _espera->start(); };
    connect(_observador, &QFileSystemWatcher::directoryChanged, this, pronto);
    connect(_observador, &QFileSystemWatcher::fileChanged, this, pronto);
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [pronto](QWindow* ventana) {
        if (ventana)
            pronto();
    });
    _periodica->setInterval(intervaloDeRevision);
    connect(_periodica, &QTimer::timeout, this, &SeguimientoDeLaBoveda::revisar);
    _periodica->start();
}

QString SeguimientoDeLaBoveda::textoDeCombinadas(int combinadas)
{
    const QString texto = QStringLiteral("Se combinaron los cambios de otra copia de la bóveda.");
    return combinadas > 1 ? texto + QStringLiteral(" (%1)").arg(combinadas) : texto;
}

void SeguimientoDeLaBoveda::observarArchivo()
{
    // A file replaced by a rename is a new file: watched again each time.
    const QString ruta = _estado.rutaDeBaseDeDatosPrincipal();
    if (!_observador->files().contains(ruta) && QFileInfo::exists(ruta))
        _observador->addPath(ruta);
}

void SeguimientoDeLaBoveda::revisar()
{
    // Leaves before _enCurso is set, so a locked vault cannot block later looks.
    if (!_estado.baseDeDatosActual().inicializada())
        return;
    if (_enCurso) {
        // A flag, not a count: five requests during one look lead to one more look.
        _pendiente = true;
        return;
    }
    _enCurso = true;
    observarArchivo();
    QPointer<SeguimientoDeLaBoveda> vivo(this);
    const auto releer = [vivo, estado = &_estado] {
        estado->releerSinEsperar([vivo](std::optional<QString> error) {
            if (!vivo)
                return;
            if (error)
                emit vivo->aviso(*error, true);
            vivo->terminar();
        });
    };
    // Copies left alone once (another master password) are not tried, nor
    // reported, again at every look.
    if (_estado.copiasEnConflicto() == _copiasDejadas) {
        releer();
        return;
    }
    _estado.combinarCopiasEnConflictoSinEsperar([vivo, releer](EstadoGeneral::CopiasEnConflicto hecho) {
        if (!vivo)
            return;
        // What is still in conflict after the merge was left alone; only a different list is tried
        // again.
        vivo->_copiasDejadas = vivo->_estado.copiasEnConflicto();
        QStringList lineas;
        if (hecho.combinadas > 0)
            lineas << textoDeCombinadas(hecho.combinadas);
        lineas << hecho.avisos;
        if (!lineas.isEmpty())
            emit vivo->aviso(lineas.join(QLatin1Char('\n')), hecho.combinadas == 0);
        releer();
    });
}

void SeguimientoDeLaBoveda::terminar()
{
    // Cleared before revisar runs again, which would otherwise only mark itself as pending.
    _enCurso = false;
    if (_pendiente) {
        _pendiente = false;
        revisar();
    }
}

} // namespace arcavo
