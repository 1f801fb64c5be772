#include "views/puente_del_navegador.h"

#include "navegador/conector.h"
#include "navegador/servidor_del_navegador.h"
#include "state/estado_general.h"
#include "storage/registro.h"
#include "views/material/dialog.h"

#include <QFileInfo>
#include <QWidget>

namespace arcavo {

namespace {
// A search the user typed in the extension shows at most this many entries.
constexpr std::size_t maximoDeBuscadas = 50;
} // namespace

PuenteDelNavegador::PuenteDelNavegador(EstadoGeneral& estado, QWidget& ventana, QObject* padre)
    : QObject(padre), _estado(estado), _ventana(ventana),
      _servidor(new navegador::ServidorDelNavegador(
          *this, QFileInfo(estado.rutaDeConfiguracion()).absolutePath() + QStringLiteral("/navegadores.json"), this))
{
    if (!_servidor->escuchar(navegador::nombreDelConector()))
        qCDebug(registroArcavo).noquote()
            << "El puente del navegador no pudo escuchar en " + navegador::nombreDelConector();
    _estabaAbierta = !bloqueada();
    // A lock (Ctrl+L, the idle lock) drops every browser session at once.
    connect(&_estado, &EstadoGeneral::cambio, this, [this] {
        const bool abierta = !bloqueada();
        if (_estabaAbierta && !abierta)
            _servidor->cerrarSesiones();
        _estabaAbierta = abierta;
    });
}

PuenteDelNavegador::~PuenteDelNavegador() = default;

bool PuenteDelNavegador::bloqueada() const
{
    return !_estado.baseDeDatosActual().inicializada();
}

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
        if (!elementos[std::size_t(posicion)].entrada)
            continue;
        halladas.push_back(_credencial(posicion));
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
    ventana->showNormal();
    ventana->raise();
    ventana->activateWindow();
}

void PuenteDelNavegador::pedirEmparejamiento(const QString& navegador, const QString& codigo,
                                             std::function<void(bool)> respuesta)
{
    mostrarVentana();
    material::Dialog::ask(&_ventana, QStringLiteral("¿Conectar Arcavo con este navegador?"),
                          QStringLiteral("Navegador: %1\nCódigo: %2\n\nConecte solo si el navegador muestra el mismo "
                                         "código.")
                              .arg(navegador, codigo),
                          QStringLiteral("Conectar"), QStringLiteral("Cancelar"), std::move(respuesta));
}

} // namespace arcavo
