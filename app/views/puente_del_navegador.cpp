/*
 * Links the browser server to the vault: it answers the server's searches and saves through the
 * general state, and asks the user before a browser is paired. The state's cambio signal runs
 * _seguirLaBoveda, which opens the pairings with a key taken from the open vault, or closes them
 * at a lock. Entries are named by their position in elementos(), so positions are turned into
 * credentials at once and not kept.
 */
#include "views/puente_del_navegador.h"

#include "navegador/conector.h"
#include "navegador/servidor_del_navegador.h"
#include "state/estado_general.h"
#include "storage/registro.h"
#include "views/material/dialog.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QWidget>

namespace arcavo {

namespace {
// A search the user typed in the extension shows at most this many entries.
constexpr std::size_t maximoDeBuscadas = 50;

// The bridge constructed last, or null once that one is destroyed.
PuenteDelNavegador* puenteActual = nullptr;

void borrar(QByteArray& bytes)
{
    // The zeros go in first, because clear() lets the buffer go.
    bytes.fill('\0');
    bytes.clear();
}
} // namespace

// The path is made absolute and cleaned before hashing, so x/../b and b reach the same file, while
// a vault moved elsewhere gets another name. The first 8 of the digest's 32 bytes give the 16 hex
// digits in that name.
QString PuenteDelNavegador::rutaDeEmparejamientos(const QString& rutaDeBoveda)
{
    // One file a vault, named by a digest of its path: another vault's key
    // would not open it.
    const QByteArray resumen = QCryptographicHash::hash(
        QDir::cleanPath(QFileInfo(rutaDeBoveda).absoluteFilePath()).toUtf8(), QCryptographicHash::Sha256);
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/arcavo/navegadores-") + QString::fromLatin1(resumen.left(8).toHex())
        + QStringLiteral(".sellado");
}

PuenteDelNavegador::PuenteDelNavegador(EstadoGeneral& estado, QWidget& ventana, QObject* padre)
    : QObject(padre), _estado(estado), _ventana(ventana),
      _servidor(
          new navegador::ServidorDelNavegador(*this, rutaDeEmparejamientos(estado.rutaDeBaseDeDatosPrincipal()), this))
{
    puenteActual = this;
    // A failure to listen is only logged: the bridge stays in place and the program goes on.
    if (!_servidor->escuchar(navegador::nombreDelConector()))
        qCDebug(registroArcavo).noquote()
            << "El puente del navegador no pudo escuchar en " + navegador::nombreDelConector();
    // The vault may already be open at this point, and cambio tells only of later changes, so the
    // first pass is made by hand.
    _seguirLaBoveda();
    connect(&_estado, &EstadoGeneral::cambio, this, &PuenteDelNavegador::_seguirLaBoveda);
}

PuenteDelNavegador::~PuenteDelNavegador()
{
    // A newer bridge may have taken the pointer over, and the end of an older one must not erase
    // it.
    if (puenteActual == this)
        puenteActual = nullptr;
}

PuenteDelNavegador* PuenteDelNavegador::actual()
{
    return puenteActual;
}

// Runs at every cambio, so it has to bear repetition: _estabaAbierta limits the closing of
// sessions to the step from open to locked, and estabanAbiertos limits the adoption of the older
// file to passes that began with the pairings closed.
void PuenteDelNavegador::_seguirLaBoveda()
{
    auto& emparejamientos = _servidor->emparejamientos();
    if (bloqueada()) {
        // A lock (Ctrl+L, the idle lock) drops every browser session at once.
        if (_estabaAbierta)
            _servidor->cerrarSesiones();
        _estabaAbierta = false;
        emparejamientos.cerrar();
        return;
    }
    _estabaAbierta = true;
    // Asked before seguirClave, which can open the pairings and so hide how this pass began.
    const bool estabanAbiertos = emparejamientos.abiertos();
    QByteArray clave = _estado.claveDeEmparejamientos();
    try {
        // Opened at unlock; sealed anew when the vault's key changes (a new
        // password, the reinforced cipher).
        if (emparejamientos.seguirClave(clave) == navegador::Emparejamientos::Apertura::ilegibles)
            qCDebug(registroArcavo) << "Los navegadores emparejados no se pudieron leer: deberán conectarse de nuevo";
        // Earlier versions kept the pairs in the clear in the data folder.
        if (!estabanAbiertos)
            emparejamientos.adoptarArchivoEnClaro(QFileInfo(_estado.rutaDeConfiguracion()).absolutePath()
                                                  + QStringLiteral("/navegadores.json"));
    } catch (const std::exception& e) {
        // The error stops here, since this runs as a slot and Qt does not support exceptions that
        // leave one.
        qCDebug(registroArcavo).noquote()
            << QStringLiteral("No se pudieron sellar los navegadores emparejados: ") + QString::fromUtf8(e.what());
    }
    // Placed after the try block, so the key is wiped both on success and after a caught error.
    borrar(clave);
}

const std::vector<navegador::Emparejamiento>& PuenteDelNavegador::emparejados() const
{
    return _servidor->emparejamientos().lista();
}

std::optional<QString> PuenteDelNavegador::desconectar(const QString& perfil)
{
    try {
        _servidor->desemparejar(perfil);
    } catch (const std::exception& e) {
        return QStringLiteral("No se pudo desconectar el navegador: ") + QString::fromUtf8(e.what());
    }
    return std::nullopt;
}

bool PuenteDelNavegador::bloqueada() const
{
    // Worked out from the state at each call instead of kept, so it cannot lag behind a lock.
    return !_estado.baseDeDatosActual().inicializada();
}

// The position must lie within elementos() and its element must hold an entry, as entrada is
// dereferenced here. The result carries the password too.
navegador::CredencialDeSitio PuenteDelNavegador::_credencial(int posicion) const
{
    const Entrada& e = *_estado.baseDeDatosActual().elementos()[std::size_t(posicion)].entrada;
    return {e.identificador, e.titulo, e.nombreDeUsuario, e.clave, e.url};
}

std::vector<navegador::CredencialDeSitio> PuenteDelNavegador::credencialesPara(const navegador::Origen& pagina)
{
    std::vector<navegador::CredencialDeSitio> credenciales;
    for (int posicion : _estado.entradasParaSitio(pagina.texto()))
        credenciales.push_back(_credencial(posicion));
    return credenciales;
}

std::vector<navegador::CredencialDeSitio> PuenteDelNavegador::buscar(const QString& consulta)
{
    std::vector<navegador::CredencialDeSitio> halladas;
    // Never the whole list unasked: an empty search finds nothing.
    if (consulta.trimmed().isEmpty() || bloqueada())
        return halladas;
    const auto& elementos = _estado.baseDeDatosActual().elementos();
    for (int posicion : _estado.buscar(consulta)) {
        // Elements without an entry are passed over and do not count towards the limit.
        if (!elementos[std::size_t(posicion)].entrada)
            continue;
        halladas.push_back(_credencial(posicion));
        // Tested after adding: with 70 matching entries, the loop ends once the 50th is in.
        if (halladas.size() == maximoDeBuscadas)
            break;
    }
    return halladas;
}

std::optional<QString> PuenteDelNavegador::guardar(const navegador::InicioDeSesionEnviado& enviado)
{
    return _estado.guardarDesdeNavegador(enviado.pagina.texto(), enviado.titulo, enviado.nombreDeUsuario,
                                         enviado.clave);
}

void PuenteDelNavegador::mostrarVentana()
{
    QWidget* ventana = _ventana.window();
    // Shown before raised, as the window may be hidden or minimized; showNormal also takes it out
    // of a maximized state.
    ventana->showNormal();
    ventana->raise();
    ventana->activateWindow();
}

void PuenteDelNavegador::pedirEmparejamiento(const QString& navegador, const QString& codigo,
                                             std::function<void(bool)> respuesta)
{
    // The window comes forward first, because the user is likely in the browser and the question
    // opens over this window. The answer goes straight from the dialog to respuesta, which is
    // moved away and must not be used here afterwards.
    mostrarVentana();
    material::Dialog::ask(&_ventana, QStringLiteral("¿Conectar Arcavo con este navegador?"),
                          QStringLiteral("Navegador: %1\nCódigo: %2\n\nConecte solo si el navegador muestra el mismo "
                                         "código.")
                              .arg(navegador, codigo),
                          QStringLiteral("Conectar"), QStringLiteral("Cancelar"), std::move(respuesta));
}

} // namespace arcavo
